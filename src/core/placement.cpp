#include "core/placement.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>

#include "core/setting_keys.h"
#include "platform/convert.h"

namespace kv::core {

namespace {

// A stored position or size, held as a single-precision number; no value for a text that is
// not a number or does not fit one.
std::optional<double> ReadSingle(const QString& text) {
    const std::optional<double> value = kv::convert::ParseNumber(text);
    if (!value || !std::isfinite(*value) || std::fabs(*value) > FLT_MAX) return std::nullopt;
    return double(float(*value));
}

// A window edge in whole twips; no value when it does not fit 32 bits.
std::optional<qint32> WholeTwips(double value) {
    const double rounded = std::nearbyint(value);
    if (!(rounded >= std::numeric_limits<qint32>::min() &&
          rounded <= std::numeric_limits<qint32>::max())) {
        return std::nullopt;
    }
    return qint32(rounded);
}

MainPlacement InsetPlacement(const TwipRect& a) {
    return MainPlacement{
        a.left + (double(a.right) - a.left) * 0.1, a.top + (double(a.bottom) - a.top) * 0.1,
        std::fabs(double(a.right) - a.left) * 0.8, std::fabs(double(a.bottom) - a.top) * 0.8, 0};
}

qint64 Overlap(const TwipRect& a, const TwipRect& b) {
    const qint64 w = qint64(std::min(a.right, b.right)) - std::max(a.left, b.left);
    const qint64 h = qint64(std::min(a.bottom, b.bottom)) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

// Distance between two rectangles that do not overlap (0 when they touch).
double Gap(const TwipRect& a, const TwipRect& b) {
    const double dx = std::max({0.0, double(b.left) - a.right, double(a.left) - b.right});
    const double dy = std::max({0.0, double(b.top) - a.bottom, double(a.top) - b.bottom});
    return std::hypot(dx, dy);
}

}  // namespace

TwipRect GetWorkAreaTwips(const QRect& pixels, double twipsPerPixelX, double twipsPerPixelY) {
    const auto scale = [](int v, double factor) { return qint32(std::lround(v * factor)); };
    return TwipRect{scale(pixels.left(), twipsPerPixelX), scale(pixels.top(), twipsPerPixelY),
                    scale(pixels.left() + pixels.width(), twipsPerPixelX),
                    scale(pixels.top() + pixels.height(), twipsPerPixelY)};
}

bool FitsWorkArea(const TwipRect& w, const TwipRect& a) {
    const qint64 t = kWorkAreaTolerance;
    const auto within = [](qint64 v, qint64 low, qint64 high) { return low <= v && v <= high; };
    return within(w.left, a.left - t, a.right + t) && within(w.top, a.top - t, a.bottom + t) &&
           within(w.right, a.left - t, a.right + t) && within(w.bottom, a.top - t, a.bottom + t);
}

TwipRect NearestWorkArea(const QList<TwipRect>& areas, const TwipRect& window) {
    TwipRect best = areas.value(0);
    qint64 bestOverlap = -1;
    double bestGap = std::numeric_limits<double>::infinity();
    for (const TwipRect& a : areas) {
        const qint64 overlap = Overlap(a, window);
        const double gap = Gap(a, window);
        if (overlap > bestOverlap || (overlap == 0 && bestOverlap == 0 && gap < bestGap)) {
            best = a;
            bestOverlap = overlap;
            bestGap = gap;
        }
    }
    return best;
}

MainPlacement DecideMainPlacement(const PlacementReader& read, const TwipRect& primary,
                                  const QList<TwipRect>& workAreas) {
    const MainPlacement defaults = InsetPlacement(primary);
    const auto single = [&read](const char* key, double fallback) {
        return ReadSingle(read(QString::fromLatin1(key), kv::convert::FormatNumber(fallback)));
    };
    const std::optional<double> left = single("MainLeft", defaults.left);
    const std::optional<double> top = single("MainTop", defaults.top);
    const std::optional<double> width = single("MainWidth", defaults.width);
    const std::optional<double> height = single("MainHeight", defaults.height);
    const std::optional<double> state =
        kv::convert::ParseNumber(read(QStringLiteral("MainState"), QStringLiteral("0")));
    // A window refuses a negative size and a state other than normal, minimised, maximised.
    if (!left || !top || !width || !height || *width < 0 || *height < 0 || !state ||
        !(*state == 0 || *state == 1 || *state == 2)) {
        return kResetPlacement;
    }
    MainPlacement placement{*left, *top, *width, *height, *state == 2 ? 2 : 0};

    const std::optional<qint32> l = WholeTwips(*left);
    const std::optional<qint32> t = WholeTwips(*top);
    const std::optional<qint32> r = WholeTwips(*left + *width);
    const std::optional<qint32> b = WholeTwips(*top + *height);
    if (!l || !t || !r || !b) return kResetPlacement;
    TwipRect window{*l, *t, *r, *b};
    const TwipRect area = workAreas.isEmpty() ? primary : NearestWorkArea(workAreas, window);
    // A maximised window fills the work area of its monitor and is tested in that form.
    if (placement.state == 2) window = area;
    if (FitsWorkArea(window, area)) return placement;
    return InsetPlacement(area);
}

QRect CascadeRect(const QSize& frame, const QSize& size, std::optional<QPoint> previous, int step) {
    const QSize fitted = size.boundedTo(frame).expandedTo(QSize(0, 0));
    const QPoint at = previous ? *previous + QPoint(step, step) : QPoint(0, 0);
    const auto fits = [&](const QPoint& p) {
        return p.x() >= 0 && p.y() >= 0 && p.x() + fitted.width() <= frame.width() &&
               p.y() + fitted.height() <= frame.height();
    };
    if (fits(at)) return QRect(at, fitted);
    // A window with room to step starts the cascade again at the corner, as does one whose step
    // has gone past the middle of the frame.
    const bool roomToStep =
        fitted.width() + step <= frame.width() && fitted.height() + step <= frame.height();
    if (roomToStep || at.x() < 0 || at.y() < 0 || at.x() > frame.width() / 2 ||
        at.y() > frame.height() / 2)
        return QRect(QPoint(0, 0), fitted);
    // One as large as the frame steps on and gives up what would reach past the edge, so that
    // the titles of the windows before it stay in sight.
    return QRect(at, fitted.boundedTo(QSize(frame.width() - at.x(), frame.height() - at.y())));
}

QList<int> TileSpans(int room, const QList<int>& minimums) {
    const int n = int(minimums.size());
    QList<int> spans;
    if (n == 0) return spans;
    room = std::max(room, 0);
    // Equal shares, divided as the edges room * i / n fall.
    const auto divide = [](int length, int parts) {
        QList<int> shares;
        for (int i = 0; i < parts; ++i)
            shares << int(qint64(length) * (i + 1) / parts - qint64(length) * i / parts);
        return shares;
    };
    qint64 needed = 0;
    for (int m : minimums)
        needed += std::max(m, 0);
    if (needed > room) {
        // Too little room for all: each the same part of its minimum, the last takes the rest.
        qint64 given = 0, before = 0;
        for (int i = 0; i < n; ++i) {
            before += std::max(minimums[i], 0);
            const qint64 edge = i == n - 1 ? room : needed > 0 ? room * before / needed : 0;
            spans << int(edge - given);
            given = edge;
        }
        return spans;
    }
    // The windows whose minimum is above the share left to them keep their minimum; the
    // others divide what remains.
    QList<bool> atMinimum(n, false);
    int free = room, sharing = n;
    for (bool changed = true; changed && sharing > 0;) {
        changed = false;
        for (int i = 0; i < n; ++i) {
            if (atMinimum[i] || qint64(minimums[i]) * sharing <= free) continue;
            atMinimum[i] = true;
            free -= minimums[i];
            --sharing;
            changed = true;
        }
    }
    const QList<int> shares = divide(free, sharing);
    for (int i = 0, k = 0; i < n; ++i)
        spans << (atMinimum[i] ? minimums[i] : shares[k++]);
    return spans;
}

QRect FitInside(const QSize& frame, const QRect& window) {
    const QSize fitted = window.size().boundedTo(frame).expandedTo(QSize(0, 0));
    const int x = std::clamp(window.x(), 0, std::max(0, frame.width() - fitted.width()));
    const int y = std::clamp(window.y(), 0, std::max(0, frame.height() - fitted.height()));
    return QRect(QPoint(x, y), fitted);
}

}  // namespace kv::core

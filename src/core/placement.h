#pragma once

// Where the main window stands: its position, size and state are kept in the settings store
// (section "Settings", in twips, 1440 to the inch) when it closes and taken back when it opens,
// so long as they still lie on the work area of a monitor. The arithmetic; the window's part is
// core/ui/placement.h.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

namespace kv::core {

// The windows' layouts are measured in twips, drawn for 96 dots per inch: 15 twips make a pixel.
inline int TwipsToPixels(double twips) {
    return int(twips / 15.0);
}

// The window layouts give their sizes in twips.
inline int Px(double twips) {
    return TwipsToPixels(twips);
}

// A rectangle in twips; right and bottom lie just outside it, as the work areas are given.
struct TwipRect {
    qint32 left = 0;
    qint32 top = 0;
    qint32 right = 0;
    qint32 bottom = 0;
    bool operator==(const TwipRect&) const = default;
};

// How far, in twips, a window may stand beyond the work area and still count as on it.
inline constexpr qint32 kWorkAreaTolerance = 120;

// Position and size in twips; state 0 normal, 1 minimised, 2 maximised.
struct MainPlacement {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    int state = 0;
    bool operator==(const MainPlacement&) const = default;
};

// Used whenever the stored placement cannot be read.
inline constexpr MainPlacement kResetPlacement{1000, 1000, 10000, 7000, 0};

// A work area in pixels (QScreen::availableGeometry) in twips, each edge rounded.
TwipRect GetWorkAreaTwips(const QRect& pixels, double twipsPerPixelX, double twipsPerPixelY);

// True when the window lies within the work area widened by the tolerance on every side.
bool FitsWorkArea(const TwipRect& window, const TwipRect& area);

// The work area of the monitor nearest to the window: the one it overlaps most, else the
// closest one. `areas` must not be empty.
TwipRect NearestWorkArea(const QList<TwipRect>& areas, const TwipRect& window);

// Reads a setting of section "Settings": the stored text, or `defaultText` when it is missing.
using PlacementReader = std::function<QString(const QString& key, const QString& defaultText)>;

// The placement to apply: the stored one ("MainLeft", "MainTop", "MainWidth", "MainHeight",
// "MainState"; missing ones default to 10 % inset and 80 % size of the primary work area; a
// stored minimised state opens normal) when the window then lies on the work area of its
// nearest monitor (a maximised window always does), else 10 % / 80 % of that work area in the
// normal state. A value that cannot be read gives kResetPlacement. `workAreas` lists every
// monitor's work area, the primary one among them.
MainPlacement DecideMainPlacement(const PlacementReader& read, const TwipRect& primary,
                                  const QList<TwipRect>& workAreas);

// ---- Child windows inside the frame -----------------------------------------------------------

// Where a window of `size` stands in a cascade inside a frame of `frame` size: `step` pixels right
// of and below `previous` (the top-left corner of the window before it; none: the frame's corner).
// The window keeps its size and lies wholly inside the frame: one that would reach past the
// frame's right or bottom edge starts again at the corner; one as large as the frame (or larger:
// it is shrunk to the frame) steps on and gives up what would reach past the edge, until its step
// passes the middle of the frame.
QRect CascadeRect(const QSize& frame, const QSize& size, std::optional<QPoint> previous, int step);

// The rows a register window keeps in sight however small it is made (the frame's tiling): a list
// or grid of its heading alone shows nothing to work on.
inline constexpr int kRowsInSight = 3;

// The lengths of `minimums.size()` windows tiled one after another across `room` pixels: equal
// shares (the room divided at room * i / n), except that a window whose minimum (the length at
// which it still shows its rows) is above its share gets that minimum and the others share what
// is left. When the minimums together exceed the room, each window gets the same part of its
// minimum. The lengths add up to the room.
QList<int> TileSpans(int room, const QList<int>& minimums);

// `window` moved (and shrunk where larger) so far as it must to lie wholly inside a frame of
// `frame` size.
QRect FitInside(const QSize& frame, const QRect& window);

}  // namespace kv::core

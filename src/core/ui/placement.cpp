#include "core/ui/placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cmath>

#include "core/setting_keys.h"
#include "platform/convert.h"
#include "platform/settings.h"

namespace kv::core {

namespace {

const QString kSection = kSettingsSection;

struct ScreenScale {
    double x = 15;  // twips per pixel at 96 dots per inch
    double y = 15;
};

ScreenScale Scale(const QScreen* screen) {
    ScreenScale s;
    if (screen && screen->logicalDotsPerInchX() > 0) s.x = 1440.0 / screen->logicalDotsPerInchX();
    if (screen && screen->logicalDotsPerInchY() > 0) s.y = 1440.0 / screen->logicalDotsPerInchY();
    return s;
}

QString TwipsText(double twips) {
    return kv::convert::FormatNumber(double(float(twips)));
}

// Sizes the window so that its outer size, frame included, is `outer`; true once the frame
// was known (a window not yet on the screen has none so far).
bool ApplyOuterSize(QWidget& window, const QSize& outer) {
    const QSize frame = window.frameGeometry().size() - window.size();
    window.resize(outer - frame);
    return !frame.isNull();
}

// The desktop adds the frame only when it first shows the window: until then the window
// cannot be given its outer size, so it is sized once more as soon as its frame is known, or
// left as it is when none comes within the first moments.
class OuterSizeKeeper : public QObject {
  public:
    OuterSizeKeeper(QWidget& window, const QSize& outer)
        : QObject(&window), window_(window), outer_(outer) {
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (done_) return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::Show) QTimer::singleShot(kFrameWaitMs, this, [this] { finish(); });
        if ((type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) &&
            window_.isVisible() && !window_.isMaximized() && ApplyOuterSize(window_, outer_))
            finish();
        return QObject::eventFilter(watched, event);
    }

  private:
    static constexpr int kFrameWaitMs = 2000;
    void finish() {
        done_ = true;
        window_.removeEventFilter(this);
        deleteLater();
    }
    QWidget& window_;
    QSize outer_;
    bool done_ = false;
};

}  // namespace

void PlaceMainWindow(QWidget& window) {
    const QScreen* primaryScreen = QGuiApplication::primaryScreen();
    if (!primaryScreen) {
        // Nothing to measure the stored placement against: the window keeps its own.
        return;
    }
    const ScreenScale scale = Scale(primaryScreen);
    const TwipRect primary = GetWorkAreaTwips(primaryScreen->availableGeometry(), scale.x, scale.y);
    QList<TwipRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        areas << GetWorkAreaTwips(screen->availableGeometry(), scale.x, scale.y);
    }
    const MainPlacement p = DecideMainPlacement(
        [](const QString& key, const QString& fallback) {
            return kv::settings::GetSetting(kSection, key, fallback);
        },
        primary, areas);

    const auto pixels = [](double twips, double perPixel) {
        return int(std::lround(twips / perPixel));
    };
    window.setWindowState(window.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    // The stored figures are outer ones: the position is the frame's, and so is the size.
    window.move(pixels(p.left, scale.x), pixels(p.top, scale.y));
    const QSize outer(pixels(p.width, scale.x), pixels(p.height, scale.y));
    if (!ApplyOuterSize(window, outer)) new OuterSizeKeeper(window, outer);
    if (p.state == 2) window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

void SaveMainWindowPlacement(const QWidget& window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const ScreenScale scale = Scale(screen);
    const bool minimised = window.isMinimized();
    if (!minimised) {
        // Outer figures, frame included, as they are restored.
        const QRect outer = window.frameGeometry();
        kv::settings::SaveSetting(kSection, QStringLiteral("MainLeft"),
                                  TwipsText(outer.x() * scale.x));
        kv::settings::SaveSetting(kSection, QStringLiteral("MainTop"),
                                  TwipsText(outer.y() * scale.y));
        kv::settings::SaveSetting(kSection, QStringLiteral("MainWidth"),
                                  TwipsText(outer.width() * scale.x));
        kv::settings::SaveSetting(kSection, QStringLiteral("MainHeight"),
                                  TwipsText(outer.height() * scale.y));
    }
    const int state = minimised ? 1 : window.isMaximized() ? 2 : 0;
    kv::settings::SaveSetting(kSection, QStringLiteral("MainState"), QString::number(state));
}

}  // namespace kv::core

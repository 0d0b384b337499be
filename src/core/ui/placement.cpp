#include "core/ui/placement.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cmath>

#include "core/setting_keys.h"
#include "platform/convert.h"
#include "platform/settings.h"

namespace kv::core {

const char* const kBeingPlaced = "kvBeingPlaced";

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

// ---- Child windows ----------------------------------------------------------------------------

namespace {

// The room of the frame in which child windows stand.
QSize FrameRoom(const QMdiArea& area) {
    return area.viewport()->size();
}

// One cascade step: the height of a child window's title bar, so that each title stays readable.
int CascadeStep(const QMdiSubWindow& sub) {
    const QWidget* inner = sub.widget();
    const int titleBar = inner && !sub.isMaximized() ? inner->y() : 0;
    return titleBar > 0 ? titleBar
                        : sub.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &sub);
}

// The windows of a cascade: shown, neither minimised nor maximised.
bool StandsInCascade(const QMdiSubWindow* w) {
    return w && w->isVisible() && !w->isMinimized() && !w->isMaximized();
}

// A window that stands in the frame moved (and shrunk where larger) wholly into its room.
void FitIntoRoom(const QMdiArea& area, QMdiSubWindow& w) {
    const QSize room = FrameRoom(area);
    if (!room.isEmpty() && StandsInCascade(&w) && !QRect(QPoint(0, 0), room).contains(w.geometry()))
        w.setGeometry(FitInside(room, w.geometry()));
}

// Widens minimised child windows to their titles: the style's fixed width cuts titles to their
// first letters, and minimised registers would all look alike. The frame lines minimised windows
// up by the width of one of them, so all take the width of the longest title open (up to half
// the frame).
class MinimisedTitleStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        const int base = QProxyStyle::pixelMetric(metric, option, widget);
        if (metric != PM_MdiSubWindowMinimizedWidth || !widget) return base;
        const QWidget* viewport = widget->parentWidget();
        const auto* area =
            viewport ? qobject_cast<const QMdiArea*>(viewport->parentWidget()) : nullptr;
        if (!area) return base;
        const QFontMetrics font(QApplication::font("QMdiSubWindowTitleBar"));
        int title = font.horizontalAdvance(widget->windowTitle());
        for (const QMdiSubWindow* w : area->subWindowList())
            title = std::max(title, font.horizontalAdvance(w->windowTitle()));
        // The icon and the three buttons beside the title, each as wide as the bar is high.
        const int wanted =
            title + 4 * QProxyStyle::pixelMetric(PM_TitleBarHeight, option, widget) + 16;
        return std::max(base, std::min(wanted, viewport->width() / 2));
    }
};

// Keeps the keys in the control of `window` that has them while the window changes state: a
// child window restored or maximised hands the focus to the control the frame remembered from
// before, which need not be the one in use (a list's period box, a grid's month box).
class KeepFocus {
  public:
    explicit KeepFocus(QWidget* window) {
        QWidget* focus = QApplication::focusWidget();
        if (window && focus && window->isAncestorOf(focus)) focus_ = focus;
    }
    ~KeepFocus() {
        if (focus_ && focus_->isVisible() && QApplication::focusWidget() != focus_)
            focus_->setFocus(Qt::OtherFocusReason);
    }
    KeepFocus(const KeepFocus&) = delete;
    KeepFocus& operator=(const KeepFocus&) = delete;

  private:
    QPointer<QWidget> focus_;
};

// Minimised windows take the width of the longest title open: a window opened later may have a
// longer one.
void WidenMinimisedWindows(QMdiArea& area) {
    bool changed = false;
    for (QMdiSubWindow* w : area.subWindowList()) {
        if (!w->isMinimized() || w->size() == w->minimumSizeHint()) continue;
        w->resize(w->minimumSizeHint());
        changed = true;
    }
    // The frame lines them up again whenever its room is resized.
    if (!changed) return;
    QResizeEvent lineUp(FrameRoom(area), FrameRoom(area));
    QCoreApplication::sendEvent(area.viewport(), &lineUp);
}

// Watches a child window's state. Minimised windows are lined up again whenever one changes
// state or closes: the frame lines them up by the width of one of them, and one minimised while
// a longer title was open (or the frame was wider) would lie over its neighbour. A window
// maximised or restored keeps the keys in the control that had them: the frame passes the
// focus on to the next control on the way.
class ChildWindowWatch : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::WindowStateChange && type != QEvent::Close) return false;
        auto* sub = qobject_cast<QMdiSubWindow*>(watched);
        QMdiArea* area = sub ? sub->mdiArea() : nullptr;
        if (!area) return false;
        // Seen before the window itself handles the change: the focus is still in place. One
        // change makes others on the way (the frame's other maximised windows follow): the
        // control of the first is the one to go back to.
        QWidget* focus = QApplication::focusWidget();
        if (type == QEvent::WindowStateChange && focus && sub->isAncestorOf(focus) &&
            !sub->property(kBeingPlaced).toBool() && !keys_.contains(sub))
            keys_.insert(sub, focus);
        const QPointer<QMdiArea> frame = area;
        const QPointer<QMdiSubWindow> window = sub;
        // Restored, it takes back its place from before it was maximised or minimised, which a
        // frame made smaller since may no longer hold.
        const bool restored = type == QEvent::WindowStateChange &&
                              (static_cast<QWindowStateChangeEvent*>(event)->oldState() &
                               (Qt::WindowMaximized | Qt::WindowMinimized));
        // After the frame has placed them by its own rule.
        QTimer::singleShot(0, this, [this, frame, window, sub, restored] {
            const QPointer<QWidget> keys = keys_.take(sub);
            if (!frame) return;
            WidenMinimisedWindows(*frame);
            if (restored && window) FitIntoRoom(*frame, *window);
            if (keys && window && !window->isMinimized() && keys->isVisible() &&
                frame->activeSubWindow() == window && QApplication::focusWidget() != keys)
                keys->setFocus(Qt::OtherFocusReason);
        });
        return false;
    }

  private:
    QHash<QMdiSubWindow*, QPointer<QWidget>> keys_;
};

}  // namespace

void PlaceNewChildWindow(QMdiArea& area, QMdiSubWindow& sub, std::optional<QSize> designed) {
    // Measured and placed in the normal state; the maximised state is put back after.
    const KeepFocus keys(&sub);
    const bool maximised = sub.isMaximized();
    if (maximised) sub.showNormal();
    // The frame's own margins (title bar, border) are known once it is shown.
    sub.layout()->activate();
    const QSize margins = sub.widget() ? sub.size() - sub.widget()->size() : QSize(0, 0);
    const QSize outer = designed ? *designed + margins : FrameRoom(area);
    std::optional<QPoint> previous;
    for (QMdiSubWindow* w : area.subWindowList(QMdiArea::CreationOrder))
        if (w != &sub && StandsInCascade(w)) previous = w->pos();
    if (area.isVisible())
        sub.setGeometry(CascadeRect(FrameRoom(area), outer, previous, CascadeStep(sub)));
    else
        sub.resize(outer);  // a frame not on the screen has no size yet to fit in
    if (maximised) sub.showMaximized();
    WidenMinimisedWindows(area);
}

void CascadeChildWindows(QMdiArea& area) {
    QMdiSubWindow* active = area.activeSubWindow();
    const KeepFocus keys(active);
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : area.subWindowList(QMdiArea::CreationOrder))
        if (w->isVisible() && !w->isMinimized()) windows << w;
    // The active window ends on top of the cascade.
    if (windows.removeOne(active)) windows << active;
    std::optional<QPoint> previous;
    for (QMdiSubWindow* w : windows) {
        if (w->isMaximized()) w->showNormal();
        const QRect place = CascadeRect(FrameRoom(area), w->size(), previous, CascadeStep(*w));
        w->setGeometry(place);
        w->raise();
        previous = place.topLeft();
    }
    if (active && windows.contains(active)) area.setActiveSubWindow(active);
}

namespace {

// Fits the frame's child windows into its room whenever the room is made smaller: the frame made
// smaller or restored from maximised would otherwise leave a window, and its rows, past its edge,
// where she has no scroll bar to reach them. The frame itself is made no smaller than the least
// size of its windows (the area's least size holds theirs), so that a grid fitted in still shows
// its first rows under the heading.
class RoomWatch : public QObject {
  public:
    explicit RoomWatch(QMdiArea& area) : QObject(&area), area_(area) {
        area.viewport()->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::ChildAdded || type == QEvent::ChildRemoved) area_.updateGeometry();
        if (type != QEvent::Resize) return false;
        for (QMdiSubWindow* w : area_.subWindowList())
            FitIntoRoom(area_, *w);
        return false;
    }

  private:
    QMdiArea& area_;
};

}  // namespace

void KeepChildWindowsInside(QMdiArea& area) {
    new RoomWatch(area);
}

void PrepareChildWindow(QMdiSubWindow& sub) {
    static QPointer<MinimisedTitleStyle> style;
    if (!style) {
        style = new MinimisedTitleStyle(QApplication::style()->name());
        style->setParent(QCoreApplication::instance());
    }
    sub.setStyle(style);
    static QPointer<ChildWindowWatch> watch;
    if (!watch) watch = new ChildWindowWatch(QCoreApplication::instance());
    sub.installEventFilter(watch);
    // Two owners of one key would take turns and each refuse it as ambiguous.
    const QKeySequence closeKey(Qt::CTRL | Qt::Key_F4);
    if (QMenu* menu = sub.systemMenu()) {
        for (QAction* a : menu->actions()) {
            // The one checkable entry, «Оставаться сверху», keeps the window over the one she
            // works in, whose cells her keys then change unseen: the window has no such entry.
            if (a->isCheckable()) {
                delete a;
                continue;
            }
            QList<QKeySequence> keys = a->shortcuts();
            if (keys.removeAll(closeKey) > 0) a->setShortcuts(keys);
        }
    }
}

}  // namespace kv::core

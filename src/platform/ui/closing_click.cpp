#include "platform/ui/closing_click.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

namespace kv::clicks {

namespace {

// The widget of the program's window `window` under `at` (in the window's coordinates).
QWidget* WidgetAt(const QWindow& window, QPointF at) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == &window) {
            QWidget* under = top->childAt(at.toPoint());
            return under ? under : top;
        }
    return nullptr;
}

class ClosingClick : public QObject {
  public:
    using QObject::QObject;

  protected:
    // Mouse events are judged as they reach a window, before any widget of it has them.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Every event of the program passes here: the type is looked at before the object.
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
            type != QEvent::MouseButtonRelease)
            return false;
        auto* window = qobject_cast<QWindow*>(watched);
        if (!window) return false;
        if (type == QEvent::MouseButtonPress)
            return pressed(*window, *static_cast<QMouseEvent*>(event));
        if (type == QEvent::MouseButtonDblClick) return dropping_;
        return released(*static_cast<QMouseEvent*>(event));
    }

  private:
    struct Click {
        QPointer<QWidget> widget;  // under the press
        bool known = false;        // a widget of the program was under it
        Qt::MouseButton button = Qt::NoButton;
        quint64 time = 0;
        QPointF global;
        bool released = false;
    };

    bool pressed(const QWindow& window, const QMouseEvent& press) {
        if (restOfClosingClick(press)) {
            dropping_ = true;
            droppedButton_ = press.button();
            last_ = {};
            return true;
        }
        dropping_ = false;
        QWidget* under = WidgetAt(window, press.position());
        last_ = {under, under != nullptr, press.button(), press.timestamp(), press.globalPosition(),
                 false};
        return false;
    }

    bool released(const QMouseEvent& release) {
        if (dropping_ && release.button() == droppedButton_) {
            dropping_ = false;
            return true;
        }
        if (release.button() == last_.button) last_.released = true;
        return false;
    }

    // The second press of a double-click whose first click closed the window it was made in:
    // its widget has gone or is no longer shown.
    bool restOfClosingClick(const QMouseEvent& press) const {
        if (!last_.known || !last_.released || press.button() != last_.button) return false;
        if (last_.widget && last_.widget->isVisible()) return false;
        const QStyleHints* hints = QGuiApplication::styleHints();
        if (press.timestamp() - last_.time >= quint64(hints->mouseDoubleClickInterval()))
            return false;
        const QPointF moved = press.globalPosition() - last_.global;
        const int distance = hints->mouseDoubleClickDistance();
        return qAbs(moved.x()) <= distance && qAbs(moved.y()) <= distance;
    }

    Click last_;
    bool dropping_ = false;  // the rest of a closing click: its double-click and release too
    Qt::MouseButton droppedButton_ = Qt::NoButton;
};

}  // namespace

void InstallClosingClickRule() {
    static QPointer<ClosingClick> rule;
    if (rule || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    rule = new ClosingClick(qApp);
    qApp->installEventFilter(rule);
}

}  // namespace kv::clicks

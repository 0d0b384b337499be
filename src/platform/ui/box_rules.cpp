#include "platform/ui/box_rules.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWheelEvent>
#include <QWindow>

namespace kv::boxes {

namespace {

// Set on a box while it holds the focus she gave it.
constexpr char kEntered[] = "kvEnteredByHer";

bool StepsOnWheel(const QWidget* w) {
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

bool TakesText(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w);
}

// The box `widget` is part of within its window, the outermost one (a list, not the text inside
// it); nullptr for none. A drop-down list is a window of its own: no box.
QWidget* BoxOf(QWidget* widget) {
    QWidget* box = nullptr;
    for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (StepsOnWheel(w) || TakesText(w)) box = w;
    return box;
}

bool HasFocus(const QWidget& box) {
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == &box || box.isAncestorOf(focus));
}

bool Entered(const QWidget& box) {
    return box.property(kEntered).toBool() && HasFocus(box);
}

void SetEntered(QWidget* box, bool entered) {
    if (box && box->property(kEntered).toBool() != entered) box->setProperty(kEntered, entered);
}

// A focus that comes and goes with another window (a message, a drop-down list, a menu) is no
// move of hers: the box keeps what it had.
bool WindowSwitch(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
           reason == Qt::MenuBarFocusReason;
}

QWidget* WidgetOf(const QWindow* window) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == window) return top;
    return nullptr;
}

bool IsMiddle(const QEvent& event) {
    switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return static_cast<const QMouseEvent&>(event).button() == Qt::MiddleButton;
        default:
            return false;
    }
}

// The selection held anywhere on the screen goes in where she clicked; with none held, nothing.
template <typename Edit>
void PasteSelection(Edit& edit, const QMouseEvent& click) {
    if (edit.isReadOnly()) return;
    const QString text = QGuiApplication::clipboard()->text(QClipboard::Selection);
    if (text.isEmpty()) return;
    const QPoint at = edit.viewport()->mapFromGlobal(click.globalPosition().toPoint());
    edit.setTextCursor(edit.cursorForPosition(at));
    edit.insertPlainText(text);
}

class BoxRules : public QObject {
  public:
    using QObject::QObject;

    static void TakeNoFocusFromWheel(QObject* object) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (widget && widget->focusPolicy() == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A press of the middle button is handled where it reaches the window, before the
        // focus moves to the box under it.
        if (auto* window = qobject_cast<QWindow*>(watched))
            return IsMiddle(*event) && middleAtWindow(*window, *static_cast<QMouseEvent*>(event));
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        switch (event->type()) {
            case QEvent::Polish:
                TakeNoFocusFromWheel(widget);
                return false;
            case QEvent::KeyPress:
                return keyPressed(*widget, *static_cast<const QKeyEvent*>(event));
            case QEvent::KeyRelease:
                movingKeyWindow_ = nullptr;
                return false;
            case QEvent::FocusIn:
            case QEvent::FocusOut:
                focusMoved(*widget, *static_cast<QFocusEvent*>(event));
                return false;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
                return mouse(*widget, *static_cast<QMouseEvent*>(event));
            case QEvent::Wheel: {
                QWidget* box = BoxOf(widget);
                if (!box || !StepsOnWheel(box)) return false;
                if (Entered(*box)) {
                    // Ctrl held steps as the wheel alone does, one step a notch: the toolkit's
                    // step of ten would move a date ten days on where she looks for one.
                    auto* wheel = static_cast<QWheelEvent*>(event);
                    if (widget == box && qobject_cast<QAbstractSpinBox*>(box))
                        wheel->setModifiers(wheel->modifiers() & ~Qt::ControlModifier);
                    return false;
                }
                // Not taken: the window under the box has it, as the platform passes on a
                // wheel no widget takes.
                event->ignore();
                return true;
            }
            default:
                return false;
        }
    }

  private:
    bool keyPressed(QWidget& widget, const QKeyEvent& key) {
        const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
        if (enter || key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab)
            movingKeyWindow_ = widget.window();
        // An open drop-down list picks its entry as the key comes (Ctrl, Shift or Alt held or
        // not) and closes: the press that follows is spent, so no window acts on it unseen.
        const QWidget* window = widget.window();
        return enter && window->windowType() == Qt::Popup &&
               qobject_cast<const QComboBox*>(window->parentWidget());
    }

    void focusMoved(QWidget& widget, const QFocusEvent& focus) {
        const Qt::FocusReason reason = focus.reason();
        if (WindowSwitch(reason)) return;
        QWidget* box = BoxOf(&widget);
        if (focus.gotFocus()) {
            // Tab, Shift+Tab and Enter move her focus within the window she pressed them in; the
            // window's own moves (at opening, after a message) are not hers, whatever reason
            // they give. A click enters the box when its press arrives.
            const bool hers = reason == Qt::ShortcutFocusReason ||
                              ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) &&
                               movingKeyWindow_ && movingKeyWindow_ == widget.window());
            movingKeyWindow_ = nullptr;
            SetEntered(box, hers);
        } else {
            SetEntered(box, false);
        }
    }

    bool mouse(QWidget& widget, const QMouseEvent& click) {
        QWidget* box = BoxOf(&widget);
        if (!box) return false;
        if (click.button() != Qt::MiddleButton) {
            if (click.type() == QEvent::MouseButtonPress) SetEntered(box, true);
            return false;
        }
        if (!Entered(*box)) return true;
        if (click.type() != QEvent::MouseButtonRelease) return false;
        if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
            PasteSelection(*plain, click);
            return true;
        }
        if (auto* rich = qobject_cast<QTextEdit*>(box)) {
            PasteSelection(*rich, click);
            return true;
        }
        return false;
    }

    bool middleAtWindow(const QWindow& window, const QMouseEvent& click) {
        if (click.type() == QEvent::MouseButtonRelease) {
            const bool swallowed = swallowingMiddle_;
            swallowingMiddle_ = false;
            return swallowed;
        }
        QWidget* top = WidgetOf(&window);
        if (!top) return false;
        QWidget* under = top->childAt(click.position().toPoint());
        QWidget* box = BoxOf(under ? under : top);
        if (!box || Entered(*box)) return false;
        swallowingMiddle_ = true;
        return true;
    }

    QPointer<QWidget> movingKeyWindow_;  // the window of a Tab or Enter being pressed
    bool swallowingMiddle_ = false;      // a middle press taken from a box: its release too
};

}  // namespace

void InstallBoxRules() {
    static QPointer<BoxRules> rules;
    if (rules || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    rules = new BoxRules(qApp);
    qApp->installEventFilter(rules);
    for (QWidget* widget : QApplication::allWidgets())
        BoxRules::TakeNoFocusFromWheel(widget);
}

}  // namespace kv::boxes

/*
 * Installs one application-wide event filter that turns a plain Enter or Return on an enabled,
 * visible push button into a click of that button, and consumes the key so that no dialog default
 * button or other handler also acts on it.
 */
#include "core/ui/enter_key.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace kv::core {

namespace {

class EnterPressesButton : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* button = qobject_cast<QPushButton*>(watched);
        if (!button || !button->isEnabled() || !button->isVisible()) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // With Shift, Ctrl or Alt held, the key passes on untouched; keypad Enter counts the same
        // as Return.
        const bool plain =
            (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) ==
            Qt::NoModifier;
        if (!enter || !plain) return false;
        button->click();
        return true;
    }
};

}  // namespace

void PressFocusedButtonsOnEnter() {
    static QPointer<EnterPressesButton> rule;
    if (rule || !qApp) return;
    rule = new EnterPressesButton(qApp);
    qApp->installEventFilter(rule);
}

}  // namespace kv::core

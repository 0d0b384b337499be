#include "core/ui/child_window.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace kv::core {

RegisterChild::~RegisterChild() = default;

RegisterChild* AsRegisterChild(QWidget* window) {
    if (!window) return nullptr;
    if (auto* child = dynamic_cast<RegisterChild*>(window)) return child;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window))
        return dynamic_cast<RegisterChild*>(sub->widget());
    return nullptr;
}

QAction* ToolbarButton(QToolBar* toolbar, const QString& key) {
    if (!toolbar || key.isEmpty()) return nullptr;
    for (QAction* a : toolbar->actions()) {
        if (a->objectName() == key) return a;
    }
    return nullptr;
}

void AddToolbarCommands(QMenu& menu, QToolBar& toolbar, const QStringList& leaveOut) {
    const auto entry = [&menu](QAction* button) {
        QString text = button->toolTip();
        if (text.isEmpty()) text = button->property(kMenuTextProperty).toString();
        QAction* e = menu.addAction(button->icon(), text);
        e->setObjectName(button->objectName());
        e->setEnabled(button->isEnabled());
        e->setCheckable(button->isCheckable());
        e->setChecked(button->isChecked());
        const QPointer<QAction> pressed = button;
        QObject::connect(e, &QAction::triggered, button, [pressed] {
            if (pressed && pressed->isEnabled()) pressed->trigger();
        });
    };
    bool parted = true;  // no separator before the first entry, nor two in a row
    for (QAction* a : toolbar.actions()) {
        if (!a->isVisible()) continue;
        if (a->isSeparator()) {
            if (!parted) menu.addSeparator();
            parted = true;
            continue;
        }
        // Only buttons: the boxes and spaces the toolbar holds are reached by Tab.
        if (!qobject_cast<QToolButton*>(toolbar.widgetForAction(a)) ||
            leaveOut.contains(a->objectName()))
            continue;
        entry(a);
        // An item of the button's list that is the button's own command (named as the button)
        // is in the menu once, as the button.
        const QString button = menu.actions().last()->text();
        if (a->menu())
            for (QAction* item : a->menu()->actions())
                if (item->isVisible() && !item->isSeparator() && item->text() != button)
                    entry(item);
        parted = false;
    }
    // A separator left last parts nothing.
    if (!menu.actions().isEmpty() && menu.actions().last()->isSeparator())
        menu.removeAction(menu.actions().last());
}

bool IsMenuKey(const QKeyEvent& key) {
    const Qt::KeyboardModifiers held =
        key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    return (key.key() == Qt::Key_Menu && held == Qt::NoModifier) ||
           (key.key() == Qt::Key_F10 && held == Qt::ShiftModifier);
}

QWidget* ActiveControl(QWidget* window) {
    if (!window) return nullptr;
    // The application's focus when it lies inside the window, else the control the window
    // remembers: a menu command must reach the field the user was in.
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != window && window->isAncestorOf(focus)) return focus;
    QWidget* remembered = window->focusWidget();
    if (remembered && remembered != window) return remembered;
    return nullptr;
}

namespace {

// The line edit inside a spin box; QAbstractSpinBox keeps it protected.
QLineEdit* SpinLineEdit(const QAbstractSpinBox* box) {
    return box->findChild<QLineEdit*>();
}

}  // namespace

std::optional<QString> ControlText(const QWidget* control) {
    if (!control) return std::nullopt;
    if (auto* e = qobject_cast<const QLineEdit*>(control)) return e->text();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(control)) return e->toPlainText();
    if (auto* e = qobject_cast<const QTextEdit*>(control)) return e->toPlainText();
    if (auto* c = qobject_cast<const QComboBox*>(control)) return c->currentText();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(control)) return s->text();
    return std::nullopt;
}

bool SetControlText(QWidget* control, const QString& text) {
    if (!control) return false;
    if (auto* e = qobject_cast<QLineEdit*>(control)) {
        if (e->isReadOnly()) return false;
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(e->parentWidget())) {
            return SetControlText(spin, text);
        }
        e->setText(text);
        return true;
    }
    if (auto* e = qobject_cast<QPlainTextEdit*>(control)) {
        if (e->isReadOnly()) return false;
        e->setPlainText(text);
        return true;
    }
    if (auto* e = qobject_cast<QTextEdit*>(control)) {
        if (e->isReadOnly()) return false;
        e->setPlainText(text);
        return true;
    }
    if (auto* c = qobject_cast<QComboBox*>(control)) {
        if (c->isEditable()) {
            c->setEditText(text);
            return true;
        }
        // A plain list takes only one of its own entries.
        const int index = c->findText(text);
        if (index < 0) return false;
        c->setCurrentIndex(index);
        return true;
    }
    if (auto* s = qobject_cast<QAbstractSpinBox*>(control)) {
        if (s->isReadOnly()) return false;
        QLineEdit* e = SpinLineEdit(s);
        if (!e) return false;
        e->setText(text);
        s->interpretText();
        return true;
    }
    return false;
}

}  // namespace kv::core

#pragma once

// What the main window asks of its child windows. A register window (the list window, the month
// grid) derives from RegisterChild and overrides the operations it offers; an operation it does
// not offer keeps the empty default, so the main window's command does nothing on it. Windows
// that do not derive from it (the assistant, web pages) offer nothing.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

class QAction;
class QKeyEvent;
class QMenu;
class QToolBar;
class QWidget;

namespace kv::core {

// Where a register window is asked to stand: the entry of its first filter and the row of its
// upper list, each by its record key; none leaves the window as it opens.
struct RegisterPlace {
    std::optional<qint32> firstFilter;
    std::optional<qint32> upperRow;
};

class RegisterChild {
  public:
    virtual ~RegisterChild();

    // Reloads the window's rows ("&Обновить", F5).
    virtual void ref() {}
    // The window's print command ("&Печать...", the toolbar button "Print").
    virtual void bPrint_Click() {}
    // The window's own toolbar, whose buttons are actions named by their key ("keyAdd", ...);
    // nullptr when the window has none.
    virtual QToolBar* Toolbar1() { return nullptr; }
    // Runs the command of one button of Toolbar1(), exactly as a click on it does.
    virtual void Toolbar1_ButtonClick(QAction* button) { (void)button; }
    // The main window shows its row-command menu "Действия" while the active child says so.
    virtual bool ShowsRowMenu() const { return false; }
    // The toolbar whose other commands follow the row commands in "Действия": Toolbar1(), or
    // the toolbar of the list the menu is opened over where that list has one of its own.
    virtual QToolBar* CommandToolbar() { return Toolbar1(); }
    // Chooses the entry and selects the row of `place`, the focus in the list, as if she had.
    virtual void ShowPlace(const RegisterPlace& place) { (void)place; }
};

// The interface of a child window: the widget itself or the widget a sub-window holds;
// nullptr when it offers none.
RegisterChild* AsRegisterChild(QWidget* window);

// The button of `toolbar` whose key (object name) is `key`, compared exactly; nullptr when
// there is none.
QAction* ToolbarButton(QToolBar* toolbar, const QString& key);

// The text of a button's entry in such a menu where the button has no tooltip (property name).
inline constexpr char kMenuTextProperty[] = "kvMenuText";

// Adds to `menu` an entry for each shown button of `toolbar` but those keyed in `leaveOut`, so
// that the keyboard reaches every command of the toolbar: its tooltip for its text (the buttons
// show icons only), enabled and ticked as the button is, and chosen, it presses the button as a
// click does. The items of a button's drop-down list follow it; the toolbar's separators part
// the entries.
void AddToolbarCommands(QMenu& menu, QToolBar& toolbar, const QStringList& leaveOut = {});

// Whether `key` asks for the context menu: the Menu key, or Shift+F10.
bool IsMenuKey(const QKeyEvent& key);

// The control of `window` that has the focus, or that had it last while the window was active;
// nullptr when there is none.
QWidget* ActiveControl(QWidget* window);

// The whole text of a text-bearing control (line edit, text edit, editable or plain combo box,
// spin or date box); none for a control without text.
std::optional<QString> ControlText(const QWidget* control);
// Replaces the whole text of an editable control. False when the control has no text or is
// read-only; the control is then left as it was.
bool SetControlText(QWidget* control, const QString& text);

}  // namespace kv::core

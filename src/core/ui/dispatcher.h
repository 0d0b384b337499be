#pragma once

// The window dispatcher: opens the window of a register or reference book by its code, or
// brings forward the one already open. A register's window is known by its caption alone,
// which is the register's title; the windows themselves come from factories that the list
// and month-grid windows register.

#include <QString>
#include <functional>

#include "core/registers.h"
#include "core/ui/child_window.h"

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace kv::core {

// Makes a new register window for `code`. The window reads CurrentRegisterCode when it loads
// and takes RegisterTitles(code) as its caption (the dispatcher sets that caption when the
// window leaves it empty). nullptr: nothing opens.
using RegisterWindowFactory = std::function<QWidget*(RegisterCode code)>;

// The factory for one kind of window (WindowKind::List or WindowKind::Grid); an empty function
// removes it.
void SetRegisterWindowFactory(WindowKind kind, RegisterWindowFactory factory);

// The frame whose child windows the dispatcher opens and searches; the main window sets it.
void SetRegisterWindowArea(QMdiArea* area);
QMdiArea* RegisterWindowArea();
// The main window's status line, which says again after a modal book what it said before; the
// main window sets it.
void SetRegisterStatusLine(QLabel* line);
QLabel* RegisterStatusLine();

// Opens the window of CurrentRegisterCode (it does not change the code): logs the opening,
// brings forward every loaded window whose caption is the register's title, in the order the
// windows were loaded (the last keeps the focus) and, when there is none, opens a new one in the
// frame. Code 39 opens nothing.
// Throws kv::Error (SubscriptOutOfRange) for a code without a title, before logging anything.
void OpenRegisterWindow();

// Shows the list window of register `code` modally over the entry window that asks for it, so
// that a reference book is filled without leaving what is being entered; the hand-over
// variables are as they were when it closes. False when no list window opens for the code.
// The window opens at `place` where one is given.
bool ShowRegisterWindowModal(RegisterCode code, const RegisterPlace& place = {});

// Shows `window` as a new child window of `area`, closed with it and made active, wholly inside
// the frame (see PlaceNewChildWindow). A window that gave itself a size keeps it, shrunk to the
// frame when larger; one that gave itself none fills the frame's room.
QMdiSubWindow* ShowChildWindow(QMdiArea& area, QWidget* window);

// A window's caption: for a child window of the frame, that of the widget it holds.
QString CaptionOf(QWidget* w);

}  // namespace kv::core

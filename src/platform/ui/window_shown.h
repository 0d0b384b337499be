#pragma once

// Whether the window manager shows a window's contents at all. A window rolled up to its title,
// or hidden by the window manager, is still shown as far as the toolkit knows: its widgets are
// visible and it is not minimized, yet she sees none of them.

#include <QtGlobal>

class QWidget;

namespace kv::platform {

// The number the X server gives the atom `name`, asked once; 0 without an X display.
quint32 XAtomNumber(const char* name);

// False when the window manager holds the window of `widget` rolled up or hidden (on X11 its
// _NET_WM_STATE says _NET_WM_STATE_SHADED or _NET_WM_STATE_HIDDEN); true otherwise, and where
// the platform says nothing of it.
bool ShownByWindowManager(const QWidget& widget);

}  // namespace kv::platform

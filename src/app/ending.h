#pragma once

// A logout or a shutdown closes the program as her close box on each open window would: a window
// with changes asks about them, and one she keeps open keeps the program running.

#include <QtGlobal>
#include <functional>

namespace kv::app {

// Ends the program as the close boxes do, window after window: the one in front first, and the
// window behind it only once the code that opened the first has gone on as after her close box;
// the main window last. A window that stays open (her «Отмена») keeps the program running, and
// a later request asks again. A request while one is under way is the same request. A request
// during long work waits until the work has ended.
void RequestEnd();

// The desktop's logout request, answered while the desktop waits: the windows over the main
// window close as their close boxes close them. False when one stays open: the logout is then
// cancelled. The main window closes when the desktop then ends the program. During long work
// nothing is closed: the end is requested for when the work has ended, and the logout cancelled.
bool CloseWindowsForLogout();

// Turns SIGTERM, SIGHUP and SIGINT, and her close box on the main window during long work (with
// a modal window over it too, as the X window manager asks it), into RequestEnd, and the
// desktop's logout request into CloseWindowsForLogout. Once; later calls do nothing.
void WatchLogout();

// The numbers of the X atoms the window manager writes its close request in, by name: asked of
// the program's X display, or of `numbers` when set (a test without a display).
using AtomNumbers = std::function<quint32(const char* name)>;
void SetAtomNumbers(AtomNumbers numbers);

}  // namespace kv::app

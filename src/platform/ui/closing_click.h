#pragma once

// A click that closes a window acts on nothing behind it. Her double-click on a button that
// closes its window (OK or «Отмена» of an editor, a box's button, an entry of a drop-down list
// or of a menu) closes it with its first click; the rest of that double-click (the second press,
// the double-click the platform makes of it, its release) would land on the window that comes
// out from under it, select the row there and open the record she never aimed at. That rest is
// dropped: a press that comes within the double-click's time and distance of a click whose
// widget has gone, and what follows it. A press after that time, or elsewhere, is hers.

namespace kv::clicks {

// Installs the rule for the whole application; installing it again changes nothing. The program
// installs it at start, and the tests' environment as the program does.
void InstallClosingClickRule();

}  // namespace kv::clicks

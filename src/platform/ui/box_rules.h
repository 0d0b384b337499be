#pragma once

// What the mouse and the keys may do to the boxes of every window (lists, spin, date and time
// boxes, text boxes of one line or more), held once for the whole application:
// - A box takes the wheel and the pressed wheel (a middle click, which pastes the text selected
//   anywhere on the screen) only while it has the focus she gave it: a click into it, Tab or
//   Shift+Tab, Enter moving on, or its shortcut key. The focus a window gives a field on its
//   own (at opening, after a message) is not hers. Over any other box the wheel goes on to the
//   window under the box, which scrolls where it can, and a middle click does nothing at all:
//   no paste, no focus. No widget takes the focus from the wheel. A spin, date or time box steps
//   one step a notch, Ctrl held or not.
// - A middle click in a multi-line box she entered pastes the selection held, and nothing when
//   none is held (the platform's own paste would end the program on none).
// - Enter in an open drop-down list picks the entry it points at and does nothing else,
//   whatever key is held with it: what a window does on Enter comes after she sees her choice.

namespace kv::boxes {

// Installs the rules for the whole application; installing them again changes nothing. The
// program installs them at start, and the tests' environment as the program does.
void InstallBoxRules();

}  // namespace kv::boxes

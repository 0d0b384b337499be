#pragma once

// Enter on a focused push button presses it, in every window of the program: Qt's dialogs would
// press their default button instead, and a button that is not a default one does nothing.

namespace kv::core {

// Installs the rule for the whole application; installing it again changes nothing.
void PressFocusedButtonsOnEnter();

}  // namespace kv::core

#pragma once

// Type-ahead for the editable combo boxes of list fields and filters: typing chooses the first
// item that begins with the typed text (any letter case) and offers the rest of it selected;
// Backspace takes back the offer together with the last typed character; a click into the box
// selects its text, as Tab does; leaving the box keeps only a text that is exactly one of its
// items. All of it is off while App().TypeAheadEnabled is false.

class QComboBox;

namespace kv::core {

// The Backspace key code, which ComboKeepListValue takes as "keep an unmatched text".
inline constexpr int kKeyBackspace = 8;

// After the text changed by typing: choose the first item that begins with the text, letter
// case ignored, and select the part of it that was not typed. A text that begins no item, or an
// empty text, stays as typed and leaves nothing chosen.
void ComboAutoComplete(QComboBox& comboBox);
// Before Backspace is handled: widen the selection one character to the left, so the key
// removes the offered tail and the last typed character.
void ComboKeyDown(QComboBox& comboBox);
// On leaving: choose the item that equals the text exactly; without one, clear the box (and
// its choice) unless keyCode is kKeyBackspace.
void ComboKeepListValue(QComboBox& comboBox, int keyCode = 0);

// Makes the box editable and wires the three procedures to its typing, Backspace (without
// Shift, Ctrl or Alt) and focus loss. The box's own completer and its adding of typed texts as
// new items are switched off: the list holds only what the list procedures put there. A choice
// shows the start of its text. Its drop-down list opens at least as wide as its longest entry,
// within the screen.
void AttachTypeAhead(QComboBox& comboBox);

}  // namespace kv::core

#pragma once

// Type-ahead for the editable combo boxes of list fields and filters: typing chooses the first
// item that begins with the typed text (any letter case, «ё» as «е»; where none does, the first
// that begins with it as she reads a name, core/name_reading: «бел» finds «Бeлов» stored with a
// Latin «e»), the entry held where the text begins it, and offers the rest of it selected;
// Backspace takes back the offer together with the last typed character; Ctrl+Z takes back all her
// typing, the held entry shown, and so does Esc where an offer shows; a click into the box selects
// its text, as Tab does, whether or not the box had the focus. The box holds the entry it showed
// when the focus came in (its key) until she chooses another: one picked in the open list, stepped
// to with the arrow keys, or a whole text that names an entry when she leaves. An entry offered
// while she types is no choice: a text that names no entry gives the held entry back on leaving,
// and only a box she emptied herself is left empty. An entry with a short name (a disease's
// «ОРВИ», core/ui/lookup_lists.h) is found by it too where no entry's name begins with her text:
// the box offers the short name, and her choice of it shows the entry's name. The box shows only
// its entries: a key or a paste that would leave a text beginning none is refused, said by a
// hint by the box (core/ui/box_hint.h), and the box shows the entry it holds; a drop is refused
// whole (platform/ui/box_rules). All of it but the drops is off while App().TypeAheadEnabled is
// false.

#include <functional>

class QComboBox;

namespace kv::core {

// The Backspace key code, which ComboKeepListValue takes as "keep an unmatched text".
inline constexpr int kKeyBackspace = 8;

// After the text changed by typing: choose the first item that begins with the text, letter
// case ignored (else the first that begins with it as read, else the first whose short name
// begins with it, which is shown), and select the part of it that was not typed. A text that
// begins no item is refused with a hint: the box shows the entry it holds again; an empty text
// leaves nothing chosen.
void ComboAutoComplete(QComboBox& comboBox);
// Before Backspace is handled: widen the selection one character to the left, so the key
// removes the offered tail and the last typed character.
void ComboKeyDown(QComboBox& comboBox);
// On leaving: the entry held stays while the text is its own (another entry of the same text is
// not chosen in its place); another text equal to an item, or to an item's short name, chooses
// that item, which shows its name. An empty text leaves nothing chosen; any other text gives
// back the entry held before it (the box's text becomes the entry's), or empties a box that held
// none, unless keyCode is kKeyBackspace.
void ComboKeepListValue(QComboBox& comboBox, int keyCode = 0);

// Enter in a box whose text names no entry: the entry held comes back, its text selected, and
// the key is spent, so that Enter acts only on an entry she has seen (a second Enter); a text
// that is an entry's short name chooses that entry and shows its name, the key spent alike. So
// too as the box opens its list, which then points at the entry held. True when the box shows
// another text than she typed; false when the text names an entry or is empty.
bool GiveBackBeforeEnter(QComboBox& comboBox);

// Esc in a box whose typing shows an offer (another entry than the one it holds): the entry held
// comes back, its text selected, as Ctrl+Z gives it back, and the key is spent, so that no window
// closes on an entry she has not chosen. True when the offer was dropped; false in a box that
// shows the entry it holds, nothing or a text that names no entry (which leaving gives back),
// where Esc is the window's.
bool DropOffer(QComboBox& comboBox);

// Calls `chosen` each time her choice changes what the box holds (an entry picked, stepped to, or
// a completed offer she leaves the box with), and never for an offer while she types or the held
// entry given back as she leaves: for the windows whose lists and settings follow the box.
void OnChosenEntry(QComboBox& comboBox, const QObject* context,
                   const std::function<void()>& chosen);

// Makes the box editable and wires the three procedures to its typing, Backspace (without
// Shift, Ctrl or Alt) and focus loss. The box's own completer and its adding of typed texts as
// new items are switched off: the list holds only what the list procedures put there. A choice
// shows the start of its text. Its drop-down list opens at least as wide as its longest entry,
// within the screen.
void AttachTypeAhead(QComboBox& comboBox);

}  // namespace kv::core

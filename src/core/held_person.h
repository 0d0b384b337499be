#pragma once

// The person a record names, chosen from a list made for a group or a day: the children of a
// group (on the record's day), the staff at work on the day. Which fields those are on each
// screen, and whom the list shows when it is made again for another group or day: the person
// she chose stays chosen while the list offers him, and comes back with a list that offers him
// again; a group or day she only looks through drops nobody.

#include <QtGlobal>
#include <functional>
#include <optional>
#include <span>

#include "core/registers.h"

namespace kv::core {

// A screen's person list and the fields it is made for, by field index; -1 for none.
struct PersonPicker {
    RegisterCode code;
    int group;   // the group list whose roll the person list shows
    int person;  // the person list
    int day;     // the date on which the person list shows who is on the roll or at work
};

// Every screen on which she chooses a person from a list made for a group or a day (the record
// editors, the documents window's dispensary record, the group entry's child choice), by code.
// A screen whose person the opener fixes (a locked list) has none.
std::span<const PersonPicker> PersonPickers();
const PersonPicker* PersonPickerOf(RegisterCode code);

// Whom a person list shows once made again.
struct HeldChoice {
    std::optional<qint32> choose;  // the person chosen in the new list; none: nobody
    // The record's own person, whom the new list leaves out, stays with the record: his entry is
    // put back into the list.
    bool putBack = false;
    std::optional<qint32> held;  // her person, for a later list that offers him again
};

// `chosen`: whom the list showed before it was made again; `held`: whom an earlier list left out
// (the person she chose, while nobody is chosen); `own`: the record's own person (none for a new
// record); `ownContext`: the new list is made for the record's own group, where the record keeps
// its own person on any day; `offered`: the new list offers that person.
HeldChoice HoldPerson(std::optional<qint32> chosen, std::optional<qint32> held,
                      std::optional<qint32> own, bool ownContext,
                      const std::function<bool(qint32)>& offered);

}  // namespace kv::core

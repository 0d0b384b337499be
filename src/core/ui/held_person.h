#pragma once

// The person list of a window made again for another group or day, as core/held_person.h says:
// one mechanism for every window that has one (the record editor, the documents window, the
// group entry's child choice).

#include <QList>
#include <functional>
#include <optional>

#include "core/held_person.h"
#include "core/lookup_lists.h"

class QComboBox;

namespace kv::core {

class HeldPerson {
  public:
    // Fills `list` with `items`, none of its change signals raised on the way, and chooses whom
    // HoldPerson says: her person as the list's own choice (its click rules run), the record's
    // own through `chooseOwn`, the window's way of choosing its stored entry (put back when the
    // list leaves it out). True when somebody is chosen.
    bool Refill(QComboBox& list, const QList<LookupItem>& items, std::optional<qint32> own,
                bool ownContext, const std::function<void(qint32)>& chooseOwn);
    // Her person whom the list leaves out while it shows nobody; the last one chosen otherwise.
    std::optional<qint32> Held() const { return held_; }

  private:
    std::optional<qint32> held_;
};

}  // namespace kv::core

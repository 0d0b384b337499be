/*
 * Refill reads the key of the list's current row, or none, and lets HoldPerson decide whom to hold
 * and whom to choose, passing it a test for whether a key is among the new items. It rebuilds the
 * list with its signals blocked and no row current, so that only the final choice raises change
 * signals.
 */
#include "core/ui/held_person.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "core/ui/lookup_lists.h"

namespace kv::core {

bool HeldPerson::Refill(QComboBox& list, const QList<LookupItem>& items, std::optional<qint32> own,
                        bool ownContext, const std::function<void(qint32)>& chooseOwn) {
    const std::optional<qint32> chosen =
        list.currentIndex() >= 0
            ? std::optional<qint32>(list.itemData(list.currentIndex(), kItemDataRole).toInt())
            : std::nullopt;
    const HeldChoice choice = HoldPerson(chosen, held_, own, ownContext, [&](qint32 key) {
        return std::any_of(items.begin(), items.end(),
                           [&](const LookupItem& item) { return item.key == key; });
    });
    held_ = choice.held;
    {
        const QSignalBlocker quiet(list);
        list.clear();
        for (const LookupItem& item : items)
            list.addItem(item.text, item.key);
        list.setCurrentIndex(-1);
    }
    if (!choice.choose) return false;
    // The record's own key goes through chooseOwn. Any other key is chosen through findData, and a
    // key the list lacks gives -1, so nobody is chosen and false is returned.
    if (choice.choose == own && chooseOwn) {
        chooseOwn(*own);
    } else {
        list.setCurrentIndex(list.findData(*choice.choose, kItemDataRole));
    }
    return list.currentIndex() >= 0;
}

}  // namespace kv::core

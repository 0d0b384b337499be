/*
 * Fills choice lists into either a combo box or a list box through ListTarget, which holds a
 * pointer to exactly one of them and sends each call to that control. FillFixedList clears or
 * appends, reads the items of a kind from the application's database state, and puts each item's
 * key, and for combo boxes its short name, on the item just added. PutBackStoredEntry looks up a
 * key in a combo box, and if it is missing, reads the stored entry, appends it and calls
 * TellEntriesApart so that entries with the same text differ.
 */
#include "core/ui/lookup_lists.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

#include "core/app_state.h"
#include "core/lookup_lists.h"
#include "platform/error.h"

namespace kv::core {

// ---- ListTarget ----------------------------------------------------------------------------

void ListTarget::Clear() {
    if (combo_)
        combo_->clear();
    else
        list_->clear();
}

void ListTarget::AddItem(const QString& text) {
    // With no combo box the constructor set list_, so exactly one branch holds a control.
    if (!combo_) {
        list_->addItem(text);
    } else if (combo_->count() > 0) {
        combo_->addItem(text);
    } else {
        // The box makes the first item that goes into it current; a filled list chooses
        // nothing, and no handler may see that passing choice.
        const QSignalBlocker quiet(combo_);
        combo_->addItem(text);
        combo_->setCurrentIndex(-1);
    }
}

int ListTarget::ListCount() const {
    return combo_ ? combo_->count() : list_->count();
}

QString ListTarget::List(int index) const {
    // Out-of-range indexes stop here, because QListWidget::item returns null outside the list.
    if (index < 0 || index >= ListCount()) return {};
    return combo_ ? combo_->itemText(index) : list_->item(index)->text();
}

void ListTarget::SetItemData(int index, qint32 value) {
    if (index < 0 || index >= ListCount()) return;
    if (combo_)
        combo_->setItemData(index, value, kItemDataRole);
    else
        list_->item(index)->setData(kItemDataRole, value);
}

qint32 ListTarget::ItemData(int index) const {
    if (index < 0 || index >= ListCount()) return 0;
    const QVariant v =
        combo_ ? combo_->itemData(index, kItemDataRole) : list_->item(index)->data(kItemDataRole);
    return v.toInt();
}

void ListTarget::SetShortName(int index, const QString& name) {
    // A list box takes no short name and is left as it is.
    if (combo_ && index >= 0 && index < ListCount())
        combo_->setItemData(index, name, kShortNameRole);
}

LookupInputs AppLookupInputs() {
    const AppState& app = App();
    return {app.DocumentDate, app.CurrentRegisterCode, app.SecondRecordId};
}

void NormaliseDocumentDate() {
    App().DocumentDate = WorkingDate(App().DocumentDate);
}

void FillFixedList(ListTarget list, int kind, int keepItems, qint32 key1, bool useKeys, qint32 key2,
                   qint32 key3) {
    // Any non-zero keepItems appends; with 5 items already there, the first item read lands at
    // index 5.
    if (keepItems == 0) list.Clear();
    // A list read from the file sets an unset working date to today, for the window too.
    if (App().AppDb && IsSqlList(kind)) NormaliseDocumentDate();
    // A disease is found by its short name as well.
    QHash<qint32, QString> shortNames;
    if (App().AppDb)
        kv::ContinueOnError("short names",
                            [&] { shortNames = ItemShortNames(*App().AppDb, kind); });
    // The code goes on the item just added, so an appended list keeps its own codes.
    for (const LookupItem& item :
         LookupItems(App().AppDb.get(), kind, AppLookupInputs(), key1, useKeys, key2, key3)) {
        list.AddItem(item.text);
        list.SetItemData(list.ListCount() - 1, item.key);
        // No database, or a failed read, leaves shortNames empty, so no item gets a short name.
        if (const auto name = shortNames.constFind(item.key); name != shortNames.cend())
            list.SetShortName(list.ListCount() - 1, *name);
    }
}

void TellEntriesApart(QComboBox& combo, int kind) {
    if (!App().AppDb) return;
    QList<LookupItem> items;
    for (int i = 0; i < combo.count(); ++i)
        items.append({combo.itemData(i, kItemDataRole).toInt(), combo.itemText(i)});
    TellItemsApart(*App().AppDb, kind, items);
    for (int i = 0; i < combo.count(); ++i)
        if (combo.itemText(i) != items[i].text) combo.setItemText(i, items[i].text);
}

int PutBackStoredEntry(QComboBox& combo, int kind, qint32 key) {
    int index = combo.findData(key, kItemDataRole);
    if (index >= 0 || !App().AppDb) return index;
    kv::ContinueOnError("stored list item", [&] {
        if (const auto item = StoredListItem(*App().AppDb, kind, key)) {
            // addItem stores its data under Qt::UserRole, which is kItemDataRole, so the findData
            // below can find the new entry.
            combo.addItem(item->text, item->key);
            TellEntriesApart(combo, kind);
            index = combo.findData(key, kItemDataRole);
        }
    });
    return index;
}

}  // namespace kv::core

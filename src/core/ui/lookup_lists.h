#pragma once

// The choice lists of core/lookup_lists.h filled into a combo box or list box. Windows read the
// chosen key from the item data.

#include "core/lookup_lists.h"

class QComboBox;
class QListWidget;

namespace kv::core {

// The role under which a list item keeps its item data (QComboBox::itemData's default role).
inline constexpr int kItemDataRole = Qt::UserRole;
// The role of a combo item's other name (ItemShortNames), which the type-ahead finds it by.
inline constexpr int kShortNameRole = Qt::UserRole + 1;

// A combo box or a list box, reached only through what the list procedures need. Built
// implicitly from either control, so callers pass the control itself.
class ListTarget {
  public:
    ListTarget(QComboBox& combo) : combo_(&combo) {}
    ListTarget(QListWidget& list) : list_(&list) {}

    void Clear();
    void AddItem(const QString& text);
    int ListCount() const;
    QString List(int index) const;  // "" outside the list
    void SetItemData(int index, qint32 value);
    qint32 ItemData(int index) const;  // 0 outside the list
    // A combo box's item keeps its other name; a list box has no type-ahead to find it by.
    void SetShortName(int index, const QString& name);

  private:
    QComboBox* combo_ = nullptr;
    QListWidget* list_ = nullptr;
};

// The lists' inputs from the application state: DocumentDate, CurrentRegisterCode,
// SecondRecordId.
LookupInputs AppLookupInputs();

// An unset working date (App().DocumentDate null, or a year before 1900) becomes today.
void NormaliseDocumentDate();

// Fills `list` with the list of `kind`. keepItems 0 clears it first, any other value appends.
// key1, key2, key3 are the parent keys of dependent lists; useKeys hands key2 and key3 to every
// SQL kind (see LookupSql). Reads App(): AppDb, and DocumentDate, CurrentRegisterCode,
// SecondRecordId as the lists' inputs; an unset DocumentDate becomes today when the list is
// read from the file. Reports nothing: a list that cannot be read stays as the
// clearing left it. A filled combo box has nothing chosen (an appended one keeps its choice);
// filling raises no change of choice on the way.
void FillFixedList(ListTarget list, int kind, int keepItems = 0, qint32 key1 = 0,
                   bool useKeys = false, qint32 key2 = 0, qint32 key3 = 0);

// Tells apart the entries of `combo`, a list of `kind`, that show the same text (see
// TellItemsApart), for an entry added beside the list's own: a stored record's batch used up
// since, or its child released since. The entries' keys and order stay.
void TellEntriesApart(QComboBox& combo, int kind);

// A stored record's own entry `key` of a list of `kind` that has left the list (a dismissed
// member, a child since in another group, a used-up batch) is put back in `combo`, told apart
// from the entries that read the same. Gives the index of `key` in `combo` then; -1 when it is
// not there and cannot be read (a failure to read it is logged).
int PutBackStoredEntry(QComboBox& combo, int kind, qint32 key);

}  // namespace kv::core

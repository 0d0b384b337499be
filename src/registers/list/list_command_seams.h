#pragma once

// What the list window hands to the work of other parts of the program: the record commands
// (add, edit, copy, delete, copy to groups, move a group, the sanitation fill, the lower list's
// double click), the group entry, the import window and the dispensary register's prints. Each
// is a settable function, wired by the program at start; while one is unset the window logs the
// command and does nothing more.
//
// The record commands work on the window through ListWindow: they read its register, its rows
// and filters, and call back into it to reload and select.

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "registers/list/list_definition.h"
#include "registers/list/list_query.h"

namespace kv::registers {

// The list window as the record commands see it.
class ListWindow {
  public:
    virtual ~ListWindow();

    virtual RegisterCode WindowRegisterCode() const = 0;
    virtual const ListLayout* Layout() const = 0;
    virtual QString Caption() const = 0;
    virtual ListFilter Filter() const = 0;
    virtual int RowCount(ListPart list) const = 0;
    // The record key of the list's current row; nullopt without a current row or key.
    virtual std::optional<qint32> CurrentRowKey(ListPart list) const = 0;
    // The keys of the selected rows that have one, in the list's order.
    virtual std::vector<qint32> SelectedRowKeys(ListPart list) const = 0;
    // Makes the row of `key` current and selected; false when the list has none.
    virtual bool SelectRowByKey(ListPart list, qint32 key) = 0;
    virtual void ref() = 0;
    // Fills the lower list for the selected upper row (14, 18, 27).
    virtual void FillLowerList() = 0;
    virtual void ОбновДатаСпр(const QDate& d) = 0;
    virtual void Form_Activate() = 0;
    virtual void SetStatusText(const QString& text) = 0;
};

struct ListCommandSeams {
    std::function<void(ListWindow&, ListPart)> AddRecord;
    std::function<void(ListWindow&, ListPart)> EditRecord;
    std::function<void(ListWindow&, ListPart)> CopyRecord;
    std::function<void(ListWindow&, ListPart)> DeleteSelectedRows;
    std::function<void(ListWindow&)> CopyRowsToGroups;
    // direction 0: the next age group ("keyUp"), 1: the previous one ("keyDown").
    std::function<void(ListWindow&, int direction)> MoveGroupToAgeGroup;
    // Leaves its outcome in CancelledFlag and SanitationFillDate.
    std::function<void(ListWindow&)> FillSanitationRegister;
    std::function<void(ListWindow&)> LowerListDblClick;
};
ListCommandSeams& ListCommands();

// The group entry, shown modally on CurrentRegisterCode and the group-entry hand-over variables.
std::function<void()>& GroupEntrySeam();
// The import window, shown modally on CurrentRegisterCode and the import presets.
std::function<void()>& ImportSeam();
// The dispensary register's prints: one year with the window's year and group, or (oneYear
// false) the parameter window and then four years. `year` 0 and `groupId` nullopt: no choice.
std::function<void(bool oneYear, int year, std::optional<qint32> groupId)>&
PrintDispensaryRegisterSeam();
// The prints of the print button's drop-down items that have forms of their own: "keyJkvarc"
// in 13, "keyCardPriv" and "keyprivc" in 4, "PrintVOtch" in 61 (with the year and group).
std::function<void(ListWindow&, const QString& itemKey)>& PrintMenuFormSeam();

}  // namespace kv::registers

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

// One row of a list as the record commands see it.
struct ListRowView {
    std::optional<qint32> key;  // the record key; none where the row has none
    QString column1;            // the texts of the first two columns
    QString column2;
    bool selected = false;
    bool current = false;
    QString title;  // what names the row to her (ListLayout::TitleColumns); selected rows only
};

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
    // Makes the row of `key` current and selected; false when the list has none. `intoView`: a
    // row out of sight is scrolled into view; else nothing scrolls (her edited record, wherever
    // its edit moved it: the rows under her pointer stay, the status line says where it went).
    virtual bool SelectRowByKey(ListPart list, qint32 key, bool intoView = true) = 0;
    virtual void ref() = 0;
    // Fills the lower list for the selected upper row (14, 18, 27).
    virtual void FillLowerList() = 0;
    virtual void ОбновДатаСпр(const QDate& d) = 0;
    virtual void Form_Activate() = 0;
    virtual void SetStatusText(const QString& text) = 0;

    // The master key of the list's current row (14: the staff member of the upper row).
    virtual std::optional<qint32> CurrentRowMaster(ListPart list) const = 0;
    // The list's rows in their shown order.
    virtual std::vector<ListRowView> Rows(ListPart list) const = 0;
    // Makes the first upper row whose master key is `master` current and selected where it
    // lies: nothing scrolls.
    virtual bool SelectRowByMaster(qint32 master) = 0;
    // Makes the row at the 1-based `position`, brought within the list's rows, the only
    // selected one; nothing for a position below 1 or an empty list.
    virtual void SelectRowAt(ListPart list, int position) = 0;
    // The item data of the filter `Cm1(index)` in order, and the position of its choice (-1).
    virtual std::vector<qint32> FilterItems(int index) const = 0;
    virtual int FilterIndex(int index) const = 0;
    // Puts the filter on `position` and keeps it as the user's choice would (the saved
    // position, the lists that follow it), without reloading.
    virtual void SetFilterIndex(int index, int position) = 0;
    // Takes the period, saving the ends named in the settings; no reload.
    virtual void SetPeriod(const QDate& from, const QDate& to, bool saveStart, bool saveEnd) = 0;
    // Whether the list is the window's active control.
    virtual bool ListIsActive(ListPart list) = 0;
    virtual void FocusList(ListPart list) = 0;
    virtual void FocusFilter(int index) = 0;
};

struct ListCommandSeams {
    std::function<void(ListWindow&, ListPart)> AddRecord;
    std::function<void(ListWindow&, ListPart)> EditRecord;
    std::function<void(ListWindow&, ListPart)> CopyRecord;
    std::function<void(ListWindow&, ListPart)> DeleteSelectedRows;
    std::function<void(ListWindow&)> CopyRowsToGroups;
    // direction 0: the next age group ("keyUp"), 1: the previous one ("keyDown").
    std::function<void(ListWindow&, int direction)> MoveGroupToAgeGroup;
    // Brings the window up to date itself (period, reload).
    std::function<void(ListWindow&)> FillSanitationRegister;
    std::function<void(ListWindow&)> LowerListDblClick;
};
ListCommandSeams& ListCommands();

// The group entry, shown modally on CurrentRegisterCode and the group-entry hand-over variables;
// true when it posted, false when it was cancelled.
std::function<bool()>& GroupEntrySeam();
// The import window, shown modally on CurrentRegisterCode and the import presets.
std::function<void()>& ImportSeam();
// The dispensary register's prints: one year, or the four years ending with it, with the
// window's year and group; or the parameter window and then four years of the records with
// control visits. `year` 0 and `groupId` nullopt: no choice. `removed`: the list shows the
// records removed in the year, which the one-year print prints then.
enum class DispensaryPrint { OneYear, FourYears, FourYearsWithVisits };
std::function<void(DispensaryPrint print, int year, std::optional<qint32> groupId, bool removed)>&
PrintDispensaryRegisterSeam();
// The prints of the print button's drop-down items that have forms of their own: "keyJkvarc"
// in 13, "keyCardPriv" and "keyprivc" in 4, "PrintVOtch" in 61 (with the year and group).
std::function<void(ListWindow&, const QString& itemKey)>& PrintMenuFormSeam();

}  // namespace kv::registers

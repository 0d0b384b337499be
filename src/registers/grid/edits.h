#pragma once

// What the month grid's cells do when edited: attendance marks stored at a keystroke, the
// details of an attendance cell, the counted state of an absence, the records behind the cells
// of the illness, fridge, staff-hygiene and storeroom grids, and the days off.

#include <QDate>
#include <QString>
#include <optional>

#include "core/illness_attendance.h"
#include "core/unread_records.h"
#include "registers/grid/month_grid.h"

namespace kv {
class Error;
}

namespace kv::registers::grid {

// The outcome of an edit: nothing to do, refused with a message, done, or failed with a message
// (nothing of the grid changed then).
struct Outcome {
    enum Kind { Nothing, Refused, Done, Failed } kind = Nothing;
    QString message;
    // The records a refusal names whose day does not read, for her to open and give a day.
    std::vector<kv::core::NamedRecord> named = {};
};

// The message of a row that could not be stored.
QString SaveErrorMessage(const kv::Error& error);

enum class MarkMode { Present, Ill, Other };

// Why a greyed day cell takes no record: a child's day outside its stay in the shown groups (not
// yet admitted, gone, or in another group), a staff member's day before hiring or after the
// dismissal. Empty for any other cell.
QString OutsideReason(kv::dao::Database& db, const MonthGrid& grid, int row, int column);

// Marks a day cell of a child with the mode's mark and stores it in the child's attendance row
// of that day (added when missing), with the child's group on that day. The cell and the totals
// change only after the row is stored. Headings, totals and days off do nothing; a mark stored
// on a day off and a day before the child's admission are refused, saying why, and so is a day
// beside a record of the child's day, or a day off, stored with a day the grid does not read,
// naming it. A day an illness marks keeps its illness mark unless `ask` gets her yes to the
// question naming the illness and the day; on her no nothing changes (Nothing).
Outcome MarkAttendance(kv::dao::Database& db, MonthGrid& grid, int row, int column, MarkMode mode,
                       bool counted, const kv::core::AskWord& ask = {});

// Turns an absence between counted and not counted ("Б" <-> "НБ", "П" <-> "НП"), stores it and
// recounts the totals; other cells do nothing.
Outcome ToggleCounted(kv::dao::Database& db, MonthGrid& grid, int row, int column);

// Deletes the attendance row of a child's day cell (the grid is then built again). A row that
// holds more than its mark goes only on her yes to `ask`, named; so does the mark of a day an
// illness marks, the question naming the illness and the day; a bare mark goes at once. False
// when nothing was deleted: no child's day cell, or her no.
bool DeleteAttendance(kv::dao::Database& db, const MonthGrid& grid, int row, int column,
                      const kv::core::AskWord& ask = {});

// "Пропуск по болезни учтен" and its kin.
QString AbsenceText(const QString& mark);

// The details panel of an attendance cell.
struct CellDetails {
    enum Kind { Hidden, Present, Absence, DayOff } kind = Hidden;
    std::optional<bool> counted;  // the counted state the check box takes; none: unchanged
    QString absenceText;
    QString caption;  // present: "05 марта 2024:  Иванов Петя"
    QString lice, skin, temperature, comment;
};
// Reads the details of a cell; selecting an absence stores its counted state in its row. A day
// without a mark whose row holds what she entered (left so by an illness) shows it as a present
// day does, "(отметки нет)" after the name.
CellDetails ShowCellDetails(kv::dao::Database& db, const MonthGrid& grid, int row, int column);

// The attendance row of a child's day cell; 0 when there is none.
qint32 AttendanceRowId(kv::dao::Database& db, const MonthGrid& grid, int row, int column);

// The record behind a cell of the illness, fridge, staff-hygiene or storeroom grid: its key (0
// for a new one), the row's key and the cell's date. `open` is false outside the data cells,
// and where a new record would stand beside one of the row's day stored in a form no grid reads:
// `refusal` names it.
struct CellRecord {
    bool open = false;
    qint32 recordId = 0;
    qint32 rowKey = 0;
    QDate date;
    QString refusal;
    std::vector<kv::core::NamedRecord> named = {};  // the records the refusal names
};
CellRecord FindCellRecord(kv::dao::Database& db, const MonthGrid& grid, int row, int column);

// What the Delete key on a cell takes away, as its question names it: the illness of an illness
// cell, the record of a fridge, staff-hygiene or storeroom cell, the day's row of an attendance
// cell that holds more than its mark. Empty where nothing needs a question: a cell without a
// record, and an attendance cell with a bare mark or none, which Delete takes at once.
QString CellDeletionName(kv::dao::Database& db, const MonthGrid& grid, int row, int column);

// Deletes the record of a cell of the fridge, staff-hygiene or storeroom grid.
bool DeleteCellRecord(kv::dao::Database& db, const MonthGrid& grid, int row, int column);

// The attendance days whose illness mark the deletion of an illness takes away, with its child
// (kv::core::PlanIllnessAttendance); an empty plan for no such day or no such illness.
kv::core::ChildAttendance IllnessDeletionAttendance(kv::dao::Database& db, qint32 illnessId);

// Deletes an illness and, with `withAttendance`, the illness marks of its days (other marks and
// what the rows hold besides stay), both or neither.
void DeleteIllness(kv::dao::Database& db, qint32 illnessId, bool withAttendance);

// Days-off grid: a day cell switches between working day and day off. A day an illness holds
// changes its illness mark with it (kv::core::IllnessAttendanceOfDays), both on her yes to `ask`
// naming the children's days, or neither. Done once switched; Nothing outside the days and on
// her no; Refused, naming it, beside a day off stored with a day the grid does not read that
// may be this day.
Outcome ToggleDayOff(kv::dao::Database& db, MonthGrid& grid, int row, int column,
                     const kv::core::AskWord& ask = {});

}  // namespace kv::registers::grid

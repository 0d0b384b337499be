#pragma once

// The month grid of the illness, attendance, days-off, fridge, staff-hygiene and storeroom
// registers as data: one row per child, fridge, staff member or room, one column per day, the
// marks and colours of the cells and the totals. A grid is read with a fixed number of queries,
// one per kind of content, and its totals are counted in memory, so its cost does not grow
// with the number of children beyond the reading of their rows.

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <vector>

#include "core/registers.h"

namespace kv::dao {
class Database;
}

namespace kv::registers::grid {

using kv::core::RegisterCode;

inline constexpr RegisterCode kIllness = 9;
inline constexpr RegisterCode kAttendance = 10;
inline constexpr RegisterCode kDaysOff = 35;
inline constexpr RegisterCode kFridge = 47;
inline constexpr RegisterCode kStaffHygiene = 63;
inline constexpr RegisterCode kStoreroom = 71;

// The background of a cell. Outside: a day of a child's row on which the child was not in the
// shown groups (not yet admitted, left, or in another group).
enum class Background : quint8 { None, DayOff, Quarantine, Holiday, Outside };
// The look of a cell's text.
enum class MarkStyle : quint8 { Plain, Present, IllAbsence, OtherAbsence };

// The colours of the cell kinds, as the registers show them.
QColor BackgroundColour(Background background);  // invalid for None
struct MarkLook {
    QColor foreground;
    bool bold = false;
    int pointSize = 0;  // 0: the grid's own size
};
MarkLook LookOf(MarkStyle style);

struct Cell {
    QString text;
    Background background = Background::None;
    MarkStyle style = MarkStyle::Plain;
    bool centred = false;
    qint32 recordId = 0;  // illness register: the illness shown in the cell
    bool absent = false;  // attendance register: an absence mark
    bool ill = false;     // attendance register: an absence through illness

    bool operator==(const Cell&) const = default;
};

// What the filter bar chose.
struct MonthFilter {
    RegisterCode code = kAttendance;
    int year = 0;
    int month = 0;  // 1 to 12
    // Registers 9 and 10: the age group, and the group list's choice: position 0 ("Все группы")
    // or one group.
    qint32 ageGroupId = 0;
    bool allGroups = true;
    qint32 groupId = 0;
    qint32 roomId = 0;  // register 47: the room of the readings (0: none chosen)
    QString monthName;  // register 35: the text of its one row
};

struct MonthGrid {
    MonthFilter filter;
    int days = 0;  // of the shown month
    int rows = 0;
    int cols = 0;
    int fixedCols = 2;
    std::vector<Cell> cells;      // rows x cols
    std::vector<qint32> rowKeys;  // by row: child, fridge, staff member or room; 0 for none
    // Registers 9 and 10, by row and day: the child's group that day among the shown groups, 0
    // on a day the child was in none of them.
    std::vector<qint32> dayGroups;  // rows x days
    int schoolYearStartMonth = 0;
    bool fiveDayWeek = false;

    Cell& at(int r, int c) { return cells[size_t(r) * size_t(cols) + size_t(c)]; }
    const Cell& at(int r, int c) const { return cells[size_t(r) * size_t(cols) + size_t(c)]; }
    QString& text(int r, int c) { return at(r, c).text; }
    const QString& text(int r, int c) const { return at(r, c).text; }

    // Registers 9 and 10: the first child row, one past the last, and the day of a column.
    int firstChildRow() const { return 2; }
    int childRowsEnd() const;  // the first totals row
    int DayColumn(int day) const;
    int DayOfColumn(int column) const;  // 0 when the column is no day column
    QDate CellDate(int column) const;   // invalid outside the day columns
    bool IsChildDayCell(int r, int c) const;
    qint32 DayGroup(int r, int day) const;  // 0 outside the child rows and their days
    // A child's day cell of a day the child spent in the shown groups.
    bool IsStayCell(int r, int c) const;
};

// The date of the first day of the grid's month, its last day, and the days of the month.
QDate FirstDay(int year, int month);
QDate LastDay(int year, int month);

// A digit typed into the month box: the month it chooses together with the digits typed just
// before it (`typed`, kept for the next digit), "3" March, "1" then "2" December, "0" then "3"
// March; 0 when it chooses none yet (a lone "0") and -1 when it leads to no month (the key is
// ignored and `typed` stays).
int MonthOfTypedDigit(QString& typed, QChar digit);

// The group list of an age group in a month: makes the stored group queries of that month
// again and reads the groups in name order.
struct GroupEntry {
    qint32 id = 0;
    QString name;
};
QVector<GroupEntry> RebuildGroupMonthQueries(kv::dao::Database& db, qint32 ageGroupId, int year,
                                             int month);

// Builds the grid. Registers 9 and 10 make the stored child queries of the month again first
// (the group queries must be there). Throws kv::Error when a query fails.
MonthGrid BuildMonthGrid(kv::dao::Database& db, const MonthFilter& filter);

// Whether two grids show the same rows and cells.
bool SameContent(const MonthGrid& a, const MonthGrid& b);

// The row of `fresh` that shows what row `row` of `shown` showed: the same child, staff member,
// fridge or room (found by its key, wherever the new order put it), the same heading or totals
// row; -1 when it shows nothing any more (the person is gone) or `row` is no row. A grid built
// again while she looked elsewhere puts her current cell and her click back by this.
int SameRowIn(const MonthGrid& shown, int row, const MonthGrid& fresh);

// Whether two grids are of one choice: register, month, age group, group and room.
bool SameChoice(const MonthFilter& a, const MonthFilter& b);

// A grid built again while she works on the same choice keeps the rows where she saw them:
// the people of `shown` still there come in its order (one renamed keeps the place she knew,
// under the new name), those new to `fresh` after them; numbers stay by place. A person gone
// leaves an empty row with no key, on which nothing acts, so the rows below stay too; it goes
// when she chooses another month, group or room.
void KeepRowOrder(const MonthGrid& shown, MonthGrid& fresh);

// Puts an attendance mark of `status` (1 present, 2 ill, 3 other) into a cell.
void SetAttendanceMark(Cell& cell, int status, bool counted);

// Attendance totals after one cell changed: the row's totals, the column's two totals and the
// sums of the totals columns.
void RecountAttendanceTotals(MonthGrid& grid, int row, int column);

}  // namespace kv::registers::grid

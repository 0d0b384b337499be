#pragma once

// The printed registers of the month grids, laid out from a built grid as the paper registers
// are kept: institution, title, period and group, one row per child, fridge, room or staff
// member, one column per day, and the totals.

#include <QVector>
#include <optional>

#include "reports/report.h"

namespace kv::reports {

// What a month grid register prints: the texts of the grid's cells as the grid shows them, row
// by row, and what the forms need to know of the grid. The grid's own library makes it from its
// month grid, so that the report layer needs nothing of the registers.
struct GridSheet {
    // A register of children (illness, attendance): the start and totals columns beside the
    // days, and the totals rows under the children.
    bool children = false;
    int year = 0;
    int month = 0;  // 1 to 12
    int days = 0;   // of the month
    int rows = 0;
    int cols = 0;
    int firstDayColumn = 1;
    int childRowsEnd = 0;    // registers of children: the first totals row
    QVector<QString> texts;  // rows x cols; row 0 holds the column captions
    // rows x cols: a child's day on which the child was not in the shown groups.
    QVector<bool> outside;
    // Registers of children: the groups the children were in on the days of the month.
    QVector<qint32> groups;
    // The fridges' register: the room whose fridges' readings the grid shows.
    qint32 room = 0;

    const QString& text(int r, int c) const { return texts[qsizetype(r) * cols + c]; }
    bool Outside(int r, int c) const { return outside.value(qsizetype(r) * cols + c); }
    int DayColumn(int day) const { return firstDayColumn + day - 1; }
};

enum class GridForm {
    IllnessRegister,     // "Журнал учета заболеваемости детей"
    AttendanceRegister,  // "Журнал учета посещаемости детей"
    DailyTimesheet,  // "Табель учета ежедневной посещаемости детей"
    Timesheet0504608,  // the timesheet on form 0504608
    FridgeRegister,  // "Журнал учета температурного режима холодильного оборудования"
    StoreroomRegister,  // "Журнал учета температуры и влажности в складских помещениях"
    StaffHygieneRegister,  // "Гигиенический журнал (сотрудники)"
    StaffHealthRegister,   // "Журнал здоровья сотрудников"
};

// `selection`: the groups or the room the grid shows ("Группа: Солнышко"), printed under the
// period; empty: none. A register of children whose rows all belong to one group names that
// group under the period. The nurse signs where the organisation has one.
Report GridReport(kv::dao::Database& db, const GridSheet& grid, GridForm form,
                  const QString& selection = {});

// What a grid leaves unsaid, named under its print and under its table on screen: what «?»
// stands for where it shows one, and the records of the month whose day or mark no grid reads
// (of its register, and the days off, which it shows as working days). `form`: the print of
// the grid; none for the days-off grid. One note a line; none when all is read.
QStringList GridNotes(kv::dao::Database& db, const GridSheet& grid, std::optional<GridForm> form);

}  // namespace kv::reports

#pragma once

// The printed registers of the month grids, laid out from a built grid as the paper registers
// are kept: institution, title, period and group, one row per child, fridge, room or staff
// member, one column per day, and the totals.

#include "registers/grid/month_grid.h"
#include "reports/report.h"

namespace kv::reports {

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
// period; empty: none.
Report GridReport(kv::dao::Database& db, const kv::registers::grid::MonthGrid& grid, GridForm form,
                  const QString& selection = {});

}  // namespace kv::reports

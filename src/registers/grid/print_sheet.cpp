#include "registers/grid/print_sheet.h"

#include <set>

namespace kv::registers::grid {

kv::reports::GridSheet PrintSheet(const MonthGrid& grid) {
    kv::reports::GridSheet s;
    s.children = grid.filter.code == kIllness || grid.filter.code == kAttendance;
    s.year = grid.filter.year;
    s.month = grid.filter.month;
    s.days = grid.days;
    s.rows = grid.rows;
    s.cols = grid.cols;
    s.firstDayColumn = grid.DayColumn(1);
    if (grid.filter.code == kFridge) s.room = grid.filter.roomId;
    s.childRowsEnd = s.children ? grid.childRowsEnd() : grid.rows;
    s.texts.reserve(qsizetype(grid.cells.size()));
    s.outside.reserve(qsizetype(grid.cells.size()));
    for (const Cell& cell : grid.cells) {
        s.texts.push_back(cell.text);
        s.outside.push_back(cell.background == Background::Outside);
    }
    if (s.children) {
        std::set<qint32> groups;
        for (int r = grid.firstChildRow(); r < grid.childRowsEnd(); ++r)
            for (int day = 1; day <= grid.days; ++day)
                if (const qint32 g = grid.DayGroup(r, day)) groups.insert(g);
        s.groups = QVector<qint32>(groups.begin(), groups.end());
    }
    return s;
}

}  // namespace kv::registers::grid

/*
 * Flattens a month grid row by row into the sheet the printed forms read: every kept cell's text
 * and whether its background is Outside, the grid's sizes and, for the child registers, the sorted
 * distinct groups its children were in.
 */
#include "registers/grid/print_sheet.h"

#include <set>

namespace kv::registers::grid {

kv::reports::GridSheet PrintSheet(const MonthGrid& grid) {
    kv::reports::GridSheet s;
    s.children = grid.filter.code == kIllness || grid.filter.code == kAttendance;
    s.year = grid.filter.year;
    s.month = grid.filter.month;
    s.days = grid.days;
    s.cols = grid.cols;
    s.firstDayColumn = grid.DayColumn(1);
    if (grid.filter.code == kFridge) s.room = grid.filter.roomId;
    // The empty row a person gone leaves on screen (KeepRowOrder) is no line of the journal:
    // the lines after it are numbered on.
    const int first = s.children ? grid.firstChildRow() : 1;
    const int end = s.children ? grid.childRowsEnd() : grid.rows;
    const bool keyed = grid.filter.code != kDaysOff;
    s.texts.reserve(qsizetype(grid.cells.size()));
    s.outside.reserve(qsizetype(grid.cells.size()));
    int rows = 0, people = 0;
    for (int r = 0; r < grid.rows; ++r) {
        const bool person = r >= first && r < end;
        if (person && keyed && grid.rowKeys[size_t(r)] == 0) continue;
        for (int c = 0; c < grid.cols; ++c) {
            const Cell& cell = grid.at(r, c);
            // A person's number is counted over kept rows only, so the rows after a dropped one
            // close the gap.
            s.texts.push_back(person && keyed && c == 0 ? QString::number(++people) : cell.text);
            s.outside.push_back(cell.background == Background::Outside);
        }
        ++rows;
        // Counts kept rows above the totals. Example: child rows 2 to 4 with row 3 keyless keep
        // rows 0, 1, 2, 4, giving childRowsEnd 3.
        if (r < end) s.childRowsEnd = rows;
    }
    s.rows = rows;
    if (!s.children) s.childRowsEnd = rows;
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

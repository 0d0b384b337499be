#pragma once

// The default fills of the month grids: every child present on a day, every staff member healthy
// on a day, the weekends as days off of a month or a year. Each fill is one transaction: it is
// written whole or, after a failure, not at all.

#include <QDate>
#include <QString>
#include <QStringList>

#include "core/illness_attendance.h"
#include "core/unread_records.h"
#include "registers/grid/month_grid.h"

namespace kv::dao {
class Database;
}

namespace kv::registers::grid {

struct FillOutcome {
    bool ok = true;
    int written = 0;  // rows added or changed
    QString message;  // why nothing was written
    // The children or staff the day fill left as they were because the grid cannot read their
    // mark of the day (shown «?»), as the grid names them.
    QStringList leftAsStored;
    // Those whose mark of the day has its day stored in a form the grid does not read
    // ("17.11.2026"): the fill left their day as it is, «Фамилия Имя — дата «…»». Of the
    // weekends: the days off so stored that may be of a weekend, which the fill left as it is.
    QStringList unreadDays;
    // The records whose day does not read that the message or unreadDays name, for her to open
    // and give a day.
    std::vector<kv::core::NamedRecord> named = {};
};

// What she is told of the marks a day fill left as they were; empty when it left none.
QString LeftMarksText(const FillOutcome& outcome, const QDate& day);
// What she is told of the weekends a fill of the days off left as they were; empty for none.
QString LeftDaysOffText(const FillOutcome& outcome);

// Day `day` of an attendance grid's month: every child of the grid who spent that day in its
// groups gets its row of the day with the mark "present" and the child's group on that day; an
// existing row keeps its other values, an absence its mark. A child whose illness marks the day
// is left as he is: that day's mark is the illness's. So is one whose mark of the day the grid
// cannot read; the outcome names him. Beside a day off stored with a day the grid does not read
// that may be `day` nothing is written (not ok), the message naming it; so for the staff.
FillOutcome FillDayAttendanceDefault(kv::dao::Database& db, const MonthGrid& grid,
                                     const QDate& day);

// Day `day` of the staff hygiene register: every staff member of the month's grid (not
// dismissed by its last day) who is employed on that day gets the mark "Здоров", which is looked
// up once; without it nothing is written. A mark already given that day stays; the outcome names
// the staff of `grid` whose kept mark the grid cannot read.
FillOutcome FillDayStaffHealthDefault(kv::dao::Database& db, const MonthGrid& grid,
                                      const QDate& day);

// The days off of a month or of a year: Sundays, and Saturdays under the five-day week, are days
// off. A day off stored on another day (a holiday) stays as she stored it; a weekend that a day
// off stored with a day the grid does not read may be is left and named. Days off an illness
// holds lose its marks with them (kv::core::IllnessAttendanceOfDays), both on her yes to `ask`
// naming the children's days, or neither (not ok, no message).
FillOutcome FillMonthWeekendsDefault(kv::dao::Database& db, int year, int month,
                                     const kv::core::AskWord& ask = {});
FillOutcome FillYearWeekendsDefault(kv::dao::Database& db, int year,
                                    const kv::core::AskWord& ask = {});

}  // namespace kv::registers::grid

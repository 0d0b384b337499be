#pragma once

// The printed registers and reference books that the list window's print command reaches. Each
// reads the database with the window's filter values (bound as parameters) and gives the report
// laid out as the paper register of that name is kept: institution, title, period, one row per
// record, totals and, where the register has them, signature lines.

#include <QDate>

#include "reports/report.h"

namespace kv::reports {

// Records of disinfection, disinsection and deratisation dated from `from` to `to`.
Report ЖурналДезДез(kv::dao::Database& db, const QDate& from, const QDate& to);
// Parasite screenings of the children of group `groupId` dated from `from` to `to`.
Report ЖурналРегПараз(kv::dao::Database& db, const QDate& from, const QDate& to, int groupId);
// The indicator groups with their programme, direction and age group.
Report PrintIndicatorGroups(kv::dao::Database& db);
// The indicators with their direction and age group.
Report PrintIndicators(kv::dao::Database& db);
// The vaccinations with the vaccines allowed for each.
Report PrintVaccinations(kv::dao::Database& db);
// The stock batches that have a balance on `date`, with their value. Rebuilds the stored
// stock-balance queries for that date, as the stock list does.
Report ПечатьОстатков(kv::dao::Database& db, const QDate& date);
// Medical examinations of the staff dated from `from` to `to`.
Report PrintStaffExaminationRegister(kv::dao::Database& db, const QDate& from, const QDate& to);

}  // namespace kv::reports

#pragma once

// The reports of the "Отчеты" menu and of the dispensary register: illness, attendance,
// vaccination and dispensary figures of the children, as the kindergarten's medical registers
// keep them. Each report reads the database with a fixed number of grouped queries (never one
// per child or per day) and its parameters bound; a report without data says so instead of
// printing an empty table.
//
// Shared definitions:
// - an illness case is a row of the illness register (j_ill) whose first day (date1) lies in
//   the period; its group is the group recorded with it, else the child's current group;
// - days present, days missed by illness and days missed for other reasons are the attendance
//   marks (j_attend.status 1, 2 and 3) dated in the period, in the group recorded with them;
// - the children of a group in a period (its roll, "Списочный состав") are the children who
//   belonged to the group on at least one day of the period by the history of groups (J_GCHILD)
//   while on the roll (arrived, born, not yet left), and any other child with an attendance
//   mark or an illness case in the group in the period, each counted once; a child who moved
//   during a month is on the roll of both its groups that month. The roll, and every rate per
//   child (days missed per child, cases per 100 or 1000 children, the health index), are of
//   these children, marked or not;
// - the categories of groups are the kinds of the age groups: "Ясли" (type_group.status -1)
//   and "Детский сад" (every other).

#include <QDate>
#include <QtGlobal>

#include "platform/dao/database.h"
#include "reports/report.h"

namespace kv::reports {

// The report variant of the report-variant dialog: 0 five years by categories of groups,
// 1 five years by groups, 2 one year by categories, 3 one year by groups.
struct ReportVariantChoice {
    bool fiveYears = true;
    bool byGroups = false;
    static ReportVariantChoice FromIndex(int variant) {
        return {variant == 0 || variant == 1, variant == 1 || variant == 3};
    }
};

// Cases of illness and injury by the kinds of illness ("Виды заболеваний"), for nurseries and
// kindergarten groups: cases and the days missed by illness during them (marks of status 2 of
// the ill child from the case's first to its last day, within the period).
Report IllnessCasesReport(kv::dao::Database& db, const QDate& from, const QDate& to);

// Number of illness cases per category of groups or per group: by year over the five years
// ending with `year`, or by month of `year`.
Report IllnessCountReport(kv::dao::Database& db, int variant, int year);

// Attendance and illness per category of groups or per group, by year over five years or by
// month of one year: roll, days present, days missed (all, by illness, for other reasons),
// days missed by illness per child, cases, cases per 100 children and the health index (the
// share of the roll without an illness case, in per cent).
Report MorbidityAnalysisReport(kv::dao::Database& db, int variant, int year);

// The year's attendance and illness of all children by month, as the analysis counts them,
// with cases per 1000 children.
Report AnnualAttendanceReport(kv::dao::Database& db, int year);

// The immunity layer on `date`: for each age in full years of the children on the roll that
// day (in group `groupId` that day, 0 all), the share of them with each vaccination of
// "Прививки" recorded as done (DONE, dated by its fact date, else its plan date, on or before
// `date`).
Report ImmunityLayerReport(kv::dao::Database& db, const QDate& date, qint32 groupId);

// Vaccinations planned from `from` to `to` and not done, by date and group, for children of
// group `groupId` (0 all) who have not left by the planned day.
Report VaccinationPlanReport(kv::dao::Database& db, const QDate& from, const QDate& to,
                             qint32 groupId);

// Children whose dispensary record for "Туберкулез" began in `year`, of group `groupId` (0
// all; the child's current group).
Report TuberculosisListReport(kv::dao::Database& db, int year, qint32 groupId);

// A child's development evaluations: each indicator's result in each evaluation period.
Report DiagnosticCardReport(kv::dao::Database& db, qint32 childId);

// A child's daily observations (the attendance days present) from `from` to `to`.
Report ObservationCardReport(kv::dao::Database& db, qint32 childId, const QDate& from,
                             const QDate& to);

// The dispensary register of one year as the register's list shows it for `year` and group
// `groupId` (0 all groups): the records on the register at the end of the year (begun by then,
// not ended), or with `removed` those removed in the year, of the children now in the group;
// with that year's spring and autumn control visits.
Report DispensaryOneYearPrint(kv::dao::Database& db, int year, qint32 groupId,
                              bool removed = false);

// The dispensary register over the four years ending with `lastYear`, with the control visits
// of each year: with `visitedOnly` the records with a control visit in those years (as the
// print parameters count them), else every record open at some time in them; all of them, only
// current ones (no end date) or only removed ones. Each record under the group the child was in
// then; `asListed`: under the group he is in now, as the register's list places it (a print made
// from the list).
Report DispensaryFourYearPrint(kv::dao::Database& db, int lastYear, qint32 groupId,
                               bool allStatuses, bool currentOnly, bool visitedOnly,
                               bool asListed = false);

// What the reports asked of the database since the last reset: for the benchmark.
struct QueryStats {
    int count = 0;
    qint64 nanoseconds = 0;
};
QueryStats& ReportQueryStats();

}  // namespace kv::reports

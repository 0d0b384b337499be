// The reports on a kindergarten of 300 children in ten groups with daily attendance, about three
// illnesses a child a year, vaccinations and dispensary records: per report the number of
// queries, the time of its queries and the whole time (best of three), and their ratio. Run on a
// file of one year (2024) and on one of several years up to 2024 (--years N, 6 unless given),
// with the ratio of the two per report: a report of a year should not grow with the years kept.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "../bench_years.h"
#include "core/app_state.h"
#include "database/create.h"
#include "platform/dao/database.h"
#include "reports/health_reports.h"

using kv::core::App;
using namespace kv::reports;

namespace {

// Made in SQLite's own dialect: the days by a recursive query, the marks by a seeded hash.
const char* const kFill[] = {
    "INSERT INTO type_group (tgname, status, yj) VALUES ('Ясли', -1, 2), ('Сад', 0, 5)",
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10) "
    "INSERT INTO groupp (num, gname, IDTG) SELECT i, 'Группа ' || i, 1 + (i > 5) FROM n",
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
    "INSERT INTO child (fam, name_sh, date_ofbirth, IDG, date_arrival, status) SELECT "
    "'Фамилия' || i, 'Имя', date('2018-01-01', '+' || (i * 5) || ' days'), 1 + i % 10, "
    "'2019-09-01', 0 FROM n",
    "WITH RECURSIVE d(x) AS (SELECT '%1-01-01' UNION ALL SELECT date(x, '+1 day') FROM d "
    "WHERE x < '2024-12-31') INSERT INTO j_attend (IDCH, IDG, jdate, status) SELECT c.IDCH, "
    "c.IDG, d.x, CASE (c.IDCH * 7919 + julianday(d.x) * 104729) % 20 WHEN 0 THEN 2 WHEN 1 THEN "
    "3 ELSE 1 END FROM d, child AS c WHERE strftime('%w', d.x) NOT IN ('0', '6')",
    "INSERT INTO ill (IDTI, iname) VALUES (5, 'ОРВИ'), (7, 'Ушиб'), (8, 'Туберкулез')",
    "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) SELECT 1 + (IDJA % 3), IDCH, jdate, "
    "date(jdate, '+3 days'), IDG FROM j_attend WHERE status = 2 AND IDJA % 7 = 0",
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 14) INSERT INTO "
    "j_priviv (IDCH, IDPR, jpdate1, jpdate2, DONE) SELECT c.IDCH, n.i, date('2021-01-01', '+' "
    "|| (c.IDCH + n.i * 60) || ' days'), CASE WHEN (c.IDCH + n.i) % 3 > 0 THEN date('2021-01-01', "
    "'+' || (c.IDCH + n.i * 60) || ' days') END, CASE WHEN (c.IDCH + n.i) % 3 > 0 THEN -1 ELSE 0 "
    "END FROM n, child AS c",
    "INSERT INTO j_disp (IDCH, IDI, DateBeg) SELECT IDCH, 3, '2021-03-01' FROM child WHERE "
    "IDCH % 10 = 0",
    "INSERT INTO j_disp_was (IDJD, Years, WasS, WasA) SELECT IDJD, y || '-01-01', -1, 0 FROM "
    "j_disp, (SELECT 2021 AS y UNION SELECT 2022 UNION SELECT 2023 UNION SELECT 2024)",
};

// Per report its name, best time and the engine's steps, in the order run.
struct Timing {
    QByteArray name;
    double ms = 0;
    qint64 steps = 0;  // the engine's, of one build
};
std::vector<Timing> timings;

void Run(const char* name, const std::function<Report()>& build) {
    double best = 1e18, queries = 0;
    int count = 0;
    qsizetype rows = 0;
    for (int i = 0; i < 3; ++i) {
        ReportQueryStats() = {};
        QElapsedTimer t;
        t.start();
        const Report r = build();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (ms < best) {
            best = ms;
            queries = double(ReportQueryStats().nanoseconds) / 1e6;
            count = ReportQueryStats().count;
            rows = r.rows.size();
        }
    }
    std::printf("%-44s queries %d  rows %4lld  queries %7.1f ms  report %7.1f ms  ratio %.2f\n",
                name, count, static_cast<long long>(rows), queries, best, best / queries);
    kv::bench::VmSteps() = 0;
    build();
    timings.push_back({name, best, kv::bench::VmSteps()});
}

void RunAll(const QString& path, int years, const kv::bench::YearsOptions& options) {
    auto& db = kv::bench::NewFile(path, options);
    for (const char* sql : kFill) {
        QString text = QString::fromUtf8(sql);
        if (text.contains(QLatin1String("%1"))) text = text.arg(2025 - years);
        db.ExecNative(text);
    }
    std::printf("== %d year(s): attendance marks: %s, illnesses: %s\n", years,
                qPrintable(db.OpenRecordset("select count(*) from j_attend").Text(0)),
                qPrintable(db.OpenRecordset("select count(*) from j_ill").Text(0)));

    const QDate from(2024, 1, 1), to(2024, 12, 31);
    Run("Учет случаев болезни и травм (2024)", [&] { return IllnessCasesReport(db, from, to); });
    Run("Учет случаев болезни и травм (март 2024)",
        [&] { return IllnessCasesReport(db, QDate(2024, 3, 1), QDate(2024, 3, 31)); });
    for (int v = 0; v < 4; ++v) {
        const QByteArray n =
            "Число случаев, вариант " + QByteArray::number(v) + (v < 2 ? " (5 лет)" : "");
        Run(n.constData(), [&] { return IllnessCountReport(db, v, 2024); });
    }
    for (int v = 0; v < 4; ++v) {
        const QByteArray n = "Анализ, вариант " + QByteArray::number(v) + (v < 2 ? " (5 лет)" : "");
        Run(n.constData(), [&] { return MorbidityAnalysisReport(db, v, 2024); });
    }
    Run("Ежегодный отчет (2024)", [&] { return AnnualAttendanceReport(db, 2024); });
    Run("Иммунная прослойка", [&] { return ImmunityLayerReport(db, QDate(2024, 9, 1), 0); });
    Run("План прививок (2024)", [&] { return VaccinationPlanReport(db, from, to, 0); });
    Run("Тубинфекция (2021)", [&] { return TuberculosisListReport(db, 2021, 0); });
    Run("Диспансерный журнал за год", [&] { return DispensaryOneYearPrint(db, 2024, 0); });
    Run("Диспансерный журнал за 4 года",
        [&] { return DispensaryFourYearPrint(db, 2024, 0, true, true, true); });
}

}  // namespace

// Arguments: --years N, the years of the larger file (6 unless given); --without-indexes.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("KVARION_HOME", dir.path().toUtf8());
    const kv::bench::YearsOptions options = kv::bench::ParseYearsOptions(argc, argv, 6);
    const int years = options.years;
    RunAll(dir.filePath("one.mdb"), 1, options);
    const auto one = std::exchange(timings, {});
    RunAll(dir.filePath("many.mdb"), years, options);
    std::printf("== %d years against 1\n", years);
    for (size_t i = 0; i < one.size() && i < timings.size(); ++i)
        std::printf("  %-44s %8.1f ms  %8.1f ms  ratio %.2f   steps %10lld  %10lld  ratio %.2f\n",
                    one[i].name.constData(), one[i].ms, timings[i].ms, timings[i].ms / one[i].ms,
                    (long long)one[i].steps, (long long)timings[i].steps,
                    double(timings[i].steps) / double(std::max<qint64>(one[i].steps, 1)));
    return 0;
}

// Run by hand: the printed registers of one age group (about 140 children) and the two largest
// reports on a kindergarten of 1,000 children, each read, laid out and written to PDF, and the
// attendance register shown in the print preview. Per form (best of three): its pages, the time
// of its queries, of its layout and of the PDF, the whole, the pages per second, the texts
// measured, and the ratio of the whole to the queries plus one page's layout and PDF times the
// pages (1 where every page costs what the first does). With a folder as argument the PDFs are
// left there to be looked at.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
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
#include "platform/paged_document.h"
#include "platform/ui/print_preview.h"
#include "registers/grid/month_grid.h"
#include "registers/grid/print_sheet.h"
#include "reports/grid_forms.h"
#include "reports/health_reports.h"

using namespace kv::registers::grid;
using namespace kv::reports;

namespace {

// 1,000 children in 28 groups of seven age groups, years of attendance marks and illnesses up to
// 2024 (the first year in place of %1),
// the vaccinations of a year, dispensary records; made in SQLite's own dialect.
const char* const kFill[] = {
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 7) "
    "INSERT INTO type_group (tgname, status, yj) SELECT 'Возраст ' || i, "
    "CASE WHEN i < 3 THEN -1 ELSE 0 END, i FROM n",
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 28) "
    "INSERT INTO groupp (num, gname, IDTG) SELECT i, 'Группа ' || i, 1 + (i - 1) / 4 FROM n",
    "INSERT INTO j_tgroup (IDTG1, IDTG2, IDG, jtgdate) SELECT 0, IDTG, IDG, '2020-09-01' "
    "FROM groupp",
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000), "
    "f(k, s) AS (VALUES (0, 'Иванов'), (1, 'Константинопольский'), (2, 'Петров'), "
    "(3, 'Соловьев'), (4, 'Кузнецов'), (5, 'Александров'), (6, 'Смирнов'), (7, 'Лебедев')), "
    "m(k, s) AS (VALUES (0, 'Артем'), (1, 'Максим'), (2, 'Александр'), (3, 'Михаил'), "
    "(4, 'Иван'), (5, 'Даниил')) "
    "INSERT INTO child (fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status) SELECT "
    "f.s, m.s, date('2018-01-01', '+' || (i % 1500) || ' days'), 1 + i % 28, -1, "
    "'2023-09-01', 0 FROM n JOIN f ON f.k = i % 8 JOIN m ON m.k = (i / 8) % 6",
    "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) SELECT IDCH, 0, IDG, '2023-09-01' FROM "
    "child",
    "WITH RECURSIVE d(x) AS (SELECT '2024-01-01' UNION ALL SELECT date(x, '+1 day') FROM d "
    "WHERE x < '2024-12-31') INSERT INTO vih (vdate) SELECT x FROM d WHERE strftime('%w', x) IN "
    "('0', '6')",
    "WITH RECURSIVE d(x) AS (SELECT '%1-01-01' UNION ALL SELECT date(x, '+1 day') FROM d "
    "WHERE x < '2024-12-31') INSERT INTO j_attend (IDCH, IDG, jdate, status, statusUch) SELECT "
    "c.IDCH, c.IDG, d.x, CASE (c.IDCH * 7919 + julianday(d.x) * 104729) % 20 WHEN 0 THEN 2 "
    "WHEN 1 THEN 3 ELSE 1 END, -1 FROM d, child AS c WHERE strftime('%w', d.x) NOT IN ('0', '6')",
    "INSERT INTO ill (IDTI, iname, siname) VALUES (5, 'ОРВИ', 'ОРВИ'), (7, 'Ушиб', 'Ушиб'), "
    "(5, 'Ветряная оспа', 'Ветр.')",
    "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) SELECT 1 + (IDJA % 3), IDCH, jdate, "
    "date(jdate, '+3 days'), IDG FROM j_attend WHERE status = 2 AND IDJA % 7 = 0",
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 14) INSERT INTO "
    "j_priviv (IDCH, IDPR, jpdate1, jpdate2, DONE) SELECT c.IDCH, n.i, date('2024-01-01', '+' "
    "|| ((c.IDCH * 37 + n.i * 60) % 366) || ' days'), NULL, 0 FROM n, child AS c",
    "INSERT INTO j_disp (IDCH, IDI, DateBeg, NOTE) SELECT IDCH, 1 + IDCH % 3, '2021-03-01', "
    "'наблюдение у фтизиатра' FROM child WHERE IDCH % 4 = 0",
    "INSERT INTO j_disp_was (IDJD, Years, WasS, WasA) SELECT IDJD, y || '-01-01', -1, 0 FROM "
    "j_disp, (SELECT 2021 AS y UNION SELECT 2022 UNION SELECT 2023 UNION SELECT 2024)",
};

double Ms(qint64 ns) {
    return double(ns) / 1e6;
}

struct Run {
    double queries = 0, layout = 0, pdf = 0, total = 1e18;
    int pages = 0, measured = 0;
};

// The report read, laid out and written; `firstPage` keeps the body rows of the first page only.
Run Once(const std::function<Report()>& build, const QString& path, int firstPage = 0) {
    Run run;
    QElapsedTimer t;
    t.start();
    Report r = build();
    if (firstPage > 0 && r.rows.size() > firstPage) r.rows.resize(firstPage);
    run.queries = Ms(t.nsecsElapsed());
    const auto doc = BuildDocument(r);
    const kv::print::Layout pages = kv::print::LayOut(*doc, doc->pageLayout);
    run.layout = Ms(t.nsecsElapsed()) - run.queries;
    kv::print::ExportPdf(*doc, doc->pageLayout, path);
    run.total = Ms(t.nsecsElapsed());
    run.pdf = run.total - run.queries - run.layout;
    run.pages = int(pages.pages.size());
    run.measured = pages.measured;
    return run;
}

Run Best(const std::function<Report()>& build, const QString& path, int firstPage = 0) {
    Run best;
    for (int i = 0; i < 3; ++i) {
        const Run run = Once(build, path, firstPage);
        if (run.total < best.total) best = run;
    }
    return best;
}

// The time of the queries and the whole time of each form, in the order printed.
struct Printed {
    QByteArray name;
    double queries = 0, total = 0;
    qint64 steps = 0;  // the engine's, of one build
};
std::vector<Printed> printed;

void Print(const char* name, const std::function<Report()>& build, const QString& out) {
    const QString path = out + u'/' + QString::fromUtf8(name) + QStringLiteral(".pdf");
    const Run all = Best(build, path);
    // One page: the body rows that the first page holds.
    int rows = 0;
    {
        const Report r = build();
        const auto doc = BuildDocument(r);
        const kv::print::Layout l = kv::print::LayOut(*doc, doc->pageLayout);
        for (const kv::print::PlacedRow& row : l.rows)
            rows += row.page == 0 && !row.repeatedHeader;
        const auto* table = [&]() -> const kv::print::Table* {
            for (const auto& block : doc->blocks)
                if (const auto* t = std::get_if<kv::print::Table>(&block)) return t;
            return nullptr;
        }();
        if (table) rows -= table->headerRows;
    }
    const Run one = Best(build, QDir::temp().filePath(QStringLiteral("one-page.pdf")), rows);
    const double expected = all.queries + (one.layout + one.pdf) * all.pages;
    std::printf(
        "%-22s %4d pages  queries %7.1f ms  layout %7.1f ms  pdf %7.1f ms  total %7.1f ms"
        "  %6.1f pages/s  %6d texts measured  ratio %.2f\n",
        name, all.pages, all.queries, all.layout, all.pdf, all.total,
        all.pages / (all.total / 1000), all.measured, all.total / expected);
    kv::bench::VmSteps() = 0;
    build();
    printed.push_back({name, all.queries, all.total, kv::bench::VmSteps()});
}

// A new file of `years` years up to 2024, open as the program's database.
kv::dao::Database& MakeFile(const QString& path, int years,
                            const kv::bench::YearsOptions& options) {
    auto& db = kv::bench::NewFile(path, options);
    db.ExecNative(QStringLiteral("UPDATE INF SET Naim = 'МБДОУ Детский сад № 15 «Солнышко»'"));
    for (const char* sql : kFill) {
        QString text = QString::fromUtf8(sql);
        if (text.contains(QLatin1String("%1"))) text = text.arg(2025 - years);
        db.ExecNative(text);
    }
    return db;
}

std::function<Report()> GridPrint(kv::dao::Database& db, RegisterCode code, GridForm form,
                                  qint32 group = 0) {
    return [&db, code, form, group] {
        MonthFilter f;
        f.code = code;
        f.year = 2024;
        f.month = 3;
        f.ageGroupId = 3;
        f.allGroups = group == 0;
        f.groupId = group;
        RebuildGroupMonthQueries(db, f.ageGroupId, f.year, f.month);
        return GridReport(db, PrintSheet(BuildMonthGrid(db, f)), form);
    };
}

// The printed registers of March 2024.
void PrintRegisters(kv::dao::Database& db, const QString& out) {
    std::printf(
        "Age group of %s children, March 2024:\n",
        qPrintable(db.OpenRecordset(QStringLiteral("SELECT count(*) FROM child AS c INNER JOIN "
                                                   "groupp AS g ON c.IDG = g.IDG WHERE g.IDTG = 3"))
                       .Text(0)));
    Print("attendance", GridPrint(db, kAttendance, GridForm::AttendanceRegister), out);
    Print("illness", GridPrint(db, kIllness, GridForm::IllnessRegister), out);
    Print("daily timesheet", GridPrint(db, kAttendance, GridForm::DailyTimesheet), out);
    Print("timesheet 0504608", GridPrint(db, kAttendance, GridForm::Timesheet0504608), out);
    Print("0504608, one group", GridPrint(db, kAttendance, GridForm::Timesheet0504608, 9), out);
}

}  // namespace

// Arguments: a folder for the PDFs (else a temporary one); --years N, the years of a second
// file whose registers are printed as well, with the ratio of its times to the first's (one
// year): 6 unless given, 1 for the first file alone; --without-indexes.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("KVARION_HOME", dir.path().toUtf8());
    QString out = dir.path();
    const kv::bench::YearsOptions options = kv::bench::ParseYearsOptions(argc, argv, 6);
    const int years = options.years;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--years") == 0)
            ++i;
        else if (argv[i][0] != '-')
            out = QString::fromLocal8Bit(argv[i]);
    }
    QDir().mkpath(out);
    auto& db = MakeFile(dir.filePath(QStringLiteral("bench.mdb")), 1, options);
    PrintRegisters(db, out);
    std::printf("The two largest reports of the year:\n");
    Print(
        "vaccination plan",
        [&] { return VaccinationPlanReport(db, QDate(2024, 1, 1), QDate(2024, 12, 31), 0); }, out);
    Print(
        "dispensary, 4 years",
        [&] { return DispensaryFourYearPrint(db, 2024, 0, true, true, false); }, out);

    // What the nurse waits for: the attendance register read, laid out and shown in the
    // preview with its pages counted.
    double shown = 1e18;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        const Report r = GridPrint(db, kAttendance, GridForm::AttendanceRegister)();
        const auto doc = BuildDocument(r);
        kv::print::ui::PrintPreview preview(*doc, doc->pageLayout, r.title);
        preview.show();
        const int pages = preview.pageCount();
        QApplication::processEvents();
        shown = std::min(shown, Ms(t.nsecsElapsed()));
        if (i == 0) std::printf("Attendance register in the preview: %d pages", pages);
    }
    std::printf(", shown in %.1f ms (best of three)\n", shown);
    if (years <= 1) return 0;

    const auto one = std::exchange(printed, {});
    std::printf("== The registers on a file of %d years:\n", years);
    PrintRegisters(MakeFile(dir.filePath(QStringLiteral("many.mdb")), years, options), out);
    std::printf("== %d years against 1\n", years);
    for (size_t i = 0; i < printed.size(); ++i)
        std::printf(
            "  %-22s queries %7.1f ms  %7.1f ms  ratio %.2f   total %7.1f ms  %7.1f ms  "
            "ratio %.2f   steps ratio %.2f\n",
            one[i].name.constData(), one[i].queries, printed[i].queries,
            printed[i].queries / one[i].queries, one[i].total, printed[i].total,
            printed[i].total / one[i].total,
            double(printed[i].steps) / double(std::max<qint64>(one[i].steps, 1)));
    return 0;
}

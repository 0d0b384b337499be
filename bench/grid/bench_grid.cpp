// Run by hand: the attendance and illness grids of a month for a kindergarten of 450 children,
// on a file of one year of marks and on one of several years (--years N, 6 unless given), made
// as the program makes one; the ratio of the two shows whether a month's wait grows with the
// years kept. Prints the statements one build
// runs, the build's time beside the time of those statements alone (prepared and stepped through
// the raw SQLite API, nothing decoded), the window's whole fill with its painting, and the time
// of one mark written and shown.

#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "../bench_years.h"
#include "core/app_state.h"
#include "database/create.h"
#include "platform/dao/database.h"
#include "platform/settings.h"
#include "registers/grid/edits.h"
#include "registers/grid/month_grid.h"
#include "registers/grid/ui/frm_hpos.h"

using namespace kv::registers::grid;

namespace {

QStringList traced;
bool tracing = false;

int Trace(unsigned type, void*, void* statement, void*) {
    if (type == SQLITE_TRACE_PROFILE) kv::bench::CountVmSteps(statement);
    if (type != SQLITE_TRACE_STMT || !tracing) return 0;
    char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
    if (sql) traced << QString::fromUtf8(sql);
    sqlite3_free(sql);
    return 0;
}

double Ms(qint64 ns) {
    return double(ns) / 1e6;
}

// The median of `runs` timings of `work`, in milliseconds.
template <typename Work>
double Median(int runs, Work work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(Ms(t.nsecsElapsed()));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The grid of March 2024 for one age group (all its groups) built, with what the build runs
// printed; returns the median build time in milliseconds.
// `steps` (when given) gains the engine's steps of one build.
double BenchGrid(kv::dao::Database& db, RegisterCode code, qint32 ageGroup, const char* name,
                 qint64* steps = nullptr) {
    MonthFilter f;
    f.code = code;
    f.year = 2024;
    f.month = 3;
    f.ageGroupId = ageGroup;
    RebuildGroupMonthQueries(db, ageGroup, 2024, 3);
    BuildMonthGrid(db, f);  // the month's stored queries are made once
    traced.clear();
    tracing = true;
    kv::bench::VmSteps() = 0;
    MonthGrid g = BuildMonthGrid(db, f);
    tracing = false;
    if (steps) *steps += kv::bench::VmSteps();
    const QStringList statements = traced;
    const double build = Median(15, [&] { g = BuildMonthGrid(db, f); });
    if (!name) return build;
    // The same statements alone: prepared, stepped to the end, finalised.
    const double alone = Median(15, [&] {
        for (const QString& sql : statements) {
            sqlite3_stmt* st = nullptr;
            const QByteArray utf8 = sql.toUtf8();
            if (sqlite3_prepare_v2(db.Handle(), utf8.constData(), int(utf8.size()), &st, nullptr) !=
                SQLITE_OK)
                continue;
            while (sqlite3_step(st) == SQLITE_ROW) {
            }
            sqlite3_finalize(st);
        }
    });
    std::printf("%s: %d rows x %d columns, %lld statements per build (%lld reading rows)\n", name,
                g.rows, g.cols, (long long)statements.size(),
                (long long)statements
                    .filter(QRegularExpression(QStringLiteral("^\\s*SELECT"),
                                               QRegularExpression::CaseInsensitiveOption))
                    .size());
    std::printf("  build %.1f ms, statements alone %.1f ms, ratio %.2f\n", build, alone,
                build / alone);
    // Another month each time: the stored queries of the month are made again as well.
    int month = 3;
    const double changed = Median(9, [&] {
        month = month == 3 ? 2 : 3;
        MonthFilter other = f;
        other.month = month;
        RebuildGroupMonthQueries(db, ageGroup, 2024, month);
        BuildMonthGrid(db, other);
    });
    std::printf("  build after a change of month (stored queries made again): %.1f ms\n", changed);
    if (!qEnvironmentVariableIsSet("BENCH_STATEMENTS")) return build;
    for (const QString& sql : statements) {
        const QByteArray utf8 = sql.toUtf8();
        const double ms = Median(5, [&] {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db.Handle(), utf8.constData(), int(utf8.size()), &st, nullptr) !=
                SQLITE_OK)
                return;
            while (sqlite3_step(st) == SQLITE_ROW) {
            }
            sqlite3_finalize(st);
        });
        std::printf("  %7.2f ms  %s\n", ms, utf8.left(110).constData());
    }
    return build;
}

// What a file of `years` years costs: the grids of one age group and of all six one after
// the other, the window's fill, a mark written and shown.
struct Figures {
    double attendance = 0, attendanceAll = 0, illness = 0, illnessAll = 0, window = 0, mark = 0;
    qint64 attendanceSteps = 0, illnessSteps = 0, windowSteps = 0;  // all six age groups
};

Figures BenchFile(const QString& path, int years, const kv::bench::YearsOptions& options) {
    Figures out;
    kv::dao::Database& db = kv::bench::NewFile(path, options);
    sqlite3_trace_v2(db.Handle(), SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, Trace, nullptr);
    kv::bench::FillYears(db, years);
    std::printf(
        "== %d year(s): %s attendance marks, %s illnesses, file %.1f MB\n", years,
        qPrintable(db.OpenRecordset(QStringLiteral("select count(*) from j_attend")).Text(0)),
        qPrintable(db.OpenRecordset(QStringLiteral("select count(*) from j_ill")).Text(0)),
        double(QFileInfo(path).size()) / 1e6);
    out.attendance = BenchGrid(db, kAttendance, 1, "attendance, one age group");
    out.illness = BenchGrid(db, kIllness, 1, "illness, one age group");
    for (qint32 ageGroup = 1; ageGroup <= 6; ++ageGroup) {
        out.attendanceAll += BenchGrid(db, kAttendance, ageGroup, nullptr, &out.attendanceSteps);
        out.illnessAll += BenchGrid(db, kIllness, ageGroup, nullptr, &out.illnessSteps);
    }
    std::printf("attendance, all six age groups: %.1f ms; illness: %.1f ms\n", out.attendanceAll,
                out.illnessAll);

    // The window: its whole fill with the painting of every cell, and marks written and shown.
    kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DG10"), QStringLiteral("2"));
    std::unique_ptr<QWidget> window(ui::CreateMonthGridWindow(kAttendance));
    auto* w = static_cast<ui::frmHPos*>(window.get());
    w->resize(1400, 900);
    w->Text1()->selectAll();
    QTest::keyClicks(w->Text1(), QStringLiteral("2024"));
    kv::bench::VmSteps() = 0;
    w->FillRegisterGrid();
    out.windowSteps = kv::bench::VmSteps();
    out.window = Median(9, [&] { w->FillRegisterGrid(); });
    std::printf("window fill with painting: %.1f ms (%d rows)\n", out.window, w->HF1()->rowCount());
    int row = 2;
    out.mark = Median(41, [&] {
        w->HF1()->setCurrentCell(row++, w->Grid().DayColumn(4));
        w->HF1_DblClick();
    });
    std::printf("mark written and shown: %.2f ms\n", out.mark);
    return out;
}

}  // namespace

// Arguments: --years N, the years of the larger file (6 unless given); --without-indexes.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    qputenv("KVARION_HOME", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    QApplication app(argc, argv);
    const kv::bench::YearsOptions options = kv::bench::ParseYearsOptions(argc, argv, 6);
    const int years = options.years;
    const Figures one = BenchFile(dir.filePath(QStringLiteral("one.mdb")), 1, options);
    const Figures many = BenchFile(dir.filePath(QStringLiteral("many.mdb")), years, options);
    std::printf("== %d years against 1 (goal: within 1.25)\n", years);
    const auto ratio = [&](const char* name, double a, double b) {
        std::printf("  %-34s %8.1f ms  %8.1f ms  ratio %.2f\n", name, a, b, b / a);
    };
    ratio("attendance, one age group", one.attendance, many.attendance);
    ratio("attendance, all six age groups", one.attendanceAll, many.attendanceAll);
    ratio("illness, one age group", one.illness, many.illness);
    ratio("illness, all six age groups", one.illnessAll, many.illnessAll);
    ratio("window fill", one.window, many.window);
    ratio("mark written and shown", one.mark, many.mark);
    std::printf("== the engine's steps, which the machine's load does not change\n");
    const auto steps = [&](const char* name, qint64 a, qint64 b) {
        std::printf("  %-34s %10lld  %10lld  ratio %.2f\n", name, (long long)a, (long long)b,
                    double(b) / double(a));
    };
    steps("attendance, all six age groups", one.attendanceSteps, many.attendanceSteps);
    steps("illness, all six age groups", one.illnessSteps, many.illnessSteps);
    steps("window fill", one.windowSteps, many.windowSteps);
    return 0;
}

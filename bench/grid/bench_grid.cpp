// Run by hand: the attendance grid of 300 children x 31 days with a month of marks, and the
// illness grid, on a database made as the program makes one. Prints the statements one build
// runs, the build's time beside the time of those statements alone (prepared and stepped through
// the raw SQLite API, nothing decoded), the window's whole fill with its painting, and the time
// of one mark written and shown.

#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <memory>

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

int Trace(unsigned, void*, void* statement, void*) {
    if (!tracing) return 0;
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

void Fill(kv::dao::Database& db) {
    kv::dao::Transaction tr(db);
    db.Execute(QStringLiteral("INSERT INTO type_group (tgname, yj) VALUES ('Средняя', 4)"));
    for (int g = 1; g <= 10; ++g) {
        db.Execute(QStringLiteral("INSERT INTO groupp (num, gname, IDTG) VALUES (?, ?, 1)"),
                   {g, QStringLiteral("Группа %1").arg(g)});
        db.Execute(QStringLiteral("INSERT INTO j_tgroup (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, "
                                  "?, #09/01/2020#)"),
                   {g});
    }
    const QDate s(2024, 3, 1);
    for (int d = 1; d <= 31; ++d) {
        const QDate day(2024, 3, d);
        if (day.dayOfWeek() >= 6)
            db.Execute(QStringLiteral("INSERT INTO vih (vdate) VALUES (?)"), {day});
    }
    db.Execute(QStringLiteral("INSERT INTO ill (iname, siname) VALUES ('ОРВИ', 'ОРВИ')"));
    db.Execute(
        QStringLiteral("INSERT INTO j_kar (IDG, date1, date2) VALUES (3, #03/04/2024#, "
                       "#03/15/2024#)"));
    for (int c = 1; c <= 300; ++c) {
        const int group = (c - 1) % 10 + 1;
        db.Execute(
            QStringLiteral("INSERT INTO child (fam, name_sh, IDG, pol, date_arrival, status) "
                           "VALUES (?, ?, ?, -1, #09/01/2023#, 0)"),
            {QStringLiteral("Фамилия%1").arg(c, 3, 10, QLatin1Char('0')), QStringLiteral("Имя"),
             group});
        db.Execute(
            QStringLiteral("INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (?, 0, ?, "
                           "#09/01/2023#)"),
            {c, group});
        for (QDate day = s.addMonths(-1); day < s.addMonths(1); day = day.addDays(1)) {
            if (day.dayOfWeek() >= 6) continue;
            const int status = (c + day.day()) % 9 == 0 ? 2 : (c + day.day()) % 13 == 0 ? 3 : 1;
            db.Execute(
                QStringLiteral("INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG, t, "
                               "ped, koga) VALUES (?, ?, ?, -1, ?, 36.6, -1, -1)"),
                {c, day, status, group});
        }
        if (c % 3 == 0)
            db.Execute(
                QStringLiteral("INSERT INTO j_ill (IDI, IDCH, date1, date2) VALUES (1, ?, ?, ?)"),
                {c, QDate(2024, 2, 20 + c % 9), QDate(2024, 3, 1 + c % 20)});
    }
    tr.commit();
}

void BenchGrid(kv::dao::Database& db, RegisterCode code, const char* name) {
    MonthFilter f;
    f.code = code;
    f.year = 2024;
    f.month = 3;
    f.ageGroupId = 1;
    RebuildGroupMonthQueries(db, 1, 2024, 3);
    BuildMonthGrid(db, f);  // the month's stored queries are made once
    traced.clear();
    tracing = true;
    MonthGrid g = BuildMonthGrid(db, f);
    tracing = false;
    const QStringList statements = traced;
    const double build = Median(15, [&] { g = BuildMonthGrid(db, f); });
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
        RebuildGroupMonthQueries(db, 1, 2024, month);
        BuildMonthGrid(db, other);
    });
    std::printf("  build after a change of month (stored queries made again): %.1f ms\n", changed);
    if (!qEnvironmentVariableIsSet("BENCH_STATEMENTS")) return;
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
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    qputenv("KVARION_HOME", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    QApplication app(argc, argv);
    if (!kv::database::CreateDatabaseFile(dir.filePath(QStringLiteral("bench.mdb")), false))
        return 1;
    kv::dao::Database& db = *kv::core::App().AppDb;
    sqlite3_trace_v2(db.Handle(), SQLITE_TRACE_STMT, Trace, nullptr);
    Fill(db);
    BenchGrid(db, kAttendance, "attendance");
    BenchGrid(db, kIllness, "illness");

    // The window: its whole fill with the painting of every cell, and marks written and shown.
    kv::settings::SaveSetting(QStringLiteral("User"), QStringLiteral("DG10"), QStringLiteral("2"));
    std::unique_ptr<QWidget> window(ui::CreateMonthGridWindow(kAttendance));
    auto* w = static_cast<ui::frmHPos*>(window.get());
    w->resize(1400, 900);
    w->Text1()->selectAll();
    QTest::keyClicks(w->Text1(), QStringLiteral("2024"));
    const double fill = Median(9, [&] { w->FillRegisterGrid(); });
    std::printf("window fill with painting: %.1f ms (%d rows)\n", fill, w->HF1()->rowCount());
    int row = 2;
    const double mark = Median(41, [&] {
        w->HF1()->setCurrentCell(row++, w->Grid().DayColumn(4));
        w->HF1_DblClick();
    });
    std::printf("mark written and shown: %.2f ms\n", mark);
    return 0;
}

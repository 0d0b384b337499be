// A month read from a file of several years reads its month: the statements that the grids,
// their printed registers and the reports run on the attendance and illness registers search an
// index of a date in the engine's query plan, never scan the whole table.

#include <sqlite3.h>

#include <QRegularExpression>
#include <QtTest>
#include <functional>

#include "../registers/grid/grid_fixture.h"
#include "core/app_state.h"
#include "database/create.h"
#include "platform/dao/database.h"
#include "registers/grid/month_grid.h"
#include "registers/grid/print_sheet.h"
#include "reports/grid_forms.h"
#include "reports/health_reports.h"
#include "testsupport.h"

using namespace kv::registers::grid;
using namespace kv::reports;

namespace {

QStringList traced;

int Trace(unsigned, void*, void* statement, void*) {
    char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
    if (sql) traced << QString::fromUtf8(sql);
    sqlite3_free(sql);
    return 0;
}

// Three years of marks and illnesses of 60 children in six groups of two age groups, up to
// 31.03.2024; made in SQLite's own dialect.
const char* const kFill[] = {
    "INSERT INTO type_group (tgname, status, yj) VALUES ('Ясли', -1, 2), ('Сад', 0, 5)",
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6) INSERT INTO "
    "groupp (num, gname, IDTG) SELECT i, 'Группа ' || i, 1 + (i > 3) FROM n",
    "INSERT INTO j_tgroup (IDTG1, IDTG2, IDG, jtgdate) SELECT 0, IDTG, IDG, '2020-09-01' FROM "
    "groupp",
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) INSERT INTO "
    "child (fam, name_sh, date_ofbirth, IDG, date_arrival, status) SELECT 'Фамилия' || i, "
    "'Имя', '2019-01-01', 1 + i % 6, '2021-04-01', 0 FROM n",
    "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) SELECT IDCH, 0, IDG, date_arrival FROM "
    "child",
    "WITH RECURSIVE d(x) AS (SELECT '2021-04-01' UNION ALL SELECT date(x, '+1 day') FROM d WHERE "
    "x < '2024-03-31') INSERT INTO j_attend (IDCH, IDG, jdate, status, statusUch) SELECT "
    "c.IDCH, c.IDG, d.x, 1 + (c.IDCH + julianday(d.x)) % 3, -1 FROM d, child AS c WHERE "
    "strftime('%w', d.x) NOT IN ('0', '6')",
    "INSERT INTO ill (IDTI, iname, siname) VALUES (5, 'ОРВИ', 'ОРВИ')",
    "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) SELECT 1, IDCH, jdate, date(jdate, "
    "'+3 days'), IDG FROM j_attend WHERE status = 2 AND IDJA % 11 = 0",
};

}  // namespace

class TestMonthPlans : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;
    kv::dao::Database& db() { return *kv::core::App().AppDb; }

    // The steps of the plans of the statements `work` runs that scan one of `tables`, by its
    // name or an alias; `searched` counts the steps that search an index of a date.
    QStringList scans(const std::function<void()>& work, const QStringList& tables, int& searched) {
        traced.clear();
        sqlite3_trace_v2(db().Handle(), SQLITE_TRACE_STMT, Trace, nullptr);
        work();
        sqlite3_trace_v2(db().Handle(), 0, nullptr, nullptr);
        const QStringList statements = traced;
        QHash<QString, QString> views;  // by name, in lower case
        for (auto v = db().OpenRecordset(
                 QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='view'"));
             !v.Eof(); v.MoveNext())
            views.insert(v.Text(0).toLower(), v.Text(1));
        // The names the tables go by in a text: "j_attend AS a", "j_ill j".
        const auto namesIn = [&](const QString& sql) {
            static const QStringList keywords{"where", "inner", "left", "right", "on",
                                              "order", "group", "join", "set",   "values"};
            QStringList names;
            for (const QString& t : tables) {
                names << t;
                const QRegularExpression alias(QStringLiteral("\\b%1\\s+(?:AS\\s+)?(\\w+)").arg(t),
                                               QRegularExpression::CaseInsensitiveOption);
                for (auto it = alias.globalMatch(sql); it.hasNext();) {
                    const QString word = it.next().captured(1);
                    if (!keywords.contains(word.toLower())) names << word;
                }
            }
            return names;
        };
        static const QRegularExpression scan(QStringLiteral("^SCAN (\\w+)"));
        static const QRegularExpression search(
            QStringLiteral("USING (COVERING )?INDEX (j_attend\\.jdate|j_ill\\.date2)"));
        QStringList found;
        searched = 0;
        for (const QString& sql : statements) {
            if (!sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)) continue;
            // Its own names, and those of the stored queries it reads.
            QStringList names = namesIn(sql);
            for (auto v = views.cbegin(); v != views.cend(); ++v)
                if (sql.contains(
                        QRegularExpression(QStringLiteral("\\b") + v.key() + QStringLiteral("\\b"),
                                           QRegularExpression::CaseInsensitiveOption)))
                    names << namesIn(v.value());
            sqlite3_stmt* st = nullptr;
            const QByteArray utf8 = ("EXPLAIN QUERY PLAN " + sql).toUtf8();
            if (sqlite3_prepare_v2(db().Handle(), utf8.constData(), int(utf8.size()), &st,
                                   nullptr) != SQLITE_OK)
                continue;
            while (sqlite3_step(st) == SQLITE_ROW) {
                const QString step =
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
                searched += step.contains(search);
                const auto m = scan.match(step);
                if (m.hasMatch() && names.contains(m.captured(1), Qt::CaseInsensitive))
                    found << step + QStringLiteral(" in ") + sql;
            }
            sqlite3_finalize(st);
        }
        return found;
    }

  private slots:
    void initTestCase() {
        QVERIFY(kv::database::CreateDatabaseFile(env_.path(QStringLiteral("years.mdb")), false));
        for (const char* sql : kFill)
            db().ExecNative(QString::fromUtf8(sql));
    }

    // The grids and their printed registers read both registers by date; the reports choose
    // illness cases by their first day and read the small illness register whole.
    void monthReadsItsMonth_data() {
        QTest::addColumn<QStringList>("tables");
        const QStringList both{"j_attend", "j_ill"}, marks{"j_attend"};
        QTest::newRow("attendance grid, one group") << both;
        QTest::newRow("attendance grid, all groups") << both;
        QTest::newRow("illness grid, one group") << both;
        QTest::newRow("illness grid, all groups") << both;
        QTest::newRow("attendance register") << both;
        QTest::newRow("illness cases of a month") << marks;
        QTest::newRow("illness cases of a year") << marks;
        QTest::newRow("morbidity analysis of a year") << marks;
        QTest::newRow("annual attendance report") << marks;
    }
    void monthReadsItsMonth() {
        QFETCH(QStringList, tables);
        const QString what = QString::fromUtf8(QTest::currentDataTag());
        const auto grid = [&](RegisterCode code, qint32 group) {
            RebuildGroupMonthQueries(db(), 1, 2024, 3);
            return BuildMonthGrid(db(), kv::test::March2024(code, group));
        };
        int searched = 0;
        const QStringList found = scans(
            [&] {
                if (what == u"attendance grid, one group") grid(kAttendance, 2);
                if (what == u"attendance grid, all groups") grid(kAttendance, 0);
                if (what == u"illness grid, one group") grid(kIllness, 2);
                if (what == u"illness grid, all groups") grid(kIllness, 0);
                if (what == u"attendance register")
                    GridReport(db(), PrintSheet(grid(kAttendance, 0)),
                               GridForm::AttendanceRegister);
                if (what == u"illness cases of a month")
                    IllnessCasesReport(db(), QDate(2024, 3, 1), QDate(2024, 3, 31));
                if (what == u"illness cases of a year")
                    IllnessCasesReport(db(), QDate(2023, 1, 1), QDate(2023, 12, 31));
                if (what == u"morbidity analysis of a year") MorbidityAnalysisReport(db(), 0, 2023);
                if (what == u"annual attendance report") AnnualAttendanceReport(db(), 2023);
            },
            tables, searched);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
        QVERIFY(searched > 0);  // the work read a register, through an index of a date
    }
};

QTEST_MAIN(TestMonthPlans)
#include "test_month_plans.moc"

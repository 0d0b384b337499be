// The group history on a real database file: first rows for children and groups, their dates,
// and a group's moves between age groups on one day.

#include <QtTest>

#include "core/app_state.h"
#include "core/group_history.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "testsupport.h"

using namespace kv::core;
using kv::dao::Database;
using kv::dao::Recordset;

namespace {

const char* const kFixture[] = {
    "CREATE TABLE groupp ([IDG] COUNTER, [num] INTEGER, [gname] STRING(255), [IDTG] INTEGER)",
    "CREATE TABLE child ([IDCH] COUNTER, [fam] STRING(255), [IDG] INTEGER, [date_arrival] "
    "DATETIME, [status] BIT)",
    "CREATE TABLE J_GCHILD ([IDJGC] COUNTER, [IDCH] INTEGER, [IDG1] INTEGER, [IDG2] INTEGER, "
    "[jgcdate] DATETIME)",
    "CREATE TABLE J_TGROUP ([IDJTGR] COUNTER, [IDTG1] INTEGER, [IDTG2] INTEGER, [IDG] INTEGER, "
    "[jtgdate] DATETIME)",
    "INSERT INTO groupp (gname, IDTG) VALUES (\"Ромашка\", 1)",
    "INSERT INTO groupp (gname, IDTG) VALUES (\"Солнышко\", 2)",
    // 1 and 2 without history (2 without an arrival date); 3 has a first row dated before its
    // arrival; 4 a first row without a date; 5 history but no first row; 6 left.
    "INSERT INTO child (fam, IDG, date_arrival, status) VALUES (\"Иванов\", 1, #09/01/2023#, 0)",
    "INSERT INTO child (fam, IDG, status) VALUES (\"Петров\", 2, 0)",
    "INSERT INTO child (fam, IDG, date_arrival, status) VALUES (\"Сидоров\", 1, #03/17/2010#, 0)",
    "INSERT INTO child (fam, IDG, date_arrival, status) VALUES (\"Козлов\", 1, #03/17/2010#, 0)",
    "INSERT INTO child (fam, IDG, date_arrival, status) VALUES (\"Орлов\", 2, #03/17/2010#, 0)",
    "INSERT INTO child (fam, IDG, date_arrival, status) VALUES (\"Белов\", 2, #01/10/2015#, -1)",
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (3, 0, 1, #03/01/2010#)",
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (4, 0, 1, Null)",
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (5, 1, 2, #09/01/2012#)",
    // Group 2 already has history.
    "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 2, 2, #01/01/2005#)",
};

// Rows as "a|b;c|d", Null as "-".
QString rows(const QString& sql) {
    Recordset rs = App().AppDb->OpenRecordset(sql);
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList cells;
        for (int i = 0; i < rs.FieldCount(); ++i) {
            const QVariant v = rs.Value(i);
            cells << (v.isValid() ? kv::convert::ToText(v) : QStringLiteral("-"));
        }
        out << cells.join(u'|');
    }
    return out.join(u';');
}

const QString kChildHistory =
    QStringLiteral("select IDCH, IDG1, IDG2, jgcdate from j_gchild order by IDCH, IDJGC");
const QString kGroupHistory =
    QStringLiteral("select IDG, IDTG1, IDTG2, jtgdate from j_tgroup order by IDG, IDJTGR");

}  // namespace

class TestGroupHistory : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env;

  private slots:
    void init() {
        App().Reset();
        static int n = 0;
        App().AppDb = Database::Create(env.path(QStringLiteral("history%1.mdb").arg(++n)));
        kv::test::ExecuteAll(*App().AppDb, kFixture);
    }
    void cleanupTestCase() { App().Reset(); }

    void initGroupHistory() {
        InitGroupHistory(QDate(2024, 9, 2));
        QCOMPARE(rows(kChildHistory), QStringLiteral("1|0|1|01.09.2023;"
                                                     "2|0|2|-;"
                                                     "3|0|1|17.03.2010;"
                                                     "4|0|1|-;"
                                                     "5|1|2|01.09.2012;"
                                                     "6|0|2|10.01.2015"));
        QCOMPARE(rows(kGroupHistory), QStringLiteral("1|0|1|02.09.2024;2|0|2|01.01.2005"));

        // A second pass changes nothing; a changed arrival date is followed.
        InitGroupHistory(QDate(2024, 9, 3));
        QCOMPARE(rows(kGroupHistory), QStringLiteral("1|0|1|02.09.2024;2|0|2|01.01.2005"));
        QCOMPARE(rows(kChildHistory).count(u';'), 5);
        App().AppDb->Execute(
            QStringLiteral("UPDATE child SET date_arrival=#03/20/2010# WHERE IDCH=3"));
        InitGroupHistory(QDate(2024, 9, 3));
        QVERIFY(rows(kChildHistory).contains(QStringLiteral("3|0|1|20.03.2010")));
    }

    // A pass that cannot start its transaction (here: one is already open on the connection)
    // still completes the history.
    void initWithoutTransaction() {
        Database& db = *App().AppDb;
        db.ExecNative(QStringLiteral("BEGIN"));
        InitGroupHistory(QDate(2024, 9, 2));
        QCOMPARE(rows(kGroupHistory), QStringLiteral("1|0|1|02.09.2024;2|0|2|01.01.2005"));
        QCOMPARE(rows(kChildHistory).count(u';'), 5);
        db.ExecNative(QStringLiteral("COMMIT"));
        QVERIFY(!db.InTransaction());
    }

    void withoutDatabaseNothingHappens() {
        App().Reset();
        InitGroupHistory();
        GroupAgeTypeToday(1, 1, 2);
        QVERIFY(!App().AppDb);
    }

    // Moves on one day keep one row with the age group the group had before today; moving back
    // leaves no row.
    void groupAgeTypeToday() {
        const QString today = kv::convert::FormatDate(QDate::currentDate());
        const QString history =
            QStringLiteral("select IDTG1, IDTG2 from j_tgroup where IDG=1 and jtgdate=date()");
        const QString groupType = QStringLiteral("select IDTG from groupp where IDG=1");

        GroupAgeTypeToday(1, 1, 2);
        QCOMPARE(rows(history), QStringLiteral("1|2"));
        QCOMPARE(rows(groupType), QStringLiteral("2"));

        GroupAgeTypeToday(1, 2, 3);
        QCOMPARE(rows(history), QStringLiteral("1|3"));
        QCOMPARE(rows(groupType), QStringLiteral("3"));

        GroupAgeTypeToday(1, 3, 1);
        QCOMPARE(rows(history), QString());
        QCOMPARE(rows(groupType), QStringLiteral("1"));

        GroupAgeTypeToday(1, 1, 2);
        QCOMPARE(rows(QStringLiteral("select IDTG1, IDTG2, jtgdate from j_tgroup where IDG=1")),
                 QStringLiteral("1|2|") + today);
    }
};

QTEST_GUILESS_MAIN(TestGroupHistory)
#include "test_group_history.moc"

// The group history on a real database file: first rows for children and groups, their dates,
// a group's moves between age groups on one day, a child's history as the record editor writes
// it, the group of a child's day, and the marks that store it.

#include <QtTest>
#include <array>

#include "core/app_state.h"
#include "core/child_history.h"
#include "core/group_history.h"
#include "core/illness_attendance.h"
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
    "DATETIME, [status] BIT, [date_direction] DATETIME)",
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
    // Rows of a child's days, as the file keeps them; J_KAR is a group's quarantine.
    "CREATE TABLE j_attend ([IDJA] COUNTER, [IDCH] INTEGER, [jdate] DATETIME, [status] INTEGER, "
    "[IDG] INTEGER)",
    "CREATE TABLE j_ill ([IDJI] COUNTER, [IDI] INTEGER, [IDCH] INTEGER, [date1] DATETIME, "
    "[date2] DATETIME, [IDG] INTEGER)",
    "CREATE TABLE J_KAR ([IDJKAR] COUNTER, [IDI] INTEGER, [IDCH] INTEGER, [date1] DATETIME, "
    "[date2] DATETIME, [IDG] INTEGER, [jdate] DATETIME)",
    "CREATE TABLE fakt ([IDFAKT] COUNTER, [IDCH] INTEGER, [IDG] INTEGER, [fio] STRING(255))",
};

// A child's history as "from>to dd.MM", oldest first.
QStringList historyOf(qint32 child) {
    QStringList got;
    for (const ChildHistoryRow& row : ReadChildHistory(*App().AppDb, child))
        got << QStringLiteral("%1>%2 %3")
                   .arg(row.from)
                   .arg(row.to)
                   .arg(row.date.toString(u"dd.MM"));
    return got;
}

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
        // Marks of a child without history, written in another group: those of its stay take
        // the group its first row gives them. One before its arrival widens the stay to it, and
        // takes the group too.
        kv::test::ExecuteAll(
            *App().AppDb,
            std::array<const char*, 3>{
                "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (1, #08/30/2023#, 1, 9)",
                "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (1, #10/02/2023#, 1, 9)",
                ("INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (1, 1, #10/03/2023#, "
                 "#10/04/2023#, Null)")});
        InitGroupHistory(QDate(2024, 9, 2));
        QCOMPARE(rows(QStringLiteral("select IDG from j_attend where IDCH=1 order by jdate")),
                 QStringLiteral("1;1"));
        QCOMPARE(rows(QStringLiteral("select IDG from j_ill where IDCH=1")), QStringLiteral("1"));
        QCOMPARE(rows(QStringLiteral("select date_arrival from child where IDCH=1")),
                 QStringLiteral("30.08.2023"));
        QCOMPARE(rows(kChildHistory), QStringLiteral("1|0|1|30.08.2023;"
                                                     "2|0|2|-;"
                                                     "3|0|1|17.03.2010;"
                                                     "4|0|1|-;"
                                                     "5|1|2|01.09.2012;"
                                                     "6|0|2|10.01.2015"));
        // The group without history begins on its first record: its children's arrival of 2010,
        // before its marks.
        QCOMPARE(rows(kGroupHistory), QStringLiteral("1|0|1|17.03.2010;2|0|2|01.01.2005"));

        // A second pass changes nothing; a changed arrival date is followed.
        InitGroupHistory(QDate(2024, 9, 3));
        QCOMPARE(rows(kGroupHistory), QStringLiteral("1|0|1|17.03.2010;2|0|2|01.01.2005"));
        QCOMPARE(rows(kChildHistory).count(u';'), 5);
        App().AppDb->Execute(
            QStringLiteral("UPDATE child SET date_arrival=#03/20/2010# WHERE IDCH=3"));
        InitGroupHistory(QDate(2024, 9, 3));
        QVERIFY(rows(kChildHistory).contains(QStringLiteral("3|0|1|20.03.2010")));
        // An arrival dated earlier: the marks of the days it adds take the group; one before
        // it widens the stay to its day.
        App().AppDb->Execute(QStringLiteral(
            "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (3, #03/05/2010#, 1, 9)"));
        App().AppDb->Execute(QStringLiteral(
            "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (3, #03/12/2010#, 1, 9)"));
        App().AppDb->Execute(
            QStringLiteral("UPDATE child SET date_arrival=#03/10/2010# WHERE IDCH=3"));
        InitGroupHistory(QDate(2024, 9, 3));
        QVERIFY(rows(kChildHistory).contains(QStringLiteral("3|0|1|05.03.2010")));
        QCOMPARE(rows(QStringLiteral("select IDG from j_attend where IDCH=3 order by jdate")),
                 QStringLiteral("1;1"));
    }

    // Files of earlier versions: a child without a group takes the group of his latest history
    // row, else the group of his latest mark; one for whom neither gives a group is named. A
    // group whose history starts with an undated row has it dated on its first day: the first
    // of its marks and its children's days, today without either. A second pass changes
    // nothing and names the same children.
    void filesFromBefore() {
        const char* const shapes[] = {
            "INSERT INTO groupp (gname, IDTG) VALUES (\"Капелька\", 1)",   // 3
            "INSERT INTO groupp (gname, IDTG) VALUES (\"Пчелка\", 2)",     // 4
            "INSERT INTO groupp (gname, IDTG) VALUES (\"Звездочка\", 2)",  // 5
            "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 3, Null)",
            "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 2, 4, Null)",
            // 5: its undated first row, then a dated change of age group after its first days,
            // stored twice on that day by an earlier group editor: the last one written holds.
            "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 5, Null)",
            "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (1, 3, 5, #09/01/2024#)",
            "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (1, 2, 5, #09/01/2024#)",
            // 7: no group, moved into 2 by his history; 8: no group nor history, his latest
            // mark in 2; 9 and 10 (a group no longer in the book) with neither.
            "INSERT INTO child (IDCH, fam, IDG, date_arrival, status) VALUES (7, \"Яковлев\", "
            "Null, #09/01/2023#, 0)",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (7, 0, 1, #09/01/2023#)",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (7, 1, 2, #01/10/2024#)",
            "INSERT INTO child (IDCH, fam, IDG, date_arrival, status) VALUES (8, \"Жуков\", 0, "
            "#09/01/2023#, 0)",
            "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (8, #03/05/2024#, 1, 2)",
            "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (8, #02/01/2024#, 1, 1)",
            "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (8, #03/06/2024#, 1, 77)",
            "INSERT INTO child (IDCH, fam, IDG, date_arrival, status) VALUES (9, \"Зайцев\", "
            "Null, #09/01/2023#, 0)",
            "INSERT INTO child (IDCH, fam, IDG, date_arrival, status) VALUES (10, \"Абрамов\", "
            "77, #09/01/2023#, 0)",
            // The days of 3: a child from 15.01.2024, a mark of 01.02.2024; of 5: from 1.03.2024.
            "INSERT INTO child (IDCH, fam, IDG, date_arrival, status) VALUES (11, \"Лисин\", 3, "
            "#01/15/2024#, 0)",
            "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (11, #02/01/2024#, 1, 3)",
            "INSERT INTO child (IDCH, fam, IDG, date_arrival, status) VALUES (12, \"Мухин\", 5, "
            "#03/01/2024#, 0)",
        };
        kv::test::ExecuteAll(*App().AppDb, shapes);
        const std::vector<ChildWithoutGroup> left =
            InitGroupHistory(QDate(2024, 9, 2)).withoutGroup;
        const auto names = [](const std::vector<ChildWithoutGroup>& children) {
            QStringList out;
            for (const ChildWithoutGroup& c : children)
                out << QStringLiteral("%1 %2").arg(c.id).arg(c.name);
            return out;
        };
        QCOMPARE(names(left), (QStringList{"10 Абрамов", "9 Зайцев"}));
        QCOMPARE(rows(QStringLiteral("select IDCH, IDG from child where IDCH between 7 and 10")),
                 QStringLiteral("7|2;8|2;9|-;10|77"));
        // 8's first row is in his group; his marks are put in its step (one of a group no
        // longer in the book among them).
        QVERIFY(rows(kChildHistory).contains(QStringLiteral("8|0|2|01.09.2023")));
        QCOMPARE(rows(QStringLiteral("select IDG from j_attend where IDCH=8 order by jdate")),
                 QStringLiteral("2;2;2"));
        QVERIFY(rows(kChildHistory).contains(QStringLiteral("7|1|2|10.01.2024")));
        QCOMPARE(rows(QStringLiteral("select IDG, jtgdate from j_tgroup where IDG>=3 order by "
                                     "IDJTGR")),
                 QStringLiteral("3|15.01.2024;4|02.09.2024;5|01.03.2024;5|01.09.2024"));
        QCOMPARE(rows(QStringLiteral("select IDTG1, IDTG2 from j_tgroup where IDG=5 order by "
                                     "IDJTGR")),
                 QStringLiteral("0|1;1|2"));
        const QString after = rows(kChildHistory) + u'/' + rows(kGroupHistory) + u'/' +
                              rows(QStringLiteral("select * from child")) + u'/' +
                              rows(QStringLiteral("select * from j_attend"));
        const GroupHistoryPass again = InitGroupHistory(QDate(2024, 9, 3));
        QCOMPARE(names(again.withoutGroup), names(left));
        QVERIFY(!again.mended.Any());
        QCOMPARE(rows(kChildHistory) + u'/' + rows(kGroupHistory) + u'/' +
                     rows(QStringLiteral("select * from child")) + u'/' +
                     rows(QStringLiteral("select * from j_attend")),
                 after);
        QCOMPARE(ChildrenWithoutGroupMessage(left),
                 QStringLiteral("У этих детей в базе данных не указана группа, поэтому их записи "
                                "не видны в журналах и не учитываются в "
                                "отчетах:\nАбрамов\nЗайцев\n\nОни показаны в "
                                "справочнике «Дети» в списке групп под строкой «Без группы». "
                                "Откройте карточку каждого ребенка и выберите его группу."));
    }

    // A step of the pass that fails is skipped and the next one runs; she is told why, and the
    // records are not taken as put in step: the next start runs the step again.
    void failedStepsAreToldAndRunAgain() {
        kv::test::ExecuteAll(
            *App().AppDb,
            std::array<const char*, 3>{
                "CREATE TABLE INF ([IDLU] COUNTER, [RecordsInStep] INTEGER)",
                "INSERT INTO INF (RecordsInStep) VALUES (Null)",
                "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (1, '16.11.2023', 1, 1)"});
        App().AppDb->ExecNative(
            QStringLiteral("CREATE TRIGGER held BEFORE UPDATE OF jdate ON j_attend BEGIN SELECT "
                           "RAISE(ABORT, 'the row is held'); END"));
        const GroupHistoryPass failed = InitGroupHistory(QDate(2024, 9, 2));
        QCOMPARE(failed.failures.size(), 1);
        QVERIFY2(failed.failures[0].contains(QStringLiteral("the row is held")),
                 qPrintable(failed.failures[0]));
        QCOMPARE(PassFailuresMessage(failed.failures),
                 QStringLiteral("Проверка записей базы данных выполнена не полностью: часть "
                                "записей, оставшихся от прежних версий программы, не исправлена, "
                                "и журналы и отчеты могут показывать и считать их не так, как они "
                                "хранятся. Проверка повторится при следующем запуске "
                                "программы.\r\n\r\n") +
                     failed.failures[0]);
        QCOMPARE(PassFailuresMessage({}), QString());
        QCOMPARE(rows(QStringLiteral("select RecordsInStep from INF")), QStringLiteral("-"));
        App().AppDb->ExecNative(QStringLiteral("DROP TRIGGER held"));
        const GroupHistoryPass again = InitGroupHistory(QDate(2024, 9, 2));
        QVERIFY(again.failures.isEmpty());
        QCOMPARE(again.mended.storedDates, 1);
        QCOMPARE(rows(QStringLiteral("select jdate from j_attend where IDCH=1")),
                 QStringLiteral("16.11.2023"));
        QCOMPARE(rows(QStringLiteral("select RecordsInStep from INF")),
                 QString::number(kRecordsInStepLevel));
    }

    // Histories out of step with themselves are put in step by the pass, each shape counted for
    // the message that tells her; the marks follow the history. A second pass finds nothing.
    void historiesPutInStep() {
        const char* const shapes[] = {
            "INSERT INTO groupp (IDG, gname, IDTG) VALUES (3, \"Капелька\", 2)",
            "INSERT INTO groupp (IDG, gname, IDTG) VALUES (4, \"Пчелка\", 1)",
            // 20: moved into a group no longer in the book (77); his marks of those days were
            // stored in 1, where he came from: the move goes.
            "INSERT INTO child (IDCH, fam, IDG, date_arrival, status) VALUES (20, \"Дроздов\", 1, "
            "#09/01/2024#, 0)",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (20, 0, 1, #09/01/2024#)",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (20, 1, 77, #02/01/2025#)",
            "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (20, #02/03/2025#, 1, 1)",
            "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (20, #02/04/2025#, 1, 1)",
            // 21: into 77 and on to 2; his mark stored in 77 tells nothing: back to 1, where he
            // came from, the next move from there.
            "INSERT INTO child (IDCH, fam, IDG, date_arrival, status) VALUES (21, \"Егоров\", 2, "
            "#09/01/2024#, 0)",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (21, 0, 1, #09/01/2024#)",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (21, 1, 77, #11/01/2024#)",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (21, 77, 2, #01/10/2025#)",
            "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (21, #11/05/2024#, 1, 77)",
            // 22: two moves on 03.03.2025; his mark stored in the group of the first.
            "INSERT INTO child (IDCH, fam, IDG, date_arrival, status) VALUES (22, \"Жаров\", 3, "
            "#09/01/2024#, 0)",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (22, 0, 1, #09/01/2024#)",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (22, 1, 2, #03/03/2025#)",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (22, 2, 3, #03/03/2025#)",
            "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (22, #03/04/2025#, 1, 2)",
            // 23: his group is not his latest move's.
            "INSERT INTO child (IDCH, fam, IDG, date_arrival, status) VALUES (23, \"Зимин\", 1, "
            "#09/01/2024#, 0)",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (23, 0, 1, #09/01/2024#)",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (23, 1, 2, #02/01/2025#)",
            // 3: two age groups on its latest day, the last written not its present one; 4: its
            // age group is not its latest row's.
            "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 3, #09/01/2024#)",
            "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (1, 2, 3, #09/01/2025#)",
            "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (1, 3, 3, #09/01/2025#)",
            "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 4, #09/01/2024#)",
            "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (1, 2, 4, #01/01/2027#)",
        };
        kv::test::ExecuteAll(*App().AppDb, shapes);
        const GroupHistoryPass pass = InitGroupHistory(QDate(2025, 9, 2));
        QCOMPARE(rows(QStringLiteral("select IDCH, IDG1, IDG2, jgcdate from j_gchild where IDCH "
                                     ">= 20 order by IDCH, IDJGC")),
                 QStringLiteral("20|0|1|01.09.2024;"
                                "21|0|1|01.09.2024;21|1|2|10.01.2025;"
                                "22|0|1|01.09.2024;22|1|3|03.03.2025;"
                                "23|0|1|01.09.2024;23|1|2|01.02.2025"));
        QCOMPARE(rows(QStringLiteral("select IDCH, IDG from child where IDCH >= 20")),
                 QStringLiteral("20|1;21|2;22|3;23|2"));
        QCOMPARE(rows(QStringLiteral("select IDCH, jdate, IDG from j_attend where IDCH >= 20 "
                                     "order by IDCH, jdate")),
                 QStringLiteral("20|03.02.2025|1;20|04.02.2025|1;21|05.11.2024|1;22|04.03.2025|3"));
        QCOMPARE(rows(QStringLiteral("select IDG, IDTG1, IDTG2, jtgdate from j_tgroup where IDG "
                                     ">= 3 order by IDG, IDJTGR")),
                 QStringLiteral("3|0|1|01.09.2024;3|1|2|01.09.2025;"
                                "4|0|1|01.09.2024;4|1|2|01.01.2027"));
        QCOMPARE(rows(QStringLiteral("select IDG, IDTG from groupp where IDG >= 3")),
                 QStringLiteral("3|2;4|2"));
        const HistoryMends& m = pass.mended;
        QCOMPARE((std::array{m.rowsToMissingGroups, m.marksOfThoseRows, m.sameDayChildRows,
                             m.sameDayGroupRows, m.groupTypes}),
                 (std::array{2, 3, 1, 1, 1}));
        QCOMPARE(m.missingGroupChildren, (QStringList{"Дроздов", "Егоров"}));
        QCOMPARE(m.childGroups, QStringList{"Зимин"});
        QCOMPARE(HistoryMendsMessage(m),
                 QStringLiteral(
                     "В базе данных исправлены записи, оставшиеся от прежних версий программы, "
                     "чтобы журналы и отчеты показывали и считали все отметки одинаково:\n"
                     "- переводы детей в группы, которых больше нет (записей: 2, отметок за эти "
                     "дни: 3; детей: 2 — Дроздов, Егоров): дети возвращены в группы, указанные в "
                     "их отметках, и отметки видны в журналах;\n"
                     "- лишние переводы детей в один день (записей убрано: 1): остался последний "
                     "перевод дня;\n"
                     "- группа в карточке ребенка не совпадала с его последним переводом (детей: "
                     "1 — Зимин): указана группа последнего перевода;\n"
                     "- две возрастные группы у группы в один день (записей убрано: 1): осталась "
                     "одна;\n"
                     "- возрастная группа в списке групп не совпадала с последней записью истории "
                     "группы (групп: 1): указана возрастная группа этой записи."));
        const QString after = rows(kChildHistory) + u'/' + rows(kGroupHistory) + u'/' +
                              rows(QStringLiteral("select * from child")) + u'/' +
                              rows(QStringLiteral("select * from j_attend")) + u'/' +
                              rows(QStringLiteral("select * from groupp"));
        QVERIFY(!InitGroupHistory(QDate(2025, 9, 3)).mended.Any());
        QCOMPARE(rows(kChildHistory) + u'/' + rows(kGroupHistory) + u'/' +
                     rows(QStringLiteral("select * from child")) + u'/' +
                     rows(QStringLiteral("select * from j_attend")) + u'/' +
                     rows(QStringLiteral("select * from groupp")),
                 after);
        QCOMPARE(HistoryMendsMessage({}), QString());
        // Those whose stays moved are named for her to look over: the first five, and how many
        // more.
        HistoryMends named;
        named.arrivals =
            QStringList{"Абрамов", "Белов", "Волков", "Гусев", "Давыдов", "Егоров", "Жуков"};
        named.groupStarts = QStringList{"Ромашка"};
        QCOMPARE(HistoryMendsMessage(named),
                 QStringLiteral(
                     "В базе данных исправлены записи, оставшиеся от прежних версий программы, "
                     "чтобы журналы и отчеты показывали и считали все отметки одинаково:\n"
                     "- дата зачисления позже первых отметок ребенка (детей: 7 — Абрамов, Белов, "
                     "Волков, Гусев, Давыдов и ещё 2): указана дата первой отметки;\n"
                     "- группа существует с даты позже своих отметок или зачисления детей (групп: "
                     "1 — Ромашка): указана дата первой из них."));
        // Records only named, nothing changed: the message says nothing was changed; with one
        // change among them, that something was.
        HistoryMends found;
        found.unknownDiseases = QStringList{"Абрамов"};
        found.unknownHygiene = QStringList{"Белова"};
        const QString foundText = HistoryMendsMessage(found);
        QVERIFY2(foundText.startsWith(QStringLiteral(
                     "В базе данных найдены записи, оставшиеся от прежних версий программы, "
                     "которые журналы и отчеты не могут показать и посчитать как остальные; в "
                     "базе данных ничего не изменено:\n- болезни с заболеванием")),
                 qPrintable(foundText));
        found.groupStarts = QStringList{"Ромашка"};
        QVERIFY(HistoryMendsMessage(found).startsWith(
            QStringLiteral("В базе данных исправлены записи, оставшиеся")));
    }

    // A group given its first row by the pass is listed from its first mark when that is
    // earlier than today and than its children's stays; a quarantine is no mark of a child's
    // day.
    void groupFirstRowFromItsMarks() {
        const char* const marks[] = {
            // Without its children of 2010; its child of 2023 from March 2024.
            "DELETE FROM child WHERE IDCH IN (3, 4, 5)",
            "DELETE FROM J_GCHILD WHERE IDCH IN (3, 4, 5)",
            "UPDATE child SET date_arrival = #03/01/2024# WHERE IDCH = 1",
            "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (1, #03/05/2024#, 1, 1)",
            "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (1, 1, #02/20/2024#, "
            "#02/22/2024#, 1)",
            "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (5, #01/10/2024#, 1, 2)",
            "INSERT INTO J_KAR (IDI, IDCH, date1, date2, IDG, jdate) VALUES (1, 1, #01/06/2024#, "
            "#01/20/2024#, 1, #01/06/2024#)"};
        kv::test::ExecuteAll(*App().AppDb, marks);
        InitGroupHistory(QDate(2024, 9, 2));
        QCOMPARE(rows(kGroupHistory), QStringLiteral("1|0|1|20.02.2024;2|0|2|01.01.2005"));
    }

    // A pass that cannot start its transaction (here: one is already open on the connection)
    // writes nothing: a child's first row without its marks put in step would stay so, since the
    // next pass completes only children without history. The next start does it whole.
    void initWithoutTransaction() {
        Database& db = *App().AppDb;
        const QString before = rows(kChildHistory) + u'/' + rows(kGroupHistory);
        db.ExecNative(QStringLiteral("BEGIN"));
        InitGroupHistory(QDate(2024, 9, 2));
        QCOMPARE(rows(kChildHistory) + u'/' + rows(kGroupHistory), before);
        db.ExecNative(QStringLiteral("COMMIT"));
        QVERIFY(!db.InTransaction());
        InitGroupHistory(QDate(2024, 9, 2));
        // Its first row on its children's first day.
        QCOMPARE(rows(kGroupHistory), QStringLiteral("1|0|1|17.03.2010;2|0|2|01.01.2005"));
        QCOMPARE(rows(kChildHistory).count(u';'), 5);
    }

    // The pass on a disk with little room: it is done whole (every child with history and every
    // mark in step), or it stops with the disk's error and the file as it was, its size included,
    // with no journal beside it; it never leaves first rows whose marks are out of step.
    void passOnFullDisk_data() {
        QTest::addColumn<qint64>("room");
        for (const qint64 room : {0, 4096, 12000, 18000, 20000, 26000, 40000, 90000, 400000})
            QTest::addRow("%lld bytes of room", room) << room;
    }
    void passOnFullDisk() {
        QFETCH(qint64, room);
        const QString path = kv::test::FileInNewFolder(env, QStringLiteral("full%1").arg(room),
                                                       QStringLiteral("zolk.mdb"));
        App().AppDb = Database::Create(path);
        kv::test::ExecuteAll(*App().AppDb, std::array<const char*, 4>{kFixture[0], kFixture[1],
                                                                      kFixture[2], kFixture[3]});
        Database& made = *App().AppDb;
        made.Execute(QStringLiteral("INSERT INTO groupp (gname, IDTG) VALUES (\"Ромашка\", 1)"));
        made.Execute(
            QStringLiteral("INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES "
                           "(0, 1, 1, #01/01/2005#)"));
        made.Execute(
            QStringLiteral("CREATE TABLE j_attend ([IDJA] COUNTER, [IDCH] INTEGER, "
                           "[jdate] DATETIME, [status] INTEGER, [IDG] INTEGER)"));
        // Eleven children without history, their 3,231 marks stored in another group.
        made.ExecNative(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 11) "
            "INSERT INTO child (fam, IDG, date_arrival, status) SELECT 'Ребенок ' || i, 1, "
            "'2015-09-01', 0 FROM n"));
        made.ExecNative(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 3230) "
            "INSERT INTO j_attend (IDCH, jdate, status, IDG) SELECT 1 + i % 11, "
            "date('2016-01-01', '+' || (i / 11) || ' days'), 1, 9 FROM n"));
        App().AppDb.reset();
        const kv::test::FileState before = kv::test::StateOf(path);
        const QString outOfStep = QStringLiteral("select count(*) from j_attend where IDG<>1");
        long stopped = 0;
        {
            kv::test::FullDisk disk;
            App().AppDb = Database::Open(path);
            disk.setRoom(room);
            try {
                InitGroupHistory(QDate(2024, 9, 2));
            } catch (const kv::Error& e) {
                stopped = e.number();
            }
            if (stopped == 0) {
                QCOMPARE(rows(outOfStep), QStringLiteral("0"));
                QCOMPARE(rows(QStringLiteral("select count(*) from j_gchild")),
                         QStringLiteral("11"));
            }
            App().AppDb.reset();
        }
        if (stopped != 0) {
            QCOMPARE(stopped, kv::err::DiskFull);
            QVERIFY(kv::test::StateOf(path) == before);
            // With room again the next start does it whole.
            App().AppDb = Database::Open(path);
            InitGroupHistory(QDate(2024, 9, 2));
            QCOMPARE(rows(outOfStep), QStringLiteral("0"));
            QCOMPARE(rows(QStringLiteral("select count(*) from j_gchild")), QStringLiteral("11"));
        }
        qInfo(stopped ? "stopped" : "done whole");
        if (room < 12000) QVERIFY(stopped);
        if (room >= 400000) QVERIFY(!stopped);
    }

    // A child's history as the record editor writes it on a save.
    void writeChildHistory() {
        Database& db = *App().AppDb;
        // A new one's first row comes from no group, dated on its arrival.
        WriteChildHistory(db, 7, 0, 3, QDate(), QDate(2030, 9, 1));
        QCOMPARE(historyOf(7), QStringList{"0>3 01.09"});
        // A new arrival and a move in one save: the first row takes the arrival, the move adds
        // its own row; the group of the days before stays.
        WriteChildHistory(db, 7, 3, 4, QDate(2030, 9, 1), QDate(2030, 9, 15), QDate(2030, 10, 1));
        QCOMPARE(historyOf(7), (QStringList{"0>3 15.09", "3>4 01.10"}));
        // A changed arrival alone moves the first row only.
        WriteChildHistory(db, 7, 4, 4, QDate(2030, 9, 15), QDate(2030, 9, 10));
        QCOMPARE(historyOf(7), (QStringList{"0>3 10.09", "3>4 01.10"}));
        // A second move on the day of the latest changes that row; one back to where the day
        // began takes it away.
        WriteChildHistory(db, 7, 4, 5, QDate(2030, 9, 10), QDate(2030, 9, 10), QDate(2030, 10, 1));
        QCOMPARE(historyOf(7), (QStringList{"0>3 10.09", "3>5 01.10"}));
        WriteChildHistory(db, 7, 5, 3, QDate(2030, 9, 10), QDate(2030, 9, 10), QDate(2030, 10, 1));
        QCOMPARE(historyOf(7), QStringList{"0>3 10.09"});
        // A move dated on the arrival day puts right the group the child came to.
        WriteChildHistory(db, 7, 3, 6, QDate(2030, 9, 10), QDate(2030, 9, 10), QDate(2030, 9, 10));
        QCOMPARE(historyOf(7), QStringList{"0>6 10.09"});
        // A first row of the old editor, from the list's group, still follows the arrival.
        db.Execute(QStringLiteral("UPDATE j_gchild SET IDG1=2 WHERE idch=7"));
        WriteChildHistory(db, 7, 6, 6, QDate(2030, 9, 10), QDate(2030, 9, 12));
        QCOMPARE(historyOf(7), QStringList{"2>6 12.09"});
        // Moved before it had any history: the days before the move stay in the old group.
        WriteChildHistory(db, 8, 1, 2, QDate(2030, 9, 1), QDate(2030, 9, 1), QDate(2030, 11, 1));
        QCOMPARE(historyOf(8), (QStringList{"0>1 01.09", "1>2 01.11"}));
    }

    // The group of a day: the latest row by then, of one date the later written; before the
    // first dated row the group it came from; rows without a date count for no day.
    void groupOn_data() {
        QTest::addColumn<QStringList>("history");  // "from>to yyyy-MM-dd", "-" for no date
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("group");
        const QStringList moved{"0>1 2024-03-01", "1>2 2024-03-05", "2>3 2024-03-05"};
        QTest::newRow("no history") << QStringList{} << QDate(2024, 3, 1) << 0;
        QTest::newRow("before the arrival") << moved << QDate(2024, 2, 29) << 0;
        QTest::newRow("the arrival day") << moved << QDate(2024, 3, 1) << 1;
        QTest::newRow("the day before the moves") << moved << QDate(2024, 3, 4) << 1;
        QTest::newRow("two moves of one day") << moved << QDate(2024, 3, 5) << 3;
        QTest::newRow("before a first move")
            << QStringList{"4>2 2024-03-05"} << QDate(2024, 1, 10) << 4;
        QTest::newRow("a row without a date")
            << QStringList{"0>7 -", "0>1 2024-03-01"} << QDate(2024, 3, 2) << 1;
    }
    void groupOn() {
        QFETCH(QStringList, history);
        QFETCH(QDate, day);
        QFETCH(int, group);
        ChildHistory rows;
        for (const QString& row : history) {
            const QStringList parts = row.split(u' ');
            const QStringList groups = parts[0].split(u'>');
            rows.push_back({qint32(rows.size() + 1), groups[0].toInt(), groups[1].toInt(),
                            QDate::fromString(parts[1], Qt::ISODate)});
        }
        QCOMPARE(GroupOn(rows, day), group);
    }

    // The rows of a child's days that store a group are found in the file's structure: each
    // with its key and the column of its day; the quarantine, the history and a table without a
    // date, the children themselves are none.
    void markTables() {
        QStringList found;
        for (const MarkTable& t : MarkTables(*App().AppDb))
            found << t.table.toLower() + u'.' + t.key + u'.' + t.day;
        found.sort();
        QCOMPARE(found, (QStringList{"j_attend.IDJA.jdate", "j_ill.IDJI.date1"}));
    }

    // A move dated back, then taken back: the marks of the days it covers take the group of
    // their day each time; the marks of other days keep what they store (a day of last year
    // the history knows nothing of, a day before the arrival), and the quarantine stays its
    // group's. Without history a mark's group is the child's.
    void marksFollowTheHistory() {
        Database& db = *App().AppDb;
        const char* const fixture[] = {
            "INSERT INTO child (IDCH, fam, IDG, date_arrival, status) VALUES (7, "
            "\"Зайцев\", 1, #03/01/2024#, 0)",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (7, 0, 1, #03/01/2024#)",
            "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (7, #02/20/2023#, 1, 5)",
            "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (7, #02/29/2024#, 1, 9)",
            "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (7, #03/04/2024#, 1, 1)",
            "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (7, #03/05/2024#, 1, 1)",
            "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (7, #03/07/2024#, 2, 1)",
            "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (1, #03/05/2024#, 1, 1)",
            "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (1, 7, #03/06/2024#, "
            "#03/08/2024#, 1)",
            "INSERT INTO J_KAR (IDI, IDCH, date1, date2, IDG) VALUES (1, 7, #03/06/2024#, "
            "#03/20/2024#, 1)"};
        kv::test::ExecuteAll(db, fixture);
        const QString marks = QStringLiteral(
            "select IDG from j_attend where IDCH=7 order by jdate;select IDG from j_ill;"
            "select IDG from j_kar;select IDG from j_attend where IDCH=1");
        const auto groups = [&] {
            QStringList got;
            for (const QString& sql : marks.split(u';'))
                got << rows(sql);
            return got.join(u'/');
        };
        QCOMPARE(groups(), QStringLiteral("5;9;1;1;1/1/1/1"));
        WriteChildHistory(db, 7, 1, 2, QDate(2024, 3, 1), QDate(2024, 3, 1), QDate(2024, 3, 5));
        QCOMPARE(historyOf(7), (QStringList{"0>1 01.03", "1>2 05.03"}));
        QCOMPARE(groups(), QStringLiteral("5;9;1;2;2/2/1/1"));
        QCOMPARE(ChildGroupOn(db, 7, QDate(2024, 3, 4)), 1);
        QCOMPARE(ChildGroupOn(db, 7, QDate(2024, 3, 5)), 2);
        QCOMPARE(ChildGroupOn(db, 7, QDate(2024, 2, 1)), 1);  // before the arrival: the child's

        WriteChildHistory(db, 7, 2, 1, QDate(2024, 3, 1), QDate(2024, 3, 1), QDate(2024, 3, 5));
        QCOMPARE(historyOf(7), QStringList{"0>1 01.03"});
        QCOMPARE(groups(), QStringLiteral("5;9;1;1;1/1/1/1"));
        // Saved again without a change: nothing of the marks changes.
        WriteChildHistory(db, 7, 1, 1, QDate(2024, 3, 1), QDate(2024, 3, 1));
        QCOMPARE(groups(), QStringLiteral("5;9;1;1;1/1/1/1"));

        // The arrival dated back to 28 February: the mark of the 29th joins the group.
        WriteChildHistory(db, 7, 1, 1, QDate(2024, 3, 1), QDate(2024, 2, 28));
        QCOMPARE(historyOf(7), QStringList{"0>1 28.02"});
        QCOMPARE(groups(), QStringLiteral("5;1;1;1;1/1/1/1"));

        // A child without history: its own group.
        QCOMPARE(ChildGroupOn(db, 2, QDate(2024, 3, 5)), 2);
    }

    // Every mark put in step with its child's history, or those of some children: a history
    // that begins with a move puts the days before it in the group it came from; a day the
    // history gives no group (before the arrival, a child without history) keeps its group.
    void putMarksInStep() {
        Database& db = *App().AppDb;
        const char* const fixture[] = {
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (3, 1, 2, #09/01/2012#)",
            "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (5, #08/01/2012#, 1, 2)",
            "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (5, #09/03/2012#, 1, 1)",
            "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (5, #09/04/2012#, 1, 2)",
            ("INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (1, 5, #09/05/2012#, "
             "#09/07/2012#, 1)"),
            "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (3, #09/03/2012#, 1, 9)",
            "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (3, #02/01/2010#, 1, 9)",
            "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (1, #09/03/2012#, 1, 9)"};
        kv::test::ExecuteAll(db, fixture);
        const QString marks = QStringLiteral(
            "select IDCH, Day(jdate), IDG from j_attend union all select IDCH, Day(date1), IDG "
            "from j_ill order by 1, 2");
        QCOMPARE(PutMarksInStep(db, QSet<qint32>{5}), 3);
        QCOMPARE(rows(marks), QStringLiteral("1|3|9;3|1|9;3|3|9;5|1|1;5|3|2;5|4|2;5|5|2"));
        QCOMPARE(PutMarksInStep(db, QSet<qint32>{}), 0);
        QCOMPARE(PutMarksInStep(db), 1);  // child 3's 01.02.2010 is before its arrival
        QCOMPARE(rows(marks), QStringLiteral("1|3|9;3|1|9;3|3|2;5|1|1;5|3|2;5|4|2;5|5|2"));
        QCOMPARE(PutMarksInStep(db), 0);
    }

    // Whether a child marked as left is still there on a day: the one rule, as a value and as
    // the condition of a query, agree; one marked as left without a date stays.
    void leavingDay_data() {
        QTest::addColumn<QVariant>("status");
        QTest::addColumn<QVariant>("leaving");
        QTest::addColumn<QDate>("left");  // null: still there
        const QDate day(2024, 3, 10);
        QTest::newRow("staying") << QVariant(0) << QVariant() << QDate();
        QTest::newRow("staying, a date kept") << QVariant(0) << QVariant(day) << QDate();
        QTest::newRow("left") << QVariant(-1) << QVariant(day) << day;
        QTest::newRow("left without a date") << QVariant(-1) << QVariant() << QDate();
    }
    void leavingDay() {
        QFETCH(QVariant, status);
        QFETCH(QVariant, leaving);
        QFETCH(QDate, left);
        QCOMPARE(LeavingDay(status, leaving).value_or(QDate()), left);
        Database& db = *App().AppDb;
        db.Execute(QStringLiteral("INSERT INTO child (IDCH, fam, status, date_direction) VALUES "
                                  "(90, \"Тест\", ?, ?)"),
                   {status, leaving});
        for (const QDate& on : {QDate(2024, 3, 9), QDate(2024, 3, 10), QDate(2024, 3, 11)}) {
            const bool there = !db.OpenRecordset(QStringLiteral("select * from child as c "
                                                                "where IDCH=90 and ") +
                                                     StillThereOnSql(QStringLiteral("c")),
                                                 {on})
                                    .Eof();
            QCOMPARE(there, !left.isValid() || on <= left);
        }
    }

    // The days every count takes a child in a group on, from 01.02 to 30.04.2024: from his
    // arrival (any day without one, but not before his arrival's row) to his leaving day, in the
    // group his history gives (his present one where it has no date), not before the month
    // the group is first listed in ("Лучики", 2, from 05.04). A span and the day's rule agree.
    void staySpans_data() {
        QTest::addColumn<QString>("arrival");  // empty: none
        QTest::addColumn<QString>("leaving");
        QTest::addColumn<QStringList>("history");  // "from>to dd.MM" (no date: undated)
        QTest::addColumn<QString>("spans");
        QTest::newRow("arrival to leaving")
            << "01.03"
            << "10.03" << QStringList{"0>1 01.03"} << "1 01.03-10.03";
        QTest::newRow("moved") << "01.03"
                               << "" << QStringList{"0>1 01.03", "1>3 15.03"}
                               << "1 01.03-14.03;3 15.03-30.04";
        QTest::newRow("without an arrival, undated") << ""
                                                     << "" << QStringList{"0>1"} << "1 01.02-30.04";
        QTest::newRow("without an arrival, a dated first row")
            << ""
            << "" << QStringList{"0>1 01.03"} << "1 01.03-30.04";
        QTest::newRow("without history") << "01.03"
                                         << "" << QStringList{} << "1 01.03-30.04";
        QTest::newRow("into a group listed later")
            << "01.02"
            << "" << QStringList{"0>1 01.02", "1>2 01.03"} << "1 01.02-29.02;2 01.04-30.04";
    }
    void staySpans() {
        QFETCH(QString, arrival);
        QFETCH(QString, leaving);
        QFETCH(QStringList, history);
        QFETCH(QString, spans);
        const auto day = [](const QString& text) {
            return QDate::fromString(text + QStringLiteral(".2024"), u"dd.MM.yyyy");
        };
        ChildStayDays child{1, day(arrival), {}, {}};
        if (!leaving.isEmpty()) child.leaving = day(leaving);
        for (const QString& row : history) {
            const QStringList parts = row.split(QRegularExpression(QStringLiteral("[> ]")));
            child.history.push_back({0, parts[0].toInt(), parts[1].toInt(),
                                     parts.size() > 2 ? day(parts[2]) : QDate()});
        }
        const GroupStarts starts{{1, QDate(2023, 9, 1)}, {2, QDate(2024, 4, 5)}};
        const QDate from(2024, 2, 1), to(2024, 4, 30);
        QStringList got;
        for (const StaySpan& s : StaySpans(child, starts, from, to)) {
            got << QStringLiteral("%1 %2-%3")
                       .arg(s.group)
                       .arg(s.first.toString(u"dd.MM"), s.last.toString(u"dd.MM"));
            for (QDate d = s.first; d <= s.last; d = d.addDays(1))
                QCOMPARE(StayGroupOn(child, starts, d), s.group);
        }
        QCOMPARE(got.join(u';'), spans);
        int inSpans = 0;
        for (QDate d = from; d <= to; d = d.addDays(1))
            inSpans += StayGroupOn(child, starts, d) != 0 ? 1 : 0;
        int counted = 0;
        for (const StaySpan& s : StaySpans(child, starts, from, to))
            counted += int(s.first.daysTo(s.last)) + 1;
        QCOMPARE(counted, inSpans);
    }

    // A save's arrival and leaving against the child's history and marks: the stay keeps every
    // move and every mark (an illness that goes on past a leaving among them); a date left as
    // it was stored is not looked at again.
    void childStay_data() {
        QTest::addColumn<QDate>("arrival");
        QTest::addColumn<QDate>("storedLeaving");
        QTest::addColumn<QDate>("leaving");  // null: none
        QTest::addColumn<QString>("problem");
        QTest::addColumn<bool>("atLeaving");
        const QDate arrival(2024, 3, 1);
        QTest::newRow("staying") << arrival << QDate() << QDate() << "" << false;
        QTest::newRow("left after the marks")
            << arrival << QDate() << QDate(2024, 3, 16) << "" << false;
        QTest::newRow("left before the last mark")
            << arrival << QDate() << QDate(2024, 3, 15)
            << "Дата выпуска не может быть раньше отметок ребенка в журналах (отметок после "
               "нее: 1, первая - 16.03.2024, \"Журнал учета посещаемости детей\")."
            << true;
        QTest::newRow("left during an illness")
            << arrival << QDate() << QDate(2024, 3, 11)
            << "Дата выпуска не может быть раньше отметок ребенка в журналах (отметок после "
               "нее: 2, первая - 12.03.2024, \"Журнал учета заболеваемости детей\")."
            << true;
        QTest::newRow("leaving moved earlier")
            << arrival << QDate(2024, 3, 20) << QDate(2024, 3, 15) << "leaving" << true;
        QTest::newRow("leaving kept as stored")
            << arrival << QDate(2024, 3, 11) << QDate(2024, 3, 11) << "" << false;
        QTest::newRow("leaving moved later")
            << arrival << QDate(2024, 3, 11) << QDate(2024, 3, 12) << "" << false;
        QTest::newRow("left on the day of the move, marks after")
            << QDate(2024, 2, 20) << QDate() << QDate(2024, 3, 5) << "leaving" << true;
        QTest::newRow("left before the move")
            << arrival << QDate() << QDate(2024, 3, 4)
            << "Дата выпуска не может быть раньше перевода ребенка в другую группу (05.03.2024)."
            << true;
        QTest::newRow("arrival after the move")
            << QDate(2024, 3, 6) << QDate() << QDate()
            << "Дата зачисления не может быть позже перевода ребенка в другую группу "
               "(05.03.2024)."
            << false;
        QTest::newRow("arrival after a mark")
            << QDate(2024, 3, 5) << QDate() << QDate()
            << "Дата зачисления не может быть позже отметок ребенка в журналах (отметок до "
               "нее: 1, первая - 04.03.2024, \"Журнал учета посещаемости детей\")."
            << false;
    }
    void childStay() {
        QFETCH(QDate, arrival);
        QFETCH(QDate, storedLeaving);
        QFETCH(QDate, leaving);
        QFETCH(QString, problem);
        QFETCH(bool, atLeaving);
        Database& db = *App().AppDb;
        const char* const fixture[] = {
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (7, 0, 1, #03/01/2024#)",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (7, 1, 2, #03/05/2024#)",
            "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (7, #03/04/2024#, 1, 1)",
            "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (7, #03/10/2024#, 1, 2)",
            "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (7, #03/16/2024#, 1, 2)",
            ("INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (1, 7, #03/08/2024#, "
             "#03/14/2024#, 2)")};
        kv::test::ExecuteAll(db, fixture);
        const auto opt = [](const QDate& d) {
            return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
        };
        const std::optional<StayProblem> got =
            CheckChildStay(db, 7, ReadChildHistory(db, 7),
                           {QDate(2024, 3, 1), arrival, opt(storedLeaving), opt(leaving)});
        // "leaving": refused at the leaving, whatever the words.
        QCOMPARE(got ? (problem == u"leaving" ? QStringLiteral("leaving") : got->text) : QString(),
                 problem);
        if (got) QCOMPARE(got->leaving, atLeaving);
    }

    // The days a move may take: from the arrival or the latest move to the leaving, both
    // included; a day outside is refused with the bound it passes.
    void moveDays_data() {
        QTest::addColumn<QDate>("leaving");
        QTest::addColumn<QDate>("groupStart");  // of the group moved into; null: no bound
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("problem");
        const QDate left(2024, 3, 20);
        QTest::newRow("on the latest move") << left << QDate() << QDate(2024, 3, 5) << "";
        QTest::newRow("on the leaving day") << left << QDate() << left << "";
        QTest::newRow("before the latest move")
            << left << QDate() << QDate(2024, 3, 4)
            << "Дата перевода не может быть раньше 05.03.2024 - дня зачисления ребенка или его "
               "последнего перевода.";
        QTest::newRow("after the leaving")
            << left << QDate() << QDate(2024, 3, 21)
            << "Дата перевода не может быть позже 20.03.2024 - дня выпуска ребенка.";
        QTest::newRow("staying, a year on") << QDate() << QDate() << QDate(2025, 3, 21) << "";
        // The group moved into is listed by the month windows from its start only.
        const QString beforeGroup =
            "Дата перевода не может быть раньше 10.03.2024 - дня, с которого существует группа "
            "\"Пчёлка\".";
        QTest::newRow("before the group's start")
            << left << QDate(2024, 3, 10) << QDate(2024, 3, 9) << beforeGroup;
        QTest::newRow("before both bounds: the later named")
            << left << QDate(2024, 3, 10) << QDate(2024, 3, 1) << beforeGroup;
        QTest::newRow("on the group's start")
            << left << QDate(2024, 3, 10) << QDate(2024, 3, 10) << "";
        QTest::newRow("group older than the latest move")
            << left << QDate(2024, 3, 2) << QDate(2024, 3, 4)
            << "Дата перевода не может быть раньше 05.03.2024 - дня зачисления ребенка или его "
               "последнего перевода.";
    }
    void moveDays() {
        QFETCH(QDate, leaving);
        QFETCH(QDate, groupStart);
        QFETCH(QDate, day);
        QFETCH(QString, problem);
        const ChildHistory history{{1, 0, 1, QDate(2024, 3, 1)}, {2, 1, 2, QDate(2024, 3, 5)}};
        MoveDays days =
            MoveDaysOf(history, QDate(2024, 3, 1), QDate(2024, 3, 1),
                       leaving.isValid() ? std::optional<QDate>(leaving) : std::nullopt);
        QCOMPARE(days.earliest, QDate(2024, 3, 5));
        QCOMPARE(days.latest, leaving);
        days.group = {groupStart, QStringLiteral("Пчёлка")};
        QCOMPARE(MoveDayRefusal(days, day), problem);
        const QDate first = std::max(QDate(2024, 3, 5), groupStart);
        QCOMPARE(days.Proposed(QDate(2024, 3, 2)), first);
        QCOMPARE(days.Proposed(QDate(2024, 3, 17)), QDate(2024, 3, 17));
        QCOMPARE(days.Proposed(QDate(2026, 1, 1)), leaving.isValid() ? leaving : QDate(2026, 1, 1));
    }

    // An arrival may not put the child in his first group before the group's start (the group
    // "Солнышко" starts 01.03.2024 here); only a new child's arrival or one moved earlier is looked
    // at.
    void arrivalBeforeGroupStart_data() {
        QTest::addColumn<QStringList>("history");  // "from>to dd.MM.yyyy"
        QTest::addColumn<QDate>("openedArrival");  // null: a new child
        QTest::addColumn<QDate>("arrival");
        QTest::addColumn<QString>("problem");
        const QString refused =
            "Дата зачисления не может быть раньше 01.03.2024 - дня, с "
            "которого существует группа \"Солнышко\".";
        const QDate before(2024, 2, 29), start(2024, 3, 1);
        QTest::newRow("new child, before") << QStringList() << QDate() << before << refused;
        QTest::newRow("new child, on the start") << QStringList() << QDate() << start << "";
        QTest::newRow("moved earlier, before")
            << QStringList{"0>2 05.03.2024"} << QDate(2024, 3, 5) << before << refused;
        QTest::newRow("stored as it is") << QStringList{"0>2 20.02.2024"} << before << before << "";
        QTest::newRow("moved later, still before")
            << QStringList{"0>2 10.02.2024"} << QDate(2024, 2, 10) << before << "";
        QTest::newRow("first group another, older")
            << QStringList{"0>1 05.03.2024", "1>2 01.04.2024"} << QDate(2024, 3, 5) << before << "";
        QTest::newRow("history begins with a move out of it")
            << QStringList{"2>1 01.04.2024"} << QDate(2024, 3, 5) << before << refused;
    }
    void arrivalBeforeGroupStart() {
        QFETCH(QStringList, history);
        QFETCH(QDate, openedArrival);
        QFETCH(QDate, arrival);
        QFETCH(QString, problem);
        Database& db = *App().AppDb;
        db.Execute(QStringLiteral("UPDATE J_TGROUP SET jtgdate = #03/01/2024# WHERE IDG = 2"));
        ChildHistory rows;
        for (const QString& row : history) {
            const QStringList parts = row.split(QRegularExpression(QStringLiteral("[> ]")));
            rows.push_back({0, parts[0].toInt(), parts[1].toInt(),
                            QDate::fromString(parts[2], QStringLiteral("dd.MM.yyyy"))});
        }
        QCOMPARE(ArrivalBeforeGroup(db, rows, openedArrival, arrival, 2).value_or(QString()),
                 problem);
    }

    // The marks before a later arrival: how many, the first and its register.
    void marksBeforeAnArrival() {
        Database& db = *App().AppDb;
        const char* const fixture[] = {
            "INSERT INTO j_attend (IDCH, jdate, status) VALUES (3, #03/05/2024#, 1)",
            "INSERT INTO j_attend (IDCH, jdate, status) VALUES (3, #03/07/2024#, 1)",
            "INSERT INTO j_ill (IDI, IDCH, date1, date2) VALUES (1, 3, #03/04/2024#, "
            "#03/10/2024#)",
            "INSERT INTO j_attend (IDCH, jdate, status) VALUES (4, #03/01/2024#, 1)",
            "INSERT INTO J_KAR (IDI, IDCH, date1, date2, IDG) VALUES (1, 3, #01/06/2024#, "
            "#01/20/2024#, 1)"};
        kv::test::ExecuteAll(db, fixture);
        MarksBefore marks = ChildMarksBefore(db, 3, QDate(2024, 3, 7));
        QCOMPARE(marks.count, 2);
        QCOMPARE(marks.first, QDate(2024, 3, 4));
        QCOMPARE(marks.firstTitle, QStringLiteral("Журнал учета заболеваемости детей"));
        QCOMPARE(ArrivalAfterMarksMessage(marks),
                 QStringLiteral("Дата зачисления не может быть позже отметок ребенка в журналах "
                                "(отметок до нее: 2, первая - 04.03.2024, \"Журнал учета "
                                "заболеваемости детей\")."));
        QCOMPARE(ChildMarksBefore(db, 3, QDate(2024, 3, 4)).count, 0);
        marks = ChildMarksBefore(db, 3, QDate(2024, 3, 8));
        QCOMPARE(marks.count, 3);
        QCOMPARE(marks.first, QDate(2024, 3, 4));
    }

    // Rows of one date that gave a group two age groups: the last written stays, with the age
    // group the first came from; other dates and other groups keep theirs. A second run finds
    // nothing to mend.
    void mendSameDayGroupRows() {
        Database& db = *App().AppDb;
        for (const char* sql :
             {"INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 1, #03/01/2024#)",
              "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (1, 3, 1, #03/01/2024#)",
              "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (3, 4, 1, #03/01/2024#)",
              "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (4, 5, 1, #09/01/2024#)",
              "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 3, Null)",
              "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 2, 3, Null)"})
            db.Execute(QString::fromUtf8(sql));
        QCOMPARE(MendSameDayGroupRows(db), 2);
        QCOMPARE(rows(kGroupHistory), QStringLiteral("1|0|4|01.03.2024;1|4|5|01.09.2024;2|0|2|"
                                                     "01.01.2005;3|0|1|-;3|0|2|-"));
        QCOMPARE(MendSameDayGroupRows(db), 0);
    }

    // An age-group row whose stored day names no day ("2024-02-30"), one row at a time, is no
    // day: it neither starts the group's months, nor stands later than today, nor joins another
    // row of that text as one day, nor is taken as the latest; the start gives no day to it and
    // keeps its text, and its group's dated rows count as they are.
    void unreadGroupDaysAreNoDays() {
        Database& db = *App().AppDb;
        // Its months start with its first day that reads.
        db.Execute(
            QStringLiteral("INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, "
                           "1, #03/01/2024#)"));
        db.Execute(
            QStringLiteral("INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (1, 3, "
                           "1, '2024-02-30')"));
        QCOMPARE(ReadGroupStarts(db).value(1), QDate(2024, 3, 1));
        // Nor is it a day after today that refuses a move today.
        db.Execute(QStringLiteral("UPDATE J_TGROUP SET jtgdate='2024-04-31' WHERE IDTG2=3"));
        QVERIFY(!AgeGroupMoveRefusal(db, 1, QDate(2024, 3, 15)));
        // Two rows of one text are no one day.
        db.Execute(
            QStringLiteral("INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (3, 4, "
                           "1, '2024-04-31')"));
        QCOMPARE(MendSameDayGroupRows(db), 0);
        // The latest row is the latest day that reads: the group keeps its age group.
        InitGroupHistory(QDate(2024, 9, 2));
        QCOMPARE(rows(QStringLiteral("select IDTG from groupp where IDG=1")), QStringLiteral("1"));
        QCOMPARE(rows(QStringLiteral("select count(*) from j_tgroup where IDG=1 and "
                                     "jtgdate='2024-04-31'")),
                 QStringLiteral("2"));
    }

    // A group whose history opens with a row without a day and one whose day names no day:
    // the row without one takes the group's first day, the other keeps its text.
    void unreadGroupDayKeptAtStart() {
        Database& db = *App().AppDb;
        db.Execute(
            QStringLiteral("INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, "
                           "1, Null)"));
        db.Execute(
            QStringLiteral("INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, "
                           "1, '2024-02-30')"));
        db.Execute(QStringLiteral("DELETE FROM child WHERE IDG=1"));
        InitGroupHistory(QDate(2024, 9, 2));
        QCOMPARE(rows(QStringLiteral("select count(*) from j_tgroup where IDG=1 and "
                                     "jtgdate='2024-02-30'")),
                 QStringLiteral("1"));
        QCOMPARE(rows(QStringLiteral("select count(*) from j_tgroup where IDG=1 and "
                                     "IsDate(jtgdate)")),
                 QStringLiteral("1"));
    }

    // An illness whose stored day names no day, one column at a time, marks no day: no day of
    // it is asked about as the illness's, and its child is not among the ill of a day.
    void illnessOfNoDayMarksNoDay_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("last day") << "2024-03-01"
                                  << "2024-03-32";
        QTest::newRow("first day") << "2024-02-30"
                                   << "2024-03-20";
        QTest::newRow("first day in another form") << "30.02.2024"
                                                   << "2024-03-20";
    }
    void illnessOfNoDayMarksNoDay() {
        QFETCH(QString, first);
        QFETCH(QString, last);
        Database& db = *App().AppDb;
        for (const char* sql :
             {"CREATE TABLE vih ([IDV] COUNTER, [vdate] DATETIME)",
              "CREATE TABLE ill ([IDI] COUNTER, [iname] STRING(255))",
              "INSERT INTO ill (iname) VALUES ('ОРВИ')", "DROP TABLE child",
              "CREATE TABLE child ([IDCH] COUNTER, [fam] STRING(255), [name_sh] STRING(255), "
              "[date_ofbirth] DATETIME, [IDG] INTEGER)",
              "INSERT INTO child (fam, name_sh, IDG) VALUES ('Иванов', 'Петя', 1)",
              "INSERT INTO child (fam, name_sh, IDG) VALUES ('Петров', 'Ян', 2)"})
            db.Execute(QString::fromUtf8(sql));
        db.Execute(QStringLiteral("INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (1, 1, "
                                  "?, ?, 1)"),
                   {first, last});
        db.Execute(
            QStringLiteral("INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (1, 2, "
                           "#03/01/2024#, #03/20/2024#, 2)"));
        for (const QDate& day : {QDate(2024, 3, 2), QDate(2024, 3, 15), QDate(2024, 3, 25)}) {
            QVERIFY(!IllnessMarking(db, 1, day));
            QCOMPARE(IllnessMarking(db, 2, day).has_value(), day.day() < 21);
            QCOMPARE(ChildrenMarkedIll(db, day), day.day() < 21 ? QSet<qint32>{2} : QSet<qint32>{});
        }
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

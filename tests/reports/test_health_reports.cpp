// The reports of the "Отчеты" menu and of the dispensary register on a small population that a
// person can count by hand: five children in three groups (two nursery groups, one
// kindergarten group), illnesses, attendance marks, vaccinations and dispensary records over
// 2023 and 2024.

#include <QtTest>

#include "core/app_state.h"
#include "core/group_history.h"
#include "core/lookup_lists.h"
#include "database/create.h"
#include "platform/dao/database.h"
#include "registers/grid/month_grid.h"
#include "registers/list/list_query.h"
#include "report_support.h"
#include "reports/health_reports.h"
#include "reports/list_forms.h"
#include "testsupport.h"

using kv::dao::Database;
using kv::reports::Report;

namespace {

// type_ill 5 is "Грипп и острые инфекции верхних дыхательных путей", 7 "Несчастные случаи,
// отравления, травмы"; priviv 1 "Манту", 4 "Грипп", 8 "Корь" (the rows of a new file).
const char* const kFixture[] = {
    "UPDATE INF SET Naim = \"Детский сад № 7\", FamDir = \"Орлова\", ImDir = \"Нина\", OtchDir = "
    "\"Петровна\"",
    "INSERT INTO type_group (tgname, status, yj) VALUES (\"Ясельная\", -1, 2)",
    "INSERT INTO type_group (tgname, status, yj) VALUES (\"Старшая\", 0, 5)",
    "INSERT INTO groupp (num, gname, IDTG) VALUES (1, \"Малыши\", 1)",
    "INSERT INTO groupp (num, gname, IDTG) VALUES (2, \"Звездочки\", 2)",
    "INSERT INTO groupp (num, gname, IDTG) VALUES (3, \"Капельки\", 1)",
    // 1 and 2 in "Малыши", 3 and 4 in "Звездочки" (4 left on 30.06.2024), 5 in "Капельки".
    "INSERT INTO child (fam, name_sh, date_ofbirth, IDG, date_arrival, status) VALUES "
    "(\"Иванов\", \"Петя\", #03/10/2022#, 1, #09/01/2023#, 0)",
    "INSERT INTO child (fam, name_sh, date_ofbirth, IDG, date_arrival, status) VALUES "
    "(\"Смирнова\", \"Оля\", #06/01/2021#, 1, #09/01/2023#, 0)",
    "INSERT INTO child (fam, name_sh, date_ofbirth, IDG, date_arrival, status) VALUES "
    "(\"Козлов\", \"Миша\", #01/15/2019#, 2, #09/01/2022#, 0)",
    "INSERT INTO child (fam, name_sh, date_ofbirth, IDG, date_arrival, status, date_direction) "
    "VALUES (\"Орлова\", \"Аня\", #05/20/2019#, 2, #09/01/2022#, -1, #06/30/2024#)",
    "INSERT INTO child (fam, name_sh, date_ofbirth, IDG, date_arrival, status) VALUES "
    "(\"Белова\", \"Катя\", #01/10/2022#, 3, #01/10/2024#, 0)",
    "INSERT INTO ill (IDTI, iname) VALUES (5, \"ОРВИ\")",
    "INSERT INTO ill (IDTI, iname) VALUES (7, \"Ушиб\")",
    "INSERT INTO ill (IDTI, iname) VALUES (8, \"Туберкулез\")",
    // Illnesses: 2023 one, 2024 five (one running into 2025).
    "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (1, 2, #11/20/2023#, #11/22/2023#, 1)",
    "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (1, 1, #02/05/2024#, #02/07/2024#, 1)",
    "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (1, 3, #02/12/2024#, #02/13/2024#, 2)",
    "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (1, 5, #03/05/2024#, #03/06/2024#, 3)",
    "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (2, 3, #10/01/2024#, #10/01/2024#, 2)",
    "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (1, 1, #12/30/2024#, #01/02/2025#, 1)",
};

// Attendance marks: child, group (0: none recorded), date, status (1 present, 2 ill, 3 other).
struct Mark {
    int child, group;
    QDate date;
    int status;
};
const Mark kMarks[] = {
    {2, 1, {2023, 11, 20}, 2}, {2, 1, {2023, 11, 21}, 2}, {2, 1, {2023, 11, 22}, 2},
    {2, 1, {2023, 11, 23}, 1}, {1, 1, {2024, 2, 1}, 1},   {1, 1, {2024, 2, 2}, 1},
    {1, 1, {2024, 2, 5}, 2},   {1, 1, {2024, 2, 6}, 2},   {1, 1, {2024, 2, 7}, 2},
    {1, 1, {2024, 2, 8}, 3},   {3, 2, {2024, 2, 1}, 1},   {3, 2, {2024, 2, 12}, 2},
    {3, 2, {2024, 2, 13}, 2},  {2, 1, {2024, 3, 1}, 1},   {4, 2, {2024, 3, 1}, 1},
    {4, 0, {2024, 3, 4}, 3},   {5, 3, {2024, 3, 1}, 1},   {5, 3, {2024, 3, 5}, 2},
    {5, 3, {2024, 3, 6}, 2},   {3, 2, {2024, 10, 1}, 2},  {3, 2, {2024, 10, 2}, 1},
    {1, 1, {2024, 12, 30}, 2}, {1, 1, {2024, 12, 31}, 2}, {1, 1, {2025, 1, 2}, 2},
};

const char* const kVaccinations[] = {
    // Done: child 1 "Корь" and "Манту", child 3 "Корь"; child 2 "Манту" after 01.09.2024.
    "INSERT INTO j_priviv (IDCH, IDPR, jpdate1, jpdate2, DONE) VALUES (1, 8, #05/01/2023#, "
    "#05/01/2023#, -1)",
    "INSERT INTO j_priviv (IDCH, IDPR, jpdate1, jpdate2, DONE) VALUES (1, 1, #04/01/2024#, "
    "#04/01/2024#, -1)",
    "INSERT INTO j_priviv (IDCH, IDPR, jpdate1, jpdate2, DONE) VALUES (3, 8, #05/01/2020#, "
    "#05/01/2020#, -1)",
    "INSERT INTO j_priviv (IDCH, IDPR, jpdate1, jpdate2, DONE) VALUES (2, 1, #10/01/2024#, "
    "#10/01/2024#, -1)",
    // Planned: child 5 "Корь", child 3 "Грипp" (no flag), child 4 after leaving.
    "INSERT INTO j_priviv (IDCH, IDPR, jpdate1, DONE) VALUES (5, 8, #10/15/2024#, 0)",
    "INSERT INTO j_priviv (IDCH, IDPR, jpdate1) VALUES (3, 4, #11/05/2024#)",
    "INSERT INTO j_priviv (IDCH, IDPR, jpdate1, DONE) VALUES (4, 2, #11/01/2024#, 0)",
    // Dispensary: 1 child 3 tuberculosis since 2022 with visits in 2022 and 2024; 2 child 1
    // tuberculosis in 2024, removed, autumn visit; 3 child 2 another illness, no visits.
    "INSERT INTO j_disp (IDCH, IDI, DateBeg, NOTE) VALUES (3, 3, #10/01/2022#, \"наблюдение\")",
    "INSERT INTO j_disp (IDCH, IDI, DateBeg, DateEnd) VALUES (1, 3, #02/01/2024#, #08/01/2024#)",
    "INSERT INTO j_disp (IDCH, IDI, DateBeg) VALUES (2, 1, #03/01/2024#)",
    "INSERT INTO j_disp_was (IDJD, Years, WasS, WasA) VALUES (1, #01/01/2022#, -1, 0)",
    "INSERT INTO j_disp_was (IDJD, Years, WasS, WasA) VALUES (1, #01/01/2024#, -1, -1)",
    "INSERT INTO j_disp_was (IDJD, Years, WasS, WasA) VALUES (2, #01/01/2024#, 0, -1)",
};

// The children and groups of every reader's count against the grid (everyReaderCountsTheGrids-
// Children): Радуга (80) listed from 09.2025, Лучики (81) from 04.2026; 800 staying, 801 without
// an arrival date, 802 leaving on 10.03.2026, 803 in Лучики before its start, 804 moved from
// Радуга to Лучики on 01.04.2026, 805 arriving on 15.03.2026.
const char* const kStays[] = {
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (80, 8, \"Радуга\", 1)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (81, 9, \"Лучики\", 1)",
    "INSERT INTO j_tgroup (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 80, #09/01/2025#)",
    "INSERT INTO j_tgroup (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 81, #04/01/2026#)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, date_arrival, status) "
    "VALUES (800, \"Андреев\", \"Олег\", #02/01/2022#, 80, #09/01/2025#, 0)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, status) VALUES (801, "
    "\"Борисов\", \"Глеб\", #03/01/2022#, 80, 0)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, date_arrival, status, "
    "date_direction) VALUES (802, \"Волков\", \"Дима\", #04/01/2022#, 80, #09/01/2025#, "
    "-1, #03/10/2026#)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, date_arrival, status) "
    "VALUES (803, \"Гусев\", \"Лёва\", #05/01/2022#, 81, #09/01/2025#, 0)",
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (800, 0, 80, #09/01/2025#)",
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2) VALUES (801, 0, 80)",
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (802, 0, 80, #09/01/2025#)",
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (803, 0, 81, #09/01/2025#)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, date_arrival, status) "
    "VALUES (804, \"Дёмин\", \"Саша\", #06/01/2022#, 81, #09/01/2025#, 0)",
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (804, 0, 80, #09/01/2025#)",
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (804, 80, 81, #04/01/2026#)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, date_arrival, status) "
    "VALUES (805, \"Ершов\", \"Петя\", #07/01/2022#, 80, #03/15/2026#, 0)",
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (805, 0, 80, #03/15/2026#)",
};

const char* const kStaysGone[] = {
    "DELETE * FROM j_priviv WHERE IDCH >= 800", "DELETE * FROM J_REG_PAR WHERE IDCH >= 800",
    "DELETE * FROM j_attend WHERE IDCH >= 800", "DELETE * FROM j_disp WHERE IDCH >= 800",
    "DELETE * FROM J_GCHILD WHERE IDCH >= 800", "DELETE * FROM child WHERE IDCH >= 800",
    "DELETE * FROM j_tgroup WHERE IDG >= 80",   "DELETE * FROM groupp WHERE IDG >= 80",
};

// The attendance grid of age group 1 in the month of `day`, as its window builds it.
kv::registers::grid::MonthGrid AttendanceGrid(Database& db, const QDate& day) {
    namespace grid = kv::registers::grid;
    grid::RebuildGroupMonthQueries(db, 1, day.year(), day.month());
    grid::MonthFilter filter;
    filter.code = grid::kAttendance;
    filter.year = day.year();
    filter.month = day.month();
    filter.ageGroupId = 1;
    return grid::BuildMonthGrid(db, filter);
}

// The keys of the children the children's list shows under `group`, in order.
QStringList ChildrenListed(Database& db, qint32 group) {
    kv::registers::ListFilter f;
    f.first = group;
    f.second = -1;
    kv::dao::Recordset rs =
        kv::registers::OpenListQuery(db, kv::registers::PrepareListQuery(db, 4, f));
    QStringList keys;
    for (; !rs.Eof(); rs.MoveNext())
        keys << rs.Value(QStringLiteral("IDCH")).toString();
    keys.sort();
    return keys;
}

QStringList Rows(const Report& r) {
    QStringList rows;
    for (const QStringList& row : r.rows)
        rows << row.join(u'|');
    return rows;
}

}  // namespace

class TestHealthReports : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;

    Database& db() { return *kv::core::App().AppDb; }

  private slots:
    void initTestCase() {
        QVERIFY(kv::database::CreateDatabaseFile(env_.path(QStringLiteral("health.mdb")), false));
        kv::test::ExecuteAll(db(), kFixture);
        for (const Mark& m : kMarks)
            db().Execute(
                QStringLiteral("INSERT INTO j_attend (IDCH, IDG, jdate, status) VALUES "
                               "(?, ?, ?, ?)"),
                {m.child, m.group == 0 ? QVariant() : QVariant(m.group), m.date, m.status});
        kv::test::ExecuteAll(db(), kVaccinations);
    }

    // Analysis columns: roll, present, missed, by illness, other, by illness per child, cases,
    // cases per 100 (1000 in the annual report), health index.
    void figures_data() {
        QTest::addColumn<int>("report");  // 0 count, 1 analysis, 2 annual
        QTest::addColumn<int>("variant");
        QTest::addColumn<QStringList>("someRows");  // rows that must be there, in this order
        QTest::addColumn<QString>("totals");
        // The counts read the roll too: a case counts in the child's group of its first day.
        QTest::addColumn<int>("queries");

        QTest::newRow("count, five years by categories")
            << 0 << 0 << QStringList{"Ясли|0|0|0|1|3|4", "Детский сад|0|0|0|0|2|2"}
            << "Всего|0|0|0|1|5|6" << 7;
        QTest::newRow("count, five years by groups")
            << 0 << 1
            << QStringList{"Звездочки|0|0|0|0|2|2", "Капельки|0|0|0|0|1|1", "Малыши|0|0|0|1|2|3"}
            << "Всего|0|0|0|1|5|6" << 7;
        QTest::newRow("count, one year by categories")
            << 0 << 2
            << QStringList{"Ясли|0|1|1|0|0|0|0|0|0|0|0|1|3",
                           "Детский сад|0|1|0|0|0|0|0|0|0|1|0|0|2"}
            << "Всего|0|2|1|0|0|0|0|0|0|1|0|1|5" << 7;
        QTest::newRow("count, one year by groups")
            << 0 << 3
            << QStringList{"Звездочки|0|1|0|0|0|0|0|0|0|1|0|0|2",
                           "Капельки|0|0|1|0|0|0|0|0|0|0|0|0|1", "Малыши|0|1|0|0|0|0|0|0|0|0|0|1|2"}
            << "Всего|0|2|1|0|0|0|0|0|0|1|0|1|5" << 7;
        // The roll: the children in the groups on the period's days, marked or not. A year
        // without children has no figures, as a year of children without marks has none.
        QTest::newRow("analysis, five years by categories")
            << 1 << 0 << QStringList{"Ясли|2023|2|1|3|3|0|1,5|1|50,0|50,0",
                                     "Ясли|2024|3|4|8|7|1|2,3|3|100,0|33,3",
                                     "Ясли|Итого|3|5|11|10|1|3,3|4|133,3|0,0",
                                     "Детский сад|2020|0|данных нет|||||||",
                                     "Детский сад|2022|2|данных нет|||||||",
                                     "Детский сад|Итого|2|3|4|3|1|1,5|2|100,0|50,0"}
            << "Всего||5|8|15|13|2|2,6|6|120,0|20,0" << 8;
        QTest::newRow("analysis, five years by groups")
            << 1 << 1
            << QStringList{"Звездочки|Итого|2|3|4|3|1|1,5|2|100,0|50,0",
                           "Капельки|Итого|1|1|2|2|0|2,0|1|100,0|0,0",
                           "Малыши|2023|2|1|3|3|0|1,5|1|50,0|50,0",
                           "Малыши|Итого|2|4|9|8|1|4,0|3|150,0|0,0"}
            << "Всего||5|8|15|13|2|2,6|6|120,0|20,0" << 8;
        QTest::newRow("analysis, one year by categories")
            << 1 << 2
            << QStringList{"Ясли|Февраль|3|2|4|3|1|1,0|1|33,3|66,7",
                           "Ясли|Март|3|2|2|2|0|0,7|1|33,3|66,7",
                           "Ясли|Итого|3|4|8|7|1|2,3|3|100,0|33,3",
                           "Детский сад|Март|2|1|1|0|1|0,0|0|0,0|100,0",
                           "Детский сад|Итого|2|3|4|3|1|1,5|2|100,0|50,0"}
            << "Всего||5|7|12|10|2|2,0|5|100,0|40,0" << 8;
        QTest::newRow("analysis, one year by groups")
            << 1 << 3
            << QStringList{"Звездочки|Октябрь|1|1|1|1|0|1,0|1|100,0|0,0",
                           "Капельки|Итого|1|1|2|2|0|2,0|1|100,0|0,0",
                           "Малыши|Итого|2|3|6|5|1|2,5|2|100,0|50,0"}
            << "Всего||5|7|12|10|2|2,0|5|100,0|40,0" << 8;
        QTest::newRow("annual, by month")
            << 2 << -1
            << QStringList{"Январь|5|данных нет|||||||", "Февраль|5|3|6|5|1|1,0|2|400,0|60,0",
                           "Июль|4|данных нет|||||||", "Декабрь|4|0|2|2|0|0,5|1|250,0|75,0"}
            << "За год|5|7|12|10|2|2,0|5|1000,0|40,0" << 7;
    }
    void figures() {
        QFETCH(int, report);
        QFETCH(int, variant);
        QFETCH(QStringList, someRows);
        QFETCH(QString, totals);
        QFETCH(int, queries);
        kv::reports::ReportQueryStats() = {};
        const Report r = report == 0   ? kv::reports::IllnessCountReport(db(), variant, 2024)
                         : report == 1 ? kv::reports::MorbidityAnalysisReport(db(), variant, 2024)
                                       : kv::reports::AnnualAttendanceReport(db(), 2024);
        QCOMPARE(kv::reports::ReportQueryStats().count, queries);
        const QStringList rows = Rows(r);
        qsizetype at = -1;
        for (const QString& row : someRows) {
            const qsizetype found = rows.indexOf(row);
            QVERIFY2(found > at, qPrintable(row + QStringLiteral("\n") + rows.join(u'\n')));
            at = found;
        }
        QCOMPARE(r.totals.join(u'|'), totals);
    }

    // The roll is the children in the group on the month's days, not those with a mark: ten
    // children enrolled on 01.09 with marks only in December count ten from September; one who
    // moved on 15.10 counts in both its groups in October.
    void rollIsTheGroupsChildren() {
        db().Execute(
            QStringLiteral("INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (60, 6, "
                           "\"Солнышко\", 1)"));
        for (int i = 0; i < 11; ++i) {
            const qint32 child = 600 + i;
            db().Execute(QStringLiteral("INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, "
                                        "date_arrival, status) VALUES (?, \"Новиков\", ?, ?, ?, "
                                        "?, 0)"),
                         {child, QString::number(i), QDate(2024, 5, 1), i == 10 ? 1 : 60,
                          QDate(2026, 9, 1)});
            db().Execute(QStringLiteral("INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES "
                                        "(?, 0, 60, ?)"),
                         {child, QDate(2026, 9, 1)});
            if (i < 5)
                db().Execute(QStringLiteral("INSERT INTO j_attend (IDCH, IDG, jdate, status) "
                                            "VALUES (?, 60, ?, 1)"),
                             {child, QDate(2026, 12, 1)});
        }
        db().Execute(QStringLiteral("INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES "
                                    "(610, 60, 1, ?)"),
                     {QDate(2026, 10, 15)});
        const QStringList groups = Rows(kv::reports::MorbidityAnalysisReport(db(), 3, 2026));
        for (const char* row :
             {"Солнышко|Сентябрь|11|данных нет|||||||", "Солнышко|Октябрь|11|данных нет|||||||",
              "Солнышко|Ноябрь|10|данных нет|||||||", "Солнышко|Декабрь|10|5|0|0|0|0,0|0|0,0|100,0",
              "Малыши|Сентябрь|2|данных нет|||||||", "Малыши|Октябрь|3|данных нет|||||||"})
            QVERIFY2(groups.contains(QString::fromUtf8(row)), row);
        const Report annual = kv::reports::AnnualAttendanceReport(db(), 2026);
        const QStringList months = Rows(annual);
        for (const char* row : {"Август|4|данных нет|||||||", "Сентябрь|15|данных нет|||||||",
                                "Декабрь|15|5|0|0|0|0,0|0|0,0|100,0"})
            QVERIFY2(months.contains(QString::fromUtf8(row)), row);
        QVERIFY(annual.notes.value(0).startsWith(QStringLiteral("Списочный состав — дети")));
        for (const char* sql :
             {"DELETE * FROM j_attend WHERE IDCH >= 600",
              "DELETE * FROM J_GCHILD WHERE IDCH >= 600", "DELETE * FROM child WHERE IDCH >= 600",
              "DELETE * FROM groupp WHERE IDG = 60"})
            db().Execute(QString::fromUtf8(sql));
    }

    // A child whose only change of group is a move after the period (from "Ромашка" to
    // "Пчёлка" on 01.06.2024) was in "Ромашка" all through 2023: in the analysis of that year and
    // in the immunity layer of one of its days.
    void pastYearBeforeALaterMove() {
        for (const char* sql :
             {"INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (70, 7, \"Ромашка\", 1)",
              "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (71, 8, \"Пчёлка\", 1)",
              "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, date_arrival, status) "
              "VALUES (700, \"Зайцев\", \"Лёва\", #04/01/2021#, 71, #09/01/2022#, 0)",
              "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (700, 70, 71, "
              "#06/01/2024#)"})
            db().Execute(QString::fromUtf8(sql));
        const QStringList rows = Rows(kv::reports::MorbidityAnalysisReport(db(), 3, 2023));
        const Report before = kv::reports::ImmunityLayerReport(db(), QDate(2023, 12, 1), 70);
        const Report other = kv::reports::ImmunityLayerReport(db(), QDate(2023, 12, 1), 71);
        for (const char* sql :
             {"DELETE * FROM J_GCHILD WHERE IDCH = 700", "DELETE * FROM child WHERE IDCH = 700",
              "DELETE * FROM groupp WHERE IDG >= 70"})
            db().Execute(QString::fromUtf8(sql));
        QVERIFY(rows.contains(QStringLiteral("Ромашка|Январь|1|данных нет|||||||")));
        QVERIFY(rows.contains(QStringLiteral("Ромашка|Декабрь|1|данных нет|||||||")));
        for (const QString& row : rows)
            QVERIFY2(!row.startsWith(QStringLiteral("Пчёлка|")), qPrintable(row));
        QCOMPARE(before.totals.value(1), QStringLiteral("1"));
        QVERIFY(other.rows.isEmpty());
    }

    // Every reader of a child's days counts him where the month grid shows him: "Андреев"
    // (staying), "Борисов" without an arrival date (as the import makes him), "Волков" on his
    // leaving day 10.03.2026 and not after it, "Гусев" in "Лучики", a group whose "Существует с"
    // (01.04.2026) came after his history row without marks: in no window before April, so in
    // no count; "Дёмин", now in "Лучики", moved there from "Радуга" on 01.04.2026; "Ершов" from
    // his arrival on 15.03.2026. The grid's rows of the day's group, the immunity report, the
    // plan report and the children's list of the records at that day name the same children;
    // the analysis roll of the month counts the grid's rows of that month.
    void everyReaderCountsTheGridsChildren_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("children");
        QTest::addColumn<int>("roll");
        QTest::newRow("Радуга, 10.03") << QDate(2026, 3, 10) << 80 << "800,801,802,804" << 5;
        QTest::newRow("Радуга, after a leaving day")
            << QDate(2026, 3, 11) << 80 << "800,801,804" << 5;
        QTest::newRow("Радуга, on an arrival day")
            << QDate(2026, 3, 15) << 80 << "800,801,804,805" << 5;
        QTest::newRow("Радуга, April") << QDate(2026, 4, 1) << 80 << "800,801,805" << 3;
        QTest::newRow("Лучики, before its start") << QDate(2026, 3, 10) << 81 << "" << 0;
        QTest::newRow("Лучики, its first month") << QDate(2026, 4, 1) << 81 << "803,804" << 2;
    }
    void everyReaderCountsTheGridsChildren() {
        QFETCH(QDate, day);
        QFETCH(int, group);
        QFETCH(QString, children);
        QFETCH(int, roll);
        kv::test::ExecuteAll(db(), kStays);
        // One mark elsewhere in the year: the analysis has figures, and each month its roll.
        db().Execute(
            QStringLiteral("INSERT INTO j_attend (IDCH, IDG, jdate, status) VALUES (800, "
                           "80, #01/12/2026#, 1)"));
        for (int child = 800; child <= 805; ++child)
            db().Execute(QStringLiteral("INSERT INTO j_priviv (IDCH, IDPR, jpdate1, DONE) VALUES "
                                        "(?, 8, ?, 0)"),
                         {child, day});
        for (int child = 800; child <= 805; ++child)
            db().Execute(QStringLiteral("INSERT INTO J_REG_PAR (IDCH, jdate1, result1) VALUES "
                                        "(?, ?, \"отр.\")"),
                         {child, day});

        const kv::registers::grid::MonthGrid g = AttendanceGrid(db(), day);
        QStringList onDay;
        int inMonth = 0;
        for (int r = g.firstChildRow(); r < g.childRowsEnd(); ++r) {
            bool any = false;
            for (int d = 1; d <= g.days; ++d)
                any = any || g.DayGroup(r, d) == group;
            inMonth += any ? 1 : 0;
            if (g.DayGroup(r, day.day()) == group) onDay << QString::number(g.rowKeys[size_t(r)]);
        }
        onDay.sort();
        QStringList lookup;
        for (const kv::core::LookupItem& item : kv::core::LookupItems(
                 &db(), kv::core::list_kind::ChildrenOfGroupAtDate, {day, 0, group}))
            lookup << QString::number(item.key);
        lookup.sort();
        const Report immunity = kv::reports::ImmunityLayerReport(db(), day, group);
        const Report plan = kv::reports::VaccinationPlanReport(db(), day, day, group);
        const Report parasites = kv::reports::ЖурналРегПараз(db(), day, day, group);
        const QString gname = group == 80 ? QStringLiteral("Радуга") : QStringLiteral("Лучики");
        int analysisRoll = 0;
        for (const QString& row : Rows(kv::reports::MorbidityAnalysisReport(db(), 3, day.year())))
            if (row.startsWith(gname + QString::fromUtf8(day.month() == 3 ? "|Март|" : "|Апрель|")))
                analysisRoll = row.split(u'|').value(2).toInt();

        kv::test::ExecuteAll(db(), kStaysGone);
        const QStringList expected = children.isEmpty() ? QStringList() : children.split(u',');
        QCOMPARE(onDay, expected);
        QCOMPARE(lookup, expected);
        QCOMPARE(immunity.totals.value(1).toInt(), int(expected.size()));
        QCOMPARE(int(plan.rows.size()), int(expected.size()));
        for (const QStringList& row : plan.rows)
            QCOMPARE(row.value(1), gname);
        // The parasite register of the day: an examination under the group the child was in
        // that day (Дёмин under Радуга in March, under Лучики from April).
        QCOMPARE(int(parasites.rows.size()), int(expected.size()));
        QCOMPARE(inMonth, roll);
        QCOMPARE(analysisRoll, roll);
    }

    // The tuberculosis list puts a record under the group the child was in on its first day on
    // the roll in the print's year: Дёмин's March record under Радуга, his April one under
    // Лучики, where he is now; Волков's, begun before his leaving on 10.03.2026, under Радуга.
    // The year's dispensary print prints what the register's list shows for the year: the
    // records still open at its end, each under the child's own group; Дёмин's April record in
    // Лучики, and in 2027 also Волков's, never closed, as the list of Радуга shows it.
    void dispensaryCountsWhereTheChildWas() {
        kv::test::ExecuteAll(db(), kStays);
        const char* const records[] = {
            "INSERT INTO j_disp (IDCH, IDI, DateBeg) VALUES (804, 3, #03/10/2026#)",
            "UPDATE j_disp SET DateEnd = #03/31/2026# WHERE DateBeg = #03/10/2026#",
            "INSERT INTO j_disp (IDCH, IDI, DateBeg) VALUES (804, 3, #04/05/2026#)",
            "INSERT INTO j_disp (IDCH, IDI, DateBeg) VALUES (802, 3, #03/01/2026#)",
        };
        kv::test::ExecuteAll(db(), records);
        const auto names = [](const Report& r) {
            QStringList rows;
            for (const QStringList& row : r.rows)
                if (row.value(0).startsWith(QStringLiteral("Волков")) ||
                    row.value(0).startsWith(QStringLiteral("Дёмин")))
                    rows << row.value(0) + u'|' + row.value(2) + u'|' + row.value(3);
            return rows;
        };
        using namespace kv::reports;
        const Report all = TuberculosisListReport(db(), 2026, 0);
        const QStringList tuberculosis = names(all);
        const Report rainbowList = TuberculosisListReport(db(), 2026, 80);
        const QStringList rainbow = names(rainbowList);
        const QStringList rays = names(DispensaryOneYearPrint(db(), 2026, 81));
        const QStringList later = names(DispensaryOneYearPrint(db(), 2027, 0));
        kv::test::ExecuteAll(db(), kStaysGone);
        QCOMPARE(tuberculosis,
                 (QStringList{"Волков Дима|Радуга|01.03.2026", "Дёмин Саша|Радуга|10.03.2026",
                              "Дёмин Саша|Лучики|05.04.2026"}));
        QCOMPARE(rainbow,
                 (QStringList{"Волков Дима|Радуга|01.03.2026", "Дёмин Саша|Радуга|10.03.2026"}));
        // Дёмин's two records are one child in the total.
        QCOMPARE(all.notes.last(), QStringLiteral("Всего детей: %1").arg(all.rows.size() - 1));
        QCOMPARE(rainbowList.notes.last(),
                 QStringLiteral("Всего детей: %1").arg(rainbowList.rows.size()));
        QCOMPARE(rays, QStringList{"Дёмин Саша|Лучики|Туберкулез"});
        QCOMPARE(later,
                 (QStringList{"Волков Дима|Радуга|Туберкулез", "Дёмин Саша|Лучики|Туберкулез"}));
    }

    // A file of an earlier version: "Жданов" without a group and without history, his marks
    // stored in "Ласточка"; "Зуев" without a group, his history in "Ласточка"; "Ильин" in it
    // as every child is; "Ласточка" with one age-group row and no date. After the start-up
    // pass the month grid, the children's list of the group and the analysis of the month count
    // the same three children and the same present days; "Киселев", for whom nothing gives a
    // group, is listed under "Без группы".
    void filesFromBeforeAgreeAfterThePass() {
        const char* const fixture[] = {
            "INSERT INTO type_group (IDTG, tgname, status, yj) VALUES (1, \"Ясельная\", -1, 2)",
            "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (90, 19, \"Ласточка\", 1)",
            "INSERT INTO j_tgroup (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 90, Null)",
            "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, date_arrival, status) "
            "VALUES (900, \"Жданов\", \"Олег\", #02/01/2022#, Null, #09/01/2025#, 0)",
            "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, date_arrival, status) "
            "VALUES (901, \"Зуев\", \"Глеб\", #03/01/2022#, Null, #09/01/2025#, 0)",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (901, 0, 90, #09/01/2025#)",
            "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, date_arrival, status) "
            "VALUES (902, \"Ильин\", \"Дима\", #04/01/2022#, 90, #09/01/2025#, 0)",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (902, 0, 90, #09/01/2025#)",
            "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, date_arrival, status) "
            "VALUES (903, \"Киселев\", \"Лёва\", #05/01/2022#, Null, #09/01/2025#, 0)",
        };
        // A file of its own: the pass gives the shared file's children and groups their history.
        QVERIFY(kv::database::CreateDatabaseFile(env_.path(QStringLiteral("before.mdb")), false));
        kv::test::ExecuteAll(db(), fixture);
        const QDate march(2026, 3, 2);
        for (int child = 900; child <= 902; ++child)
            for (int day = 2; day <= 4 + child - 900; ++day)
                db().Execute(QStringLiteral("INSERT INTO j_attend (IDCH, IDG, jdate, status) "
                                            "VALUES (?, 90, ?, 1)"),
                             {child, QDate(2026, 3, day)});
        const std::vector<kv::core::ChildWithoutGroup> left =
            kv::core::InitGroupHistory(QDate(2026, 4, 1)).withoutGroup;

        const kv::registers::grid::MonthGrid g = AttendanceGrid(db(), march);
        QStringList inGrid;
        int marked = 0;
        for (int r = g.firstChildRow(); r < g.childRowsEnd(); ++r) {
            if (g.DayGroup(r, march.day()) != 90) continue;
            inGrid << QString::number(g.rowKeys[size_t(r)]);
            for (int d = 1; d <= g.days; ++d)
                marked += g.text(r, g.DayColumn(d)).trimmed().isEmpty() ? 0 : 1;
        }
        inGrid.sort();
        const auto listed = [&](qint32 group) { return ChildrenListed(db(), group); };
        QString analysis;
        for (const QString& row : Rows(kv::reports::MorbidityAnalysisReport(db(), 3, 2026)))
            if (row.startsWith(QStringLiteral("Ласточка|Март|"))) analysis = row;
        const QStringList withoutGroup = listed(kv::registers::kChildrenWithoutGroup);
        const QStringList inGroup = listed(90);
        kv::core::App().AppDb = Database::Open(env_.path(QStringLiteral("health.mdb")));

        const QStringList three{"900", "901", "902"};
        QCOMPARE(inGrid, three);
        QCOMPARE(inGroup, three);
        QCOMPARE(marked, 3 + 4 + 5);
        QCOMPARE(analysis.split(u'|').value(2), QStringLiteral("3"));
        QCOMPARE(analysis.split(u'|').value(3), QStringLiteral("12"));
        QCOMPARE(left.size(), size_t(1));
        QCOMPARE(left[0].name, QStringLiteral("Киселев Лёва (01.05.2022)"));
        QCOMPARE(withoutGroup, QStringList{"903"});
    }

    // Histories out of step with themselves, of files of earlier versions: "Лазарев" moved
    // into a group no longer in the book, his March marks stored in "Ласточка"; "Мамин" moved
    // into "Березка" and back on one day, his marks stored in "Березка"; "Носов" in "Березка"
    // by his card, in "Ласточка" by his history. After the start-up pass the month grid, the
    // children's list of each group and the analysis of the month count the same children and
    // the same present days in each group.
    void historiesOutOfStepAgreeAfterThePass() {
        const char* const fixture[] = {
            "INSERT INTO type_group (IDTG, tgname, status, yj) VALUES (1, \"Ясельная\", -1, 2)",
            "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (90, 19, \"Ласточка\", 1)",
            "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (91, 20, \"Березка\", 1)",
            "INSERT INTO j_tgroup (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 90, #09/01/2025#)",
            "INSERT INTO j_tgroup (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 91, #09/01/2025#)",
            "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, date_arrival, status) "
            "VALUES (910, \"Лазарев\", \"Олег\", #02/01/2022#, 90, #09/01/2025#, 0)",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (910, 0, 90, #09/01/2025#)",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (910, 90, 77, #03/01/2026#)",
            "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, date_arrival, status) "
            "VALUES (911, \"Мамин\", \"Глеб\", #03/01/2022#, 90, #09/01/2025#, 0)",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (911, 0, 90, #09/01/2025#)",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (911, 90, 91, #03/02/2026#)",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (911, 91, 90, #03/02/2026#)",
            "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, date_arrival, status) "
            "VALUES (912, \"Носов\", \"Дима\", #04/01/2022#, 91, #09/01/2025#, 0)",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (912, 0, 90, #09/01/2025#)",
        };
        QVERIFY(kv::database::CreateDatabaseFile(env_.path(QStringLiteral("steps.mdb")), false));
        kv::test::ExecuteAll(db(), fixture);
        const struct {
            int child, group, days;
        } marks[] = {{910, 90, 5}, {911, 91, 4}, {912, 90, 3}};
        for (const auto& m : marks)
            for (int day = 2; day < 2 + m.days; ++day)
                db().Execute(QStringLiteral("INSERT INTO j_attend (IDCH, IDG, jdate, status) "
                                            "VALUES (?, ?, ?, 1)"),
                             {m.child, m.group, QDate(2026, 3, day)});
        QVERIFY(kv::core::InitGroupHistory(QDate(2026, 4, 1)).mended.Any());

        const QDate march(2026, 3, 2);
        const kv::registers::grid::MonthGrid g = AttendanceGrid(db(), march);
        const auto listed = [&](qint32 group) { return ChildrenListed(db(), group); };
        const Report analysis = kv::reports::MorbidityAnalysisReport(db(), 3, 2026);
        for (const auto& [group, name] : {std::pair{90, "Ласточка"}, std::pair{91, "Березка"}}) {
            QStringList inGrid;
            int present = 0;
            for (int r = g.firstChildRow(); r < g.childRowsEnd(); ++r) {
                bool in = false;
                for (int d = 1; d <= g.days; ++d) {
                    if (g.DayGroup(r, d) != group) continue;
                    in = true;
                    present += g.text(r, g.DayColumn(d)).trimmed().isEmpty() ? 0 : 1;
                }
                if (in) inGrid << QString::number(g.rowKeys[size_t(r)]);
            }
            inGrid.sort();
            QStringList row;
            for (const QString& line : Rows(analysis))
                if (line.startsWith(QString::fromUtf8(name) + QStringLiteral("|Март|")))
                    row = line.split(u'|');
            QCOMPARE(inGrid, listed(group));
            // A group of no child that month has no row of figures.
            QCOMPARE(row.value(2, QStringLiteral("0")), QString::number(inGrid.size()));
            QCOMPARE(row.value(3, QStringLiteral("0")), QString::number(present));
        }
        QCOMPARE(listed(90), (QStringList{"910", "911", "912"}));
        kv::core::App().AppDb = Database::Open(env_.path(QStringLiteral("health.mdb")));
    }

    void casesByKind() {
        kv::reports::ReportQueryStats() = {};
        const Report r =
            kv::reports::IllnessCasesReport(db(), QDate(2024, 1, 1), QDate(2024, 12, 31));
        // With the roll, which places a case in the child's group of its first day.
        QCOMPARE(kv::reports::ReportQueryStats().count, 8);
        // The open case of 30.12 counts its days up to the period's end only.
        QCOMPARE(Rows(r),
                 (QStringList{"Грипп и острые инфекции верхних дыхательных путей|3|7|1|2|4|9",
                              "Несчастные случаи, отравления, травмы|0|0|1|1|1|1"}));
        QCOMPARE(r.totals.join(u'|'), QStringLiteral("Всего|3|7|2|3|5|10"));
        const auto doc = kv::reports::BuildDocument(r);
        QCOMPARE(kv::test::TableRows(*doc).value(0),
                 QStringLiteral("№ п/п|Наименование заболевания|Ясли|Детский сад|Всего"));

        // A case of a child with no group, none recorded with it, is in no grid: no report
        // counts it either (the start of the program names the child, for her to give him his
        // group).
        db().Execute(
            QStringLiteral("INSERT INTO child (IDCH, fam, name_sh, IDG) VALUES (6, \"Ежов\", "
                           "\"Ваня\", 0)"));
        db().Execute(
            QStringLiteral("INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (1, "
                           "6, #06/03/2018#, #06/05/2018#, 0)"));
        const Report unknown =
            kv::reports::IllnessCasesReport(db(), QDate(2018, 1, 1), QDate(2018, 12, 31));
        db().Execute(QStringLiteral("DELETE FROM j_ill WHERE IDCH = 6"));
        db().Execute(QStringLiteral("DELETE FROM child WHERE IDCH = 6"));
        QVERIFY(unknown.rows.isEmpty());
        QCOMPARE(unknown.notes,
                 QStringList{QStringLiteral("За период с 01.01.2018 по 31.12.2018 данных нет.")});
    }

    // A group counts with the age group it had at the time: "Звездочки" were a nursery group
    // until they moved up on 01.09.2024, so their February case is the nurseries'.
    void groupsMoveUp() {
        const char* const history[] = {
            "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 2, #01/01/2020#)",
            "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (1, 2, 2, #09/01/2024#)",
            // Days that name no day, from an older file: they move the group nowhere.
            "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (1, 2, 2, '2019-02-30')",
            "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (1, 2, 2, '2024-02-30')",
        };
        kv::test::ExecuteAll(db(), history);
        const Report count = kv::reports::IllnessCountReport(db(), 2, 2024);
        const Report cases =
            kv::reports::IllnessCasesReport(db(), QDate(2024, 1, 1), QDate(2024, 12, 31));
        db().Execute(QStringLiteral("DELETE FROM J_TGROUP"));
        QCOMPARE(Rows(count), (QStringList{"Ясли|0|2|1|0|0|0|0|0|0|0|0|1|4",
                                           "Детский сад|0|0|0|0|0|0|0|0|0|1|0|0|1"}));
        QCOMPARE(Rows(cases),
                 (QStringList{"Грипп и острые инфекции верхних дыхательных путей|4|9|0|0|4|9",
                              "Несчастные случаи, отравления, травмы|0|0|1|1|1|1"}));
    }

    void emptyPeriodsSaySo_data() {
        QTest::addColumn<int>("report");
        QTest::addColumn<QString>("text");
        QTest::newRow("cases") << 0 << "За период с 01.01.2019 по 31.12.2019 данных нет.";
        QTest::newRow("count") << 1 << "За период с 01.01.2015 по 31.12.2019 данных нет.";
        QTest::newRow("analysis") << 2 << "За период с 01.01.2019 по 31.12.2019 данных нет.";
        QTest::newRow("annual") << 3 << "За период с 01.01.2019 по 31.12.2019 данных нет.";
        QTest::newRow("plan") << 4
                              << "За период с 01.01.2019 по 31.12.2019 невыполненных прививок по "
                                 "плану нет.";
        QTest::newRow("immunity") << 5 << "На 01.01.2019 детей в списках нет.";
        QTest::newRow("tuberculosis") << 6 << "За 2019 год детей с диагнозом тубинфекция нет.";
        QTest::newRow("dispensary") << 7 << "За 2019 год записей диспансерного журнала нет.";
        QTest::newRow("four years") << 8 << "За 2016–2019 годы контрольных явок нет.";
        QTest::newRow("development") << 9 << "Оценок развития ребенка нет.";
        // A year whose roll is full but not marked yet has no figures either.
        QTest::newRow("analysis, not marked")
            << 10 << "За период с 01.01.2026 по 31.12.2026 данных нет.";
        QTest::newRow("annual, not marked")
            << 11 << "За период с 01.01.2026 по 31.12.2026 данных нет.";
    }
    void emptyPeriodsSaySo() {
        QFETCH(int, report);
        QFETCH(QString, text);
        const QDate from(2019, 1, 1), to(2019, 12, 31);
        using namespace kv::reports;
        const Report r = std::vector<std::function<Report()>>{
            [&] { return IllnessCasesReport(db(), from, to); },
            [&] { return IllnessCountReport(db(), 0, 2019); },
            [&] { return MorbidityAnalysisReport(db(), 3, 2019); },
            [&] { return AnnualAttendanceReport(db(), 2019); },
            [&] { return VaccinationPlanReport(db(), from, to, 0); },
            [&] { return ImmunityLayerReport(db(), from, 0); },
            [&] { return TuberculosisListReport(db(), 2019, 0); },
            [&] { return DispensaryOneYearPrint(db(), 2019, 0); },
            [&] { return DispensaryFourYearPrint(db(), 2019, 0, true, true, true); },
            [&] { return DiagnosticCardReport(db(), 1); },
            [&] { return MorbidityAnalysisReport(db(), 3, 2026); },
            [&] { return AnnualAttendanceReport(db(), 2026); },
        }[size_t(report)]();
        QVERIFY(r.columns.isEmpty());
        QCOMPARE(r.notes, QStringList{text});
        QVERIFY(kv::test::TableRows(*BuildDocument(r)).isEmpty());
    }

    void immunityLayer() {
        kv::reports::ReportQueryStats() = {};
        const Report r = kv::reports::ImmunityLayerReport(db(), QDate(2024, 9, 1), 0);
        // With the vaccinations done whose day it cannot read.
        QCOMPARE(kv::reports::ReportQueryStats().count, 8);
        // Ages on 01.09.2024: children 1 and 5 are two, 2 is three, 3 is five; 4 has left.
        // Columns: age, children, then "Манту" (1) ... "Корь" (8) ... of "Прививки".
        QCOMPARE(r.columns.value(2).header, QStringLiteral("Манту"));
        QCOMPARE(r.columns.value(9).header, QStringLiteral("Корь"));
        auto pick = [](const QStringList& row) {
            return QStringList{row.value(0), row.value(1), row.value(2), row.value(3), row.value(9)}
                .join(u'|');
        };
        QStringList rows;
        for (const QStringList& row : r.rows)
            rows << pick(row);
        QCOMPARE(rows, (QStringList{"2 года|2|50,0|0,0|50,0", "3 года|1|0,0|0,0|0,0",
                                    "5 лет|1|0,0|0,0|100,0"}));
        QCOMPARE(pick(r.totals), QStringLiteral("Всего|4|25,0|0,0|50,0"));
        const Report group = kv::reports::ImmunityLayerReport(db(), QDate(2024, 9, 1), 2);
        QCOMPARE(group.lines.value(1), QStringLiteral("Группа: Звездочки"));
        QCOMPARE(pick(group.totals), QStringLiteral("Всего|1|0,0|0,0|100,0"));

        // Olya (2) was in "Звездочки" from September to the New Year: on 01.12.2023 she counts
        // there, beside Misha and Anya, who have no change of group recorded.
        const char* const moves[] = {
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (2, 0, 2, #09/01/2023#)",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (2, 2, 1, #01/01/2024#)",
        };
        kv::test::ExecuteAll(db(), moves);
        const Report past = kv::reports::ImmunityLayerReport(db(), QDate(2023, 12, 1), 2);
        const Report later = kv::reports::ImmunityLayerReport(db(), QDate(2024, 1, 15), 2);
        db().Execute(QStringLiteral("DELETE FROM J_GCHILD"));
        QCOMPARE(past.rows.size(), 2);
        QCOMPARE(pick(past.rows.value(0)), QStringLiteral("2 года|1|0,0|0,0|0,0"));
        QCOMPARE(pick(past.totals), QStringLiteral("Всего|3|0,0|0,0|33,3"));
        QCOMPARE(pick(later.totals), QStringLiteral("Всего|2|0,0|0,0|50,0"));
    }

    void vaccinationPlan() {
        const QDate from(2024, 10, 1), to(2024, 12, 31);
        // Child 4 left before the planned day; the plan without a DONE flag counts as not done.
        QCOMPARE(Rows(kv::reports::VaccinationPlanReport(db(), from, to, 0)),
                 (QStringList{"15.10.2024|Капельки|Белова Катя|10.01.2022|Корь",
                              "05.11.2024|Звездочки|Козлов Миша|15.01.2019|Грипп"}));
        QCOMPARE(Rows(kv::reports::VaccinationPlanReport(db(), from, to, 2)),
                 QStringList{"05.11.2024|Звездочки|Козлов Миша|15.01.2019|Грипп"});

        // A plan not done, made before the child's arrival, is due all the same: Смирнова,
        // arrived on 16.10.2026 in "Капельки", planned for 12.10.2026, is printed for October
        // in her group of 16.10; Титов, who arrives in November, is on no roll in October; a
        // plan dated after Орлов left is due for nobody.
        const char* const late[] = {
            "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, date_arrival, status) "
            "VALUES (900, \"Смирнова\", \"Ксения\", #02/01/2022#, 3, #10/16/2026#, 0)",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (900, 0, 3, #10/16/2026#)",
            "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, date_arrival, status) "
            "VALUES (901, \"Титов\", \"Иван\", #02/01/2022#, 3, #11/16/2026#, 0)",
            "INSERT INTO j_priviv (IDCH, IDPR, jpdate1, DONE) VALUES (900, 8, #10/12/2026#, 0)",
            "INSERT INTO j_priviv (IDCH, IDPR, jpdate1, DONE) VALUES (901, 8, #10/12/2026#, 0)",
            // Орлов leaves on 11.10.2026: his plan of that day is due, his plan of the 12th not.
            "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, date_arrival, status, "
            "date_direction) VALUES (902, \"Орлов\", \"Петр\", #02/01/2022#, 3, #09/01/2025#, "
            "-1, #10/11/2026#)",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (902, 0, 3, #09/01/2025#)",
            "INSERT INTO j_priviv (IDCH, IDPR, jpdate1, DONE) VALUES (902, 8, #10/11/2026#, 0)",
            "INSERT INTO j_priviv (IDCH, IDPR, jpdate1, DONE) VALUES (902, 8, #10/12/2026#, 0)",
        };
        kv::test::ExecuteAll(db(), late);
        const QDate october(2026, 10, 1), octoberEnd(2026, 10, 31);
        const Report all = kv::reports::VaccinationPlanReport(db(), october, octoberEnd, 0);
        const Report drops = kv::reports::VaccinationPlanReport(db(), october, octoberEnd, 3);
        const Report other = kv::reports::VaccinationPlanReport(db(), october, octoberEnd, 1);
        for (const char* sql :
             {"DELETE * FROM j_priviv WHERE IDCH >= 900",
              "DELETE * FROM J_GCHILD WHERE IDCH >= 900", "DELETE * FROM child WHERE IDCH >= 900"})
            db().Execute(QString::fromUtf8(sql));
        const QStringList rows{"11.10.2026|Капельки|Орлов Петр|01.02.2022|Корь",
                               "12.10.2026|Капельки|Смирнова Ксения|01.02.2022|Корь"};
        QCOMPARE(Rows(all), rows);
        QCOMPARE(Rows(drops), rows);
        QVERIFY(other.rows.isEmpty());
    }

    void dispensarySelection_data() {
        // 0 tuberculosis list, 1 one year, 2 four years with visits, 3 four years
        QTest::addColumn<int>("print");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("statuses");  // 0 all, 1 current only, 2 removed only
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("marks");  // visit columns of the rows

        QTest::newRow("tuberculosis, began in 2024")
            << 0 << 2024 << 0 << 0 << QStringList{"Иванов Петя"} << QStringList{};
        QTest::newRow("tuberculosis, began in 2022")
            << 0 << 2022 << 0 << 0 << QStringList{"Козлов Миша"} << QStringList{};
        // The year's print prints the list: the records open at the year's end, or with the
        // list's "removed" those closed in the year.
        QTest::newRow("one year: records open at the end of 2024, that year's visits")
            << 1 << 2024 << 0 << 1 << QStringList{"Козлов Миша", "Смирнова Оля"}
            << QStringList{"+|+", "|"};
        QTest::newRow("one year: records removed in 2024")
            << 1 << 2024 << 0 << 2 << QStringList{"Иванов Петя"} << QStringList{"|+"};
        QTest::newRow("one year, one group")
            << 1 << 2024 << 2 << 1 << QStringList{"Козлов Миша"} << QStringList{"+|+"};
        QTest::newRow("one year: 2023, before two records began")
            << 1 << 2023 << 0 << 1 << QStringList{"Козлов Миша"} << QStringList{"|"};
        QTest::newRow("one year: none removed in 2023")
            << 1 << 2023 << 0 << 2 << QStringList{} << QStringList{};
        QTest::newRow("four years, all statuses: records with visits only")
            << 2 << 2024 << 0 << 0 << QStringList{"Иванов Петя", "Козлов Миша"}
            << QStringList{"|||||||+", "||+||||+|+"};
        QTest::newRow("four years, current only")
            << 2 << 2024 << 0 << 1 << QStringList{"Козлов Миша"} << QStringList{"||+||||+|+"};
        QTest::newRow("four years, removed only")
            << 2 << 2024 << 0 << 2 << QStringList{"Иванов Петя"} << QStringList{"|||||||+"};
        QTest::newRow("four years ending 2023: 2024 visits left out")
            << 2 << 2023 << 0 << 0 << QStringList{"Козлов Миша"} << QStringList{"||||+|||"};
        QTest::newRow("four years: every record open in them, visits or not")
            << 3 << 2024 << 0 << 0 << QStringList{"Иванов Петя", "Козлов Миша", "Смирнова Оля"}
            << QStringList{"|||||||+", "||+||||+|+", "|||||||"};
        QTest::newRow("four years ending 2023: records open by then")
            << 3 << 2023 << 0 << 0 << QStringList{"Козлов Миша"} << QStringList{"||||+|||"};
        QTest::newRow("four years, removed only")
            << 3 << 2024 << 0 << 2 << QStringList{"Иванов Петя"} << QStringList{"|||||||+"};
    }
    void dispensarySelection() {
        QFETCH(int, print);
        QFETCH(int, year);
        QFETCH(int, group);
        QFETCH(int, statuses);
        QFETCH(QStringList, names);
        QFETCH(QStringList, marks);
        kv::reports::ReportQueryStats() = {};
        const Report r = print == 0 ? kv::reports::TuberculosisListReport(db(), year, group)
                         : print == 1
                             ? kv::reports::DispensaryOneYearPrint(db(), year, group, statuses == 2)
                             : kv::reports::DispensaryFourYearPrint(
                                   db(), year, group, statuses == 0, statuses == 1, print == 2);
        QStringList gotNames, gotMarks;
        for (const QStringList& row : r.rows) {
            gotNames << row.value(0);
            if (print == 1) gotMarks << row.mid(6, 2).join(u'|');
            if (print >= 2) gotMarks << row.mid(6, 8).join(u'|');
        }
        QCOMPARE(r.title, print == 0 ? QStringLiteral("Список детей, которым поставлен "
                                                      "диагноз тубинфекция")
                          : print == 1 ? QStringLiteral("Журнал диспансеризации")
                                       : QStringLiteral("Журнал диспансеризации за 4 года"));
        QCOMPARE(gotNames, names);
        QCOMPARE(gotMarks, marks);
        // The year's print places a record by the child's own group: no roll is read. The
        // records of a day it cannot read are asked once a register: the dispensary register,
        // and for the dispensary prints the control visits.
        QCOMPARE(kv::reports::ReportQueryStats().count,
                 (group == 0 ? 6 : 7) - (print == 1 ? 3 : 0) + (print == 0 ? 1 : 2));
    }

    // The pediculosis column tells an inspection that found nothing from one that found lice.
    void observationCard() {
        db().Execute(QStringLiteral("UPDATE j_attend SET t = 36.5, zev = \"чистый\", ped = True "
                                    "WHERE IDCH = 1 AND jdate = ?"),
                     {QDate(2024, 2, 1)});
        db().Execute(QStringLiteral("UPDATE j_attend SET ped = True, vshi = True, life = \"2\" "
                                    "WHERE IDCH = 1 AND jdate = ?"),
                     {QDate(2024, 2, 2)});
        const Report r =
            kv::reports::ObservationCardReport(db(), 1, QDate(2024, 2, 1), QDate(2024, 2, 29));
        QCOMPARE(r.lines.value(0), QStringLiteral("Ребенок: Иванов Петя"));
        QCOMPARE(Rows(r), (QStringList{"01.02.2024|36,5||чистый|не выявлен||",
                                       "02.02.2024||||выявлен: живые 2||"}));
        db().Execute(
            QStringLiteral("UPDATE j_attend SET ped = False, vshi = False, life = Null "
                           "WHERE IDCH = 1"));
    }

    // The evaluation periods stand in the order of the school year, which starts in September.
    void diagnosticCard() {
        const char* const sql[] = {
            "CREATE TABLE groupp_param (IDGP COUNTER, gpname STRING(255), IDPROG LONG)",
            "CREATE TABLE param (IDPAR COUNTER, IDGP LONG, IDTG LONG)",
            "CREATE TABLE ozenka (IDO COUNTER, oname STRING(255), IDPAR LONG)",
            "CREATE TABLE balls (IDB COUNTER, shname STRING(50))",
            "INSERT INTO groupp_param (gpname) VALUES (\"Речевое развитие\")",
            "INSERT INTO param (IDGP, IDTG) VALUES (1, 1)",
            "INSERT INTO ozenka (oname, IDPAR) VALUES (\"Словарный запас\", 1)",
            "INSERT INTO REZ_OSV (NAIM, KRAT_NAIM) VALUES (\"Сформирован\", \"С\")",
            "INSERT INTO REZ_OSV (NAIM, KRAT_NAIM) VALUES (\"Не сформирован\", \"Н\")",
            "INSERT INTO PERIOD_OZENKI (idg, mes) VALUES (1, 5)",
            "INSERT INTO PERIOD_OZENKI (idg, mes) VALUES (1, 9)",
            "INSERT INTO J_RAZW_DET (idch) VALUES (1)",
            "INSERT INTO J_RAZW_DET_POINT (JRD, IDO, IDPEROZ, IDREZ) VALUES (1, 1, 1, 1)",
            "INSERT INTO J_RAZW_DET_POINT (JRD, IDO, IDPEROZ, IDREZ) VALUES (1, 1, 2, 2)",
            "UPDATE INF SET mes = 9",
        };
        kv::test::ExecuteAll(db(), sql);
        const Report r = kv::reports::DiagnosticCardReport(db(), 1);
        db().Execute(QStringLiteral("UPDATE INF SET mes = 1"));
        QCOMPARE(kv::test::TableRows(*BuildDocument(r)),
                 (QStringList{"№ п/п|Направление развития|Показатель|Сентябрь|Май",
                              "1|Речевое развитие|Словарный запас|Н|С"}));
    }

    void documentAndPdf() {
        const Report r = kv::reports::MorbidityAnalysisReport(db(), 2, 2024);
        QCOMPARE(r.institution, QStringLiteral("Детский сад № 7"));
        const QString pdf = env_.path(QStringLiteral("analysis.pdf"));
        QVERIFY(kv::reports::ExportPdf(r, pdf));
        const QString text = kv::test::PdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Анализ заболеваемости и посещаемости детей")),
                 qPrintable(text));
    }
};

QTEST_MAIN(TestHealthReports)
#include "test_health_reports.moc"

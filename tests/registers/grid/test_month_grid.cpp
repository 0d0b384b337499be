// The month grids on a small nursery: which children are rows of a month, the marks, colours and
// totals of the attendance and illness grids, the other registers' rows and cells, marking and
// its refusals, the details of a cell, and the default fills.

#include <QtTest>

#include "core/app_state.h"
#include "core/illness_attendance.h"
#include "core/unread_records.h"
#include "database/create.h"
#include "grid_fixture.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "registers/grid/edits.h"
#include "registers/grid/fills.h"
#include "registers/grid/month_grid.h"
#include "registers/grid/print_sheet.h"
#include "reports/grid_forms.h"
#include "reports/health_reports.h"
#include "testsupport.h"

using namespace kv::registers::grid;
using kv::dao::Database;

namespace {

MonthFilter March(RegisterCode code, qint32 group = 0) {
    MonthFilter f = kv::test::March2024(code, group);
    f.monthName = QStringLiteral("Март");
    return f;
}

QStringList Names(const MonthGrid& g, int from, int to) {
    QStringList names;
    for (int r = from; r < to; ++r)
        names << g.text(r, 1);
    return names;
}

int RowOf(const MonthGrid& g, const QString& name) {
    for (int r = 2; r < g.childRowsEnd(); ++r)
        if (g.text(r, 1) == name) return r;
    return -1;
}

int Count(Database& db, const QString& sql) {
    auto rs = db.OpenRecordset(sql);
    return int(rs.Int(0));
}

// The stored marks of a child's days, "day:status/counted" ("-" for none), in date order.
QStringList Marks(Database& db, qint32 child, const QDate& from, const QDate& to) {
    QStringList marks;
    for (auto rs = db.OpenRecordset(QStringLiteral("SELECT jdate, status, statusUch FROM j_attend "
                                                   "WHERE IDCH=? AND jdate>=? AND jdate<=? "
                                                   "ORDER BY jdate, IDJA"),
                                    {child, from, to});
         !rs.Eof(); rs.MoveNext())
        marks << QStringLiteral("%1:%2/%3")
                     .arg(rs.Date(0).day())
                     .arg(rs.IsNull(1) ? QStringLiteral("-") : QString::number(rs.Int(1)))
                     .arg(rs.Bool(2) ? 1 : 0);
    return marks;
}

// Иванов ill with «ОРВИ» from Monday 13 to Friday 17 May 2024 and Петрова with «Ангина» from 15
// to 20 May, over the day off of Sunday 19; each illness's marks written as its save writes them.
void IllInMay(Database& db) {
    db.Execute(QStringLiteral("INSERT INTO vih (vdate) VALUES (#05/19/2024#)"));
    for (const auto& [child, disease, from, to] :
         {std::tuple{1, 1, QDate(2024, 5, 13), QDate(2024, 5, 17)},
          std::tuple{2, 2, QDate(2024, 5, 15), QDate(2024, 5, 20)}}) {
        db.Execute(
            QStringLiteral("INSERT INTO j_ill (IDI, IDCH, date1, date2) VALUES (?, ?, ?, ?)"),
            {disease, child, from, to});
        kv::core::WriteIllnessAttendance(
            db, child, kv::core::PlanIllnessAttendance(db, child, {}, {}, from, to));
    }
}

}  // namespace

class TestMonthGrid : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;
    int file_ = 0;
    Database& db() { return *kv::core::App().AppDb; }

    MonthGrid Build(MonthFilter f) {
        RebuildGroupMonthQueries(db(), f.ageGroupId, f.year, f.month);
        return BuildMonthGrid(db(), f);
    }

  private slots:
    void init() {
        kv::core::App().Reset();
        QVERIFY(kv::database::CreateDatabaseFile(
            env_.path(QStringLiteral("grid%1.mdb").arg(++file_)), false));
        kv::test::CreateGridFixture(db());
    }

    void childrenOfTheMonth_data() {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("group");
        QTest::addColumn<QStringList>("names");
        // Every child with a day of the month in the group: moved to group 2 on 10.03 and back
        // on 10.04, a row of both groups in those months; left on 15.03, a row of March; left on
        // 01.04, a row of April too; admitted 20.03, from March on.
        const QStringList march{"Иванов Петя", "Кузнецов Дима", "Орлов Гена", "Петрова Оля",
                                "Сидоров Ваня"};
        QTest::newRow("group 1, February")
            << 2 << 1 << QStringList{"Иванов Петя", "Кузнецов Дима", "Орлов Гена", "Петрова Оля"};
        QTest::newRow("group 1, March") << 3 << 1 << march;
        QTest::newRow("group 2, March") << 3 << 2 << QStringList{"Петрова Оля"};
        QTest::newRow("all groups, March") << 3 << 0 << march;
        QTest::newRow("group 1, April")
            << 4 << 1
            << QStringList{"Абрамов Саша", "Иванов Петя", "Кузнецов Дима", "Петрова Оля",
                           "Сидоров Ваня"};
        QTest::newRow("group 2, April") << 4 << 2 << QStringList{"Петрова Оля"};
        QTest::newRow("group 1, May")
            << 5 << 1 << QStringList{"Абрамов Саша", "Иванов Петя", "Петрова Оля", "Сидоров Ваня"};
    }
    void childrenOfTheMonth() {
        QFETCH(int, month);
        QFETCH(int, group);
        QFETCH(QStringList, names);
        MonthFilter f = March(kAttendance, group);
        f.month = month;
        const MonthGrid g = Build(f);
        QCOMPARE(g.rows, names.size() + 4);
        QCOMPARE(Names(g, 2, g.rows - 2), names);
        QCOMPARE(g.text(2, 0), QStringLiteral("1"));
    }

    // The days of a row are those the child spent in the shown groups; the others are greyed
    // and show nothing: no marks, no day off, no illness.
    void daysOfTheMonth_data() {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("left on the 15th") << 3 << 1 << "Орлов Гена" << 1 << 15;
        QTest::newRow("moved away on the 10th") << 3 << 1 << "Петрова Оля" << 1 << 9;
        QTest::newRow("moved in on the 10th") << 3 << 2 << "Петрова Оля" << 10 << 31;
        QTest::newRow("moved within the age group") << 3 << 0 << "Петрова Оля" << 1 << 31;
        QTest::newRow("admitted on the 20th") << 3 << 1 << "Сидоров Ваня" << 20 << 31;
        QTest::newRow("left on the 1st") << 4 << 1 << "Кузнецов Дима" << 1 << 1;
        QTest::newRow("moved back on the 10th") << 4 << 2 << "Петрова Оля" << 1 << 9;
    }
    void daysOfTheMonth() {
        QFETCH(int, month);
        QFETCH(int, group);
        QFETCH(QString, name);
        QFETCH(int, first);
        QFETCH(int, last);
        MonthFilter f = March(kAttendance, group);
        f.month = month;
        const MonthGrid g = Build(f);
        const int r = RowOf(g, name);
        QVERIFY(r > 0);
        for (int day = 1; day <= g.days; ++day) {
            const bool stay = day >= first && day <= last;
            const Cell& cell = g.at(r, g.DayColumn(day));
            QVERIFY2((g.DayGroup(r, day) != 0) == stay, qPrintable(QString::number(day)));
            QVERIFY2((cell.background == Background::Outside) == !stay,
                     qPrintable(QString::number(day)));
            if (!stay) QVERIFY(cell.text.isEmpty());
        }
    }

    // Two rows of one child on one day put it in one group that day: the later written.
    void twoRowsOfOneDay() {
        for (const char* sql :
             {"INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (1, 1, 2, #03/15/2024#)",
              "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (1, 2, 1, #03/15/2024#)",
              "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (5, 2, 1, #03/12/2024#)",
              "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (5, 1, 2, #03/12/2024#)"})
            db().Execute(QString::fromUtf8(sql));
        const MonthGrid one = Build(March(kAttendance, 1));
        const MonthGrid two = Build(March(kAttendance, 2));
        QCOMPARE(Names(two, 2, two.rows - 2), (QStringList{"Кузнецов Дима", "Петрова Оля"}));
        const auto days = [](const MonthGrid& g, const QString& name) {
            const int r = RowOf(g, name);
            QString shown;
            for (int day = 1; day <= g.days; ++day)
                shown += g.DayGroup(r, day) != 0 ? u'x' : u'.';
            return shown;
        };
        QCOMPARE(days(one, QStringLiteral("Иванов Петя")), QString(31, u'x'));
        QCOMPARE(days(one, QStringLiteral("Кузнецов Дима")), QString(11, u'x') + QString(20, u'.'));
        QCOMPARE(days(two, QStringLiteral("Кузнецов Дима")), QString(11, u'.') + QString(20, u'x'));
    }

    // A child stored as left without a date stays, as the lists of children at a date count
    // him: his row and marks are there. A history that begins with a move (no first row into
    // the group it came from) shows the child's records in the grid of each day's group.
    void leftWithoutADateAndHistoryFromAMove() {
        for (const char* sql :
             {"UPDATE child SET status = -1, date_direction = Null WHERE IDCH = 1",
              "INSERT INTO child (IDCH, fam, name_sh, IDG, pol, date_arrival, status) VALUES (7, "
              "\"Лосев\", \"Коля\", 2, -1, #02/01/2024#, 0)",
              "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (7, 1, 2, #03/15/2024#)",
              "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (7, #03/05/2024#, "
              "1, -1, 1)",
              "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (7, #03/20/2024#, "
              "1, -1, 2)",
              "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (1, 7, #03/06/2024#, "
              "#03/07/2024#, 1)",
              "UPDATE ill SET siname = \"Анг\" WHERE IDI = 1"})
            db().Execute(QString::fromUtf8(sql));
        const auto shown = [](const MonthGrid& g, const QString& name) {
            const int r = RowOf(g, name);
            if (r < 0) return QStringLiteral("no row");
            QString days;
            for (int day = 1; day <= g.days; ++day) {
                const QString& t = g.text(r, g.DayColumn(day));
                days += g.DayGroup(r, day) == 0    ? QStringLiteral(".")
                        : t.isEmpty() || t == u"В" ? QStringLiteral("x")
                                                   : t;
            }
            return days;
        };
        const MonthGrid one = Build(March(kAttendance, 1));
        QVERIFY(shown(one, QStringLiteral("Иванов Петя")).startsWith(QStringLiteral("xxxББ")));
        QVERIFY(!shown(one, QStringLiteral("Иванов Петя")).contains(u'.'));
        QCOMPARE(shown(one, QStringLiteral("Лосев Коля")),
                 QStringLiteral("xxxx+") + QString(9, u'x') + QString(17, u'.'));
        QCOMPARE(shown(Build(March(kAttendance, 2)), QStringLiteral("Лосев Коля")),
                 QString(14, u'.') + QStringLiteral("xxxxx+") + QString(11, u'x'));
        QCOMPARE(shown(Build(March(kIllness, 1)), QStringLiteral("Лосев Коля")),
                 QStringLiteral("xxxxxАнгАнг") + QString(7, u'x') + QString(17, u'.'));
    }

    // The records of a leaver and a mover are in the grid of the day's group, and their totals
    // count those days only.
    void leaverAndMoverMarks() {
        db().Execute(
            QStringLiteral("INSERT INTO j_attend (IDCH, jdate, status, statusUch) VALUES (4, "
                           "#03/14/2024#, 1, -1)"));
        db().Execute(
            QStringLiteral("INSERT INTO j_attend (IDCH, jdate, status, statusUch) VALUES (2, "
                           "#03/05/2024#, 3, -1)"));
        db().Execute(
            QStringLiteral("INSERT INTO j_attend (IDCH, jdate, status, statusUch) VALUES (2, "
                           "#03/12/2024#, 2, -1)"));
        db().Execute(QStringLiteral(
            "INSERT INTO j_kar (IDG, date1, date2) VALUES (2, #03/11/2024#, #03/13/2024#)"));
        const int d = 31;
        MonthGrid one = Build(March(kAttendance, 1));
        const int orlov = RowOf(one, QStringLiteral("Орлов Гена"));
        const int petrova = RowOf(one, QStringLiteral("Петрова Оля"));
        QCOMPARE(one.text(orlov, one.DayColumn(14)), QStringLiteral("+"));
        QCOMPARE(one.text(orlov, one.DayColumn(10)), QStringLiteral("В"));
        QCOMPARE(one.text(orlov, d + 5), QStringLiteral("2"));  // the days off 3 and 10
        QCOMPARE(one.text(petrova, one.DayColumn(5)), QStringLiteral("П"));
        QCOMPARE(one.text(petrova, one.DayColumn(12)), QString());
        const QStringList petrovaInOne{one.text(petrova, d + 4), one.text(petrova, d + 5)};
        QCOMPARE(petrovaInOne, (QStringList{"0", "2"}));  // П on the 5th, В on the 3rd
        const MonthGrid two = Build(March(kAttendance, 2));
        const QStringList petrovaInTwo{two.text(2, two.DayColumn(12)), two.text(2, d + 4),
                                       two.text(2, d + 5)};
        QCOMPARE(petrovaInTwo, (QStringList{"Б", "1", "2"}));  // Б on the 12th, В on the 10th
        QCOMPARE(two.text(two.rows - 1, two.DayColumn(5)), QStringLiteral("0"));
        QCOMPARE(two.at(2, two.DayColumn(12)).background, Background::Quarantine);
        QCOMPARE(one.at(petrova, one.DayColumn(12)).background, Background::Outside);

        // A day outside the stay is refused with its reason; nothing is written.
        Outcome o = MarkAttendance(db(), one, orlov, one.DayColumn(20), MarkMode::Present, true);
        QCOMPARE(o.kind, Outcome::Refused);
        QCOMPARE(o.message, QStringLiteral("Орлов Гена выбыл из ДОО 15.03.2024 (см. дату выбытия "
                                           "в справочнике \"Дети\")"));
        o = MarkAttendance(db(), one, petrova, one.DayColumn(20), MarkMode::Present, true);
        QCOMPARE(o.message, QStringLiteral("Петрова Оля в этот день была в другой группе"));
        QVERIFY(!DeleteAttendance(db(), one, petrova, one.DayColumn(12)));
        QCOMPARE(Count(db(), QStringLiteral("select count(*) from j_attend where IDCH in (2, 4) "
                                            "and jdate>=#03/01/2024#")),
                 3);
    }

    // A row carries into the month and counts with its absences only what belongs to the
    // child's days in the shown groups: Петрова, moved from group 1 to group 2 on 10.03 and back
    // on 10.04, brings her February absences into group 1 only and her March illness into group
    // 2 only; Орлов, gone on 15.03, and Сидоров, admitted on 20.03, count the days off of their
    // own days (3, 10 and 17 March are days off). Columns 2, 3 and the four totals columns.
    void totalsFollowTheStay_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("totals");
        const auto row = [](const char* name, int code, int month, int group, const char* totals) {
            QTest::addRow("%s, code %d, month %d, group %d", name, code, month, group)
                << code << month << group << QString::fromUtf8(name)
                << QString::fromLatin1(totals).split(u' ');
        };
        row("Петрова Оля", kIllness, 3, 1, "2 3 0 1 2 4");
        row("Петрова Оля", kIllness, 3, 2, "0 0 7 9 7 9");
        row("Петрова Оля", kIllness, 4, 2, "5 7 9 9 14 16");
        row("Петрова Оля", kIllness, 4, 1, "0 1 1 1 1 2");
        row("Орлов Гена", kIllness, 3, 1, "0 1 0 2 0 3");
        row("Сидоров Ваня", kIllness, 3, 1, "0 0 0 0 0 0");
        row("Петрова Оля", kAttendance, 3, 1, "1 2 0 1 1 3");
        row("Петрова Оля", kAttendance, 3, 2, "0 0 0 2 0 2");
        row("Петрова Оля", kAttendance, 3, 0, "1 2 0 3 1 5");
    }
    void totalsFollowTheStay() {
        QFETCH(int, code);
        QFETCH(int, month);
        QFETCH(int, group);
        QFETCH(QString, name);
        QFETCH(QStringList, totals);
        const char* const records[] = {
            "INSERT INTO vih (vdate) VALUES (#03/17/2024#)",
            "INSERT INTO j_attend (IDCH, jdate, status, statusUch) VALUES (2, #02/12/2024#, 2, -1)",
            "INSERT INTO j_attend (IDCH, jdate, status, statusUch) VALUES (2, #02/13/2024#, 3, -1)",
            ("INSERT INTO j_ill (IDI, IDCH, date1, date2) VALUES (1, 2, #02/12/2024#, "
             "#02/13/2024#)"),
        };
        kv::test::ExecuteAll(db(), records);
        MonthFilter f = March(RegisterCode(code), group);
        f.month = month;
        const MonthGrid g = Build(f);
        const int r = RowOf(g, name);
        QVERIFY(r > 0);
        const int d = g.days;
        QStringList seen;
        for (int c : {2, 3, d + 4, d + 5, d + 6, d + 7})
            seen << g.text(r, c);
        QCOMPARE(seen, totals);
    }

    // Namesakes are told apart by their birth dates, children and staff alike; staff
    // namesakes without one by their posts and hiring days.
    void namesakes() {
        const char* const records[] = {
            "INSERT INTO work (IDW, wname) VALUES (900, \"Повар\")",
            ("INSERT INTO personal (pname, pdate, status, IDW) VALUES (\"Зуева\", #02/01/2021#, "
             "0, 900)"),
            "INSERT INTO personal (pname, pdate, status) VALUES (\"Зуева\", #09/01/2022#, 0)",
            "UPDATE child SET date_ofbirth = #01/02/2020# WHERE IDCH = 1",
            ("INSERT INTO child (fam, name_sh, IDG, pol, date_arrival, status, date_ofbirth) "
             "VALUES (\"Иванов\", \"Петя\", 1, -1, #09/01/2023#, 0, #05/06/2021#)"),
            "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (7, 0, 1, #09/01/2023#)",
            "UPDATE personal SET born = #07/08/1980# WHERE pname = \"Белова\"",
            ("INSERT INTO personal (pname, pdate, status, born) VALUES (\"белова\", "
             "#01/10/2020#, 0, #09/10/1990#)"),
        };
        kv::test::ExecuteAll(db(), records);
        const MonthGrid children = Build(March(kAttendance, 1));
        QCOMPARE(Names(children, 2, 4),
                 (QStringList{"Иванов Петя (02.01.2020)", "Иванов Петя (06.05.2021)"}));
        QCOMPARE(children.text(4, 1), QStringLiteral("Кузнецов Дима"));
        const MonthGrid staff = BuildMonthGrid(db(), March(kStaffHygiene));
        QCOMPARE(Names(staff, 2, 4), (QStringList{"Белова (08.07.1980)", "белова (10.09.1990)"}));
        const QStringList all = Names(staff, 1, staff.rows);
        QVERIFY2(all.contains(QStringLiteral("Зуева (Повар, с 01.02.2021)")),
                 qPrintable(all.join(u'|')));
        QVERIFY2(all.contains(QStringLiteral("Зуева (с 01.09.2022)")), qPrintable(all.join(u'|')));
    }

    void groupsOfTheMonth() {
        const auto groups = RebuildGroupMonthQueries(db(), 1, 2024, 3);
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups[0].name, QStringLiteral("Звездочка"));
        // A group moved to another age group in the month is no group of it that month.
        db().Execute(QStringLiteral(
            "INSERT INTO j_tgroup (IDTG1, IDTG2, IDG, jtgdate) VALUES (1, 5, 2, #03/15/2024#)"));
        QCOMPARE(RebuildGroupMonthQueries(db(), 1, 2024, 3).size(), 1);
        QCOMPARE(RebuildGroupMonthQueries(db(), 1, 2024, 2).size(), 2);
    }

    // An age-group change stored on a day that names no day bounds nothing: Звездочка's move to
    // another age group on "2024-02-30" does not take her out of «Младшая» from March on, and
    // Радуга, in «Младшая» from "2024-04-31" on, is a group of it in March already. Neither
    // falls between two months by the text of its day.
    void unreadAgeGroupDayBoundsNothing() {
        db().Execute(QStringLiteral("INSERT INTO type_group (tgname, yj) VALUES (\"Средняя\", 4)"));
        db().Execute(
            QStringLiteral("INSERT INTO groupp (num, gname, IDTG) VALUES (3, \"Радуга\", 1)"));
        const qint32 other = Count(db(), QStringLiteral("SELECT max(IDTG) FROM type_group"));
        const qint32 rainbow = Count(db(), QStringLiteral("SELECT max(IDG) FROM groupp"));
        db().Execute(
            QStringLiteral("INSERT INTO j_tgroup (IDTG1, IDTG2, IDG, jtgdate) VALUES (1, ?, "
                           "2, '2024-02-30')"),
            {other});
        db().Execute(
            QStringLiteral("INSERT INTO j_tgroup (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, "
                           "?, '2024-04-31')"),
            {rainbow});
        const auto names = [&](qint32 ageGroup, int month) {
            QStringList listed;
            for (const GroupEntry& g : RebuildGroupMonthQueries(db(), ageGroup, 2024, month))
                listed << g.name;
            return listed;
        };
        for (const int month : {2, 3, 5}) {
            QCOMPARE(names(1, month), (QStringList{"Звездочка", "Радуга", "Солнышко"}));
            QCOMPARE(names(other, month), QStringList());
        }
    }

    void attendanceGrid() {
        const MonthGrid g = Build(March(kAttendance));
        const int d = 31, totals = g.rows - 2;
        QCOMPARE(g.cols, d + 8);
        QCOMPARE(g.text(0, d + 4), QStringLiteral("Пропусков по болезни за месяц"));
        QCOMPARE(g.text(totals, 1), QStringLiteral("Итого пропусков по болезни"));
        // Иванов: February 3 ill and 2 other absences; March Б Б НП, "+" on the 7th and on the
        // day off of the 10th, "В" on the 3rd.
        QCOMPARE(g.text(2, 2), QStringLiteral("3"));
        QCOMPARE(g.text(2, 3), QStringLiteral("5"));
        QCOMPARE(g.text(2, g.DayColumn(4)), QStringLiteral("Б"));
        QCOMPARE(g.at(2, g.DayColumn(4)).style, MarkStyle::IllAbsence);
        QCOMPARE(g.text(2, g.DayColumn(6)), QStringLiteral("НП"));
        QCOMPARE(g.text(2, g.DayColumn(7)), QStringLiteral("+"));
        QCOMPARE(g.text(2, g.DayColumn(10)), QStringLiteral("+"));
        QCOMPARE(g.text(2, g.DayColumn(3)), QStringLiteral("В"));
        QCOMPARE(g.at(2, g.DayColumn(10)).background, Background::DayOff);
        const QStringList ivanov{g.text(2, d + 4), g.text(2, d + 5), g.text(2, d + 6),
                                 g.text(2, d + 7)};
        QCOMPARE(ivanov, (QStringList{"2", "4", "5", "9"}));
        // Day 4: Б of Иванов and П of Кузнецов.
        QCOMPARE(g.text(totals, g.DayColumn(4)), QStringLiteral("1"));
        QCOMPARE(g.text(totals + 1, g.DayColumn(4)), QStringLiteral("2"));
        // Each totals column has its sum in one totals row, the other cell empty.
        QCOMPARE(g.text(totals, 2), QStringLiteral("3"));
        QCOMPARE(g.text(totals + 1, 3), QStringLiteral("5"));
        QCOMPARE(g.text(totals, 3), QString());
        QCOMPARE(g.text(totals + 1, d + 4), QString());
        QCOMPARE(g.text(totals, d + 5), QString());
        QCOMPARE(g.text(totals + 1, d + 6), QString());
        QCOMPARE(g.text(totals, d + 7), QString());
        QCOMPARE(g.text(totals, d + 4), QStringLiteral("2"));
        // Quarantine of group 2 from the 1st to the 5th: Петрова, in group 2 from the 10th,
        // is not coloured, nor is Иванов.
        const int petrova = RowOf(g, QStringLiteral("Петрова Оля"));
        QCOMPARE(g.at(petrova, g.DayColumn(1)).background, Background::None);
        QCOMPARE(g.at(petrova, g.DayColumn(3)).background, Background::DayOff);
        QCOMPARE(g.at(2, g.DayColumn(1)).background, Background::None);
    }

    void illnessGrid_data() {
        QTest::addColumn<bool>("fiveDays");
        QTest::addColumn<QString>("kuznetsovStart");
        QTest::newRow("five-day week") << true << "2";
        QTest::newRow("six-day week") << false << "3";
    }
    void illnessGrid() {
        QFETCH(bool, fiveDays);
        QFETCH(QString, kuznetsovStart);
        db().Execute(QStringLiteral("UPDATE INF SET [5week] = ?"), {fiveDays});
        const MonthGrid g = Build(March(kIllness));
        const int d = 31, totals = g.rows - 1;
        QCOMPARE(g.rows, 5 + 3);
        QCOMPARE(g.text(0, d + 4), QStringLiteral("Пропусков за месяц без учета выходных"));
        // Иванов: 1 to 3 March; the overlapping February illnesses count 27, 28, 29 once.
        QCOMPARE(g.text(2, g.DayColumn(1)), QStringLiteral("ОРВИ"));
        QCOMPARE(g.text(2, g.DayColumn(3)), QStringLiteral("ОРВИ"));
        QCOMPARE(g.at(2, g.DayColumn(3)).background, Background::DayOff);
        QVERIFY(g.at(2, g.DayColumn(2)).recordId > 0);
        QCOMPARE(g.text(2, g.DayColumn(4)), QString());
        const QStringList ivanov{g.text(2, 2),     g.text(2, 3),     g.text(2, d + 4),
                                 g.text(2, d + 5), g.text(2, d + 6), g.text(2, d + 7)};
        QCOMPARE(ivanov, (QStringList{"3", "4", "2", "4", "5", "8"}));
        QCOMPARE(g.text(3, 2), kuznetsovStart);
        // Петрова from the 25th to the month's end; Сидоров, admitted in March, starts at 0 and
        // his illness without a last day is not shown.
        const int petrova = RowOf(g, QStringLiteral("Петрова Оля"));
        const int sidorov = RowOf(g, QStringLiteral("Сидоров Ваня"));
        QCOMPARE(g.text(petrova, g.DayColumn(31)), QStringLiteral("Анг"));
        QCOMPARE(g.text(petrova, g.DayColumn(24)), QString());
        QCOMPARE(g.text(sidorov, 2), QStringLiteral("0"));
        QCOMPARE(g.text(sidorov, 3), QStringLiteral("0"));
        QCOMPARE(g.text(sidorov, g.DayColumn(21)), QString());
        // A day off is no absence in its day's total, as in the attendance grid, though the
        // illness holds it.
        QCOMPARE(g.text(totals, g.DayColumn(3)), QStringLiteral("0"));
        QCOMPARE(g.text(totals, g.DayColumn(2)), QStringLiteral("1"));
        QCOMPARE(g.text(totals, d + 4), QString::number(2 + 7));
    }

    void otherRegisters() {
        MonthFilter f = March(kFridge);
        f.roomId = 1;
        MonthGrid g = BuildMonthGrid(db(), f);
        QCOMPARE(Names(g, 1, g.rows), (QStringList{"Морозильник", "Холодильник 1"}));
        QCOMPARE(g.text(2, g.DayColumn(4)), QStringLiteral("5"));  // the later reading wins
        QCOMPARE(g.text(1, g.DayColumn(4)), QString());            // read in another room
        QCOMPARE(g.text(1, g.DayColumn(3)), QStringLiteral("В"));

        g = BuildMonthGrid(db(), March(kStoreroom));
        QCOMPARE(Names(g, 1, g.rows), (QStringList{"Кухня", "Склад"}));
        QCOMPARE(g.text(2, g.DayColumn(5)), QStringLiteral("18°С/60%"));
        QCOMPARE(g.text(1, g.DayColumn(6)), QStringLiteral("18°С/%"));

        // Numbered rooms and fridges in the order of their numbers, not of their digits.
        for (const char* name : {"Групповая 10", "Групповая 2", "групповая 1"})
            db().Execute(QStringLiteral("INSERT INTO room (rname) VALUES (?)"),
                         {QString::fromUtf8(name)});
        g = BuildMonthGrid(db(), March(kStoreroom));
        QCOMPARE(Names(g, 1, g.rows),
                 (QStringList{"групповая 1", "Групповая 2", "Групповая 10", "Кухня", "Склад"}));

        // Everyone employed on a day of the month: Антонова, dismissed on its last day, and
        // Дмитриева, dismissed on the 10th, keep their rows and marks; the days before hiring
        // and after dismissal are greyed, and a mark stored there still shows.
        db().Execute(
            QStringLiteral("INSERT INTO personal (IDP, pname, pdate, status, pdate2) "
                           "VALUES (9, \"Дмитриева\", #01/10/2020#, -1, #03/10/2024#)"));
        for (const char* day : {"#03/05/2024#", "#03/12/2024#"})
            db().Execute(QStringLiteral("INSERT INTO J_ZDOR_SOTRUD (IDP, jdate, IDZNACH) VALUES "
                                        "(9, %1, 1)")
                             .arg(QLatin1String(day)));
        g = BuildMonthGrid(db(), March(kStaffHygiene));
        QCOMPARE(Names(g, 1, g.rows), (QStringList{"Антонова", "Белова", "Волкова", "Дмитриева"}));
        QCOMPARE(g.text(2, g.DayColumn(4)), QStringLiteral("зд."));
        const auto greyed = [&](int row) {
            QString days;
            for (int day = 1; day <= g.days; ++day)
                if (g.at(row, g.DayColumn(day)).background == Background::Outside)
                    days += QString::number(day) + u' ';
            return days.trimmed();
        };
        QCOMPARE(greyed(1), QString());
        QCOMPARE(greyed(3), QStringLiteral("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19"));
        QCOMPARE(greyed(4), QStringLiteral("11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 "
                                           "28 29 30 31"));
        QCOMPARE(g.text(4, g.DayColumn(5)), QStringLiteral("зд."));
        QCOMPARE(g.text(4, g.DayColumn(12)), QStringLiteral("зд."));
        QCOMPARE(g.text(1, g.DayColumn(3)), QStringLiteral("В"));
        QCOMPARE(g.text(3, g.DayColumn(3)), QString());  // a day off before hiring: no "В"
        db().Execute(QStringLiteral("DELETE FROM personal WHERE IDP=9"));
        db().Execute(QStringLiteral("DELETE FROM J_ZDOR_SOTRUD WHERE IDP=9"));

        g = BuildMonthGrid(db(), March(kDaysOff));
        QCOMPARE(g.rows, 2);
        QCOMPARE(g.text(1, 1), QStringLiteral("Март"));
        QCOMPARE(g.at(1, g.DayColumn(10)).background, Background::Holiday);
        QCOMPARE(g.at(1, g.DayColumn(11)).background, Background::None);
        QCOMPARE(int(ToggleDayOff(db(), g, 1, g.DayColumn(11)).kind), int(Outcome::Done));
        QCOMPARE(g.at(1, g.DayColumn(11)).background, Background::Holiday);
        QCOMPARE(int(ToggleDayOff(db(), g, 1, g.DayColumn(11)).kind), int(Outcome::Done));
        QCOMPARE(Count(db(), QStringLiteral("select count(*) from vih")), 3);
    }

    void yearsFrom2030() {
        db().Execute(
            QStringLiteral("INSERT INTO j_attend (IDCH, jdate, status) VALUES (1, "
                           "#03/04/2031#, 2)"));
        MonthFilter f = March(kAttendance, 1);
        f.year = 2031;
        const MonthGrid g = Build(f);
        const int row = int(std::find(g.rowKeys.begin(), g.rowKeys.end(), 1) - g.rowKeys.begin());
        QCOMPARE(g.text(row, 1), QStringLiteral("Иванов Петя"));
        QCOMPARE(g.text(row, g.DayColumn(4)), QStringLiteral("НБ"));
    }

    // A grid built again after «Дети» changed finds each row's person where the new order put
    // him: a renamed child moved to the end, a new one come first, a child gone; the headings
    // and totals stay where they are. So do staff members in their register.
    void sameRowAfterTheListChanged() {
        const MonthGrid before = Build(March(kAttendance, 1));
        QCOMPARE(Names(before, 2, before.childRowsEnd()),
                 (QStringList{"Иванов Петя", "Кузнецов Дима", "Орлов Гена", "Петрова Оля",
                              "Сидоров Ваня"}));
        const char* const changes[] = {
            "UPDATE child SET fam = \"Яковлев\" WHERE IDCH = 1",
            ("INSERT INTO child (IDCH, fam, name_sh, IDG, pol, date_arrival, status) VALUES (9, "
             "\"Аксенова\", \"Алла\", 1, 0, #09/01/2023#, 0)"),
            "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (9, 0, 1, #09/01/2023#)",
            "DELETE FROM child WHERE IDCH = 5",
        };
        kv::test::ExecuteAll(db(), changes);
        const MonthGrid after = Build(March(kAttendance, 1));
        QCOMPARE(Names(after, 2, after.childRowsEnd()),
                 (QStringList{"Аксенова Алла", "Орлов Гена", "Петрова Оля", "Сидоров Ваня",
                              "Яковлев Петя"}));
        const auto nameIn = [&](const QString& name) {
            const int r = SameRowIn(before, RowOf(before, name), after);
            return r < 0 ? QString() : after.text(r, 1);
        };
        QCOMPARE(nameIn(QStringLiteral("Иванов Петя")), QStringLiteral("Яковлев Петя"));
        QCOMPARE(nameIn(QStringLiteral("Орлов Гена")), QStringLiteral("Орлов Гена"));
        QCOMPARE(nameIn(QStringLiteral("Сидоров Ваня")), QStringLiteral("Сидоров Ваня"));
        QCOMPARE(SameRowIn(before, RowOf(before, QStringLiteral("Кузнецов Дима")), after), -1);
        QCOMPARE(SameRowIn(before, 0, after), 0);
        QCOMPARE(SameRowIn(before, before.rows - 2, after), after.rows - 2);
        QCOMPARE(SameRowIn(before, before.rows - 1, after), after.rows - 1);
        QCOMPARE(SameRowIn(before, -1, after), -1);
        QCOMPARE(SameRowIn(before, before.rows, after), -1);
        // Staff: a new member before the others.
        const MonthGrid staff = Build(March(kStaffHygiene));
        db().Execute(
            QStringLiteral("INSERT INTO personal (pname, pdate, status) VALUES "
                           "(\"Абрамова\", #01/10/2020#, 0)"));
        const MonthGrid staffAfter = Build(March(kStaffHygiene));
        QCOMPARE(staffAfter.text(1, 1), QStringLiteral("Абрамова"));
        for (int r = 1; r < staff.rows; ++r)
            QCOMPARE(staffAfter.text(SameRowIn(staff, r, staffAfter), 1), staff.text(r, 1));

        // Built again while she works: those still there keep their places, the renamed one
        // too, the one gone leaves an empty row that nothing acts on, the new ones come last,
        // the numbers are of the places; each row keeps its marks, days in the group and
        // totals. Built once more, the empty row stays where it was.
        MonthGrid kept = after;
        KeepRowOrder(before, kept);
        QCOMPARE(Names(kept, 2, kept.childRowsEnd()),
                 (QStringList{"Яковлев Петя", "", "Орлов Гена", "Петрова Оля", "Сидоров Ваня",
                              "Аксенова Алла"}));
        QCOMPARE(kept.text(2, 0), QStringLiteral("1"));
        QCOMPARE(kept.text(7, 0), QStringLiteral("6"));
        QCOMPARE(kept.rowKeys[3], 0);
        for (int c = 2; c < kept.cols; ++c) {
            QVERIFY(kept.text(3, c).isEmpty());
            QVERIFY(!kept.IsChildDayCell(3, c));
        }
        QCOMPARE(SameRowIn(before, RowOf(before, QStringLiteral("Кузнецов Дима")), kept), -1);
        MonthGrid again = after;
        KeepRowOrder(kept, again);
        QCOMPARE(Names(again, 2, again.childRowsEnd()), Names(kept, 2, kept.childRowsEnd()));
        QCOMPARE(SameRowIn(kept, 3, again), 3);
        QCOMPARE(SameRowIn(kept, 4, again), 4);
        // Its print has no line for the empty row, and numbers the lines on.
        const kv::reports::GridSheet sheet = PrintSheet(kept);
        QCOMPARE(sheet.rows, after.rows);
        QCOMPARE(sheet.childRowsEnd, after.childRowsEnd());
        QStringList printed;
        for (int r = 2; r < sheet.childRowsEnd; ++r)
            printed << sheet.texts[r * sheet.cols] + u' ' + sheet.texts[r * sheet.cols + 1];
        QCOMPARE(printed, (QStringList{"1 Яковлев Петя", "2 Орлов Гена", "3 Петрова Оля",
                                       "4 Сидоров Ваня", "5 Аксенова Алла"}));
        QCOMPARE(sheet.texts.mid(sheet.childRowsEnd * sheet.cols),
                 PrintSheet(after).texts.mid(after.childRowsEnd() * after.cols));
        for (int r = 2; r < kept.childRowsEnd(); ++r) {
            if (r == 3) continue;
            const int was = RowOf(after, kept.text(r, 1));
            QCOMPARE(kept.rowKeys[size_t(r)], after.rowKeys[size_t(was)]);
            for (int c = 1; c < kept.cols; ++c)
                QCOMPARE(kept.at(r, c), after.at(was, c));
            for (int day = 1; day <= kept.days; ++day)
                QCOMPARE(kept.DayGroup(r, day), after.DayGroup(was, day));
        }
        QCOMPARE(kept.rows, after.rows + 1);
        for (int r = kept.childRowsEnd(); r < kept.rows; ++r)
            for (int c = 0; c < kept.cols; ++c)
                QCOMPARE(kept.at(r, c), after.at(r - 1, c));
        MonthGrid staffKept = staffAfter;
        KeepRowOrder(staff, staffKept);
        QCOMPARE(Names(staffKept, 1, staffKept.rows),
                 Names(staff, 1, staff.rows) + QStringList{"Абрамова"});
        // Another choice is built in its own order.
        MonthGrid other = Build(March(kAttendance, 2));
        const QStringList otherNames = Names(other, 2, other.childRowsEnd());
        KeepRowOrder(before, other);
        QCOMPARE(Names(other, 2, other.childRowsEnd()), otherNames);
    }

    // On a day an illness marks, the grid writes no other mark and takes none away without her
    // yes to the question that names the illness and the day; an illness mark of her own goes
    // without one, and so does any mark on a day no illness marks.
    void illnessDayTakesNoOtherMark_data() {
        QTest::addColumn<QString>("act");  // a mode, or "delete"
        QTest::addColumn<int>("day");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("question");   // "" when none is asked
        QTest::addColumn<QStringList>("marks");  // Иванов's 13 to 17 May afterwards
        const QStringList illness{"13:2/0", "14:2/1", "15:2/1", "16:2/1", "17:2/1"};
        const QString named = QStringLiteral(
            " входит в период болезни: Иванов Петя: «ОРВИ», с 13.05.2024 по 17.05.2024. Период "
            "болезни не изменится: он меняется в журнале учета заболеваемости детей.");
        QTest::newRow("present over «Б», no")
            << "present" << 15 << false
            << "Поставить «+» вместо «Б» за 15.05.2024?\r\n\r\n15.05.2024" + named << illness;
        QStringList present = illness;
        present[2] = QStringLiteral("15:1/1");
        QTest::newRow("present over «Б», yes")
            << "present" << 15 << true
            << "Поставить «+» вместо «Б» за 15.05.2024?\r\n\r\n15.05.2024" + named << present;
        QTest::newRow("present over «НБ», no")
            << "present" << 13 << false
            << "Поставить «+» вместо «НБ» за 13.05.2024?\r\n\r\n13.05.2024" + named << illness;
        QTest::newRow("other over «Б», no")
            << "other" << 16 << false
            << "Поставить «П» вместо «Б» за 16.05.2024?\r\n\r\n16.05.2024" + named << illness;
        QTest::newRow("delete «Б», no")
            << "delete" << 14 << false
            << "Снять отметку «Б» за 14.05.2024?\r\n\r\n14.05.2024" + named << illness;
        QStringList deleted = illness;
        deleted.removeAt(1);
        QTest::newRow("delete «Б», yes")
            << "delete" << 14 << true
            << "Снять отметку «Б» за 14.05.2024?\r\n\r\n14.05.2024" + named << deleted;
        QStringList notCounted = illness;
        notCounted[3] = QStringLiteral("16:2/0");
        QTest::newRow("ill, not counted, over «Б»") << "ill" << 16 << false << "" << notCounted;
        QTest::newRow("present after the illness")
            << "present" << 20 << false << "" << illness + QStringList{"20:1/1"};
    }
    void illnessDayTakesNoOtherMark() {
        QFETCH(QString, act);
        QFETCH(int, day);
        QFETCH(bool, yes);
        QFETCH(QString, question);
        QFETCH(QStringList, marks);
        IllInMay(db());
        MonthFilter f = March(kAttendance);
        f.month = 5;
        MonthGrid g = Build(f);
        const int ivanov = RowOf(g, QStringLiteral("Иванов Петя"));
        const int column = g.DayColumn(day);
        QStringList asked;
        const kv::core::AskWord ask = [&](const QString& q) {
            asked << q;
            return yes;
        };
        if (act == u"delete") {
            QCOMPARE(DeleteAttendance(db(), g, ivanov, column, ask), yes || question.isEmpty());
        } else {
            const MarkMode mode = act == u"present" ? MarkMode::Present
                                  : act == u"ill"   ? MarkMode::Ill
                                                    : MarkMode::Other;
            const Outcome o = MarkAttendance(db(), g, ivanov, column, mode, act != u"ill", ask);
            const bool written = yes || question.isEmpty();
            QCOMPARE(int(o.kind), int(written ? Outcome::Done : Outcome::Nothing));
            // The cell shows what is stored: on her no, the illness's mark still.
            QCOMPARE(g.text(ivanov, column), Build(f).text(ivanov, column));
        }
        QCOMPARE(asked, question.isEmpty() ? QStringList{} : QStringList{question});
        QCOMPARE(Marks(db(), 1, QDate(2024, 5, 13), QDate(2024, 5, 20)), marks);
        // Nobody to ask is a no.
        if (!question.isEmpty() && !yes) {
            if (act == u"delete")
                QVERIFY(!DeleteAttendance(db(), g, ivanov, column));
            else
                QCOMPARE(int(MarkAttendance(db(), g, ivanov, column, MarkMode::Present, true).kind),
                         int(Outcome::Nothing));
            QCOMPARE(Marks(db(), 1, QDate(2024, 5, 13), QDate(2024, 5, 20)), marks);
        }
    }

    // The day fill passes by a day an illness marks, whatever it holds: Сидоров's illness saved
    // with «Нет» to the attendance question left his days without a mark, Иванов's «Б» was
    // taken away on her word; neither gets «+». Абрамов, not ill, does.
    void dayFillLeavesIllnessDays() {
        IllInMay(db());
        db().Execute(
            QStringLiteral("INSERT INTO j_ill (IDI, IDCH, date1, date2) VALUES (1, 3, "
                           "#05/14/2024#, #05/16/2024#)"));
        MonthFilter f = March(kAttendance);
        f.month = 5;
        MonthGrid g = Build(f);
        QVERIFY(DeleteAttendance(db(), g, RowOf(g, QStringLiteral("Иванов Петя")), g.DayColumn(15),
                                 [](const QString&) { return true; }));
        QVERIFY(FillDayAttendanceDefault(db(), Build(f), QDate(2024, 5, 15)).ok);
        QCOMPARE(Count(db(), QStringLiteral("select count(*) from j_attend where "
                                            "jdate=#05/15/2024# and IDCH in (1, 3)")),
                 0);
        QCOMPARE(Marks(db(), 2, QDate(2024, 5, 15), QDate(2024, 5, 15)), QStringList{"15:2/0"});
        QCOMPARE(Marks(db(), 6, QDate(2024, 5, 15), QDate(2024, 5, 15)), QStringList{"15:1/0"});
    }

    // The illness grid's «Итого пропусков», the attendance grid's «по болезни» and the analysis
    // count the ill days of May alike, day by day and for the month, after every kind of write
    // the grids and the illness make as she makes them: the illness's own marks, her no to a
    // mark over them, the day fill, an illness mark of her own, a counted one turned, an
    // illness shortened and one deleted.
    void threeViewsCountADayAlike() {
        IllInMay(db());
        MonthFilter f = March(kAttendance);
        f.month = 5;
        const auto check = [&](const char* after) {
            MonthFilter fi = f;
            fi.code = kIllness;
            const MonthGrid ill = Build(fi);
            const MonthGrid att = Build(f);
            QStringList byIllness, byAttendance;
            for (int day = 1; day <= 31; ++day) {
                byIllness << ill.text(ill.rows - 1, ill.DayColumn(day));
                byAttendance << att.text(att.rows - 2, att.DayColumn(day));
            }
            int analysis = 0;
            for (const QStringList& row : kv::reports::MorbidityAnalysisReport(db(), 2, 2024).rows)
                if (row.value(1) == QStringLiteral("Май")) analysis += row.value(5).toInt();
            const QString month = ill.text(ill.rows - 1, 31 + 4);
            QVERIFY2(byIllness == byAttendance,
                     qPrintable(QStringLiteral("%1: %2 | %3")
                                    .arg(QString::fromUtf8(after), byIllness.join(u' '),
                                         byAttendance.join(u' '))));
            QVERIFY2(
                month == att.text(att.rows - 2, 31 + 4) && month.toInt() == analysis,
                qPrintable(QStringLiteral("%1: %2, %3, %4")
                               .arg(QString::fromUtf8(after), month, att.text(att.rows - 2, 31 + 4))
                               .arg(analysis)));
        };
        check("the illnesses' marks");
        QCOMPARE(Build(f).text(Build(f).rows - 2, 31 + 4), QStringLiteral("10"));
        MonthGrid g = Build(f);
        const int ivanov = RowOf(g, QStringLiteral("Иванов Петя"));
        const int petrova = RowOf(g, QStringLiteral("Петрова Оля"));
        const kv::core::AskWord no = [](const QString&) { return false; };
        for (int day : {13, 15, 17}) {
            MarkAttendance(db(), g, ivanov, g.DayColumn(day), MarkMode::Present, true, no);
            MarkAttendance(db(), g, petrova, g.DayColumn(day + 2), MarkMode::Other, false);
        }
        check("«+» and «НП» answered no");
        DeleteAttendance(db(), g, ivanov, g.DayColumn(14), no);
        DeleteAttendance(db(), g, petrova, g.DayColumn(16));
        check("Delete answered no");
        for (int day : {13, 14, 15, 16, 17, 18, 20})  // the window fills no day off
            QVERIFY(FillDayAttendanceDefault(db(), Build(f), QDate(2024, 5, day)).ok);
        check("the day fill");
        QCOMPARE(Marks(db(), 1, QDate(2024, 5, 13), QDate(2024, 5, 17)),
                 (QStringList{"13:2/0", "14:2/1", "15:2/1", "16:2/1", "17:2/1"}));
        g = Build(f);
        MarkAttendance(db(), g, ivanov, g.DayColumn(15), MarkMode::Ill, false, no);
        ToggleCounted(db(), g, petrova, g.DayColumn(17));
        check("an illness mark of hers, a counted one turned");
        // Иванов's illness ends on the 14th after all, as its save writes it.
        kv::core::WriteIllnessAttendance(
            db(), 1,
            kv::core::PlanIllnessAttendance(db(), 1, QDate(2024, 5, 13), QDate(2024, 5, 17),
                                            QDate(2024, 5, 13), QDate(2024, 5, 14)));
        db().Execute(
            QStringLiteral("UPDATE j_ill SET date2 = #05/14/2024# WHERE IDCH = 1 AND "
                           "date1 = #05/13/2024#"));
        check("an illness shortened");
        const qint32 angina = qint32(Count(
            db(),
            QStringLiteral("select IDJI from j_ill where IDCH = 2 and date1 = #05/15/2024#")));
        DeleteIllness(db(), angina, true);
        check("an illness deleted");
    }

    void marking() {
        MonthGrid g = Build(March(kAttendance));
        // A day of Петрова without a row: added with her group on that day (2), painted.
        const int petrova = RowOf(g, QStringLiteral("Петрова Оля"));
        auto o = MarkAttendance(db(), g, petrova, g.DayColumn(11), MarkMode::Present, true);
        QCOMPARE(o.kind, Outcome::Done);
        QCOMPARE(g.text(petrova, g.DayColumn(11)), QStringLiteral("+"));
        auto rs =
            db().OpenRecordset(QStringLiteral("select IDG, t, status from j_attend where IDCH=2"));
        QCOMPARE(rs.Int(0), 2);
        QCOMPARE(rs.Int(2), 1);
        // Ill, not counted, on a day of Иванов: "НБ" and his totals follow.
        o = MarkAttendance(db(), g, 2, g.DayColumn(12), MarkMode::Ill, false);
        QCOMPARE(g.text(2, g.DayColumn(12)), QStringLiteral("НБ"));
        QCOMPARE(g.text(2, 31 + 4), QStringLiteral("3"));
        QCOMPARE(g.text(g.rows - 2, g.DayColumn(12)), QStringLiteral("1"));
        // Marking again edits the same row.
        MarkAttendance(db(), g, 2, g.DayColumn(12), MarkMode::Other, true);
        QCOMPARE(Count(db(), QStringLiteral("select count(*) from j_attend where IDCH=1 and "
                                            "jdate=#03/12/2024# and status=3")),
                 1);
        // A day off and a totals row do nothing; a mark stored on a day off and a day before
        // admission are refused, saying why.
        QCOMPARE(MarkAttendance(db(), g, 2, g.DayColumn(3), MarkMode::Present, true).kind,
                 Outcome::Nothing);
        o = MarkAttendance(db(), g, 2, g.DayColumn(10), MarkMode::Other, true);
        QCOMPARE(o.kind, Outcome::Refused);
        QCOMPARE(o.message, QStringLiteral("Отметка «+» стоит на выходной день 10.03.2024: "
                                           "изменить ее нельзя, можно только удалить (клавиша "
                                           "Delete)."));
        QCOMPARE(g.text(2, g.DayColumn(10)), QStringLiteral("+"));
        QCOMPARE(MarkAttendance(db(), g, g.rows - 1, g.DayColumn(5), MarkMode::Present, true).kind,
                 Outcome::Nothing);
        o = MarkAttendance(db(), g, RowOf(g, QStringLiteral("Сидоров Ваня")), g.DayColumn(12),
                           MarkMode::Present, true);
        QCOMPARE(o.kind, Outcome::Refused);
        QCOMPARE(o.message, QStringLiteral("Сидоров Ваня ещё не зачислен в ДОО (см. дату "
                                           "поступления в справочнике \"Дети\")"));
        // A write that fails paints nothing and says why.
        db().ExecNative(
            QStringLiteral("CREATE TRIGGER no_attend BEFORE INSERT ON j_attend "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        o = MarkAttendance(db(), g, 3, g.DayColumn(13), MarkMode::Present, true);
        QCOMPARE(o.kind, Outcome::Failed);
        QVERIFY(o.message.startsWith(QStringLiteral("Возникла ошибка при сохранении данных.")));
        QCOMPARE(g.text(3, g.DayColumn(13)), QString());
    }

    void countedToggleAndDetails() {
        MonthGrid g = Build(March(kAttendance));
        const int day4 = g.DayColumn(4);
        QCOMPARE(ToggleCounted(db(), g, 2, day4).kind, Outcome::Done);
        QCOMPARE(g.text(2, day4), QStringLiteral("НБ"));
        QCOMPARE(Count(db(), QStringLiteral("select statusUch from j_attend where IDCH=1 and "
                                            "jdate=#03/04/2024#")),
                 0);
        auto details = ShowCellDetails(db(), g, 2, day4);
        QCOMPARE(details.kind, CellDetails::Absence);
        QCOMPARE(details.absenceText, QStringLiteral("Пропуск по болезни не учтен"));
        QCOMPARE(*details.counted, false);
        details = ShowCellDetails(db(), g, 2, g.DayColumn(7));
        QCOMPARE(details.kind, CellDetails::Present);
        QCOMPARE(details.caption, QStringLiteral("07 марта 2024:  Иванов Петя"));
        QCOMPARE(details.lice, QStringLiteral("Осмотр на педикулез: пройден"));
        QCOMPARE(details.skin, QStringLiteral("Осмотр на кожные заболевания: не пройден"));
        QCOMPARE(details.temperature, QStringLiteral("Температура: 36,6С"));
        QCOMPARE(details.comment, QStringLiteral("бодр"));
        // A day whose temperature was not taken says so, not "Температура: С".
        db().Execute(QStringLiteral("UPDATE j_attend SET t = NULL WHERE jdate=#03/10/2024#"));
        details = ShowCellDetails(db(), g, 2, g.DayColumn(10));
        QCOMPARE(details.kind, CellDetails::Present);
        QCOMPARE(details.temperature, QStringLiteral("Температура: не измерялась"));
        // "+" of a day without a row (painted, then deleted elsewhere): empty values.
        db().Execute(QStringLiteral("DELETE FROM j_attend WHERE jdate=#03/10/2024#"));
        details = ShowCellDetails(db(), g, 2, g.DayColumn(10));
        QCOMPARE(details.temperature, QStringLiteral("Температура: "));
        QCOMPARE(ShowCellDetails(db(), g, 3, g.DayColumn(3)).kind, CellDetails::DayOff);
        QCOMPARE(ShowCellDetails(db(), g, 3, g.DayColumn(5)).kind, CellDetails::Hidden);
    }

    // A mark written from the grid stores the group of its day, also over a row that held
    // another (Петрова, in group 1 on the 8th, stored as of her group 2 of later): marked,
    // turned between counted and not, and filled.
    void marksTakeTheDaysGroup() {
        const MonthGrid g0 = Build(March(kAttendance, 1));
        MonthGrid g = g0;
        const int row = RowOf(g, QStringLiteral("Петрова Оля"));
        QVERIFY(row >= 2);
        const int day8 = g.DayColumn(8);
        const QString stale = QStringLiteral(
            "UPDATE j_attend SET IDG=2, status=%1 WHERE IDCH=2 AND jdate=#03/08/2024#");
        const QString group =
            QStringLiteral("select IDG from j_attend where IDCH=2 and jdate=#03/08/2024#");
        db().Execute(QStringLiteral(
            "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (2, #03/08/2024#, "
            "2, -1, 2)"));
        QCOMPARE(MarkAttendance(db(), g, row, day8, MarkMode::Ill, true).kind, Outcome::Done);
        QCOMPARE(Count(db(), group), 1);
        db().Execute(stale.arg(2));
        QCOMPARE(ToggleCounted(db(), g, row, day8).kind, Outcome::Done);
        QCOMPARE(Count(db(), group), 1);
        db().Execute(stale.arg(1));
        QVERIFY(FillDayAttendanceDefault(db(), g0, QDate(2024, 3, 8)).ok);
        QCOMPARE(Count(db(), group), 1);
        QCOMPARE(Count(db(), QStringLiteral("select count(*) from j_attend where IDCH=2 and "
                                            "jdate=#03/08/2024#")),
                 1);
    }

    void cellRecords() {
        MonthGrid g = Build(March(kIllness));
        auto record = FindCellRecord(db(), g, 2, g.DayColumn(2));
        QVERIFY(record.open && record.recordId > 0);
        QCOMPARE(FindCellRecord(db(), g, 2, g.DayColumn(9)).recordId, 0);
        QVERIFY(!FindCellRecord(db(), g, 0, g.DayColumn(9)).open);
        // The deletion takes away the illness's marks of its days and nothing else: a present
        // mark stays, a row keeps its temperature and note, a row of the mark alone goes.
        for (const char* sql :
             {"INSERT INTO j_attend (IDCH, jdate, status, statusUch, t) VALUES (1, #02/29/2024#, "
              "1, 0, 36.6)",
              "INSERT INTO j_attend (IDCH, jdate, status, statusUch) VALUES (1, #03/01/2024#, 2, "
              "-1)",
              "INSERT INTO j_attend (IDCH, jdate, status, statusUch, t, comment) VALUES (1, "
              "#03/02/2024#, 2, -1, 37.2, \"кашель\")"})
            db().Execute(QString::fromUtf8(sql));
        const kv::core::ChildAttendance days = IllnessDeletionAttendance(db(), record.recordId);
        QCOMPARE(kv::core::IllnessAttendanceQuestion({days}),
                 QStringLiteral("Внести изменения в журнал посещаемости?\r\n\r\nОтметки ребенка "
                                "Иванов Петя:\r\n01.03.2024 - 02.03.2024: снимается «Б», день "
                                "остается без отметки"));
        // Delete asks first, naming the child, the illness and its days.
        QCOMPARE(CellDeletionName(db(), g, 2, g.DayColumn(2)),
                 QStringLiteral("Иванов Петя: «ОРВИ», с 28.02.2024 по 03.03.2024"));
        QCOMPARE(CellDeletionName(db(), g, 2, g.DayColumn(9)), QString());
        DeleteIllness(db(), record.recordId, true);
        QCOMPARE(Count(db(), QStringLiteral("select count(*) from j_attend where IDCH=1 and "
                                            "jdate between #02/28/2024# and #03/03/2024#")),
                 2);
        QCOMPARE(Count(db(), QStringLiteral("select count(*) from j_attend where IDCH=1 and "
                                            "jdate=#02/29/2024# and status=1")),
                 1);
        QCOMPARE(Count(db(), QStringLiteral("select count(*) from j_attend where IDCH=1 and "
                                            "jdate=#03/02/2024# and status is null and t=37.2 "
                                            "and comment=\"кашель\"")),
                 1);
        QCOMPARE(Count(db(), QStringLiteral("select count(*) from j_ill where IDJI=1")), 0);
        // The day left without a mark still shows what its row holds, and Delete asks for it,
        // naming it; a mark alone, or with what every new row holds, goes without a question.
        const MonthGrid a = Build(March(kAttendance));
        const int ivanov =
            int(std::find(a.rowKeys.begin(), a.rowKeys.end(), 1) - a.rowKeys.begin());
        const CellDetails details = ShowCellDetails(db(), a, ivanov, a.DayColumn(2));
        QCOMPARE(int(details.kind), int(CellDetails::Present));
        QVERIFY2(details.caption.endsWith(QStringLiteral("Иванов Петя (отметки нет)")),
                 qPrintable(details.caption));
        QCOMPARE(details.comment, QStringLiteral("кашель"));
        QCOMPARE(CellDeletionName(db(), a, ivanov, a.DayColumn(2)),
                 QStringLiteral("Иванов Петя: 02.03.2024, температура 37,2, «кашель»"));
        db().Execute(
            QStringLiteral("INSERT INTO j_attend (IDCH, jdate, status, statusUch, t, ped, "
                           "koga) VALUES (1, #03/12/2024#, 3, -1, 36.6, -1, -1)"));
        db().Execute(
            QStringLiteral("INSERT INTO j_attend (IDCH, jdate, t, ped, koga) VALUES (1, "
                           "#03/13/2024#, 36.6, -1, -1)"));
        const MonthGrid b = Build(March(kAttendance));
        QCOMPARE(b.text(ivanov, b.DayColumn(12)), QStringLiteral("П"));
        QCOMPARE(CellDeletionName(db(), b, ivanov, b.DayColumn(12)), QString());
        QCOMPARE(int(ShowCellDetails(db(), b, ivanov, b.DayColumn(13)).kind),
                 int(CellDetails::Hidden));
        db().Execute(QStringLiteral(
            "DELETE FROM j_attend WHERE IDCH=1 AND jdate IN (#03/12/2024#, #03/13/2024#)"));

        MonthFilter f = March(kFridge);
        f.roomId = 1;
        g = BuildMonthGrid(db(), f);
        record = FindCellRecord(db(), g, 2, g.DayColumn(4));
        QCOMPARE(record.rowKey, 1);
        QVERIFY(record.recordId > 0);
        QVERIFY(DeleteCellRecord(db(), g, 2, g.DayColumn(4)));
        QCOMPARE(Count(db(), QStringLiteral("select count(*) from J_TEMP_REJ")), 1);
    }

    void dayFills() {
        const MonthGrid g = Build(March(kAttendance, 1));
        const QDate day(2024, 3, 12);
        // Иванов, Кузнецов and Орлов, who leaves on the 15th; Сидоров comes on the 20th and
        // Петрова has moved to group 2.
        FillOutcome o = FillDayAttendanceDefault(db(), g, day);
        QVERIFY(o.ok);
        QCOMPARE(o.written, 3);
        FillDayAttendanceDefault(db(), g, day);
        QCOMPARE(
            Count(db(), QStringLiteral("select count(*) from j_attend where jdate=#03/12/2024#")),
            3);
        // The fill is one transaction: a failure leaves the day as it was.
        db().Execute(QStringLiteral("DELETE FROM j_attend WHERE jdate=#03/12/2024# AND IDCH=5"));
        db().Execute(QStringLiteral("UPDATE j_attend SET status=2 WHERE jdate=#03/12/2024#"));
        db().ExecNative(
            QStringLiteral("CREATE TRIGGER no_attend BEFORE INSERT ON j_attend "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        o = FillDayAttendanceDefault(db(), g, day);
        QVERIFY(!o.ok);
        QCOMPARE(
            Count(db(), QStringLiteral("select status from j_attend where jdate=#03/12/2024#")), 2);
        db().ExecNative(QStringLiteral("DROP TRIGGER no_attend"));
        // Absences marked before the fill stay: only the unmarked children come as present.
        db().Execute(
            QStringLiteral("UPDATE j_attend SET status=3 WHERE jdate=#03/12/2024# AND "
                           "IDCH=(SELECT max(IDCH) FROM j_attend WHERE "
                           "jdate=#03/12/2024#)"));
        QVERIFY(FillDayAttendanceDefault(db(), g, day).ok);
        QCOMPARE(Count(db(), QStringLiteral("select count(*) from j_attend where "
                                            "jdate=#03/12/2024# and status=1 and IDCH=5")),
                 1);
        QCOMPARE(Count(db(), QStringLiteral("select count(*) from j_attend where "
                                            "jdate=#03/12/2024# and status in (2, 3)")),
                 2);
        // On the 8th Петрова was still in group 1: she is filled, with that group.
        QCOMPARE(FillDayAttendanceDefault(db(), g, QDate(2024, 3, 8)).written, 3 + 1);
        QCOMPARE(Count(db(), QStringLiteral("select IDG from j_attend where IDCH=2 and "
                                            "jdate=#03/08/2024#")),
                 1);

        // A mark the grid cannot read (shown «?») is left as stored, whatever it holds; the
        // others of the day are filled.
        db().Execute(
            QStringLiteral("INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (1, "
                           "#03/13/2024#, \"x\", 1)"));
        QVERIFY(FillDayAttendanceDefault(db(), g, QDate(2024, 3, 13)).ok);
        QStringList marks;
        for (auto rs = db().OpenRecordset(QStringLiteral(
                 "select IDCH, status from j_attend where jdate=#03/13/2024# order by IDCH"));
             !rs.Eof(); rs.MoveNext())
            marks << rs.Value(0).toString() + u':' + rs.Value(1).toString();
        QCOMPARE(marks, (QStringList{"1:x", "4:1", "5:1"}));
        // So is one whose day is stored with a time of day, named.
        db().ExecNative(
            QStringLiteral("INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (1, "
                           "'2024-03-14 08:00:00', 'x', 1)"));
        const FillOutcome timed = FillDayAttendanceDefault(db(), g, QDate(2024, 3, 14));
        QCOMPARE(timed.leftAsStored, QStringList{QStringLiteral("Иванов Петя")});
        marks.clear();
        for (auto rs = db().OpenRecordset(
                 QStringLiteral("select IDCH, status from j_attend where jdate>=#03/14/2024# and "
                                "jdate<#03/15/2024# order by IDCH"));
             !rs.Eof(); rs.MoveNext())
            marks << rs.Value(0).toString() + u':' + rs.Value(1).toString();
        QCOMPARE(marks, (QStringList{"1:x", "4:1", "5:1"}));

        // Staff: those employed on the day. Антонова, dismissed on the month's last day, works
        // to its end; Волкова only from the 20th; in April Антонова has gone. Белова's mark of
        // the 20th, of a value the book of values does not hold, is kept and named.
        const MonthGrid staff = Build(March(kStaffHygiene, 0));
        o = FillDayStaffHealthDefault(db(), staff, QDate(2024, 3, 15));
        QCOMPARE(o.written, 2);
        QVERIFY(o.leftAsStored.isEmpty());
        db().Execute(
            QStringLiteral("INSERT INTO j_zdor_sotrud (IDP, jdate, IDZNACH) VALUES (1, "
                           "#03/20/2024#, 999)"));
        o = FillDayStaffHealthDefault(db(), staff, QDate(2024, 3, 20));
        QCOMPARE(o.written, 2);
        QCOMPARE(o.leftAsStored, QStringList{QStringLiteral("Белова")});
        QCOMPARE(Count(db(), QStringLiteral("select IDZNACH from j_zdor_sotrud where IDP=1 and "
                                            "jdate=#03/20/2024#")),
                 999);
        QCOMPARE(FillDayStaffHealthDefault(db(), staff, QDate(2024, 3, 31)).written, 3);
        QCOMPARE(FillDayStaffHealthDefault(db(), staff, QDate(2024, 4, 1)).written, 2);
        QCOMPARE(Count(db(), QStringLiteral("select count(*) from j_zdor_sotrud, personal where "
                                            "j_zdor_sotrud.IDP=personal.IDP and "
                                            "pname=\"Антонова\"")),
                 3);
        db().Execute(QStringLiteral("DELETE FROM SOKR_ZNACH"));
        o = FillDayStaffHealthDefault(db(), staff, QDate(2024, 3, 16));
        QVERIFY(!o.ok);
        QVERIFY(o.message.contains(QStringLiteral("Здоров")));
        QCOMPARE(Count(db(), QStringLiteral("select count(*) from j_zdor_sotrud")), 11);
    }

    // A day stored with a time of day ("2024-03-13 00:00:00") is that day for the grid, its
    // marking and the fill: one mark, on the month's last day too.
    // A day stored in another form ("14.03.2024") no grid reads: the grid's notes and its print
    // name it, and neither fill writes a mark of that day beside it.
    void daysReadOneWay() {
        db().ExecNative(QStringLiteral(
            "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES "
            "(1, '2024-03-13 00:00:00', 3, -1, 1), (1, '2024-03-31 00:00:00', 2, -1, 1), "
            "(1, '14.03.2024', 2, -1, 1)"));
        db().ExecNative(QStringLiteral(
            "INSERT INTO J_ZDOR_SOTRUD (IDP, jdate, IDZNACH) VALUES (1, '14.03.2024', 1)"));
        const auto dayRows = [&](int child, int day) {
            return Count(db(), QStringLiteral("select count(*) from j_attend where IDCH=%1 and "
                                              "jdate>='2024-03-%2' and jdate<'2024-03-%3'")
                                   .arg(child)
                                   .arg(day, 2, 10, QLatin1Char('0'))
                                   .arg(day + 1, 2, 10, QLatin1Char('0')));
        };
        MonthGrid g = Build(March(kAttendance, 1));
        const int ivanov = RowOf(g, QStringLiteral("Иванов Петя"));
        QCOMPARE(g.text(ivanov, g.DayColumn(13)), QStringLiteral("П"));
        QCOMPARE(g.text(ivanov, g.DayColumn(31)), QStringLiteral("Б"));
        QCOMPARE(g.text(ivanov, g.DayColumn(14)), QString());

        FillOutcome o = FillDayAttendanceDefault(db(), g, QDate(2024, 3, 13));
        QVERIFY(o.ok);
        QCOMPARE(dayRows(1, 13), 1);
        QCOMPARE(Count(db(), QStringLiteral("select status from j_attend where IDCH=1 and "
                                            "jdate='2024-03-13 00:00:00'")),
                 3);
        QCOMPARE(dayRows(5, 13), 1);  // the others of the day are filled
        QCOMPARE(Build(March(kAttendance, 1)).text(ivanov, g.DayColumn(13)), QStringLiteral("П"));
        QVERIFY(MarkAttendance(db(), g, ivanov, g.DayColumn(31), MarkMode::Present, true).kind ==
                Outcome::Done);
        QCOMPARE(dayRows(1, 31), 1);

        o = FillDayAttendanceDefault(db(), g, QDate(2024, 3, 14));
        QVERIFY(o.ok);
        QCOMPARE(o.unreadDays, QStringList{QStringLiteral("Иванов Петя — дата «14.03.2024»")});
        QCOMPARE(dayRows(1, 14), 0);
        QCOMPARE(dayRows(5, 14), 1);
        QVERIFY(LeftMarksText(o, QDate(2024, 3, 14)).contains(o.unreadDays.first()));
        const QString notes =
            kv::reports::GridNotes(db(), PrintSheet(g), kv::reports::GridForm::AttendanceRegister)
                .join(u' ');
        QVERIFY2(notes.contains(QStringLiteral("дата «14.03.2024»")), qPrintable(notes));
        const kv::reports::Report print =
            kv::reports::GridReport(db(), PrintSheet(g), kv::reports::GridForm::AttendanceRegister);
        QVERIFY(print.notes.join(u' ').contains(QStringLiteral("дата «14.03.2024»")));

        const MonthGrid staff = Build(March(kStaffHygiene));
        o = FillDayStaffHealthDefault(db(), staff, QDate(2024, 3, 14));
        QCOMPARE(o.unreadDays, QStringList{QStringLiteral("Белова — дата «14.03.2024»")});
        QCOMPARE(o.written, 1);  // Антонова; Волкова comes on the 20th
        QCOMPARE(Count(db(), QStringLiteral("select count(*) from J_ZDOR_SOTRUD where IDP=1")), 2);
    }

    // A day stored in another form than the grids read, as another tool writes it, is of the
    // day it is written as for every write of the grids: the marking in each mode, and a new
    // record of a staff member, a fridge or a storeroom on that day, are refused naming it; both
    // fills leave that person's day and name it; a report of that day's month names it. A day
    // and a month that may change places ("12/03/2024") are both days. The day after is marked
    // as any other.
    void daysInEveryFormTakeNoMarkBeside_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QList<QDate>>("days");
        for (const char* form : {"14.03.2024", "14/03/2024", "14-03-2024", "2024/03/14",
                                 "03/14/2024", "2024-03-14 утром"})
            QTest::newRow(form) << QString::fromUtf8(form) << QList<QDate>{QDate(2024, 3, 14)};
        QTest::newRow("12 March or 3 December")
            << QStringLiteral("12/03/2024") << QList<QDate>{QDate(2024, 3, 12), QDate(2024, 12, 3)};
    }
    void daysInEveryFormTakeNoMarkBeside() {
        QFETCH(QString, stored);
        QFETCH(QList<QDate>, days);
        for (const char* sql :
             {"INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (1, '%1', 2, "
              "-1, 1)",
              "INSERT INTO J_ZDOR_SOTRUD (IDP, jdate, IDZNACH) VALUES (1, '%1', 1)",
              "INSERT INTO J_TEMP_REJ (IDFRG, idr, jdate, t) VALUES (1, 1, '%1', 4)",
              "INSERT INTO J_TEMP_VL_R (IDR, jdate, temp) VALUES (2, '%1', 18)"})
            db().ExecNative(QString::fromUtf8(sql).arg(stored));
        const QString named = QStringLiteral("дата «") + stored + u'»';
        const auto rowOf = [](const MonthGrid& g, qint32 key) {
            return int(std::find(g.rowKeys.begin() + 1, g.rowKeys.end(), key) - g.rowKeys.begin());
        };
        // The person's records the grids read on the day.
        const auto ofDay = [&](const char* table, const char* who, const QDate& day) {
            return db()
                .OpenRecordset(QStringLiteral("select count(*) from %1 where %2=1 and ")
                                       .arg(QString::fromUtf8(table), QString::fromUtf8(who)) +
                                   kv::core::DaysSql(QStringLiteral("jdate")),
                               kv::core::OnDay(day))
                .Int(0);
        };
        for (const QDate& day : days) {
            const QString on = day.toString(Qt::ISODate);
            MonthFilter f = March(kAttendance, 1);
            f.month = day.month();
            MonthGrid g = Build(f);
            const int ivanov = RowOf(g, QStringLiteral("Иванов Петя"));
            const int column = g.DayColumn(day.day());
            QCOMPARE(g.text(ivanov, column), QString());
            for (const MarkMode mode : {MarkMode::Present, MarkMode::Ill, MarkMode::Other}) {
                const Outcome o = MarkAttendance(db(), g, ivanov, column, mode, true);
                QCOMPARE(int(o.kind), int(Outcome::Refused));
                QVERIFY2(o.message.startsWith(QStringLiteral("Отметку за ") +
                                              kv::convert::FormatDate(day)) &&
                             o.message.contains(QStringLiteral(
                                 "«Журнал учета посещаемости детей»: Иванов Петя")) &&
                             o.message.contains(named),
                         qPrintable(on + u' ' + o.message));
            }
            FillOutcome fill = FillDayAttendanceDefault(db(), g, day);
            QVERIFY(fill.ok && fill.written > 0);
            QCOMPARE(fill.unreadDays, QStringList{QStringLiteral("Иванов Петя — ") + named});
            f.code = kStaffHygiene;
            f.groupId = 0;
            f.allGroups = true;
            const MonthGrid staff = Build(f);
            fill = FillDayStaffHealthDefault(db(), staff, day);
            QVERIFY(fill.unreadDays.contains(QStringLiteral("Белова — ") + named));
            for (const auto& [code, key, room, owner] : {std::tuple{kStaffHygiene, 1, 0, "Белова"},
                                                         std::tuple{kFridge, 1, 1, "Холодильник 1"},
                                                         std::tuple{kStoreroom, 2, 0, "Склад"}}) {
                f.code = code;
                f.roomId = room;
                const MonthGrid cells = BuildMonthGrid(db(), f);
                const int at = cells.DayColumn(day.day());
                const CellRecord record = FindCellRecord(db(), cells, rowOf(cells, key), at);
                QVERIFY2(!record.open && record.refusal.contains(QString::fromUtf8(owner)) &&
                             record.refusal.contains(named),
                         qPrintable(on + u' ' + record.refusal));
                QVERIFY(FindCellRecord(db(), cells, rowOf(cells, key), at + 1).open);
            }
            const std::vector<kv::core::UnreadRecord> report = kv::core::UnreadDays(
                db(), {kAttendance, "jdate", nullptr}, QDate(day.year(), day.month(), 1),
                QDate(day.year(), day.month(), day.daysInMonth()));
            QVERIFY2(kv::core::UnreadRecordLines(report).join(u' ').contains(named),
                     qPrintable(on));
            // Nothing of theirs was written on the day; the next day takes a mark.
            QCOMPARE(ofDay("j_attend", "IDCH", day), 0);
            QCOMPARE(ofDay("J_ZDOR_SOTRUD", "IDP", day), 0);
            QCOMPARE(int(MarkAttendance(db(), g, ivanov, column + 1, MarkMode::Present, true).kind),
                     int(Outcome::Done));
            QCOMPARE(ofDay("j_attend", "IDCH", day.addDays(1)), 1);
        }
        // A report of another month leaves it out.
        QVERIFY(kv::core::UnreadDays(db(), {kAttendance, "jdate", nullptr}, QDate(2024, 4, 1),
                                     QDate(2024, 4, 30))
                    .empty());
    }

    // A mark stored without its day (Null, a blank text) is in no month's grid: every month's
    // attendance grid names it, on screen and on paper, and the day fill writes no «+» beside it
    // but names it with the record to open. An illness that ends on a day with its zone
    // ("2024-03-05 00:00:00+03:00"), which no grid reads, is named and not counted.
    void undatedRecordsNamedNotCounted() {
        db().ExecNative(QStringLiteral(
            "INSERT INTO j_attend (IDCH, jdate, status, statusUch) VALUES (4, Null, 2, -1)"));
        db().ExecNative(QStringLiteral(
            "INSERT INTO j_attend (IDCH, jdate, status, statusUch) VALUES (5, '', 3, -1)"));
        db().ExecNative(
            QStringLiteral("INSERT INTO j_ill (IDI, IDCH, date1, date2) VALUES (1, 4, "
                           "'2024-03-11', '2024-03-12 00:00:00+03:00')"));
        using kv::reports::GridForm;
        const auto rowOf = [](const MonthGrid& g, qint32 key) {
            return int(std::find(g.rowKeys.begin() + 1, g.rowKeys.end(), key) - g.rowKeys.begin());
        };
        const MonthGrid g = Build(March(kAttendance));
        QStringList undated;
        for (const qint32 child : {4, 5}) {
            const int r = rowOf(g, child);
            QVERIFY(r > 0);
            undated << g.text(r, 1) + QStringLiteral(" — дата не указана");
        }
        const QString screen =
            kv::reports::GridNotes(db(), PrintSheet(g), GridForm::AttendanceRegister).join(u'\n');
        const QString paper =
            kv::reports::GridReport(db(), PrintSheet(g), GridForm::AttendanceRegister)
                .notes.join(u'\n');
        for (const QString& name : undated)
            for (const QString& notes : {screen, paper})
                QVERIFY2(notes.contains(name.section(QStringLiteral(" — "), 0, 0)) &&
                             notes.contains(QStringLiteral("— дата не указана")),
                         qPrintable(name + u'\n' + notes));
        const QString onTheDay = QStringLiteral(
            "select count(*) from j_attend where IDCH=%1 and jdate>=#03/13/2024# and "
            "jdate<#03/14/2024# and IsDate(jdate)");
        const FillOutcome o = FillDayAttendanceDefault(db(), g, QDate(2024, 3, 13));
        QVERIFY(o.ok);
        QCOMPARE(Count(db(), onTheDay.arg(4)), 0);
        QCOMPARE(Count(db(), onTheDay.arg(5)), 0);
        QCOMPARE(Count(db(), onTheDay.arg(1)), 1);
        QStringList left = o.unreadDays;
        left.sort();
        undated.sort();
        QCOMPARE(left, undated);
        QCOMPARE(int(o.named.size()), 2);
        for (const kv::core::NamedRecord& r : o.named)
            QCOMPARE(r.code, kAttendance);
        // The illness with its zone: no cell shows it, no total counts it, its note names it.
        const MonthGrid ill = Build(March(kIllness));
        const int r = rowOf(ill, 4);
        for (const int day : {11, 12})
            QCOMPARE(ill.text(r, ill.DayColumn(day)), QString());
        const QString named =
            kv::reports::GridNotes(db(), PrintSheet(ill), GridForm::IllnessRegister).join(u' ');
        QVERIFY2(named.contains(QStringLiteral("«2024-03-12 00:00:00+03:00»")), qPrintable(named));
    }

    // The day fill beside a child's illness whose first day is stored in a form of another
    // tool's ("12.03.24", 12 March): the day before it is his like any other («+»), never taken
    // for a day of the illness by comparing the text; on a day it may hold the fill writes
    // nothing for him and names his illness.
    void fillBesideUnreadIllness() {
        db().ExecNative(
            QStringLiteral("INSERT INTO j_ill (IDI, IDCH, IDG, date1, date2) VALUES "
                           "(1, 1, 1, '12.03.24', '2024-03-20')"));
        const auto illness =
            qint32(db().OpenRecordset(QStringLiteral("select max(IDJI) from j_ill")).Int(0));
        const MonthGrid g = Build(March(kAttendance, 1));
        const QString his = QStringLiteral(
            "select status from j_attend where IDCH=1 and jdate>=? and jdate<? and IsDate(jdate)");
        FillOutcome o = FillDayAttendanceDefault(db(), g, QDate(2024, 3, 11));
        QVERIFY(o.ok);
        const kv::dao::Recordset before =
            db().OpenRecordset(his, kv::core::OnDay(QDate(2024, 3, 11)));
        QVERIFY2(!before.Eof(), "no mark the day before his illness");
        QCOMPARE(before.Int(0), 1);
        QVERIFY2(o.unreadDays.isEmpty(), qPrintable(o.unreadDays.join(u'\n')));
        o = FillDayAttendanceDefault(db(), g, QDate(2024, 3, 13));
        QVERIFY(o.ok);
        QVERIFY(db().OpenRecordset(his, kv::core::OnDay(QDate(2024, 3, 13))).Eof());
        QVERIFY2(o.unreadDays.contains(QStringLiteral("Иванов Петя — болезнь, дата «12.03.24»")),
                 qPrintable(o.unreadDays.join(u'\n')));
        QVERIFY(std::find(o.named.begin(), o.named.end(),
                          kv::core::NamedRecord{kv::core::RegIllnessRegister, illness}) !=
                o.named.end());
    }

    // The illness and attendance grids count the month before in their absences at the month's
    // start: records of that month they cannot place (a day in figures) are named under them, on
    // screen and on paper, and not counted; a grid that counts only its month names none.
    void monthBeforeUnplacedNamed() {
        db().ExecNative(QStringLiteral(
            "INSERT INTO j_ill (IDI, IDCH, date1, date2) VALUES (1, 2, 20240212, 20240213)"));
        db().ExecNative(QStringLiteral(
            "INSERT INTO j_attend (IDCH, jdate, status, statusUch) VALUES (2, 20240214, 2, -1)"));
        using kv::reports::GridForm;
        for (const auto& [code, form, named] :
             {std::tuple{kIllness, GridForm::IllnessRegister, "«20240212»"},
              std::tuple{kAttendance, GridForm::AttendanceRegister, "«20240214»"}}) {
            const MonthGrid g = Build(March(code));
            const int r = RowOf(g, QStringLiteral("Петрова Оля"));
            QVERIFY(r > 0);
            QCOMPARE(g.text(r, 2), QStringLiteral("0"));
            const QString screen = kv::reports::GridNotes(db(), PrintSheet(g), form).join(u' ');
            QVERIFY2(screen.contains(QString::fromUtf8(named)), qPrintable(screen));
            const QString paper =
                kv::reports::GridReport(db(), PrintSheet(g), form).notes.join(u' ');
            QVERIFY2(paper.contains(QString::fromUtf8(named)), qPrintable(paper));
        }
        QVERIFY(kv::reports::GridNotes(db(), PrintSheet(Build(March(kAttendance))),
                                       GridForm::DailyTimesheet)
                    .isEmpty());
    }

    // «?» in a grid is named in its legend, on screen and on paper, as its register means it.
    void unknownMarkExplained() {
        db().Execute(QStringLiteral(
            "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (1, #03/13/2024#, \"x\", 1)"));
        db().Execute(QStringLiteral(
            "INSERT INTO j_ill (IDI, IDCH, date1, date2) VALUES (999, 1, #03/18/2024#, "
            "#03/19/2024#)"));
        db().Execute(QStringLiteral(
            "INSERT INTO J_ZDOR_SOTRUD (IDP, jdate, IDZNACH) VALUES (1, #03/13/2024#, 999)"));
        using kv::reports::GridForm;
        for (const auto& [code, form, meaning] :
             {std::tuple{kAttendance, GridForm::AttendanceRegister, "? — отметка, которую"},
              std::tuple{kIllness, GridForm::IllnessRegister, "? — заболевание не указано"},
              std::tuple{kStaffHygiene, GridForm::StaffHygieneRegister, "? — обозначения нет"}}) {
            const MonthGrid g = Build(March(code, code == kStaffHygiene ? 0 : 1));
            const QString screen = kv::reports::GridNotes(db(), PrintSheet(g), form).join(u' ');
            QVERIFY2(screen.contains(QString::fromUtf8(meaning)), qPrintable(screen));
            const QString paper =
                kv::reports::GridReport(db(), PrintSheet(g), form).notes.join(u' ');
            QVERIFY2(paper.contains(QString::fromUtf8(meaning)), qPrintable(paper));
        }
        // A grid without «?» says nothing of it.
        db().Execute(QStringLiteral("DELETE FROM J_ZDOR_SOTRUD WHERE IDZNACH=999"));
        QVERIFY(!kv::reports::GridNotes(db(), PrintSheet(Build(March(kStaffHygiene))),
                                        GridForm::StaffHygieneRegister)
                     .join(u' ')
                     .contains(u'?'));
    }

    // The fills add the weekends and keep every day off she stored: a holiday on a Wednesday,
    // and Saturdays stored under the five-day week once the week has six days.
    void weekendFills() {
        db().Execute(QStringLiteral("INSERT INTO vih (vdate) VALUES (#03/06/2024#)"));
        QVERIFY(FillMonthWeekendsDefault(db(), 2024, 3).ok);
        QCOMPARE(Count(db(), QStringLiteral("select count(*) from vih where vdate>=#03/01/2024# "
                                            "and vdate<=#03/31/2024#")),
                 11);
        QCOMPARE(Count(db(), QStringLiteral("select count(*) from vih where vdate=#03/06/2024#")),
                 1);
        db().Execute(QStringLiteral("UPDATE INF SET [5week] = 0"));
        QVERIFY(FillYearWeekendsDefault(db(), 2024).ok);
        // 52 Sundays, March's 5 Saturdays and the Wednesday, each once.
        QCOMPARE(Count(db(), QStringLiteral("select count(*) from vih")), 58);
        QCOMPARE(FillYearWeekendsDefault(db(), 2024).written, 0);
    }
};

QTEST_GUILESS_MAIN(TestMonthGrid)
#include "test_month_grid.moc"

// The printed registers of the month grids on the small nursery of the grid tests: each form's
// title, period, rows and totals, read back from the document; one goes to PDF.

#include <QtTest>

#include "../registers/grid/grid_fixture.h"
#include "core/app_state.h"
#include "database/create.h"
#include "platform/dao/database.h"
#include "registers/grid/month_grid.h"
#include "registers/grid/print_sheet.h"
#include "report_support.h"
#include "reports/grid_forms.h"
#include "testsupport.h"

using namespace kv::registers::grid;
using kv::reports::GridForm;

// Runs the printed grid forms on the fixture's March 2024 grids, all against one database made in
// initTestCase. QtTest runs the slots in declaration order, so the marks that
// timesheetsOfBothGroups inserts are still there for the slots after it.
class TestGridForms : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;
    // Reads the database pointer from the app state on every call, so each slot sees whatever
    // database the app holds at that moment.
    kv::dao::Database& db() { return *kv::core::App().AppDb; }

    // Builds the March 2024 grid of register `code` for room 1. Group 0 is what the forms slot
    // passes along with the "Все группы" label.
    MonthGrid Grid(RegisterCode code, qint32 group = 0) {
        MonthFilter f = kv::test::March2024(code, group);
        f.roomId = 1;
        // Only the illness and attendance registers get their group month queries rebuilt, for age
        // group 1, right before the build that reads them; codes 47, 71 and 63 are built without
        // this step.
        if (code == kIllness || code == kAttendance) RebuildGroupMonthQueries(db(), 1, 2024, 3);
        return BuildMonthGrid(db(), f);
    }

  private slots:
    void initTestCase() {
        // Without a database file every later slot would fail. The UPDATE below sets the
        // institution name that forms compares with report.institution.
        QVERIFY(kv::database::CreateDatabaseFile(env_.path(QStringLiteral("forms.mdb")), false));
        kv::test::CreateGridFixture(db());
        db().Execute(QStringLiteral("UPDATE INF SET Naim = \"Детский сад № 5\""));
    }

    // Each row pairs a register code with a form; code 10 and code 63 appear more than once, so
    // one grid is printed through several forms. firstRow and totals are prefixes checked with
    // startsWith, so trailing day cells need not be spelled out.
    void forms_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("firstRow");  // the start of the first data row
        QTest::addColumn<QString>("totals");    // the start of the last table row
        QTest::newRow("illness") << 9 << int(GridForm::IllnessRegister)
                                 << "Журнал учета заболеваемости детей"
                                 << "1|Иванов Петя|3|4|ОРВИ|ОРВИ|ОРВИ|"
                                 << "|Итого пропусков|5|";
        QTest::newRow("attendance")
            << 10 << int(GridForm::AttendanceRegister) << "Журнал учета посещаемости детей"
            << "1|Иванов Петя|3|5|||В|Б|Б|НП|+"
            << "|Итого пропусков||5|";
        QTest::newRow("daily timesheet")
            << 10 << int(GridForm::DailyTimesheet) << "Табель учета ежедневной посещаемости детей"
            << "1|Иванов Петя|||В|Б|Б|НП||"
            << "|Присутствовало детей|0|0|0|0|0|0|1|";
        QTest::newRow("form 0504608")
            << 10 << int(GridForm::Timesheet0504608) << "Табель учета посещаемости детей"
            << "1|Иванов Петя||||В|Б|Б|НП"
            << "|Присутствовало детей||0|";
        // Here the last table row is a numbered data row (its first cell is 2). The numbering loop
        // in forms accepts it only if this report leaves report.totals empty; otherwise the last
        // row would be taken as a totals row that must have an empty first cell.
        QTest::newRow("fridges") << 47 << int(GridForm::FridgeRegister)
                                 << "Журнал учета температурного режима холодильного оборудования"
                                 << "1|Морозильник|||В|"
                                 << "2|Холодильник 1|||В|5|";
        QTest::newRow("storerooms") << 71 << int(GridForm::StoreroomRegister)
                                    << "Журнал учета температуры и влажности в складских помещениях"
                                    << "1|Кухня||||||18°С/%"
                                    << "2|Склад|||||18°С/60%";
        // As with fridges and storerooms, the expected last row starts with a number, 3, rather
        // than a totals label.
        QTest::newRow("staff hygiene")
            << 63 << int(GridForm::StaffHygieneRegister) << "Гигиенический журнал (сотрудники)"
            << "1|Антонова|||В|||"
            << "3|Волкова|";
        QTest::newRow("staff health")
            << 63 << int(GridForm::StaffHealthRegister) << "Журнал здоровья сотрудников"
            << "1|Антонова|||В|||"
            << "3|Волкова|";
    }
    void forms() {
        QFETCH(int, code);
        QFETCH(int, form);
        QFETCH(QString, title);
        QFETCH(QString, firstRow);
        QFETCH(QString, totals);
        const auto report = kv::reports::GridReport(db(), PrintSheet(Grid(RegisterCode(code))),
                                                    GridForm(form), QStringLiteral("Все группы"));
        QCOMPARE(report.title, title);
        QCOMPARE(report.institution, QStringLiteral("Детский сад № 5"));
        QVERIFY(report.lines.contains(QStringLiteral("за март 2024 г.")));
        const auto doc = kv::reports::BuildDocument(report);
        const QStringList rows = kv::test::TableRows(*doc);
        // The body starts after one header row, or after two when report.groups is non-empty, so
        // firstRow is looked up at that index.
        const int header = report.groups.isEmpty() ? 1 : 2;
        QVERIFY2(rows.value(header).startsWith(firstRow), qPrintable(rows.value(header)));
        QVERIFY2(rows.last().startsWith(totals), qPrintable(rows.last()));
        // The rows are numbered 1, 2, … down the body; the totals rows under it carry no number.
        int number = 0;
        // Example for attendance: the body rows read 1, 2, … in their first cell, and the final
        // "|Итого пропусков||5|" row must have an empty first cell instead of the next number.
        for (qsizetype i = header; i < rows.size(); ++i) {
            const QString cell = rows[i].section(u'|', 0, 0);
            // A row counts as closing when its second cell starts with "Итого", or when it is the
            // table's last row and the report carries totals.
            const bool closing = rows[i].section(u'|', 1, 1).startsWith(QStringLiteral("Итого")) ||
                                 (i == rows.size() - 1 && !report.totals.isEmpty());
            QVERIFY2(closing ? cell.isEmpty() : cell == QString::number(++number),
                     qPrintable(rows[i]));
        }
    }

    // Form 0504608 of each group counts the days the child spent in it: Петрова, moved from
    // Солнышко to Звездочка on 10.03, missed the 5th in the first and the 12th, ill, in the
    // second; Орлов, gone on the 15th, came on the 14th.
    void timesheetsOfBothGroups() {
        // These rows are not deleted at the end, so they stay in the database for the slots that
        // follow.
        const char* const marks[] = {
            "INSERT INTO j_attend (IDCH, jdate, status, statusUch) VALUES (2, #03/05/2024#, 3, -1)",
            "INSERT INTO j_attend (IDCH, jdate, status, statusUch) VALUES (2, #03/12/2024#, 2, -1)",
            "INSERT INTO j_attend (IDCH, jdate, status, statusUch) VALUES (4, #03/14/2024#, 1, -1)",
        };
        kv::test::ExecuteAll(db(), marks);
        // Looks the child up by the name in the row's second cell. If the child is not on that
        // group's sheet the list is empty, and day() then yields empty strings for every day.
        const auto sheet = [&](qint32 group, const QString& name) {
            const auto report = kv::reports::GridReport(db(), PrintSheet(Grid(kAttendance, group)),
                                                        GridForm::Timesheet0504608);
            for (const QString& row : kv::test::TableRows(*kv::reports::BuildDocument(report)))
                if (row.section(u'|', 1, 1) == name) return row.split(u'|');
            return QStringList();
        };
        // The first two cells are the number and the name, so day d sits at index 2 + d; day 31 is
        // index 33. That is why mid(34) takes the cells after the month's days.
        const auto day = [](const QStringList& cells, int d) { return cells.value(2 + d); };
        const QStringList first = sheet(1, QStringLiteral("Петрова Оля"));
        QCOMPARE(day(first, 5), QStringLiteral("П"));
        QCOMPARE(day(first, 9), QString());
        QCOMPARE(day(first, 12), QStringLiteral("х"));  // in the other group
        QCOMPARE(first.mid(34), (QStringList{"1", "1", "другие причины"}));
        const QStringList second = sheet(2, QStringLiteral("Петрова Оля"));
        QCOMPARE(day(second, 5), QStringLiteral("х"));
        QCOMPARE(day(second, 10), QStringLiteral("В"));
        QCOMPARE(day(second, 12), QStringLiteral("Б"));
        QCOMPARE(second.mid(34), (QStringList{"1", "1", "болезнь"}));
        const QStringList orlov = sheet(1, QStringLiteral("Орлов Гена"));
        QCOMPARE(day(orlov, 14), QString());  // present: an empty cell on the form
        QCOMPARE(day(orlov, 16), QStringLiteral("х"));
        QCOMPARE(orlov.mid(34), (QStringList{"0", "0", ""}));
    }

    // The registers of a group cross out the days a child was not in it, as the timesheets do,
    // and say so under the table: Орлов, gone on 15.03, and Сидоров, admitted on 20.03.
    void registersCrossOutDaysOutsideTheStay_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("form");
        QTest::newRow("illness") << int(kIllness) << int(GridForm::IllnessRegister);
        QTest::newRow("attendance") << int(kAttendance) << int(GridForm::AttendanceRegister);
    }
    void registersCrossOutDaysOutsideTheStay() {
        QFETCH(int, code);
        QFETCH(int, form);
        const auto report =
            kv::reports::GridReport(db(), PrintSheet(Grid(RegisterCode(code), 1)), GridForm(form));
        // Uses JoinedTableRows because a month may be printed in parts; each child's row is
        // rebuilt whole and keyed by the name in its second cell.
        QMap<QString, QStringList> rows;
        for (const QString& row : kv::test::JoinedTableRows(*kv::reports::BuildDocument(report)))
            rows.insert(row.section(u'|', 1, 1), row.split(u'|'));
        const auto day = [&](const char* name, int d) {
            // These registers have three cells before day 1, hence 3 + d. The "none" default tells
            // a missing row or cell apart from an empty cell, so an expected QString() fails if
            // the child is absent.
            return rows.value(QString::fromUtf8(name)).value(3 + d, QStringLiteral("none"));
        };
        QCOMPARE(day("Орлов Гена", 15), QString());
        QCOMPARE(day("Орлов Гена", 16), QStringLiteral("х"));
        QCOMPARE(day("Орлов Гена", 31), QStringLiteral("х"));
        QCOMPARE(day("Сидоров Ваня", 19), QStringLiteral("х"));
        QCOMPARE(day("Сидоров Ваня", 20), QString());
        QCOMPARE(day("Иванов Петя", 3), code == kIllness ? QStringLiteral("ОРВИ") : "В");
        QVERIFY2(report.notes.join(u' ').contains(
                     QStringLiteral("х — ребенок в этот день не числился в группе.")),
                 qPrintable(report.notes.join(u' ')));
    }

    // A register of one group names it under the period whatever the window's choice says,
    // and the nurse signs it by name where the staff has one nurse at work.
    void groupAndNurse() {
        // The same "Младшая" label is passed for every group. For group 2 a "Группа:" line follows
        // it, as the two comparisons below show.
        const auto report = [&](qint32 group) {
            return kv::reports::GridReport(db(), PrintSheet(Grid(kAttendance, group)),
                                           GridForm::AttendanceRegister, QStringLiteral("Младшая"));
        };
        QCOMPARE(report(2).lines, (QStringList{"за март 2024 г.", "Младшая", "Группа: Звездочка"}));
        QCOMPARE(report(0).lines, (QStringList{"за март 2024 г.", "Младшая"}));
        // Returns the name on the first signature. It is empty until exactly one nurse is at work.
        const auto nurse = [&] { return report(0).signatures.value(0).name; };
        QCOMPARE(nurse(), QString());
        const char* const staff[] = {
            "INSERT INTO work (wname) VALUES (\"Старшая медсестра\")",
            "INSERT INTO work (wname) VALUES (\"Медицинская сестра\")",
            ("UPDATE personal SET IDW = 1, pname = \"Белова Анна Ивановна\" WHERE pname = "
             "\"Белова\""),
            "UPDATE personal SET IDW = 2 WHERE pname = \"Антонова\"",  // dismissed
        };
        kv::test::ExecuteAll(db(), staff);
        QCOMPARE(report(0).signatures.value(0).role, QStringLiteral("Медицинская сестра"));
        // The full name in personal comes out shortened to initials: "Белова Анна Ивановна"
        // becomes "Белова А. И.".
        QCOMPARE(nurse(), QStringLiteral("Белова А. И."));
        // Two nurses at work: the line is left to be signed by hand.
        db().Execute(QStringLiteral("UPDATE personal SET IDW = 2 WHERE pname = \"Волкова\""));
        QCOMPARE(nurse(), QString());
        // Sets IDW to 0 on every personal row and renames Белова back; the two inserted work rows
        // stay.
        db().Execute(QStringLiteral("UPDATE personal SET IDW = 0"));
        db().Execute(QStringLiteral(
            "UPDATE personal SET pname = \"Белова\" WHERE pname = \"Белова Анна Ивановна\""));
    }

    // The PDF text comes from pdftotext. If that program cannot start, PdfText returns an empty
    // string and the contains check fails.
    void pdf() {
        const QString path = env_.path(QStringLiteral("attendance.pdf"));
        const auto report = kv::reports::GridReport(db(), PrintSheet(Grid(kAttendance)),
                                                    GridForm::AttendanceRegister);
        QVERIFY(kv::reports::ExportPdf(report, path));
        QVERIFY(kv::test::PdfText(path).contains(QStringLiteral("Иванов Петя")));
    }
};

// The class is declared in this .cpp, so the moc output must be included here for Q_OBJECT to
// link.
QTEST_MAIN(TestGridForms)
#include "test_grid_forms.moc"

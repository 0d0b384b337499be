// A child moved to another group through the child's window, as the nurse does it: enrolled in
// February through the children's list, March marked in the attendance grid, moved on 11 March.
// Both groups' attendance grids and their timesheets on form 0504608 keep each day where the
// child spent it, for March and for February.

#include <QAction>
#include <QListWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QtTest>

#include "../reports/report_support.h"
#include "core/ui/child_window.h"
#include "registers/grid/month_grid.h"
#include "registers/grid/print_sheet.h"
#include "reports/grid_forms.h"
#include "reports/report.h"
#include "walk_support.h"

using kv::messages::Answer;
using kv::registers::grid::Background;
using kv::registers::ui::frmSprav;

namespace {

// Group 1 "Солнышко" and group 2 "Теремок" of one age group, Сидоров Ваня in the second; March
// 2024 has its Sundays and 8 March off.
const char* const kFixture[] = {
    "UPDATE INF SET [5week] = 0, mes = 9",
    "INSERT INTO type_group (tgname, status, yj) VALUES (\"Младшая\", 0, 3)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (1, 1, \"Солнышко\", 1)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (2, 2, \"Теремок\", 1)",
    "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 1, #01/01/2020#)",
    "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 2, #01/01/2020#)",
    ("INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status) VALUES "
     "(1, \"Сидоров\", \"Ваня\", #01/20/2020#, 2, -1, #09/01/2023#, 0)"),
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (1, 0, 2, #09/01/2023#)",
    "INSERT INTO vih (vdate) VALUES (#03/03/2024#)",
    "INSERT INTO vih (vdate) VALUES (#03/08/2024#)",
    "INSERT INTO vih (vdate) VALUES (#03/10/2024#)",
    "INSERT INTO vih (vdate) VALUES (#03/17/2024#)",
    "INSERT INTO vih (vdate) VALUES (#03/24/2024#)",
    "INSERT INTO vih (vdate) VALUES (#03/31/2024#)",
};

const QString kChild = QStringLiteral("Кузнецов Дима");

void ShowGroup(frmHPos* w, const QString& name) {
    for (int i = 0; i < w->List1()->count(); ++i)
        if (w->List1()->item(i)->text().contains(name)) w->List1()->setCurrentRow(i);
    Settle();
}

// The child's row of the grid's timesheet on form 0504608: its cells, a day's at 2 + day.
QStringList TimesheetRow(frmHPos* w) {
    const auto report = kv::reports::GridReport(*App().AppDb, PrintSheet(w->Grid()),
                                                kv::reports::GridForm::Timesheet0504608);
    for (const QString& row : kv::test::TableRows(*kv::reports::BuildDocument(report)))
        if (row.section(u'|', 1, 1) == kChild) return row.split(u'|');
    return {};
}

// The days of the child's row in the grid: "x" where it was in the shown group, "." where the
// day is greyed and empty, "?" where a greyed day shows something.
QString Days(frmHPos* w, int row) {
    QString days;
    for (int day = 1; day <= w->Grid().days; ++day) {
        const int c = w->Grid().DayColumn(day);
        const bool outside = w->Grid().at(row, c).background == Background::Outside;
        days += w->Grid().DayGroup(row, day) != 0      ? u'x'
                : outside && Cell(w, row, c).isEmpty() ? u'.'
                                                       : u'?';
    }
    return days;
}

}  // namespace

class TestChildMove : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env;

  private slots:
    void initTestCase() { QVERIFY(StartProgram(env, QStringLiteral("move.mdb"), kFixture)); }

    void movedChildKeepsItsPast() {
        kv::messages::ScriptedAnswerer answers;
        // Enrolled in "Солнышко" on 1 February.
        auto* list = OpenByMenu<frmSprav>("mnuChild1");
        QVERIFY(list);
        list->FinishFill();
        QStringList problems = EditThrough(
            answers,
            {{"Фамилия", "Кузнецов"},
             {"Имя", "Дима"},
             {"Дата рождения", QDate(2021, 7, 1)},
             {"Пол", -1},
             {"Группа", 1},
             {"Дата зачисления", QDate(2024, 2, 1)},
             {"Статус", 0}},
            [&] {
                kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyAdd"))->trigger();
                Settle();
            });
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
        const qint32 id = Value(QStringLiteral("SELECT max(IDCH) FROM child")).toInt();
        CloseAll();

        // March marked up to the 9th in "Солнышко": present, ill on the 4th.
        auto* grid = OpenByMenu<frmHPos>("mnuPlan");
        QVERIFY(grid);
        ShowMonth2024(grid);
        ShowGroup(grid, QStringLiteral("Солнышко"));
        int row = RowOf(grid, kChild);
        QVERIFY(row >= 2);
        for (int day : {1, 2, 5, 6, 7, 9})
            Mark(grid, row, day, "prishel");
        Mark(grid, row, 4, "prop_ill");
        QCOMPARE(answers.messages().size(), 0);
        CloseAll();

        // Moved to "Теремок" on 11 March: the window asks from which day.
        list = OpenByMenu<frmSprav>("mnuChild1");
        QVERIFY(list);
        list->FinishFill();
        QVERIFY(list->SelectRowByKey(kv::registers::ListPart::Upper, id));
        problems = EditThrough(
            answers, {{"Группа", 2}},
            [&] {
                kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyEdit"))->trigger();
                Settle();
            },
            QDate(2024, 3, 11));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
        QCOMPARE(answers.pending(), 0);
        QCOMPARE(Rows(QStringLiteral("SELECT IDG1, IDG2, jgcdate FROM J_GCHILD WHERE IDCH = ? "
                                     "ORDER BY jgcdate"),
                      {id}),
                 (QStringList{"0|1|2024-02-01", "1|2|2024-03-11"}));
        QCOMPARE(Value(QStringLiteral("SELECT IDG FROM child WHERE IDCH = ?"), {id}),
                 QStringLiteral("2"));
        CloseAll();

        // March: "Солнышко" keeps the days to the 10th with their marks, "Теремок" has the
        // child from the 11th and shows nothing before.
        grid = OpenByMenu<frmHPos>("mnuPlan");
        QVERIFY(grid);
        ShowMonth2024(grid);
        ShowGroup(grid, QStringLiteral("Солнышко"));
        row = RowOf(grid, kChild);
        QVERIFY(row >= 2);
        QCOMPARE(Days(grid, row), QString(10, u'x') + QString(21, u'.'));
        QCOMPARE(Cell(grid, row, grid->Grid().DayColumn(1)), QStringLiteral("+"));
        QCOMPARE(Cell(grid, row, grid->Grid().DayColumn(4)), QStringLiteral("Б"));
        QStringList sheet = TimesheetRow(grid);
        QCOMPARE(sheet.value(2 + 4), QStringLiteral("Б"));
        QCOMPARE(sheet.value(2 + 9), QString());
        QCOMPARE(sheet.value(2 + 11), QStringLiteral("х"));
        QCOMPARE(sheet.value(2 + 31), QStringLiteral("х"));

        ShowGroup(grid, QStringLiteral("Теремок"));
        row = RowOf(grid, kChild);
        QVERIFY(row >= 2);
        QCOMPARE(Days(grid, row), QString(10, u'.') + QString(21, u'x'));
        sheet = TimesheetRow(grid);
        QCOMPARE(sheet.value(2 + 1), QStringLiteral("х"));
        QCOMPARE(sheet.value(2 + 4), QStringLiteral("х"));
        QCOMPARE(sheet.value(2 + 10), QStringLiteral("х"));
        QCOMPARE(sheet.value(2 + 12), QString());

        // February: the child is in "Солнышко" all month and no row of "Теремок".
        ShowMonth2024(grid, 2);
        ShowGroup(grid, QStringLiteral("Солнышко"));
        row = RowOf(grid, kChild);
        QVERIFY(row >= 2);
        QCOMPARE(Days(grid, row), QString(29, u'x'));
        sheet = TimesheetRow(grid);
        QVERIFY(!sheet.isEmpty());
        QVERIFY(!sheet.mid(3, 29).contains(QStringLiteral("х")));
        ShowGroup(grid, QStringLiteral("Теремок"));
        QCOMPARE(RowOf(grid, kChild), -1);
        QVERIFY(TimesheetRow(grid).isEmpty());
        QCOMPARE(answers.messages().size(), 0);
        CloseAll();
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestChildMove test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_child_move.moc"

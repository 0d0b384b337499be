// A child moved to another group through the child's window, as the nurse does it: enrolled in
// February through the children's list, March marked in the attendance grid, moved on 11 March.
// Both groups' attendance grids and their timesheets on form 0504608 keep each day where the
// child spent it, for March and for February. A move dated back over days already marked, and
// taken back: the grids, the timesheets and the analysis by groups count each day in one group.

#include <QAction>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolBar>
#include <QtTest>

#include "../reports/report_support.h"
#include "core/ui/child_window.h"
#include "registers/grid/month_grid.h"
#include "registers/grid/print_sheet.h"
#include "reports/grid_forms.h"
#include "reports/health_reports.h"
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
    "INSERT INTO ill (IDI, iname, siname, status) VALUES (900, \"Ангина\", \"Анг\", 0)",
    ("INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status) VALUES "
     "(50, \"Зайцева\", \"Аня\", #05/20/2021#, 1, 0, #02/01/2024#, 0)"),
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (50, 0, 1, #02/01/2024#)",
    // Ершов Илья in "Солнышко".
    ("INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status) VALUES "
     "(64, \"Ершов\", \"Илья\", #04/02/2021#, 1, -1, #02/01/2024#, 0)"),
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (64, 0, 1, #02/01/2024#)",
    // A file from before: its history index missing and marks written out of step with the
    // history. Морозов moved back to 5 March after his marks were written; Волкова has no
    // history; Соколов's history begins with a move; Лебедева is stored as left without a date.
    "DROP INDEX IDCH ON J_GCHILD",
    ("INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status) VALUES "
     "(60, \"Морозов\", \"Лёша\", #03/03/2021#, 2, -1, #02/01/2024#, 0)"),
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (60, 0, 1, #02/01/2024#)",
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (60, 1, 2, #03/05/2024#)",
    ("INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status) VALUES "
     "(61, \"Волкова\", \"Маша\", #03/04/2021#, 2, 0, #02/01/2024#, 0)"),
    ("INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status) VALUES "
     "(62, \"Соколов\", \"Петя\", #03/05/2021#, 2, -1, #02/01/2024#, 0)"),
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (62, 1, 2, #03/15/2024#)",
    ("INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status) VALUES "
     "(63, \"Лебедева\", \"Света\", #03/06/2021#, 1, 0, #02/01/2024#, -1)"),
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (63, 0, 1, #02/01/2024#)",
    "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (60, #03/04/2024#, 1, -1, "
    "1)",
    "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (60, #03/05/2024#, 1, -1, "
    "1)",
    "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (60, #03/06/2024#, 2, -1, "
    "1)",
    "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (61, #03/04/2024#, 1, -1, "
    "1)",
    "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (61, #03/05/2024#, 1, -1, "
    "1)",
    "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (62, #03/04/2024#, 1, -1, "
    "2)",
    "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (62, #03/18/2024#, 1, -1, "
    "2)",
    "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (63, #03/04/2024#, 1, -1, "
    "1)",
    "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (63, #03/05/2024#, 3, -1, "
    "1)",
};

const QString kChild = QStringLiteral("Кузнецов Дима");

void ShowGroup(frmHPos* w, const QString& name) {
    for (int i = 0; i < w->List1()->count(); ++i)
        if (w->List1()->item(i)->text().contains(name)) w->List1()->setCurrentRow(i);
    Settle();
}

// The month grid of `menu` on March 2024, showing `group`.
frmHPos* OpenMarch(const char* menu, const QString& group) {
    auto* grid = OpenByMenu<frmHPos>(menu);
    if (!grid) return nullptr;
    ShowMonth2024(grid);
    ShowGroup(grid, group);
    return grid;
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

// The attendance of March as each count gives it for a group: the days present and missed on
// the group's timesheet (form 0504608, made from its grid) and in the analysis by groups (read
// from the group stored with each mark), and the illness cases of the analysis.
struct GroupFigures {
    QString sheetPresent, sheetMissed, present, missed, cases;
};
GroupFigures MarchOf(frmHPos* w, const QString& group) {
    ShowGroup(w, group);
    GroupFigures f;
    const auto sheet = kv::reports::GridReport(*App().AppDb, PrintSheet(w->Grid()),
                                               kv::reports::GridForm::Timesheet0504608);
    int present = 0;
    for (int day = 1; day <= 31; ++day)
        present += sheet.totals.value(1 + day).toInt();
    f.sheetPresent = QString::number(present);
    f.sheetMissed = sheet.totals.value(2 + 31);
    for (const QStringList& row : kv::reports::MorbidityAnalysisReport(*App().AppDb, 3, 2024).rows)
        if (row.value(0) == group && row.value(1) == QStringLiteral("Март")) {
            f.present = row.value(3);
            f.missed = row.value(4);
            f.cases = row.value(8);
        }
    return f;
}

// Both groups' figures agree between the timesheets and the analysis; gives them as
// "present/missed/cases" for "Солнышко", then "Теремок".
QStringList MarchFigures() {
    auto* grid = OpenByMenu<frmHPos>("mnuPlan");
    if (!grid) return {QStringLiteral("no grid")};
    ShowMonth2024(grid);
    QStringList out;
    for (const QString& group : {QStringLiteral("Солнышко"), QStringLiteral("Теремок")}) {
        const GroupFigures f = MarchOf(grid, group);
        if (f.sheetPresent != f.present || f.sheetMissed != f.missed)
            out << QStringLiteral("%1: timesheet %2/%3, analysis %4/%5")
                       .arg(group, f.sheetPresent, f.sheetMissed, f.present, f.missed);
        else
            out << f.present + u'/' + f.missed + u'/' + f.cases;
    }
    CloseAll();
    return out;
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
        auto* grid = OpenMarch("mnuPlan", QStringLiteral("Солнышко"));
        QVERIFY(grid);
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

    // Marked present in "Солнышко" on 5-7 March, then moved to "Теремок" from 5 March through
    // her window: the marks of those days count in "Теремок" in the grids, the timesheets and
    // the analysis alike. An illness of 4 March entered afterwards from "Солнышко"'s illness
    // grid stays in "Солнышко". The move taken back brings every count back.
    void moveDatedBackCountsEachDayOnce() {
        kv::messages::ScriptedAnswerer answers;
        const QString girl = QStringLiteral("Зайцева Аня");
        const QStringList before = MarchFigures();
        QCOMPARE(before.size(), 2);
        QVERIFY2(!before.join(u' ').contains(u':'), qPrintable(before.join(u'\n')));
        const auto plus = [](const QString& figures, int present, int missed, int cases) {
            const QStringList f = figures.split(u'/');
            return QStringList{QString::number(f.value(0).toInt() + present),
                               QString::number(f.value(1).toInt() + missed),
                               QString::number(f.value(2).toInt() + cases)}
                .join(u'/');
        };

        auto* grid = OpenMarch("mnuPlan", QStringLiteral("Солнышко"));
        QVERIFY(grid);
        int row = RowOf(grid, girl);
        QVERIFY(row >= 2);
        for (int day : {5, 6, 7})
            Mark(grid, row, day, "prishel");
        CloseAll();
        QCOMPARE(MarchFigures(), (QStringList{plus(before[0], 3, 0, 0), before[1]}));

        // Her group's list, as the nurse finds her.
        const auto moveTo = [&](qint32 from, qint32 group) {
            auto* list = OpenByMenu<frmSprav>("mnuChild1");
            QVERIFY(list);
            list->Cm1(0)->setCurrentIndex(list->Cm1(0)->findData(from));
            Settle();
            list->FinishFill();
            QVERIFY(list->SelectRowByKey(kv::registers::ListPart::Upper, 50));
            const QStringList problems = EditThrough(
                answers, {{"Группа", group}},
                [&] {
                    kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyEdit"))->trigger();
                    Settle();
                },
                QDate(2024, 3, 5));
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u',')));
            CloseAll();
        };
        moveTo(1, 2);
        QCOMPARE(Rows(QStringLiteral("SELECT IDG1, IDG2, jgcdate FROM J_GCHILD WHERE IDCH = 50 "
                                     "ORDER BY jgcdate")),
                 (QStringList{"0|1|2024-02-01", "1|2|2024-03-05"}));
        QCOMPARE(Rows(QStringLiteral("SELECT Day(jdate), IDG FROM j_attend WHERE IDCH = 50 ORDER "
                                     "BY jdate")),
                 (QStringList{"5|2", "6|2", "7|2"}));

        // The illness of 4 March, entered from "Солнышко"'s illness grid after the move.
        auto* illness = OpenMarch("mnuDayMenu", QStringLiteral("Солнышко"));
        QVERIFY(illness);
        row = RowOf(illness, girl);
        QVERIFY(row >= 2);
        answers.onDialog([&](QDialog& d) {
            auto* e = qobject_cast<frmSD1*>(&d);
            if (!e) return int(QDialog::Rejected);
            e->ChooseByKey(1, 900);
            Enter(*e, QStringLiteral("По"), QDate(2024, 3, 4));
            answers.answer(Answer::Yes);  // the attendance is rewritten
            e->Ok->click();
            return int(QDialog::Accepted);
        });
        illness->HF1()->setCurrentCell(row, illness->Grid().DayColumn(4));
        illness->HF1_DblClick();
        Settle();
        QCOMPARE(Cell(illness, row, illness->Grid().DayColumn(4)), QStringLiteral("Анг"));
        CloseAll();
        QCOMPARE(Rows(QStringLiteral("SELECT date1, IDG FROM j_ill WHERE IDCH = 50")),
                 QStringList{"2024-03-04|1"});
        QCOMPARE(Rows(QStringLiteral("SELECT Day(jdate), status, IDG FROM j_attend WHERE IDCH = "
                                     "50 ORDER BY jdate")),
                 (QStringList{"4|2|1", "5|1|2", "6|1|2", "7|1|2"}));
        QCOMPARE(MarchFigures(), (QStringList{plus(before[0], 0, 1, 1), plus(before[1], 3, 0, 0)}));

        // Taken back: "Солнышко" again from 5 March.
        moveTo(2, 1);
        QCOMPARE(Rows(QStringLiteral("SELECT IDG1, IDG2, jgcdate FROM J_GCHILD WHERE IDCH = 50")),
                 QStringList{"0|1|2024-02-01"});
        QCOMPARE(Rows(QStringLiteral("SELECT DISTINCT IDG FROM j_attend WHERE IDCH = 50")),
                 QStringList{"1"});
        QCOMPARE(MarchFigures(), (QStringList{plus(before[0], 3, 1, 1), before[1]}));
        // The question names the one day the illness marks.
        QCOMPARE(answers.messages().size(), 1);
        const QString question = answers.messages()[0].text;
        QVERIFY2(question.startsWith(QStringLiteral("Внести изменения в журнал посещаемости?\r\n"
                                                    "\r\nОтметки ребенка ")) &&
                     question.endsWith(QStringLiteral(":\r\n04.03.2024: ставится «НБ»")),
                 qPrintable(question));
    }

    // The file from before, opened: the upgrade and the start-up pass put its marks in step
    // with the history, the grids read a child's records by the group of each day, and one
    // stored as left without a date is a row with his marks: the grids, the timesheets and the
    // analysis by groups count each mark in one group.
    void oldFileInStep() {
        QCOMPARE(Rows(QStringLiteral("SELECT IDCH, Day(jdate), IDG FROM j_attend WHERE IDCH IN "
                                     "(60, 61, 62, 63) ORDER BY IDCH, jdate")),
                 (QStringList{"60|4|1", "60|5|2", "60|6|2", "61|4|2", "61|5|2", "62|4|1", "62|18|2",
                              "63|4|1", "63|5|1"}));
        const QStringList figures = MarchFigures();
        QVERIFY2(!figures.join(u' ').contains(u':'), qPrintable(figures.join(u'\n')));

        auto* grid = OpenMarch("mnuPlan", QStringLiteral("Солнышко"));
        QVERIFY(grid);
        int row = RowOf(grid, QStringLiteral("Соколов Петя"));
        QVERIFY(row >= 2);
        QCOMPARE(Days(grid, row), QString(14, u'x') + QString(17, u'.'));
        QCOMPARE(Cell(grid, row, grid->Grid().DayColumn(4)), QStringLiteral("+"));
        row = RowOf(grid, QStringLiteral("Лебедева Света"));
        QVERIFY(row >= 2);
        QCOMPARE(Days(grid, row), QString(31, u'x'));
        QCOMPARE(Cell(grid, row, grid->Grid().DayColumn(5)), QStringLiteral("П"));
        ShowGroup(grid, QStringLiteral("Теремок"));
        row = RowOf(grid, QStringLiteral("Морозов Лёша"));
        QVERIFY(row >= 2);
        QCOMPARE(Cell(grid, row, grid->Grid().DayColumn(5)), QStringLiteral("+"));
        QCOMPARE(Cell(grid, row, grid->Grid().DayColumn(6)), QStringLiteral("Б"));
        CloseAll();
    }

    // Her child's leaving, through his window: a date before his marks, or «выпущен» without
    // one, is refused and nothing stored; a date after the last mark is stored and every count
    // agrees; a move dated after the leaving is refused in its question.
    void leavingNeverHidesMarks() {
        kv::messages::ScriptedAnswerer answers;
        // Marked present on every working day of March.
        for (QDate day(2024, 3, 1); day.month() == 3; day = day.addDays(1))
            if (Value(QStringLiteral("SELECT count(*) FROM vih WHERE vdate = ?"), {day}) == u"0")
                App().AppDb->Execute(QStringLiteral("INSERT INTO j_attend (IDCH, jdate, status, "
                                                    "statusUch, IDG) VALUES (64, ?, 1, -1, 1)"),
                                     {day});
        const QStringList before = MarchFigures();
        QVERIFY2(!before.join(u' ').contains(u':'), qPrintable(before.join(u'\n')));
        const int after10 = Value(QStringLiteral("SELECT count(*) FROM j_attend WHERE IDCH = 64 "
                                                 "AND jdate > #03/10/2024#"))
                                .toInt();
        QVERIFY(after10 > 10);
        const QString first =
            Value(QStringLiteral("SELECT min(jdate) FROM j_attend WHERE IDCH = "
                                 "64 AND jdate > #03/10/2024#"));
        // A refused record given up: its changes are not kept.
        const QString keep = QStringLiteral("Сохранить изменения?");
        const auto edit = [&](const Entries& entries, bool refused, const QDate& moveDay = {}) {
            if (refused) {
                answers.answer(Answer::Ok);  // the refusal
                answers.answer(Answer::No);  // and her changes not kept
            }
            auto* list = OpenByMenu<frmSprav>("mnuChild1");
            if (!list) return QStringLiteral("no list");
            list->Cm1(0)->setCurrentIndex(list->Cm1(0)->findData(1));
            Settle();
            list->FinishFill();
            if (!list->SelectRowByKey(kv::registers::ListPart::Upper, 64))
                return QStringLiteral("no row");
            const QStringList problems = EditThrough(
                answers, entries,
                [&] {
                    kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyEdit"))->trigger();
                    Settle();
                },
                moveDay);
            CloseAll();
            return problems.join(u'\n');
        };
        const QString stored =
            QStringLiteral("SELECT status, date_direction, IDG FROM child WHERE IDCH = 64");
        QCOMPARE(
            edit({{"Статус", -1}, {"Дата выпуска", QDate(2024, 3, 10)}}, true),
            (QStringList{
                 QStringLiteral("refused"),
                 QStringLiteral("Дата выпуска не может быть раньше отметок ребенка в "
                                "журналах (отметок после нее: %1, первая - %2, "
                                "\"Журнал учета посещаемости детей\").")
                     .arg(after10)
                     .arg(kv::convert::FormatDate(QDate::fromString(first.left(10), Qt::ISODate))),
                 keep})
                .join(u'\n'));
        QCOMPARE(Rows(stored), QStringList{"0|-|1"});
        QCOMPARE(edit({{"Статус", -1}}, true),
                 (QStringList{QStringLiteral("refused"),
                              QStringLiteral("Необходимо обязательно заполнить поле \"Дата "
                                             "выпуска\"."),
                              keep})
                     .join(u'\n'));
        QCOMPARE(Rows(stored), QStringList{"0|-|1"});
        QCOMPARE(MarchFigures(), before);

        QCOMPARE(edit({{"Статус", -1}, {"Дата выпуска", QDate(2024, 3, 30)}}, false), QString());
        QCOMPARE(Rows(stored), QStringList{"-1|2024-03-30|1"});
        QCOMPARE(MarchFigures(), before);
        auto* grid = OpenMarch("mnuPlan", QStringLiteral("Солнышко"));
        QVERIFY(grid);
        const int row = RowOf(grid, QStringLiteral("Ершов Илья"));
        QVERIFY(row >= 2);
        QCOMPARE(Days(grid, row), QString(30, u'x') + u'.');
        CloseAll();

        QCOMPARE(edit({{"Группа", 2}}, true, QDate(2024, 3, 31)),
                 (QStringList{QStringLiteral("the day not taken"), QStringLiteral("refused"),
                              QStringLiteral("Дата перевода не может быть позже 30.03.2024 - дня "
                                             "выпуска ребенка."),
                              keep})
                     .join(u'\n'));
        QCOMPARE(Rows(QStringLiteral("SELECT IDG1, IDG2 FROM J_GCHILD WHERE IDCH = 64")),
                 QStringList{"0|1"});
        QCOMPARE(MarchFigures(), before);
        QCOMPARE(answers.pending(), 0);
    }

    // The dispensary register's prints made from its list, of its year and of four years,
    // print the records the list shows: Тихонов, moved from "Солнышко" to "Теремок" on 1 March, is
    // in the list of "Теремок" with his record of 15 February, and so in its print, not in that of
    // "Солнышко"; the records removed in the year, when the list shows them.
    void dispensaryPrintShowsTheList() {
        const char* const records[] = {
            "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status) "
            "VALUES (70, \"Тихонов\", \"Гоша\", #02/02/2021#, 2, -1, #02/01/2024#, 0)",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (70, 0, 1, #02/01/2024#)",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (70, 1, 2, #03/01/2024#)",
            "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status) "
            "VALUES (71, \"Уткина\", \"Лиза\", #03/03/2021#, 1, 0, #02/01/2024#, 0)",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (71, 0, 1, #02/01/2024#)",
            "INSERT INTO J_DISP (IDJD, IDCH, IDI, DateBeg) VALUES (70, 70, 900, #02/15/2024#)",
            "INSERT INTO J_DISP (IDJD, IDCH, IDI, DateBeg, DateEnd) VALUES (71, 71, 900, "
            "#02/01/2024#, #03/20/2024#)",
        };
        kv::test::ExecuteAll(*App().AppDb, records);
        const auto cleanUp = qScopeGuard([] {
            for (const char* sql : {"DELETE * FROM J_DISP WHERE IDJD >= 70",
                                    "DELETE * FROM J_GCHILD WHERE IDCH >= 70",
                                    "DELETE * FROM child WHERE IDCH >= 70"})
                App().AppDb->Execute(QString::fromUtf8(sql));
            CloseAll();
        });
        kv::messages::ScriptedAnswerer answers;
        auto* list = OpenByMenu<frmSprav>("mnuJdisp");
        QVERIFY(list);
        list->Cm1(1)->setCurrentIndex(list->Cm1(1)->findData(2024));
        const auto shown = [&](const QString& group) {
            list->Cm1(0)->setCurrentIndex(list->Cm1(0)->findText(group));
            Settle();
            list->FinishFill();
            QStringList names;
            for (const auto& row : list->Rows(kv::registers::ListPart::Upper))
                names << row.column1.trimmed();
            return names;
        };
        // Printed as she prints: the list's print button, "Да" for the year's print.
        const auto printed = [&] {
            QAction* print = kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("PrintV"));
            QWidget* button = list->Toolbar1()->widgetForAction(print);
            answers.answer(Answer::Yes);
            const QStringList texts = PrintedTexts(answers, [&] {
                QTest::mouseClick(MainWindow()->windowHandle(), Qt::LeftButton, {},
                                  button->mapTo(MainWindow(), QPoint(8, button->height() / 2)));
            });
            return texts.value(0);
        };
        // And by the print menu's «Печать журнала за 4 года», made from the list too.
        const auto printedFour = [&] {
            QAction* item = nullptr;
            for (QAction* a : list->PrintMenu()->actions())
                if (a->objectName() == QLatin1String("PrintVJD")) item = a;
            if (!item) return QString();
            return PrintedTexts(answers, [&] { item->trigger(); }).value(0);
        };
        const QString none = QStringLiteral("За 2024 год записей диспансерного журнала нет.");
        const QString noneFour =
            QStringLiteral("За 2021–2024 годы записей диспансерного журнала нет.");
        // In the list of `group`: the child `shownChild` alone ("": none), in both prints, and
        // not `other`.
        const auto agree = [&](const QString& group, const QString& shownChild,
                               const QString& other) {
            QCOMPARE(shown(group), shownChild.isEmpty() ? QStringList{} : QStringList{shownChild});
            for (const bool four : {false, true}) {
                const QString text = four ? printedFour() : printed();
                if (shownChild.isEmpty())
                    QVERIFY2(text.contains(four ? noneFour : none), qPrintable(text));
                else
                    QVERIFY2(text.contains(shownChild), qPrintable(text));
                QVERIFY2(!text.contains(other), qPrintable(text));
            }
        };
        agree(QStringLiteral("Теремок"), QStringLiteral("Тихонов Гоша"), QStringLiteral("Уткина"));
        agree(QStringLiteral("Солнышко"), QString(), QStringLiteral("Тихонов"));

        // The records removed in the year.
        QTest::mouseClick(MainWindow()->windowHandle(), Qt::LeftButton, {},
                          list->Ob1(1)->mapTo(MainWindow(), QPoint(6, list->Ob1(1)->height() / 2)));
        Settle();
        QVERIFY(list->Ob1(1)->isChecked());
        agree(QStringLiteral("Солнышко"), QStringLiteral("Уткина Лиза"), QStringLiteral("Тихонов"));
        agree(QStringLiteral("Теремок"), QString(), QStringLiteral("Уткина"));
        QCOMPARE(answers.pending(), 0);
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestChildMove test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_child_move.moc"

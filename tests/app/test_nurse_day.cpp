// A nurse's day through the real windows, checked in the database afterwards: a month of
// attendance marked in the month grid, an illness entered from the illness grid, a group's
// vaccination planned and executed from the vaccination register, and children, staff and
// medicines added, edited and copied in the record editor. Each act goes through the program's
// own windows, started as the program starts; what the user typed must be what is stored and
// shown.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

#include "app/startup.h"
#include "core/app_state.h"
#include "core/ui/child_window.h"
#include "core/ui/frm_main.h"
#include "core/ui/frm_splash.h"
#include "database/create.h"
#include "online/online_seams.h"
#include "platform/dao/database.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "registers/editor/editor_fields.h"
#include "registers/editor/ui/frm_sd1.h"
#include "registers/grid/ui/frm_hpos.h"
#include "registers/list/ui/frm_sprav.h"
#include "registers/list/ui/list_model.h"
#include "testsupport.h"
#include "vaccination/group_entry/ui/frm_priv.h"
#include "walk_support.h"

using kv::core::App;
using kv::messages::Answer;
using kv::registers::editor::ui::frmSD1;
using kv::registers::grid::ui::frmHPos;
using kv::registers::ui::frmSprav;
using kv::vaccination::group_entry::ui::frmPriv;

namespace {

// March 2024: days off on the Sundays and on 8 March. Group 1 "Солнышко" has Иванов Петя (since
// September) and Петрова Оля (since 11 March); group 2 "Теремок" has Сидоров Ваня. Иванов was
// ill on two days of February. Measles (vaccination 8, of the new database) with vaccine 901, of
// which batch "К-7" holds 10 doses; stock keeping is on.
const char* const kFixture[] = {
    "UPDATE INF SET [5week] = 0, mes = 9, VestSkl = -1",
    "INSERT INTO type_group (tgname, status, yj) VALUES (\"Младшая\", 0, 3)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (1, 1, \"Солнышко\", 1)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (2, 2, \"Теремок\", 1)",
    "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 1, #01/01/2020#)",
    "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 1, 2, #01/01/2020#)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status) VALUES "
    "(1, \"Иванов\", \"Петя\", #03/15/2021#, 1, -1, #09/01/2023#, 0)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status) VALUES "
    "(2, \"Петрова\", \"Оля\", #05/10/2021#, 1, 0, #03/11/2024#, 0)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, pol, date_arrival, status) VALUES "
    "(3, \"Сидоров\", \"Ваня\", #01/20/2020#, 2, -1, #09/01/2023#, 0)",
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (1, 0, 1, #09/01/2023#)",
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (2, 0, 1, #03/11/2024#)",
    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (3, 0, 2, #09/01/2023#)",
    "INSERT INTO vih (vdate) VALUES (#03/03/2024#)",
    "INSERT INTO vih (vdate) VALUES (#03/08/2024#)",
    "INSERT INTO vih (vdate) VALUES (#03/10/2024#)",
    "INSERT INTO vih (vdate) VALUES (#03/17/2024#)",
    "INSERT INTO vih (vdate) VALUES (#03/24/2024#)",
    "INSERT INTO vih (vdate) VALUES (#03/31/2024#)",
    "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (1, #02/12/2024#, 2, -1, 1)",
    "INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) VALUES (1, #02/13/2024#, 2, -1, 1)",
    "INSERT INTO ill (IDI, IDTI, iname, siname, status) VALUES (900, 4, \"Ангина\", \"Анг\", 0)",
    "INSERT INTO meds (IDM, mname, status, time_storage, time_period) VALUES (901, \"Вакцина "
    "коревая\", 2, 2, 4)",
    "INSERT INTO MED_PRIV (idpr, idm) VALUES (8, 901)",
    "INSERT INTO zavod (IDZ, zname, zshname) VALUES (900, \"Микроген\", \"МГ\")",
    "INSERT INTO supplier (sname, phone) VALUES (\"Аптека № 5\", \"123\")",
    "INSERT INTO receipt (id, №docum, IDS, rdate, sum, status) VALUES (900, \"1\", 1, "
    "#01/10/2024#, 100, -1)",
    "INSERT INTO storage (id, IDM, quantity, quantity1, date_realization, id_receipt, cost, "
    "status, seria, IDZ, rddate) VALUES (900, 901, 10, 10, #12/31/2099#, 900, 5, -1, \"К-7\", "
    "900, #01/10/2024#)",
    "INSERT INTO work (IDW, wname) VALUES (900, \"Воспитатель\")",
};

}  // namespace

Q_DECLARE_METATYPE(Entries)

class TestNurseDay : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env;

  private slots:
    void initTestCase() { QVERIFY(StartProgram(env, QStringLiteral("day.mdb"), kFixture)); }

    // The windows opened from the menu take the keys at once: the groups' list is the active
    // control, so an arrow moves the row and the age-group moves act on the selected group; the
    // attendance window's grid has the focus.
    void openedListTakesTheKeys() {
        QApplication::setActiveWindow(MainWindow());
        QVERIFY(QTest::qWaitForWindowActive(MainWindow()));
        auto* w = OpenByMenu<frmSprav>("mnuGroup");
        QVERIFY(w);
        w->FinishFill();
        QVERIFY(w->ListIsActive(kv::registers::ListPart::Upper));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(w->CurrentRowKey(kv::registers::ListPart::Upper), std::optional<qint32>(2));
        CloseAll();
        // The attendance is marked in its grid, never in the age-group box above it.
        kv::messages::ScriptedAnswerer answers;
        auto* grid = OpenByMenu<frmHPos>("mnuPlan");
        QVERIFY(grid);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid->HF1()));
        CloseAll();
    }

    // A month of one group's attendance: every working day present, two days ill, one day away
    // for another reason, a refusal before a child's arrival, a day filled for the whole group;
    // the rows, the marks after a rebuild and the totals.
    void attendanceMonth() {
        kv::messages::ScriptedAnswerer answers;
        auto* w = OpenByMenu<frmHPos>("mnuPlan");
        QVERIFY(w);
        ShowMonth2024(w);
        w->List1()->setCurrentRow(1);  // Солнышко
        QCOMPARE(w->List1()->currentItem()->text().contains(QStringLiteral("Солнышко")), true);
        Settle();
        const int ivanov = RowOf(w, QStringLiteral("Иванов Петя"));
        const int petrova = RowOf(w, QStringLiteral("Петрова Оля"));
        QVERIFY(ivanov >= 2);
        QVERIFY(petrova >= 2);
        QCOMPARE(RowOf(w, QStringLiteral("Сидоров Ваня")), -1);
        const QList<int> daysOff{3, 8, 10, 17, 24, 31};
        for (int day = 1; day <= 31; ++day)
            if (!daysOff.contains(day)) Mark(w, ivanov, day, "prishel");
        Mark(w, ivanov, 4, "prop_ill", true);
        Mark(w, ivanov, 5, "prop_ill", true);
        Mark(w, ivanov, 6, "prop_not_ill", false);
        // Marking a day off changes nothing.
        Mark(w, ivanov, 3, "prishel");
        // Before her arrival: refused.
        Mark(w, petrova, 5, "prishel");
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("Петрова Оля ещё не зачислена в ДОО (см. дату поступления в "
                                "справочнике \"Дети\")"));
        // The whole group present on 12 March by the day fill.
        w->HF1()->setCurrentCell(petrova, w->Grid().DayColumn(12));
        answers.answer(Answer::Ok);
        w->Toolbar1_ButtonClick(w->Button(QStringLiteral("keyFiltr")));
        Settle();

        const QString march = QStringLiteral(
            "SELECT count(*) FROM j_attend WHERE IDCH = ? AND jdate BETWEEN #03/01/2024# AND "
            "#03/31/2024#");
        QCOMPARE(Value(march, {1}), QStringLiteral("25"));
        QCOMPARE(Value(march, {2}), QStringLiteral("1"));
        QCOMPARE(Rows(QStringLiteral("SELECT Day(jdate), status, statusUch, t, ped, koga, IDG "
                                     "FROM j_attend WHERE IDCH = 1 AND jdate BETWEEN "
                                     "#03/04/2024# AND #03/07/2024# ORDER BY jdate")),
                 (QStringList{
                     QStringLiteral("4|2|-1|36.6|-1|-1|1"), QStringLiteral("5|2|-1|36.6|-1|-1|1"),
                     QStringLiteral("6|3|0|36.6|-1|-1|1"), QStringLiteral("7|1|-1|36.6|-1|-1|1")}));
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM j_attend WHERE IDCH = 1 AND jdate = "
                                      "#03/03/2024#")),
                 QStringLiteral("0"));
        // The right button turns day 5 into a not counted absence, stored at once.
        w->HF1_RightClick(ivanov, w->Grid().DayColumn(5));
        QCOMPARE(Cell(w, ivanov, w->Grid().DayColumn(5)), QStringLiteral("НБ"));
        QCOMPARE(Value(QStringLiteral("SELECT statusUch FROM j_attend WHERE IDCH = 1 AND jdate = "
                                      "#03/05/2024#")),
                 QStringLiteral("0"));

        // After a rebuild the grid shows what is stored, and the totals add up: 2 ill, 1 other,
        // 6 days off unmarked; February's 2 illness days start the month.
        const auto check = [&] {
            const int d = 31;
            const int rows = w->HF1()->rowCount();
            QCOMPARE(Cell(w, ivanov, w->Grid().DayColumn(4)), QStringLiteral("Б"));
            QCOMPARE(Cell(w, ivanov, w->Grid().DayColumn(5)), QStringLiteral("НБ"));
            QCOMPARE(Cell(w, ivanov, w->Grid().DayColumn(6)), QStringLiteral("НП"));
            QCOMPARE(Cell(w, ivanov, w->Grid().DayColumn(7)), QStringLiteral("+"));
            QCOMPARE(Cell(w, ivanov, w->Grid().DayColumn(3)), QStringLiteral("В"));
            QCOMPARE(Cell(w, petrova, w->Grid().DayColumn(12)), QStringLiteral("+"));
            QCOMPARE(Cell(w, ivanov, 2), QStringLiteral("2"));
            QCOMPARE(Cell(w, ivanov, 3), QStringLiteral("2"));
            QCOMPARE(Cell(w, ivanov, d + 4), QStringLiteral("2"));
            QCOMPARE(Cell(w, ivanov, d + 5), QStringLiteral("9"));
            QCOMPARE(Cell(w, ivanov, d + 6), QStringLiteral("4"));
            QCOMPARE(Cell(w, ivanov, d + 7), QStringLiteral("11"));
            QCOMPARE(Cell(w, rows - 2, w->Grid().DayColumn(4)), QStringLiteral("1"));
            QCOMPARE(Cell(w, rows - 1, w->Grid().DayColumn(6)), QStringLiteral("1"));
            QCOMPARE(Cell(w, rows - 1, w->Grid().DayColumn(12)), QStringLiteral("0"));
        };
        check();
        if (QTest::currentTestFailed()) return;
        MainWindow()->item(QStringLiteral("mnuViewRefresh"))->trigger();
        Settle();
        check();
        if (QTest::currentTestFailed()) return;
        // The day's details changed through "Изменить": the temperature with a decimal comma,
        // the lice check undone, a note; the mark stays.
        int editors = 0;
        answers.onDialog([&](QDialog& d) {
            auto* e = qobject_cast<frmSD1*>(&d);
            if (!e) return int(QDialog::Rejected);
            ++editors;
            Enter(*e, QStringLiteral("Температура"), QStringLiteral("37,2"));
            Enter(*e, QStringLiteral("Осмотр на педикулез"), false);
            Enter(*e, QStringLiteral("Состояние кожи"), QStringLiteral("чистая"));
            Enter(*e, QStringLiteral("Примечание"), QStringLiteral("кашель"));
            LeaveEveryField(*e);
            e->Ok->click();
            if (e->isVisible()) e->Cancel->click();
            return int(QDialog::Accepted);
        });
        w->HF1()->setCurrentCell(ivanov, w->Grid().DayColumn(7));
        w->HF1_Click();
        w->Command2_Click();
        Settle();
        QCOMPARE(editors, 1);
        QCOMPARE(Rows(QStringLiteral("SELECT status, t, ped, koga, sostkoga, comment FROM "
                                     "j_attend WHERE IDCH = 1 AND jdate = #03/07/2024#")),
                 QStringList{QStringLiteral("1|37.2|0|-1|чистая|кашель")});
        QCOMPARE(Cell(w, ivanov, w->Grid().DayColumn(7)), QStringLiteral("+"));
        // All groups together: the other group's child too, Иванов's totals as before.
        w->List1()->setCurrentRow(0);
        Settle();
        QVERIFY(RowOf(w, QStringLiteral("Сидоров Ваня")) >= 2);
        const int together = RowOf(w, QStringLiteral("Иванов Петя"));
        QCOMPARE(Cell(w, together, w->Grid().DayColumn(5)), QStringLiteral("НБ"));
        QCOMPARE(Cell(w, together, 31 + 5), QStringLiteral("9"));
        w->List1()->setCurrentRow(1);
        Settle();
        // Delete takes the day's row away.
        w->HF1()->setCurrentCell(ivanov, w->Grid().DayColumn(6));
        QTest::keyClick(w->HF1(), Qt::Key_Delete);
        QCOMPARE(Cell(w, ivanov, w->Grid().DayColumn(6)), QString());
        QCOMPARE(Value(march, {1}), QStringLiteral("24"));
        QCOMPARE(Cell(w, ivanov, 31 + 5), QStringLiteral("8"));
        CloseAll();
    }

    // April's days off set in their own window: the Sundays by the month fill, then 30 April
    // added and 28 April taken away by hand; the attendance grid marks them.
    void daysOffOfAMonth() {
        kv::messages::ScriptedAnswerer answers;
        auto* w = OpenByMenu<frmHPos>("mnuVih");
        QVERIFY(w);
        ShowMonth2024(w, 4);
        answers.answer(Answer::Ok);
        w->Toolbar1_ButtonMenuClick(w->Button(QStringLiteral("keyMdefault")));
        Settle();
        const QString april = QStringLiteral(
            "SELECT Day(vdate) FROM vih WHERE vdate BETWEEN #04/01/2024# AND #04/30/2024# ORDER "
            "BY vdate");
        QCOMPARE(Rows(april), (QStringList{"7", "14", "21", "28"}));
        for (int day : {30, 28}) {
            w->HF1()->setCurrentCell(1, day + 1);
            w->HF1_DblClick();
        }
        QCOMPARE(Rows(april), (QStringList{"7", "14", "21", "30"}));
        CloseAll();

        auto* attendance = OpenByMenu<frmHPos>("mnuPlan");
        QVERIFY(attendance);
        ShowMonth2024(attendance, 4);
        const int ivanov = RowOf(attendance, QStringLiteral("Иванов Петя"));
        QVERIFY(ivanov >= 2);
        QStringList marks;
        for (int day : {7, 28, 30})
            marks << Cell(attendance, ivanov, attendance->Grid().DayColumn(day));
        QCOMPARE(marks, (QStringList{"В", "", "В"}));
        QCOMPARE(Cell(attendance, ivanov, 30 + 5), QStringLiteral("4"));
        CloseAll();
    }

    // An illness entered from the illness grid's cell: the record, the attendance it marks,
    // the grid that shows it; then the period shortened.
    void illnessFromGrid() {
        kv::messages::ScriptedAnswerer answers;
        auto* w = OpenByMenu<frmHPos>("mnuDayMenu");
        QVERIFY(w);
        ShowMonth2024(w);
        const int petrova = RowOf(w, QStringLiteral("Петрова Оля"));
        QVERIFY(petrova >= 2);
        QDate to(2024, 3, 15);
        QStringList opened;
        QVariantList proposed;  // the child and the first day the cell proposed
        const auto enter = [&](frmSD1& e) {
            opened << e.windowTitle();
            proposed << e.ChosenKey(0) << e.DateValue(3) << e.ChooseByKey(1, 900);
            Enter(e, QStringLiteral("По"), to);
            answers.answer(Answer::Yes);  // the attendance is rewritten
            e.Ok->click();
            return int(QDialog::Accepted);
        };
        answers.onDialog([&](QDialog& d) {
            auto* e = qobject_cast<frmSD1*>(&d);
            return e ? enter(*e) : int(QDialog::Rejected);
        });
        w->HF1()->setCurrentCell(petrova, w->Grid().DayColumn(13));
        w->HF1_DblClick();
        Settle();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(proposed, (QVariantList{2, QDate(2024, 3, 13), true}));
        QCOMPARE(Rows(QStringLiteral("SELECT IDI, IDCH, date1, date2 FROM j_ill WHERE IDCH = 2")),
                 QStringList{QStringLiteral("900|2|2024-03-13|2024-03-15")});
        QCOMPARE(Rows(QStringLiteral("SELECT Day(jdate), status, statusUch, IDG FROM j_attend "
                                     "WHERE IDCH = 2 ORDER BY jdate")),
                 (QStringList{QStringLiteral("12|1|0|1"), QStringLiteral("13|2|0|1"),
                              QStringLiteral("14|2|-1|1"), QStringLiteral("15|2|-1|1")}));
        for (int day = 12; day <= 16; ++day)
            QCOMPARE(Cell(w, petrova, w->Grid().DayColumn(day)),
                     day >= 13 && day <= 15 ? QStringLiteral("Анг") : QString());
        QCOMPARE(Cell(w, petrova, 31 + 4), QStringLiteral("3"));

        // The same record opened from its cell and shortened to 13-14 March.
        to = QDate(2024, 3, 14);
        answers.onDialog([&](QDialog& d) {
            auto* e = qobject_cast<frmSD1*>(&d);
            if (!e) return int(QDialog::Rejected);
            opened << e->windowTitle();
            Enter(*e, QStringLiteral("По"), to);
            answers.answer(Answer::Yes);
            e->Ok->click();
            return int(QDialog::Accepted);
        });
        w->HF1()->setCurrentCell(petrova, w->Grid().DayColumn(14));
        w->HF1_DblClick();
        Settle();
        QCOMPARE(opened.size(), 2);
        QCOMPARE(Rows(QStringLiteral("SELECT IDI, IDCH, date1, date2 FROM j_ill WHERE IDCH = 2")),
                 QStringList{QStringLiteral("900|2|2024-03-13|2024-03-14")});
        QCOMPARE(
            Rows(QStringLiteral("SELECT Day(jdate), status FROM j_attend WHERE IDCH = 2 "
                                "ORDER BY jdate")),
            (QStringList{QStringLiteral("12|1"), QStringLiteral("13|2"), QStringLiteral("14|2")}));
        QCOMPARE(Cell(w, petrova, w->Grid().DayColumn(15)), QString());
        // Entered twice by mistake: the second record deleted from its cell with its attendance.
        answers.onDialog([&](QDialog& d) {
            auto* e = qobject_cast<frmSD1*>(&d);
            if (!e) return int(QDialog::Rejected);
            e->ChooseByKey(1, 900);
            Enter(*e, QStringLiteral("По"), QDate(2024, 3, 20));
            answers.answer(Answer::No);  // the attendance kept as it is
            e->Ok->click();
            return int(QDialog::Accepted);
        });
        w->HF1()->setCurrentCell(petrova, w->Grid().DayColumn(19));
        w->HF1_DblClick();
        Settle();
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM j_ill WHERE IDCH = 2")),
                 QStringLiteral("2"));
        QCOMPARE(Cell(w, petrova, w->Grid().DayColumn(20)), QStringLiteral("Анг"));
        answers.answer(Answer::Yes);
        w->HF1()->setCurrentCell(petrova, w->Grid().DayColumn(20));
        QTest::keyClick(w->HF1(), Qt::Key_Delete);
        Settle();
        QCOMPARE(Rows(QStringLiteral("SELECT date1, date2 FROM j_ill WHERE IDCH = 2")),
                 QStringList{QStringLiteral("2024-03-13|2024-03-14")});
        QCOMPARE(Cell(w, petrova, w->Grid().DayColumn(20)), QString());
        QCOMPARE(Cell(w, petrova, w->Grid().DayColumn(13)), QStringLiteral("Анг"));
        CloseAll();
        // The attendance grid shows the illness.
        auto* attendance = OpenByMenu<frmHPos>("mnuPlan");
        QVERIFY(attendance);
        ShowMonth2024(attendance);
        const int row = RowOf(attendance, QStringLiteral("Петрова Оля"));
        QCOMPARE(Cell(attendance, row, attendance->Grid().DayColumn(13)), QStringLiteral("НБ"));
        QCOMPARE(Cell(attendance, row, attendance->Grid().DayColumn(14)), QStringLiteral("Б"));
        CloseAll();
    }

    // A group's measles plan made and executed from the vaccination register: the rows, the
    // register's list and the batch's remainder.
    void vaccinationPlanAndExecution() {
        kv::messages::ScriptedAnswerer answers;
        auto* list = OpenByMenu<frmSprav>("mnuJPriviv");
        QVERIFY(list);
        list->FinishFill();
        const int measles = list->Cm1(1)->findData(8);
        QVERIFY(measles >= 0);
        list->Cm1(1)->setCurrentIndex(measles);
        list->FinishFill();
        QStringList entries;
        answers.onDialog([&](QDialog& d) {
            auto* e = qobject_cast<frmPriv*>(&d);
            if (!e) return int(QDialog::Rejected);
            entries << e->windowTitle() + u'|' + e->Cm1[0]->currentData().toString();
            e->Option3->setChecked(true);
            e->Cm2[1]->setCurrentIndex(e->Cm2[1]->findText(QStringLiteral("Солнышко")));
            e->DTP1[1]->setDate(QDate(2024, 3, 20));
            e->Ok->click();
            return e->result();
        });
        kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyMakePL"))->trigger();
        Settle();
        list->FinishFill();
        QCOMPARE(entries, QStringList{QStringLiteral("Прививочный журнал|8")});
        const QString rows = QStringLiteral(
            "SELECT IDCH, IDPR, jpdate1, jpdate2, DONE, isPlan, IDM, P_DOZA, id_storage FROM "
            "j_priviv ORDER BY IDCH");
        QCOMPARE(Rows(rows), (QStringList{QStringLiteral("1|8|2024-03-20|-|0|-1|-|-|-"),
                                          QStringLiteral("2|8|2024-03-20|-|0|-1|-|-|-")}));
        // Done, name, plan, fact, dose, vaccine and series as the list shows them.
        const auto listed = [&] {
            QStringList texts;
            for (int r = 0; r < list->UpperModel()->rowCount(); ++r) {
                QStringList cells;
                for (int c : {0, 1, 4, 5, 6, 7, 8})
                    cells << list->UpperModel()->Text(r, c).trimmed();
                texts << cells.join(u'|');
            }
            texts.sort();
            return texts;
        };
        // The register's period set to March 2024, as the nurse sets it.
        list->DTPicker2()->setDate(QDate(2024, 3, 1));
        list->DTPicker3()->setDate(QDate(2024, 3, 31));
        list->FinishFill();
        QCOMPARE(listed(), (QStringList{QStringLiteral("Нет|Иванов Петя|20.03.2024||||"),
                                        QStringLiteral("Нет|Петрова Оля|20.03.2024||||")}));

        // Opened and cancelled, the execution leaves the list as it was.
        answers.onDialog([&](QDialog& d) {
            auto* e = qobject_cast<frmPriv*>(&d);
            if (!e) return int(QDialog::Rejected);
            e->Cmd->click();
            return e->result();
        });
        kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyPlan"))->trigger();
        Settle();
        list->FinishFill();
        QCOMPARE(list->DTPicker3()->date(), QDate(2024, 3, 31));
        QCOMPARE(listed().size(), 2);

        // Executed on 21 March with half a dose each from batch К-7.
        answers.onDialog([&](QDialog& d) {
            auto* e = qobject_cast<frmPriv*>(&d);
            if (!e) return int(QDialog::Rejected);
            entries << e->Cm1[1]->currentText() + u'|' +
                           QString::number(e->Спр->topLevelItemCount());
            e->DTP1[2]->setDate(QDate(2024, 3, 21));
            e->Cm1[3]->setCurrentIndex(e->Cm1[3]->findData(901));
            e->Text1[4]->setText(QStringLiteral("0,5"));
            e->Text1_LostFocus(4);
            e->Cm1[5]->setCurrentIndex(e->Cm1[5]->findData(900));
            e->Ok->click();
            return e->result();
        });
        kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyPlan"))->trigger();
        Settle();
        list->FinishFill();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[1], QStringLiteral("20.03.2024|2"));
        QCOMPARE(Rows(rows),
                 (QStringList{QStringLiteral("1|8|2024-03-20|2024-03-21|-1|-1|901|0.5|900"),
                              QStringLiteral("2|8|2024-03-20|2024-03-21|-1|-1|901|0.5|900")}));
        QCOMPARE(
            listed(),
            (QStringList{
                QStringLiteral("Да|Иванов Петя|20.03.2024|21.03.2024|0,5|Вакцина коревая|К-7"),
                QStringLiteral("Да|Петрова Оля|20.03.2024|21.03.2024|0,5|Вакцина коревая|К-7")}));
        // The next day Иванов's reaction is noted in his executed row.
        QStringList problems;
        answers.onDialog([&](QDialog& d) {
            auto* e = qobject_cast<frmSD1*>(&d);
            if (!e) return int(QDialog::Rejected);
            if (!Enter(*e, QStringLiteral("Реакция на прививку"), QStringLiteral("без реакции")))
                problems << QStringLiteral("no reaction field");
            LeaveEveryField(*e);
            e->Ok->click();
            if (e->isVisible()) {
                problems << QStringLiteral("refused");
                e->Cancel->click();
            }
            return int(QDialog::Accepted);
        });
        const qint32 ivanovRow =
            Value(QStringLiteral("SELECT IDJPR FROM j_priviv WHERE IDCH = 1")).toInt();
        QVERIFY(list->SelectRowByKey(kv::registers::ListPart::Upper, ivanovRow));
        kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyEdit"))->trigger();
        Settle();
        list->FinishFill();
        QStringList boxes;
        for (const auto& m : answers.messages())
            boxes << m.text;
        QVERIFY2(problems.isEmpty(), qPrintable((problems + boxes).join(u'\n')));
        QCOMPARE(Rows(QStringLiteral("SELECT DONE, jpdate2, IDM, P_DOZA, id_storage, comment FROM "
                                     "j_priviv WHERE IDCH = 1")),
                 QStringList{QStringLiteral("-1|2024-03-21|901|0.5|900|без реакции")});
        // Сидоров of the other group vaccinated on his own through a new row.
        QVariantList shown;  // what the editor proposed as its fields were chosen
        answers.onDialog([&](QDialog& d) {
            auto* e = qobject_cast<frmSD1*>(&d);
            if (!e) return int(QDialog::Rejected);
            const Entries entries{{QStringLiteral("Наименование заболевания"), 8},
                                  {QStringLiteral("Группа"), 2},
                                  {QStringLiteral("Фамилия и имя"), 3},
                                  {QStringLiteral("Дата плана"), QDate(2024, 3, 22)},
                                  {QStringLiteral("Выполнено"), true}};
            for (const auto& [caption, value] : entries)
                if (!Enter(*e, caption, value)) problems << caption;
            shown << e->DateValue(e->FieldIndexByCaption(QStringLiteral("Дата факта")));
            const Entries facts{{QStringLiteral("Доза"), QStringLiteral("1")},
                                {QStringLiteral("Вакцина"), 901},
                                {QStringLiteral("Серия"), 900}};
            for (const auto& [caption, value] : facts)
                if (!Enter(*e, caption, value)) problems << caption;
            shown << e->Text1[size_t(e->FieldIndexByCaption(QStringLiteral("Годен до")))]->text();
            LeaveEveryField(*e);
            e->Ok->click();
            if (e->isVisible()) {
                problems << QStringLiteral("refused");
                e->Cancel->click();
            }
            return int(QDialog::Accepted);
        });
        kv::core::ToolbarButton(list->Toolbar1(), QStringLiteral("keyAdd"))->trigger();
        Settle();
        list->FinishFill();
        boxes.clear();
        for (const auto& m : answers.messages())
            boxes << m.text;
        QVERIFY2(problems.isEmpty(), qPrintable((problems + boxes).join(u'\n')));
        QCOMPARE(shown, (QVariantList{QDate(2024, 3, 22), QStringLiteral("31.12.2099")}));
        QCOMPARE(Rows(QStringLiteral("SELECT IDPR, jpdate1, DONE, jpdate2, IDM, P_DOZA, "
                                     "id_storage FROM j_priviv WHERE IDCH = 3")),
                 QStringList{QStringLiteral("8|2024-03-22|-1|2024-03-22|901|1|900")});
        // The list turns to his group and shows the row.
        QCOMPARE(list->Cm1(0)->currentText(), QStringLiteral("Теремок"));
        QVERIFY(list->SelectRowByKey(
            kv::registers::ListPart::Upper,
            Value(QStringLiteral("SELECT IDJPR FROM j_priviv WHERE IDCH = 3")).toInt()));
        // The batch's remainder moves only with approved issues and write-offs, not with the
        // doses given.
        QCOMPARE(kv::registers::editor::StockRemainderText(*App().AppDb, 900, QDate(2024, 3, 31)),
                 QStringLiteral("10"));
        // Closed and opened again, the register stands where she left it: his group, measles,
        // March.
        CloseAll();
        list = OpenByMenu<frmSprav>("mnuJPriviv");
        QVERIFY(list);
        list->FinishFill();
        QCOMPARE(list->Cm1(0)->currentText(), QStringLiteral("Теремок"));
        QCOMPARE(list->Cm1(1)->currentData().toInt(), 8);
        QCOMPARE(listed().size(), 1);
        CloseAll();
    }

    // Children, staff and medicines added, edited and copied in the record editor: each typed
    // value stored as typed and the list showing the row.
    void recordEditor_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<Entries>("added");
        QTest::addColumn<Entries>("edited");
        QTest::addColumn<Entries>("copied");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QStringList>("stored");  // after the add, the edit and the copy
        QTest::addColumn<QString>("listed");      // a text the list shows for the added row

        QTest::newRow("child")
            << "mnuChild1" << "child" << "IDCH"
            << Entries{{"Фамилия", "Кузнецов"},
                       {"Имя", "Дима"},
                       {"Отчество", "Олегович"},
                       {"Дата рождения", QDate(2021, 7, 1)},
                       {"Пол", -1},
                       {"Группа", 2},
                       {"Дата зачисления", QDate(2024, 3, 1)},
                       {"Статус", 0},
                       {"Адрес", "ул. Ленина, 5"},
                       {"%", "12,5"}}
            << Entries{{"Группа", 1}, {"%", "7,25"}, {"Дата рождения", QDate(2021, 7, 2)}}
            << Entries{{"Имя", "Миша"}}
            << "fam, name_sh, otch, date_ofbirth, pol, IDG, date_arrival, status, adress, proz"
            << QStringList{"Кузнецов|Дима|Олегович|2021-07-01|-1|2|2024-03-01|0|ул. Ленина, "
                           "5|12.5",
                           "Кузнецов|Дима|Олегович|2021-07-02|-1|1|2024-03-01|0|ул. Ленина, "
                           "5|7.25",
                           "Кузнецов|Миша|Олегович|2021-07-02|-1|1|2024-03-01|0|ул. Ленина, "
                           "5|7.25"}
            << "Кузнецов";
        QTest::newRow("staff member")
            << "mnuPersonal1"
            << "personal"
            << "IDP"
            << Entries{{"ФИО сотрудника", "Смирнова Анна"},
                       {"Должность", 900},
                       {"Работает на группе", 1},
                       {"Дата приема на работу", QDate(2022, 2, 1)},
                       {"Дата рождения", QDate(1990, 5, 5)},
                       {"Телефоны", "8-900-000-00-00"}}
            << Entries{{"Уволен", true}, {"Дата увольнения", QDate(2024, 3, 29)}}
            << Entries{{"ФИО сотрудника", "Смирнова Ольга"}}
            << "pname, IDW, IDG, pdate, born, pfone, status, pdate2"
            << QStringList{"Смирнова Анна|900|1|2022-02-01|1990-05-05|8-900-000-00-00|0|-",
                           "Смирнова Анна|900|1|2022-02-01|1990-05-05|8-900-000-00-00|-1|"
                           "2024-03-29",
                           "Смирнова Ольга|900|1|2022-02-01|1990-05-05|8-900-000-00-00|-1|"
                           "2024-03-29"}
            << "Смирнова Анна";
        QTest::newRow("medicine") << "mnuMeds"
                                  << "meds"
                                  << "IDM"
                                  << Entries{{"Вид средства", 0},
                                             {"Наименование", "Парацетамол"},
                                             {"Срок хранения", "36"},
                                             {"Период срока хранения", 4},
                                             {"Серия и завод-изготовитель", true}}
                                  << Entries{{"Срок хранения", "24"},
                                             {"Серия и завод-изготовитель", false}}
                                  << Entries{{"Наименование", "Парацетамол детский"}}
                                  << "status, mname, time_storage, time_period, seriazav"
                                  << QStringList{"0|Парацетамол|36|4|-1", "0|Парацетамол|24|4|0",
                                                 "0|Парацетамол детский|24|4|0"}
                                  << "Парацетамол";
    }
    void recordEditor() {
        QFETCH(QString, menu);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(Entries, added);
        QFETCH(Entries, edited);
        QFETCH(Entries, copied);
        QFETCH(QString, columns);
        QFETCH(QStringList, stored);
        QFETCH(QString, listed);
        kv::messages::ScriptedAnswerer answers;
        auto* list = OpenByMenu<frmSprav>(menu.toLatin1().constData());
        QVERIFY(list);
        list->FinishFill();
        qint32 id = 0;
        qint32 copy = 0;
        AddEditCopy(list, answers, table, key, columns, {added, edited, copied}, stored, id, copy);
        if (QTest::currentTestFailed()) return;
        QVERIFY(list->SelectRowByKey(kv::registers::ListPart::Upper, id));
        bool shown = false;
        for (int r = 0; r < list->UpperModel()->rowCount(); ++r)
            for (int c = 0; c < list->UpperModel()->columnCount(); ++c)
                shown = shown || list->UpperModel()->Text(r, c).startsWith(listed);
        QVERIFY(shown);
        CloseAll();
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestNurseDay test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_nurse_day.moc"

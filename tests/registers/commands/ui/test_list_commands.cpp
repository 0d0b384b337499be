// The row commands as a nurse runs them: keys and buttons of a real list window on a small
// database, the entry window behind them (scripted, or the real record editor), and what the
// window shows afterwards.

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>

#include "core/app_state.h"
#include "core/ui/child_window.h"
#include "core/ui/lookup_lists.h"
#include "database/create.h"
#include "database/db_procedures.h"
#include "platform/convert.h"
#include "platform/messages.h"
#include "registers/commands/ui/list_commands_adapter.h"
#include "registers/editor/ui/frm_sd1.h"
#include "registers/list/ui/frm_sprav.h"
#include "testsupport.h"

using namespace kv::registers;
using namespace kv::registers::commands;
using kv::core::App;
using kv::messages::Answer;
using kv::registers::ui::frmSprav;

namespace {

// Fixture loaded once for the whole run: two age groups, groups 1 and 2 both in age group 1, and
// four children, three in group 1 and child 4 in group 2. cleanup() puts rows back to this state,
// so a filter on group 1 shows three rows and one on group 2 shows one row in every test. The #…#
// literals are Access/Jet date syntax, which the .mdb database expects.
const char* const kFixture[] = {
    "INSERT INTO type_group (IDTG, tgname, status, yj) VALUES (1, \"Младшая\", 0, 3)",
    "INSERT INTO type_group (IDTG, tgname, status, yj) VALUES (2, \"Средняя\", 0, 4)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (1, 1, \"Солнышко\", 1)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (2, 2, \"Радуга\", 1)",
    // The groups' list shows a group with its age-group history.
    "INSERT INTO j_tgroup (IDG, IDTG1, IDTG2, jtgdate) VALUES (1, 1, 1, #09/01/2023#)",
    "INSERT INTO j_tgroup (IDG, IDTG1, IDTG2, jtgdate) VALUES (2, 1, 1, #09/01/2023#)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, status, pol) "
    "VALUES (1, \"Борисов\", \"Антон\", #03/15/2020#, 1, 0, -1)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, status, pol) "
    "VALUES (2, \"Аксёнова\", \"Вера\", #02/29/2020#, 1, 0, 0)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, status, pol) "
    "VALUES (3, \"Вишня\", \"Галя\", #03/16/2021#, 1, 0, 0)",
    "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, status, pol) "
    "VALUES (4, \"Орлов\", \"Дима\", #03/01/2021#, 2, 0, -1)",
};

// The hand-over values an entry window found when it opened.
struct Opened {
    // The register code held in the app state while the entry window was open, copied from
    // App().CurrentRegisterCode.
    int code = 0;
    // The record to edit; the Insert row of keysOpenTheEditor expects 0 here, and edit and copy
    // expect the selected row's key.
    qint32 recordId = 0;
    // True only for F9: the copy row of keysOpenTheEditor checks it together with copySource.
    bool copyMode = false;
    qint32 copySource = 0;
    // App().SecondRecordId at opening; for the child list it is the group chosen in the first
    // filter, which keysOpenTheEditor checks.
    qint32 second = 0;
    // App().ParentRecordId at opening; the lower list of register 14 puts the staff member of the
    // selected upper row here.
    qint32 parent = 0;
};

// Looks up a toolbar action by its ASCII key name, such as "keyAdd" or "keyUp", through
// kv::core::ToolbarButton.
QAction* Button(QToolBar* bar, const char* key) {
    return kv::core::ToolbarButton(bar, QString::fromLatin1(key));
}

// Reads the value stored under kItemDataRole on the current item of filter combo `filter`; an item
// without that data gives 0, as QVariant::toInt does.
qint32 Chosen(const frmSprav& w, int filter) {
    return w.Cm1(filter)->currentData(kv::core::kItemDataRole).toInt();
}

// Counts the rows a select returns on the application database; the empty list means no bound
// parameters.
int Count(const char* sql) {
    return kv::database::CountRows(*App().AppDb, QString::fromUtf8(sql), {});
}

// The save of the real editor as a test wants it: runs `write` and completes.
class ScriptedSave : public kv::registers::editor::ui::EditorEvents {
  public:
    // Optional; when unset, Ok_Click writes nothing but still returns true.
    std::function<void()> write;
    // Stands in for the record editor's OK handling: it runs `write` and reports success, so the
    // editor's own checks and writes are skipped.
    bool Ok_Click(kv::registers::editor::ui::frmSD1&) override {
        if (write) write();
        return true;
    }
};

}  // namespace

// Each private slot is one test. init() and cleanup() run around every one of them, while the
// database and the clock hook are set up once in initTestCase().
class TestListCommands : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env;
    // One entry per time the scripted entry window opened in the current test; init() clears it.
    QList<Opened> opened;
    std::function<void()> save;  // the scripted editor's save; none: closed unsaved
    // Fake time of day returned by frmSprav::Clock(). open() and the reactivation in
    // statusFollowsTheSave move it on by 5 seconds, so each window reads a later time than the one
    // before.
    QTime now{8, 0, 0};

    // The register's window with the first filter on `owner`.
    std::unique_ptr<frmSprav> open(int code, qint32 owner = 0) {
        // Advances the fake clock before the window is built, so two windows opened back to back
        // see different times.
        now = now.addSecs(5);
        // Set before construction: the window is built for the register that the app state names
        // at that moment.
        App().CurrentRegisterCode = kv::core::RegisterCode(code);
        auto w = std::make_unique<frmSprav>();
        // A fixed size, so the tree views have real row rectangles; deleteWithNothingSelected
        // clicks on one.
        w->resize(900, 600);
        if (owner != 0) {
            // With an owner, picks the first filter's combo item whose data equals `owner`
            // (findData gives -1 when none matches) and then reloads through ref(). With owner 0
            // the window keeps the filter it opened with, which the tests use to check the
            // remembered choice.
            w->SetFilterIndex(0, w->Cm1(0)->findData(owner, kv::core::kItemDataRole));
            w->ref();
        }
        return w;
    }
    // Installs the scripted entry window as the first of the three callbacks and leaves the other
    // two null. Tests that want the real editor call ConnectListCommands again, so init() installs
    // this again before every test.
    void connectScripted() {
        ConnectListCommands(
            {[this] {
                 // Captures the hand-over before save() runs, because the save scripts overwrite
                 // CurrentRecordId and SecondRecordId to report what they wrote.
                 auto& app = App();
                 opened << Opened{app.CurrentRegisterCode, app.CurrentRecordId, app.CopyMode,
                                  app.CopySourceId,        app.SecondRecordId,  app.ParentRecordId};
                 // CancelledFlag goes to 0 only after a scripted save. Left alone, the list treats
                 // the editor as closed unsaved: in keysOpenTheEditor the filter, the row count
                 // and the selection stay as they were.
                 if (save) {
                     save();
                     app.CancelledFlag = 0;
                 }
             },
             nullptr, nullptr});
    }

  private slots:
    void initTestCase() {
        // Starts the app state fresh before the database file is made, so AppDb refers to the new
        // file when the fixture runs.
        App().Reset();
        QVERIFY(kv::database::CreateDatabaseFile(env.path("commands.mdb"), false));
        // Loaded once; cleanup() restores what the tests change instead of building the database
        // again.
        kv::test::ExecuteAll(*App().AppDb, kFixture);
        // Every frmSprav reads its time through this hook, so the time a window sees is under the
        // test's control through `now`.
        frmSprav::Clock() = [this] { return now; };
    }
    void init() {
        // Per-test reset: no recorded openings, no save script, so a plain editor call closes
        // unsaved.
        opened.clear();
        save = nullptr;
        // Reconnects the scripted opener, because several tests leave OpenRecordEditor connected.
        connectScripted();
    }
    // Every test starts from the fixture's groups and children, without staff.
    void cleanup() {
        // Drops the children above 4 and all group-change journal rows, moves children 1–3 back to
        // group 1 and child 4 to group 2, puts every group in age group 1, and keeps the age-group
        // journal rows with keys up to 2, removing the rows moveGroupUp adds. Staff rows go as
        // well. Tables outside this list are cleaned by the tests that fill them.
        for (const char* sql :
             {"DELETE FROM child WHERE IDCH > 4", "DELETE FROM j_gchild",
              "UPDATE child SET IDG = 1 WHERE IDCH < 4", "UPDATE child SET IDG = 2 WHERE IDCH = 4",
              "UPDATE groupp SET IDTG = 1", "DELETE FROM j_tgroup WHERE IDJTGR > 2",
              "DELETE FROM personal_med", "DELETE FROM personal"})
            App().AppDb->Execute(QString::fromUtf8(sql));
    }

    // Insert, Enter and F9 open the editor with the hand-over values of add, edit and copy; a
    // closed editor changes nothing and the window's own code comes back.
    void keysOpenTheEditor_data() {
        // Each row gives a key, the record id the editor must receive (0 for add) and whether copy
        // mode is set.
        QTest::addColumn<int>("key");
        QTest::addColumn<qint32>("recordId");
        QTest::addColumn<bool>("copy");
        QTest::newRow("Insert: add") << int(Qt::Key_Insert) << 0 << false;
        QTest::newRow("Enter: edit") << int(Qt::Key_Return) << 2 << false;
        // For F9 the editor gets the source row's key both as the record and as copySource.
        QTest::newRow("F9: copy") << int(Qt::Key_F9) << 2 << true;
    }
    void keysOpenTheEditor() {
        QFETCH(int, key);
        QFETCH(qint32, recordId);
        QFETCH(bool, copy);
        // Register 4 filtered on group 1, which lists children 1, 2 and 3.
        auto w = open(4, 1);
        QVERIFY(w->SelectRowByKey(ListPart::Upper, 2));
        // Спр() is the upper list's tree view; the key goes straight to it, as a nurse's keystroke
        // would.
        QTest::keyClick(w->Спр(), Qt::Key(key));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].code, 4);
        QCOMPARE(opened[0].recordId, recordId);
        QCOMPARE(opened[0].copyMode, copy);
        if (copy) QCOMPARE(opened[0].copySource, 2);
        QCOMPARE(opened[0].second, 1);  // the group of the filter
        // Whatever register the editor used, the app state names the list's register 4 again once
        // it has closed.
        QCOMPARE(App().CurrentRegisterCode, 4);
        QCOMPARE(Chosen(*w, 0), 1);
        // Still three rows: with no save script the editor closed unsaved, so the list was not
        // changed.
        QCOMPARE(w->RowCount(ListPart::Upper), 3);
        // Only checked when a row was opened; the Insert row hands over 0 and has no row to
        // compare.
        if (recordId != 0) QCOMPARE(w->CurrentRowKey(ListPart::Upper), std::optional<qint32>(2));
    }

    // After a save the filter follows the saved row's group, the list shows the new state and
    // the saved row is selected, for an edit and for a new row.
    void savedRowIsFollowed() {
        auto w = open(4, 1);
        QVERIFY(w->SelectRowByKey(ListPart::Upper, 1));
        // The save moves child 1 from group 1 to group 2 and reports group 2 through
        // SecondRecordId, which the list takes as the group to show.
        save = [] {
            App().AppDb->Execute(QStringLiteral("UPDATE child SET IDG = 2 WHERE IDCH = 1"));
            App().SecondRecordId = 2;
        };
        QTest::keyClick(w->Спр(), Qt::Key_Return);
        // The filter has moved from group 1 to group 2.
        QCOMPARE(Chosen(*w, 0), 2);
        // Group 2 now holds child 4 and child 1: 2 rows.
        QCOMPARE(w->RowCount(ListPart::Upper), 2);
        QCOMPARE(w->CurrentRowKey(ListPart::Upper), std::optional<qint32>(1));
        // The filter kept as the user's choice: a new window of the register opens on it.
        QCOMPARE(Chosen(*open(4), 0), 2);

        // A new child 9 in group 2; CurrentRecordId tells the list which key to select after the
        // save.
        save = [] {
            App().AppDb->Execute(
                QStringLiteral("INSERT INTO child (IDCH, fam, name_sh, IDG, status, pol) "
                               "VALUES (9, 'Яковлев', 'Юра', 2, 0, -1)"));
            App().CurrentRecordId = 9;
            App().SecondRecordId = 2;
        };
        // Add from the toolbar follows the same path as the Insert key.
        w->Toolbar1_ButtonClick(Button(w->Toolbar1(), "keyAdd"));
        QCOMPARE(opened.last().recordId, 0);
        // Group 2 now holds children 4, 1 and 9: 3 rows.
        QCOMPARE(w->RowCount(ListPart::Upper), 3);
        QCOMPARE(w->CurrentRowKey(ListPart::Upper), std::optional<qint32>(9));
        // Selecting the saved row replaces the earlier selection instead of adding to it.
        QCOMPARE(w->Спр()->selectionModel()->selectedRows().size(), 1);
    }

    // The status line counts what the list shows after a save: the child moved to another
    // group, then a copy of him.
    void statusFollowsTheSave() {
        auto w = open(4, 1);
        QVERIFY(w->SelectRowByKey(ListPart::Upper, 1));
        // The row number is 1-based: currentIndex().row() + 1 for whatever position the sort gave
        // child 1.
        QCOMPARE(w->StatusText(), QStringLiteral("Строка: %1. Всего строк: 3. Выделено строк: 1.")
                                      .arg(w->Спр()->currentIndex().row() + 1));
        save = [] {
            App().AppDb->Execute(QStringLiteral("UPDATE child SET IDG = 2 WHERE IDCH = 1"));
            App().SecondRecordId = 2;
        };
        QTest::keyClick(w->Спр(), Qt::Key_Return);
        QCOMPARE(w->RowCount(ListPart::Upper), 2);
        // Builds the expected line from the state at the time of the call, so it follows the row
        // moves after each save.
        const auto line = [&] {
            return QStringLiteral("Строка: %1. Всего строк: %2. Выделено строк: 1.")
                .arg(w->Спр()->currentIndex().row() + 1)
                .arg(w->RowCount(ListPart::Upper));
        };
        QCOMPARE(w->StatusText(), line());
        // The copy has child 1's name but key 9, so it adds a third row to group 2 next to
        // children 4 and 1.
        save = [] {
            App().AppDb->Execute(
                QStringLiteral("INSERT INTO child (IDCH, fam, name_sh, IDG, status, pol) "
                               "VALUES (9, 'Борисов', 'Антон', 2, 0, -1)"));
            App().CurrentRecordId = 9;
            App().SecondRecordId = 2;
        };
        QTest::keyClick(w->Спр(), Qt::Key_F9);
        QCOMPARE(w->RowCount(ListPart::Upper), 3);
        QCOMPARE(w->CurrentRowKey(ListPart::Upper), std::optional<qint32>(9));
        QCOMPARE(w->StatusText(), line());
        // A filter on a group without children: the line says so.
        App().AppDb->Execute(
            QStringLiteral("INSERT INTO groupp (IDG, num, gname, IDTG) VALUES "
                           "(3, 3, 'Пустая', 1)"));
        // The clock moves on before reactivation, as it does for each new window, and
        // Form_Activate runs after the insert so the filter combo can offer group 3; without it,
        // findData would return -1.
        now = now.addSecs(5);
        w->Form_Activate();
        // Setting the combo index directly, without SetFilterIndex or ref(), is enough to reload
        // the list, as the row count shows.
        w->Cm1(0)->setCurrentIndex(w->Cm1(0)->findData(3, kv::core::kItemDataRole));
        QCOMPARE(w->RowCount(ListPart::Upper), 0);
        // With no rows, the line gives only the total, with no row number or selection count.
        QCOMPARE(w->StatusText(), QStringLiteral("Всего строк: 0."));
        // cleanup() only updates groupp rows, so this test deletes the group it added.
        App().AppDb->Execute(QStringLiteral("DELETE FROM groupp WHERE IDG = 3"));
    }

    // The examinations' lower list adds a staff vaccination on screen 70 for the staff member
    // of the upper row, who is selected again afterwards.
    void staffVaccinationFromLowerList() {
        // Two staff members, 5 and 6, each with one examination dated today.
        App().AppDb->Execute(
            QStringLiteral("INSERT INTO personal (IDP, pname) VALUES (5, 'Петрова')"));
        App().AppDb->Execute(
            QStringLiteral("INSERT INTO personal (IDP, pname) VALUES (6, 'Зайцева')"));
        // The examination key minus 2 is its staff member: examination 7 belongs to 5 and
        // examination 8 to 6.
        for (int id : {7, 8})
            App().AppDb->Execute(
                QStringLiteral("INSERT INTO personal_med (IDPM, IDP, pmdate) VALUES (?, ?, ?)"),
                {id, id - 2, QDate::currentDate()});
        // Register 14 opened without an owner shows both examinations.
        auto w = open(14);
        QCOMPARE(w->RowCount(ListPart::Upper), 2);
        QVERIFY(w->SelectRowByKey(ListPart::Upper, 7));
        // Fills the lower list for the selected examination before its toolbar is used.
        w->FillLowerList();
        // Toolbar_spr2 is the lower list's toolbar; its add opens entry window 70 rather than the
        // window of register 14.
        w->Toolbar_spr2_ButtonClick(Button(w->Toolbar_spr2(), "keyAdd"));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].code, 70);
        // The parent is the staff member of examination 7, not the examination key.
        QCOMPARE(opened[0].parent, 5);
        // The lower-list command opened register 70, yet the list's own code 14 is back
        // afterwards.
        QCOMPARE(App().CurrentRegisterCode, 14);
        QCOMPARE(w->CurrentRowKey(ListPart::Upper), std::optional<qint32>(7));
    }

    // Delete on a staff member's last examination names the vaccinations that go with it.
    void lastExaminationNamesItsVaccinations() {
        auto& db = *App().AppDb;
        // A staff member with a single examination and two vaccinations, so deleting that
        // examination also takes the vaccinations.
        db.Execute(QStringLiteral("INSERT INTO personal (IDP, pname) VALUES (5, 'Петрова')"));
        db.Execute(QStringLiteral("INSERT INTO personal_med (IDPM, IDP, pmdate) VALUES (7, 5, ?)"),
                   {QDate::currentDate()});
        for (int type : {1, 2})
            db.Execute(QStringLiteral("INSERT INTO j_priviv_pers (IDP, IDPR) VALUES (5, ?)"),
                       {type});
        auto w = open(14);
        QVERIFY(w->SelectRowByKey(ListPart::Upper, 7));
        kv::messages::ScriptedAnswerer answers;
        answers.answer(Answer::Yes);
        // The one question carries the row's name, its date and the count of vaccinations that go
        // with it (2 here); Yes is already queued.
        QTest::keyClick(w->Спр(), Qt::Key_Delete);
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("Удалить выделенную строку?\r\n\r\n\"Петрова: медосмотр %1\""
                                "\r\n\r\nВместе с последним медосмотром сотрудника будут "
                                "удалены и все его прививки: 2.")
                     .arg(kv::convert::FormatDate(QDate::currentDate())));
        QCOMPARE(Count("select * from personal_med"), 0);
        // j_priviv_pers is not in cleanup(); the delete itself emptied it.
        QCOMPARE(Count("select * from j_priviv_pers"), 0);
        // The status line reports one deleted row, not the examination together with its two
        // vaccinations.
        QCOMPARE(w->StatusText(), QStringLiteral("Удалено строк: 1"));
    }

    // Her only selected row Ctrl+clicked off: Delete asks nothing and deletes nothing, even
    // with «Да» ready for a question.
    void deleteWithNothingSelected() {
        App().AppDb->Execute(
            QStringLiteral("INSERT INTO child (IDCH, fam, name_sh, IDG, status, pol) "
                           "VALUES (8, 'Ёжиков', 'Лёва', 2, 0, -1)"));
        // Register 4 on group 2, which lists child 4 and the added child 8.
        auto w = open(4, 2);
        // The window must be shown and active for the real mouse click below to arrive.
        QVERIFY(kv::test::ShowActive(*w, false));
        QVERIFY(w->SelectRowByKey(ListPart::Upper, 8));
        const QModelIndex row = w->Спр()->selectionModel()->selectedRows().value(0);
        QVERIFY(row.isValid());
        // Ctrl+click on the selected row clears it. The point is mapped from viewport to window
        // coordinates because the click goes to the window handle, and the delay, longer than the
        // double-click interval, keeps it from pairing with an earlier click into a double-click.
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, Qt::ControlModifier,
                          w->Спр()->viewport()->mapTo(w.get(), w->Спр()->visualRect(row).center()),
                          QApplication::doubleClickInterval() + 1);
        QCOMPARE(w->Спр()->selectionModel()->selectedRows().size(), 0);
        kv::messages::ScriptedAnswerer answers;
        answers.answer(Answer::Yes);
        QTest::keyClick(w->Спр(), Qt::Key_Delete);
        // Any message at all fails the test and shows its text.
        for (const auto& m : answers.messages())
            QVERIFY2(false, qPrintable(m.text));
        QCOMPARE(Count("select * from child where IDCH = 8"), 1);
        App().AppDb->Execute(QStringLiteral("DELETE FROM child WHERE IDCH = 8"));
    }

    // Delete asks once; No keeps the row and ends the command, Yes deletes it and the status line
    // tells how many went.
    void deleteAsksAndDeletes_data() {
        // Each row gives the scripted answer, how many child-8 rows should remain (1 or 0) and the
        // status text expected.
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("status");
        QTest::newRow("No") << int(Answer::No) << 1 << QString();
        QTest::newRow("Yes") << int(Answer::Yes) << 0 << QStringLiteral("Удалено строк: 1");
    }
    void deleteAsksAndDeletes() {
        QFETCH(int, answer);
        QFETCH(int, left);
        QFETCH(QString, status);
        App().AppDb->Execute(
            QStringLiteral("INSERT INTO child (IDCH, fam, name_sh, IDG, status, pol) "
                           "VALUES (8, 'Ёжиков', 'Лёва', 2, 0, -1)"));
        // A group-change journal row for child 8, so the check below shows it goes with the child
        // on Yes and stays on No.
        App().AppDb->Execute(QStringLiteral(
            "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (8, 1, 2, '2024-01-01')"));
        auto w = open(4, 2);
        QVERIFY(w->SelectRowByKey(ListPart::Upper, 8));
        kv::messages::ScriptedAnswerer answers;
        answers.answer(Answer(answer));
        QTest::keyClick(w->Спр(), Qt::Key_Delete);
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("Удалить выделенную строку?\r\n\r\n\"Ёжиков Лёва\""));
        QCOMPARE(Count("select * from child where IDCH = 8"), left);
        QCOMPARE(Count("select * from j_gchild where IDCH = 8"), left);
        QCOMPARE(w->StatusText(), status);
        // Child 4 is always there; child 8 adds one row when it was kept.
        QCOMPARE(w->RowCount(ListPart::Upper), 1 + left);
        // Either way one row is still selected: child 8 after No, and after Yes whichever row the
        // list moved to.
        QCOMPARE(w->Спр()->selectionModel()->selectedRows().size(), 1);
    }

    // A list without a birth-date column names the record in the delete question by its child
    // with the birth date, and its date (the reactions of two «Борисов Антон»); a refused delete
    // of a staff member names him as the question does, not by his «Уволен» column.
    void deleteNamesTheRowsPerson() {
        // Child 5 has the same name as child 1 but another birth date, and vaccination 52 is used
        // by both children's reactions. Staff member 3 has no post, and her disinfection journal
        // row is what makes her deletion refused.
        for (const char* sql :
             {"INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, status, pol) VALUES (5, "
              "\"Борисов\", \"Антон\", #06/01/2021#, 1, 0, -1)",
              "INSERT INTO priviv (IDPR, pname, type_priv) VALUES (52, \"Манту\", 0)",
              "INSERT INTO personal (IDP, pname, status) VALUES (3, \"Белова\", 0)",
              "INSERT INTO j_dez_dez (IDP, IDM, ddate) VALUES (3, 1, #03/01/2024#)"})
            App().AppDb->Execute(QString::fromUtf8(sql));
        // The reaction key equals the child's key, so rows 1 and 5 of register 20 stand for
        // children 1 and 5.
        for (const qint32 child : {1, 5})
            App().AppDb->Execute(QStringLiteral("INSERT INTO j_priviv_reaction (IDJPRR, IDCH, "
                                                "IDPR, date_pri) VALUES (?, ?, 52, ?)"),
                                 {child, child, QDate::currentDate()});
        auto w = open(20, 1);
        // The second filter picks vaccination 52, and ref() reloads after it.
        w->SetFilterIndex(1, w->Cm1(1)->findData(52, kv::core::kItemDataRole));
        w->ref();
        QCOMPARE(w->RowCount(ListPart::Upper), 2);
        // Each pair holds a reaction key and its child's birth date as the question prints it, in
        // day.month.year form.
        for (const auto& [row, born] : {std::pair(1, "15.03.2020"), std::pair(5, "01.06.2021")}) {
            QVERIFY(w->SelectRowByKey(ListPart::Upper, row));
            kv::messages::ScriptedAnswerer answers;
            answers.answer(Answer::No);
            // No is queued, so each loop pass leaves its row in place and the next pass can select
            // the other one.
            QTest::keyClick(w->Спр(), Qt::Key_Delete);
            QCOMPARE(
                answers.messages().value(0).text,
                QStringLiteral("Удалить выделенную строку?\r\n\r\n\"Борисов Антон (%1): "
                               "%2\"")
                    .arg(QString::fromLatin1(born), kv::convert::FormatDate(QDate::currentDate())));
        }
        auto staff = open(6);
        // kStaffWithoutPost selects the staff with no post, where staff member 3 appears because
        // her insert gives no post.
        staff->SetFilterIndex(0,
                              staff->Cm1(0)->findData(kStaffWithoutPost, kv::core::kItemDataRole));
        staff->ref();
        QVERIFY(staff->SelectRowByKey(ListPart::Upper, 3));
        kv::messages::ScriptedAnswerer answers;
        answers.answer(Answer::Yes);
        QTest::keyClick(staff->Спр(), Qt::Key_Delete);
        // Two messages: the delete question, then the refusal that names her.
        QCOMPARE(answers.messages().size(), 2);
        QVERIFY2(answers.messages()[1].text.startsWith(
                     QStringLiteral("Невозможно удалить строку со значением \"Белова\"")),
                 qPrintable(answers.messages()[1].text));
        // These tables are not in cleanup(), so the test removes its own reactions, disinfection
        // rows and vaccinations 50 and up.
        for (const char* sql : {"DELETE FROM j_priviv_reaction", "DELETE FROM j_dez_dez",
                                "DELETE FROM priviv WHERE IDPR >= 50"})
            App().AppDb->Execute(QString::fromUtf8(sql));
    }

    // Refusals reach the message seam; an entry window this build lacks says so.
    void refusalsReachTheSeam() {
        // Created before the first window so it captures all four messages in order.
        kv::messages::ScriptedAnswerer answers;
        auto kinds = open(7);
        // Register 7 refuses Insert (message 0) with an exclamation icon.
        QTest::keyClick(kinds->Спр(), Qt::Key_Insert);
        auto groups = open(3, 1);
        QVERIFY(groups->SelectRowByKey(ListPart::Upper, 1));
        // Yes answers the delete question (message 1); group 1 still has children, so the refusal
        // follows (message 2).
        answers.answer(Answer::Yes);
        QTest::keyClick(groups->Спр(), Qt::Key_Delete);
        auto orders = open(23);
        // Register 23 has no entry window, which gives message 3.
        QTest::keyClick(orders->Спр(), Qt::Key_Insert);
        // No refusal opened the scripted entry window.
        QVERIFY(opened.isEmpty());

        QCOMPARE(answers.messages().size(), 4);
        QCOMPARE(
            answers.messages()[0].text,
            QStringLiteral("В справочник \"Виды заболеваний\" невозможно добавить новую запись!"));
        QCOMPARE(answers.messages()[0].icon, kv::messages::Icon::Exclamation);
        QVERIFY(answers.messages()[2].text.startsWith(
            QStringLiteral("Невозможно удалить группу \"Солнышко\"")));
        QCOMPARE(Count("select * from groupp where IDG = 1"), 1);
        // Even after Yes, the status line counts 0 deleted rows when the delete is refused.
        QCOMPARE(groups->StatusText(), QStringLiteral("Удалено строк: 0"));
        QCOMPARE(answers.messages()[3].text,
                 QStringLiteral("Эта функция в данной версии программы недоступна."));
        // The last window opened, register 23, leaves its code in the app state.
        QCOMPARE(App().CurrentRegisterCode, 23);
    }

    // Moving a group to the next age group: the filter follows it and its row is selected.
    void moveGroupUp() {
        // Register 3 filtered on age group 1, which contains groups 1 and 2.
        auto w = open(3, 1);
        QVERIFY(w->SelectRowByKey(ListPart::Upper, 2));
        w->Спр()->setFocus();
        // keyUp moves the selected group into the next age group, from 1 to 2.
        w->Toolbar1_ButtonClick(Button(w->Toolbar1(), "keyUp"));
        QCOMPARE(Chosen(*w, 0), 2);
        // Age group 2 had no groups before, so only group 2 is shown after the move.
        QCOMPARE(w->RowCount(ListPart::Upper), 1);
        QCOMPARE(w->CurrentRowKey(ListPart::Upper), std::optional<qint32>(2));
        // The move is written to the database, not only shown in the list.
        QCOMPARE(Count("select * from groupp where IDG = 2 and IDTG = 2"), 1);
    }

    // The real record editor behind Enter: a save that moves the child is followed.
    void realEditorSaves() {
        // The real editor opener replaces the scripted one for this test; init() puts the scripted
        // one back before the next test.
        ConnectListCommands({kv::registers::editor::ui::OpenRecordEditor, nullptr, nullptr});
        ScriptedSave events;
        events.write = [] {
            App().AppDb->Execute(QStringLiteral("UPDATE child SET IDG = 2 WHERE IDCH = 3"));
            App().SecondRecordId = 2;
        };
        // SetEditorEvents hands back the previous handler, which is put back right after the key
        // press.
        auto* previous = kv::registers::editor::ui::SetEditorEvents(&events);
        auto w = open(4, 1);
        QVERIFY(w->SelectRowByKey(ListPart::Upper, 3));
        kv::messages::ScriptedAnswerer answers;
        int recordId = -1;
        // Runs in place of the modal dialog. It records the record id the editor was opened with,
        // presses its button named "Ok" (which runs the ScriptedSave write) and reports Accepted.
        answers.onDialog([&](QDialog& d) {
            recordId = App().CurrentRecordId;
            d.findChild<QPushButton*>(QStringLiteral("Ok"))->click();
            return int(QDialog::Accepted);
        });
        QTest::keyClick(w->Спр(), Qt::Key_Return);
        // Put back before any check, since a failed QCOMPARE returns at once and would leave the
        // editor pointing at the local `events`.
        kv::registers::editor::ui::SetEditorEvents(previous);
        QCOMPARE(answers.dialogs().size(), 1);
        // Enter on child 3 opened the editor with record id 3.
        QCOMPARE(recordId, 3);
        QCOMPARE(Chosen(*w, 0), 2);
        QCOMPARE(w->CurrentRowKey(ListPart::Upper), std::optional<qint32>(3));
    }

    // A copied stock batch belongs to its source's receipt, or stays an opening batch, whatever
    // receipt an earlier window left in the hand-over; no other receipt's sum changes.
    void copiedBatchKeepsItsOwner() {
        // Receipt 1 holds batch 10 (3 at cost 2, sum 6). Batch 11 is an opening batch with no
        // receipt, and receipt 2 has no batches and a sum of 0.
        for (const char* sql :
             {"DELETE * FROM meds", "INSERT INTO meds (IDM, mname) VALUES (1, \"Бинт\")",
              "INSERT INTO supplier (IDS, sname) VALUES (1, \"Аптека\")",
              "INSERT INTO receipt (id, №docum, IDS, rdate, status, sum) VALUES (1, \"1\", 1, "
              "#03/01/2024#, -1, 6)",
              "INSERT INTO receipt (id, №docum, IDS, rdate, status, sum) VALUES (2, \"2\", 1, "
              "#03/02/2024#, -1, 0)",
              "INSERT INTO storage (id, IDM, quantity, cost, id_receipt, status, seria) VALUES "
              "(10, 1, 3, 2, 1, 0, \"A\")",
              "INSERT INTO storage (id, IDM, quantity, cost, id_receipt, status, seria, rddate) "
              "VALUES (11, 1, 4, 1, 0, -1, \"B\", #02/01/2024#)"})
            App().AppDb->Execute(QString::fromUtf8(sql));
        ConnectListCommands({kv::registers::editor::ui::OpenRecordEditor, nullptr, nullptr});
        // Register 27 with receipt 1 selected above; its lower list shows batches, including batch
        // 11.
        auto w = open(27);
        QVERIFY(w->SelectRowByKey(ListPart::Upper, 1));
        w->FillLowerList();
        kv::messages::ScriptedAnswerer answers;
        for (qint32 batch : {10, 11}) {
            // Set before each copy to a receipt other than the batch's own, to show the copy
            // ignores a receipt left in the hand-over.
            App().ParentRecordId = 2;  // left by a receipt's documents window
            QVERIFY(w->SelectRowByKey(ListPart::Lower, batch));
            // Presses OK on each editor without typing, so each copy repeats its source's fields.
            answers.onDialog([](QDialog& d) {
                d.findChild<QPushButton*>(QStringLiteral("Ok"))->click();
                return d.result();
            });
            // Спр2() is the lower list's tree view; F9 there copies the selected batch.
            QTest::keyClick(w->Спр2(), Qt::Key_F9);
        }
        QVERIFY(answers.messages().isEmpty());
        QCOMPARE(answers.dialogs().size(), 2);
        // The original batch 10 and its copy, both on receipt 1.
        QCOMPARE(Count("select * from storage where id_receipt=1 and status=0 and seria=\"A\""), 2);
        // Batch 11 and its copy, both opening batches with no receipt.
        QCOMPARE(Count("select * from storage where status=-1 and seria=\"B\" and "
                       "(id_receipt is null or id_receipt=0)"),
                 2);
        QCOMPARE(Count("select * from storage where id_receipt=2"), 0);
        // Receipt 1 went from 6 to 12: the copy of batch 10 adds 3 × 2 = 6. The copy of batch 11
        // adds nothing to any receipt.
        QCOMPARE(Count("select * from receipt where id=1 and sum=12"), 1);
        QCOMPARE(Count("select * from receipt where id=2 and sum=0"), 1);
        // Storage and receipts are not in cleanup(), so the test empties them.
        App().AppDb->Execute(QStringLiteral("DELETE * FROM storage"));
        App().AppDb->Execute(QStringLiteral("DELETE * FROM receipt"));
    }

    // A receipt's batch copied in the stock register follows the receipt's rule and never locks
    // a batch: a copy repeating medicine, maker and series is refused; one of another series is
    // saved, and afterwards the original and the copy are both edited.
    void copiedBatchLeavesBothEditable() {
        // Unlike the test before, batch 10 also has a maker, so a copy repeats medicine, series
        // and maker together.
        for (const char* sql :
             {"DELETE * FROM meds", "DELETE * FROM supplier", "DELETE * FROM zavod",
              "INSERT INTO meds (IDM, mname) VALUES (1, \"Бинт\")",
              "INSERT INTO zavod (IDZ, zname, zshname) VALUES (1, \"Фармстандарт\", \"ФС\")",
              "INSERT INTO supplier (IDS, sname) VALUES (1, \"Аптека\")",
              "INSERT INTO receipt (id, №docum, IDS, rdate, status, sum) VALUES (1, \"1\", 1, "
              "#03/01/2024#, -1, 6)",
              "INSERT INTO storage (id, IDM, quantity, cost, id_receipt, status, seria, IDZ) "
              "VALUES (10, 1, 3, 2, 1, 0, \"A\", 1)"})
            App().AppDb->Execute(QString::fromUtf8(sql));
        using kv::registers::editor::ui::frmSD1;
        ConnectListCommands({kv::registers::editor::ui::OpenRecordEditor, nullptr, nullptr});
        auto w = open(27);
        QVERIFY(w->SelectRowByKey(ListPart::Upper, 1));
        w->FillLowerList();
        kv::messages::ScriptedAnswerer answers;
        // Types `text` into field `field` of the editor and presses OK.
        const auto typing = [&answers](int field, const char* text) {
            answers.onDialog([field, text](QDialog& d) {
                auto* editor = qobject_cast<frmSD1*>(&d);
                if (!editor) return int(QDialog::Rejected);
                if (field >= 0) {
                    editor->Text1[size_t(field)]->selectAll();
                    kv::test::TypeAsKeyboard(editor->Text1[size_t(field)],
                                             QString::fromLatin1(text));
                }
                // Calls the editor's OK handler directly; a refused save shows a message and keeps
                // the dialog open, so `d.result()` tells what happened.
                editor->Ok_Click();
                return d.result();
            });
        };
        const auto run = [&](qint32 batch, Qt::Key key) {
            QVERIFY(w->SelectRowByKey(ListPart::Lower, batch));
            QTest::keyClick(w->Спр2(), key);
        };
        // The first copy changes nothing, so the save is refused and the table still holds only
        // batch 10.
        typing(-1, "");
        run(10, Qt::Key_F9);
        const QString repeated = answers.messages().value(0).text;
        QVERIFY2(repeated.startsWith(QStringLiteral("Средство \"Бинт\" серии \"A\" завода \"ФС\" "
                                                    "уже добавлено в приход № ")) &&
                     repeated.endsWith(QStringLiteral(": партия средства одной серии и одного "
                                                      "завода вносится в приходы одной даты один "
                                                      "раз, с одним сроком реализации. Измените "
                                                      "введенное значение.")),
                 qPrintable(repeated));
        QCOMPARE(Count("select * from storage"), 1);
        // Field 5 given series B makes the copy differ, and it is saved on batch 10's receipt 1.
        typing(5, "B");
        run(10, Qt::Key_F9);
        QCOMPARE(Count("select * from storage where id_receipt=1 and seria=\"B\""), 1);
        // Field 1 is the quantity, as the check for quantity 4 on batch 10 below shows.
        typing(1, "4");
        run(10, Qt::Key_Return);
        // The copy's key is looked up by its series, since the editor chose it.
        const qint32 copy = kv::database::LookupValue(
                                *App().AppDb, "select id from storage where seria=\"B\"", "id")
                                .toInt();
        typing(1, "5");
        run(copy, Qt::Key_Return);
        // Only the refusal of the first copy: both later edits saved without a message.
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(Count("select * from storage where id=10 and quantity=4"), 1);
        QCOMPARE(Count("select * from storage where seria=\"B\" and quantity=5"), 1);
        App().AppDb->Execute(QStringLiteral("DELETE * FROM storage"));
        App().AppDb->Execute(QStringLiteral("DELETE * FROM receipt"));
    }

    // «Сотрудники» on a post: add, copy and edit in the real editor, each ended by «Отмена»
    // (after a change, «Нет» to «Сохранить изменения?»), leave the list on its post with its
    // rows and on the row she was on, and the next opening of the list shows the same.
    void cancelLeavesTheList() {
        // Two posts, with staff 1 and 2 both on post 1, so the list on post 1 has two rows.
        for (const char* sql :
             {"INSERT INTO work (IDW, wname) VALUES (1, \"Воспитатель\")",
              "INSERT INTO work (IDW, wname) VALUES (2, \"Медсестра\")",
              "INSERT INTO personal (IDP, pname, IDW, status) VALUES (1, \"Белова\", 1, 0)",
              "INSERT INTO personal (IDP, pname, IDW, status) VALUES (2, \"Гусева\", 1, 0)"})
            App().AppDb->Execute(QString::fromUtf8(sql));
        using kv::registers::editor::ui::frmSD1;
        ConnectListCommands({kv::registers::editor::ui::OpenRecordEditor, nullptr, nullptr});
        auto w = open(6, 1);
        QCOMPARE(w->RowCount(ListPart::Upper), 2);
        // Three commands, each run once unchanged and once after typing: six runs, each ended by
        // Escape.
        for (const Qt::Key key : {Qt::Key_F9, Qt::Key_Insert, Qt::Key_Return})
            for (const bool typed : {false, true}) {
                QVERIFY(w->SelectRowByKey(ListPart::Upper, 2));
                kv::messages::ScriptedAnswerer answers;
                // Answers No to the save-changes question, which comes up only after typing.
                answers.answer(Answer::No);
                answers.onDialog([typed](QDialog& d) {
                    auto* editor = qobject_cast<frmSD1*>(&d);
                    if (editor && typed) {
                        // The surname is typed with the Russian keyboard layout into the focused
                        // first field, to change the record as a user would.
                        editor->Text1[0]->setFocus();
                        kv::test::TypeAsKeyboard(editor->Text1[0], QStringLiteral("Новикова"),
                                                 kv::test::KeyboardLayout::Ru);
                    }
                    QTest::keyClick(&d, Qt::Key_Escape);
                    return d.result();
                });
                QTest::keyClick(w->Спр(), key);
                // Labels a failed check with the key code and whether text was typed.
                const QByteArray what = QByteArray::number(int(key)) + (typed ? " typed" : "");
                QCOMPARE(answers.dialogs().size(), 1);
                QVERIFY2(Chosen(*w, 0) == 1, what);
                QVERIFY2(w->RowCount(ListPart::Upper) == 2, what);
                QVERIFY2(w->CurrentRowKey(ListPart::Upper) == std::optional<qint32>(2), what);
                QCOMPARE(Count("select * from personal"), 2);
                // A new window of the register still opens on post 1, so a cancelled command left
                // the remembered filter as it was.
                QCOMPARE(Chosen(*open(6), 0), 1);
            }
        App().AppDb->Execute(QStringLiteral("DELETE FROM work"));
    }

    // «Дети» reads a typed name as its rows show it, surname and first name: «Новикова С» and
    // Enter open Новикова София, not the Новикова Дарья listed before her, and the editor's
    // caption names the child so; typed on from the row found, the search goes on past her.
    void typedNameOpensThatChild_data() {
        // Each row gives the typed text, the child Enter must open and the editor's caption.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint32>("child");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Новикова С") << "Новикова С" << 12 << "Ребенок: Новикова София";
        // Lowercase input still finds Новикова Дарья, and her caption includes her patronymic.
        QTest::newRow("новикова д") << "новикова д" << 11 << "Ребенок: Новикова Дарья Ивановна";
        // Typing on past «Ящук» to «Б» moves from Антон (13) to Богдан (14).
        QTest::newRow("Ящук Б") << "Ящук Б" << 14 << "Ребенок: Ящук Богдан";
    }
    void typedNameOpensThatChild() {
        QFETCH(QString, typed);
        QFETCH(qint32, child);
        QFETCH(QString, caption);
        // Four more children in group 1; the two Новикова and the two Ящук share surnames, so only
        // the typed first letter picks one.
        for (const char* sql :
             {"INSERT INTO child (IDCH, fam, name_sh, otch, date_ofbirth, IDG, status, pol) "
              "VALUES (11, \"Новикова\", \"Дарья\", \"Ивановна\", #05/01/2021#, 1, 0, 0)",
              "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, status, pol) "
              "VALUES (12, \"Новикова\", \"София\", #06/01/2021#, 1, 0, 0)",
              "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, status, pol) "
              "VALUES (13, \"Ящук\", \"Антон\", #07/01/2021#, 1, 0, -1)",
              "INSERT INTO child (IDCH, fam, name_sh, date_ofbirth, IDG, status, pol) "
              "VALUES (14, \"Ящук\", \"Богдан\", #08/01/2021#, 1, 0, -1)"})
            App().AppDb->Execute(QString::fromUtf8(sql));
        using kv::registers::editor::ui::frmSD1;
        ConnectListCommands({kv::registers::editor::ui::OpenRecordEditor, nullptr, nullptr});
        auto w = open(4, 1);
        // The typed keys go to the window handle, so the window must be shown and active.
        QVERIFY(kv::test::ShowActive(*w, false));
        QVERIFY(w->SelectRowByKey(ListPart::Upper, 1));
        // Focus on the upper list, so the typed letters search its rows.
        w->Спр()->setFocus();
        kv::messages::ScriptedAnswerer answers;
        QString title, name;
        answers.onDialog([&](QDialog& d) {
            title = d.windowTitle();
            // Field 2 of the editor holds the first name; for the caption "Ребенок: Новикова
            // София", section 2 is «София».
            if (auto* editor = qobject_cast<frmSD1*>(&d)) name = editor->Text1[2]->text();
            QTest::keyClick(&d, Qt::Key_Escape);
            return d.result();
        });
        // The newline acts as Enter, opening the row the search reached.
        kv::test::TypeToWindow(w->windowHandle(), typed + u'\n', kv::test::KeyboardLayout::Ru);
        QCOMPARE(answers.dialogs().size(), 1);
        QCOMPARE(title, caption);
        QCOMPARE(name, caption.section(u' ', 2, 2));
        QCOMPARE(w->CurrentRowKey(ListPart::Upper), std::optional<qint32>(child));
        // Four fixture children plus the four added: Escape saved nothing.
        QCOMPARE(Count("select * from child"), 8);
    }

    // «Прививочный журнал» on a group and a vaccination: a row saved for a child of another
    // group under another vaccination moves both filters to it and is selected.
    void everyFilterFollowsTheSavedRow() {
        // Two more vaccinations; the saved row uses 51 while the list shows 50.
        for (const char* sql :
             {"INSERT INTO priviv (IDPR, pname, type_priv) VALUES (50, \"Ветряная оспа\", 1)",
              "INSERT INTO priviv (IDPR, pname, type_priv) VALUES (51, \"Гепатит А\", 1)"})
            App().AppDb->Execute(QString::fromUtf8(sql));
        auto w = open(19, 1);
        w->SetFilterIndex(1, w->Cm1(1)->findData(50, kv::core::kItemDataRole));
        w->ref();
        QCOMPARE(Chosen(*w, 1), 50);
        // The saved row takes the filter's start date, so it falls inside the period the window
        // shows.
        const QDate day = w->Filter().from;
        save = [day] {
            // Record 5 is for child 4, who is in group 2, under vaccination 51; the save sets no
            // SecondRecordId, so the filters follow the row itself.
            App().AppDb->Execute(QStringLiteral("INSERT INTO j_priviv (IDJPR, jpdate1, IDPR, "
                                                "IDCH) VALUES (5, ?, 51, 4)"),
                                 {day});
            App().CurrentRecordId = 5;
        };
        w->Toolbar1_ButtonClick(Button(w->Toolbar1(), "keyAdd"));
        // The group filter moved from 1 to child 4's group 2.
        QCOMPARE(Chosen(*w, 0), 2);
        QCOMPARE(Chosen(*w, 1), 51);
        QCOMPARE(w->CurrentRowKey(ListPart::Upper), std::optional<qint32>(5));
        App().AppDb->Execute(QStringLiteral("DELETE FROM j_priviv"));
        // The journal and the added vaccinations are not in cleanup(), so the test removes them.
        App().AppDb->Execute(QStringLiteral("DELETE FROM priviv WHERE IDPR >= 50"));
    }

    // The real editor shown modally from a list window; a timer closes it.
    void realEditorClosedByTimer() {
        ConnectListCommands({kv::registers::editor::ui::OpenRecordEditor, nullptr, nullptr});
        auto w = open(4, 1);
        QVERIFY(w->SelectRowByKey(ListPart::Upper, 2));
        // Swaps out the installed message handler, keeping it to put back after the key press, so
        // the editor runs as the real modal window.
        kv::messages::Handler* previous = kv::messages::SetHandler(nullptr);
        QString title;
        // The key press blocks until the editor closes, so this timer fires inside the editor's
        // modal loop, reads its caption and closes it.
        QTimer::singleShot(200, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                title = modal->windowTitle();
                modal->close();
            }
        });
        QTest::keyClick(w->Спр(), Qt::Key_Return);
        kv::messages::SetHandler(previous);
        QVERIFY(!title.isEmpty());
        // Closed without OK, the editor leaves CancelledFlag at -1.
        QCOMPARE(App().CancelledFlag, -1);
        QCOMPARE(App().CurrentRegisterCode, 4);
        // The list is still on child 2 after the cancelled edit.
        QCOMPARE(w->CurrentRowKey(ListPart::Upper), std::optional<qint32>(2));
    }
};

// Creates the QApplication and runs each private slot in turn, with init() before and cleanup()
// after each test slot.
QTEST_MAIN(TestListCommands)
#include "test_list_commands.moc"

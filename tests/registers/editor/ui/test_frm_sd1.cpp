/*
 * Drives the record editor window frmSD1 through its opening modes, ways of closing, stored
 * values, dependent lists, layout, keyboard and fonts, against a database file built once per run.
 * initTestCase creates the file, fills it from kFixture and routes every OK through one
 * ScriptedSave, so a test decides whether a save completes without anything being written. Windows
 * come from Open, questions are answered by a ScriptedAnswerer, and results are read from the
 * window and from shared App() fields such as CancelledFlag, RefreshAfterSave, DocumentDate and
 * SecondRecordId. init resets the save's script before each test function and data row, and
 * cleanupTestCase unhooks it before resetting App.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <memory>

#include "card_opening.h"
#include "core/app_state.h"
#include "core/lookup_lists.h"
#include "database/create.h"
#include "platform/dao/database.h"
#include "platform/messages.h"
#include "registers/editor/ui/field_controls.h"
#include "registers/editor/ui/frm_sd1.h"
#include "testsupport.h"

using namespace kv::registers::editor;
using namespace kv::registers::editor::ui;
using kv::core::App;
using kv::messages::Answer;

namespace {

// The save as a test wants it: completes or not, and counts its calls.
class ScriptedSave : public EditorEvents {
  public:
    // What Ok_Click returns; init sets it back to false, so a test that does not set it sees every
    // save refused.
    bool completes = false;
    // Counted so a test can check that a key reached the save exactly once, as Ctrl+Enter does in
    // layoutAndKeyboard.
    int calls = 0;
    // Stands in for the whole save and writes nothing; in closingPaths a true result closes the
    // window with CancelledFlag 0, and a false one leaves it open with the flag as the test set it
    // (5).
    bool Ok_Click(frmSD1&) override {
        ++calls;
        return completes;
    }
};

// Executed in order into the new file; later rows refer to keys made by earlier ones (child 1 in
// group 1 of age type 1, batch 71 in vaccination 1, J_DISP 1 under J_DISP_WAS 1), so the rows
// cannot be reordered freely.
const char* const kFixture[] = {
    "INSERT INTO work (IDW, wname) VALUES (1, 'Повар')",
    "INSERT INTO type_group (IDTG, tgname, status, yj) VALUES (1, 'Младшая', -1, 3)",
    "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (1, 1, 'Солнышко', 1)",
    "INSERT INTO child (IDCH, fam, name_sh, IDG, status, pol, date_ofbirth, date_arrival) VALUES "
    "(1, 'Иванов', 'Петя', 1, 0, -1, '2020-05-01', '2023-09-01')",
    // Released last summer: today's child lists leave her out.
    "INSERT INTO child (IDCH, fam, name_sh, IDG, status, pol, date_direction) VALUES "
    "(2, 'Сидорова', 'Аня', 1, -1, 0, '2023-06-01')",
    "INSERT INTO J_DEG (IDJDEG, IDCH, jdate, res) VALUES (1, 2, '2023-03-01', 'норма')",
    "INSERT INTO FIXSTOIM (IDFix, tipG, dateFix, sumF) VALUES (1, -1, '2024-01-10', 150.5)",
    "INSERT INTO storage (id, IDM, quantity, cost, status, seria, rddate, date_realization) "
    "VALUES (70, 1, 2.5, 4, -1, 'S-7', '2024-01-02', '2025-01-01')",
    // Used up: no batch list offers it any more.
    "INSERT INTO storage (id, IDM, quantity, cost, status, seria) VALUES (71, 1, 0, 1, -1, 'OLD')",
    "INSERT INTO med_priv (idpr, idm) VALUES (2, 1)",
    "INSERT INTO j_priviv (IDJPR, jpdate1, jpdate2, IDPR, IDCH, id_storage, IDM, DONE, P_DOZA) "
    "VALUES (1, '2023-02-01', '2023-02-01', 2, 2, 71, 1, -1, 1)",
    // Vaccines no longer allowed for their types: АКДС (9) for vaccination 2, Туберкулин (1),
    // by its batch, for reaction test 1.
    "INSERT INTO j_priviv (IDJPR, jpdate1, jpdate2, IDPR, IDCH, IDM, DONE, P_DOZA) VALUES "
    "(2, '2023-05-01', '2023-05-01', 2, 1, 9, -1, 0.5)",
    "INSERT INTO j_priviv_reaction (IDJPRR, IDCH, date_pri, doza, id_storage, IDPR, IDM) VALUES "
    "(1, 1, '2024-02-01', 0.1, 70, 1, 1)",
    // Entered without a batch: its vaccine is the row's own.
    "INSERT INTO j_priviv_reaction (IDJPRR, IDCH, date_pri, doza, IDPR, IDM) VALUES "
    "(2, 1, '2024-02-05', 0.1, 1, 1)",
    "INSERT INTO USERS (IDU, NAIM, ROLE, PSSW) VALUES (1, 'Мария', 1, 'тайна')",
    "INSERT INTO J_DISP (IDJD, IDCH, DateBeg) VALUES (1, 1, '2015-03-01')",
    "INSERT INTO J_DISP_WAS (IDJDW, IDJD, WasS, WasA, Years) VALUES (1, 1, -1, 0, '2019-01-01')",
    "INSERT INTO J_TEMP_VL_R (JTVR, IDR, jdate, temp, vlj, time) VALUES (1, 2, '2024-03-01', 18, "
    "40, '14:35:00')",
};

// Passes `loaded` through to OpenCardWindow, which reports whether the form loaded; nullptr skips
// that report. The braces used below list register code, record id, copy mode, then the second and
// parent ids.
std::unique_ptr<frmSD1> Open(const kv::test::CardOpening& task, bool* loaded = nullptr) {
    return kv::test::OpenCardWindow(task, loaded);
}

}  // namespace

class TestFrmSD1 : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;
    // Registered once for the whole run in initTestCase and unhooked in cleanupTestCase, so every
    // window opened by any test saves through this object.
    ScriptedSave save_;

  private slots:
    void initTestCase() {
        // The fixture can only run after this call, because ExecuteAll writes through App().AppDb.
        QVERIFY(kv::database::CreateDatabaseFile(env_.path(QStringLiteral("editor.mdb")), false));
        kv::test::ExecuteAll(*App().AppDb, kFixture);
        SetEditorEvents(&save_);
    }
    // QtTest runs this before every test function and data row, so completes and calls never carry
    // over from one case to the next.
    void init() {
        save_.completes = false;
        save_.calls = 0;
    }
    void cleanupTestCase() {
        // Unhooked before App is reset, so the registration no longer points at save_.
        SetEditorEvents(nullptr);
        App().Reset();
    }

    void openingModes_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<bool>("modified");
        // Holds two things: the window caption when the row loads, or the one message shown when
        // it does not.
        QTest::addColumn<QString>("text");  // the caption, or the message when it does not load
        QTest::newRow("new") << 0 << false << true << true << "Должности: Новая";
        QTest::newRow("existing") << 1 << false << true << false << "Должности: Повар";
        QTest::newRow("copy") << 1 << true << true << true << "Должности: Новая";
        QTest::newRow("edit of a deleted row")
            << 99 << false << false << false
            << "Не найдена редактируемая запись. Обновите окно (F5), выделите другую строку.";
        QTest::newRow("copy of a deleted row")
            << 99 << true << false << false
            << "Не найдена копируемая запись. Обновите окно (F5), выделите другую строку.";
    }
    void openingModes() {
        QFETCH(int, id);
        QFETCH(bool, copy);
        QFETCH(bool, loads);
        QFETCH(bool, modified);
        QFETCH(QString, text);
        kv::messages::ScriptedAnswerer answers;
        // Both fields are set to values Open must change: 200 then proves Open wrote 0 in every
        // case, and 204 proves a failed load wrote -1.
        App().RefreshAfterSave = -1;
        App().CancelledFlag = 0;
        bool loaded = false;
        // Register 5 is the posts list, with captions starting "Должности"; id 0 means a new
        // record, and 99 matches no fixture row.
        auto w = Open({5, id, copy}, &loaded);
        QCOMPARE(loaded, loads);
        QCOMPARE(App().RefreshAfterSave, 0);
        if (!loads) {
            QCOMPARE(answers.messages().size(), 1);
            QCOMPARE(answers.messages()[0].text, text);
            QCOMPARE(App().CancelledFlag, -1);
            return;
        }
        QVERIFY(answers.messages().isEmpty());
        QCOMPARE(w->IsModified, modified);
        QCOMPARE(w->windowTitle(), text);
        QVERIFY(!w->IsViewOnly);
        // A copy shows the copied name "Повар" under the caption of a new record; a new record
        // shows an empty name.
        QCOMPARE(w->Text1[0]->text(), id == 0 ? QString() : QStringLiteral("Повар"));
    }

    // A row that cannot be put into edit mode opens for viewing only.
    void viewOnly() {
        // The path is kept so that 234 can reopen the same file for writing after the read-only
        // run.
        const QString path = App().AppDb->Path();
        App().AppDb.reset();
        App().AppDb = kv::dao::Database::OpenReadOnly(path);
        {
            kv::messages::ScriptedAnswerer answers;
            auto w = Open({5, 1});
            QCOMPARE(answers.messages().size(), 1);
            QVERIFY(
                answers.messages()[0].text.startsWith(QStringLiteral("Извините, но эта строка")));
            QVERIFY(w->IsViewOnly);
            QVERIFY(!w->Text1[0]->isEnabled());
            QCOMPARE(w->Text1[0]->text(), QStringLiteral("Повар"));
            w->show();
            // A view-only window closes on Cancel without the save question, so the message count
            // stays at the single notice shown at opening.
            w->Cancel_Click();
            QVERIFY(!w->isVisible());
            QCOMPARE(answers.messages().size(), 1);
        }
        App().AppDb.reset();
        App().AppDb = kv::dao::Database::Open(path);
    }

    void closingPaths_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("how");  // "cancel", "close" (close box) or "esc"
        QTest::addColumn<bool>("change");
        QTest::addColumn<int>("answer");  // -1: no question expected
        QTest::addColumn<bool>("saves");
        QTest::addColumn<bool>("staysOpen");
        QTest::addColumn<int>("flag");  // CancelledFlag afterwards (5 = untouched)
        // Answers go into int columns; -1 marks a row where no question may appear, so nothing is
        // queued for it at 284.
        const int no = int(Answer::No), yes = int(Answer::Yes), cancel = int(Answer::Cancel);
        QTest::newRow("cancel untouched")
            << 5 << 1 << "cancel" << false << -1 << false << false << -1;
        QTest::newRow("cancel new untouched")
            << 5 << 0 << "cancel" << false << -1 << false << false << -1;
        QTest::newRow("cancel changed, no")
            << 5 << 1 << "cancel" << true << no << false << false << -1;
        QTest::newRow("cancel changed, cancel")
            << 5 << 1 << "cancel" << true << cancel << false << true << 5;
        QTest::newRow("cancel changed, yes, saved")
            << 5 << 1 << "cancel" << true << yes << true << false << 0;
        QTest::newRow("cancel changed, yes, refused")
            << 5 << 1 << "cancel" << true << yes << false << true << 5;
        QTest::newRow("esc changed, no") << 5 << 1 << "esc" << true << no << false << false << -1;
        // A new record closed untouched holds nothing to save: no question, as with "Отмена".
        QTest::newRow("close box new untouched")
            << 5 << 0 << "close" << false << -1 << false << false << -1;
        QTest::newRow("close box new changed, no")
            << 5 << 0 << "close" << true << no << false << false << -1;
        QTest::newRow("close box, yes, refused")
            << 5 << 1 << "close" << true << yes << false << true << 5;
        QTest::newRow("close box, yes, saved")
            << 5 << 1 << "close" << true << yes << true << false << 0;
        QTest::newRow("report dialog")
            << 34 << 0 << "cancel" << false << -1 << false << false << -1;
        QTest::newRow("report dialog close box")
            << 34 << 0 << "close" << false << -1 << false << false << -1;
    }
    void closingPaths() {
        QFETCH(int, code);
        QFETCH(int, id);
        QFETCH(QString, how);
        QFETCH(bool, change);
        QFETCH(int, answer);
        QFETCH(bool, saves);
        QFETCH(bool, staysOpen);
        QFETCH(int, flag);
        kv::messages::ScriptedAnswerer answers;
        if (answer >= 0) answers.answer(Answer(answer));
        save_.completes = saves;
        // Register 34 is a report dialog; its rows expect no question whether it is closed by
        // Cancel or by its close box.
        auto w = Open({RegisterCode(code), id});
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        if (change) w->Text1[0]->setText(QStringLiteral("Старший повар"));
        // Set after opening, so the flag column shows only what the closing path wrote; 5 means
        // that path left it alone, as a cancelled question or a refused save does.
        App().CancelledFlag = 5;
        if (how == QStringLiteral("cancel"))
            w->Cancel_Click();
        else if (how == QStringLiteral("esc"))
            QTest::keyClick(w->Text1[0], Qt::Key_Escape);
        else
            w->close();
        QCOMPARE(answers.messages().size(), answer >= 0 ? 1 : 0);
        if (answer >= 0)
            QCOMPARE(answers.messages()[0].text, QStringLiteral("Сохранить изменения?"));
        QCOMPARE(w->isVisible(), staysOpen);
        QCOMPARE(App().CancelledFlag, flag);
    }

    // Opening a stored row and closing it changes nothing and asks nothing: every control
    // shows its value in the form it was loaded with.
    void roundTrip_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("parent");
        QTest::newRow("post") << 5 << 1 << 0 << 0;
        QTest::newRow("child") << 4 << 1 << 1 << 0;
        QTest::newRow("age group") << 2 << 1 << 0 << 0;
        QTest::newRow("medicine") << 21 << 1 << 0 << 0;
        QTest::newRow("day cost") << 54 << 1 << 0 << 0;
        QTest::newRow("stock batch") << 27 << 70 << 0 << 0;
        QTest::newRow("control visit") << 61 << 1 << 0 << 1;
        QTest::newRow("storeroom climate") << 71 << 1 << 0 << 0;
        QTest::newRow("deworming") << 52 << 1 << 1 << 0;
        QTest::newRow("vaccination") << 19 << 1 << 0 << 0;
        QTest::newRow("organisation") << 0 << 1 << 0 << 0;
    }
    void roundTrip() {
        QFETCH(int, code);
        QFETCH(int, id);
        QFETCH(int, second);
        QFETCH(int, parent);
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({RegisterCode(code), id, false, second, parent});
        QVERIFY(!w->IsModified);
        for (int i = 0; i < int(w->Fields.size()); ++i) {
            // Fields without a control and the column "sum" are skipped. Each remaining field is
            // put through FieldChanged as if the user had touched it without changing its value,
            // and IsModified must still be false; the caption names the field that fails.
            if (!w->GetFieldControl(i) || w->Fields[size_t(i)].Column() == QStringLiteral("sum"))
                continue;
            Events().FieldChanged(*w, i);
            QVERIFY2(!w->IsModified, qPrintable(w->Fields[size_t(i)].Caption()));
        }
        QVERIFY(!w->windowTitle().endsWith(u'*'));
        w->show();
        w->Cancel_Click();
        QVERIFY(!w->isVisible());
        QVERIFY(answers.messages().isEmpty());
    }

    // What a few stored rows show.
    void storedValues() {
        // The fourth value is the list filter; 1 here. The 0 and 7 runs at 356 show the stored
        // owner does not depend on it.
        auto child = Open({4, 1, false, 1});
        QCOMPARE(child->Cm1[7]->currentText(), QStringLiteral("муж"));
        QCOMPARE(child->Tag[7], QStringLiteral("1"));
        QCOMPARE(child->Cm1[20]->currentText(), QStringLiteral("не выпущен"));
        // Child 1 has status 0, so the leaving date and the "direction" text are both locked.
        QVERIFY(!child->DT1[23]->isEnabled());
        QVERIFY(!child->Text1[22]->isEnabled());
        // An empty leaving date stays empty rather than becoming today.
        QVERIFY(!child->DateValue(23).isValid());
        QCOMPARE(child->LoadedOwnerId, 1);
        // The history compares with the stored group and age type, whatever the list's filter.
        for (const qint32 filter : {0, 7}) {
            QCOMPARE(Open({4, 1, false, filter})->LoadedOwnerId, 1);
            QCOMPARE(Open({3, 1, false, filter})->LoadedOwnerId, 1);
        }

        // The fixture stores '14:35:00' for reading 1; the seconds drop out of the comparison.
        QCOMPARE(Open({71, 1})->DT1[2]->time(), QTime(14, 35));

        auto batch = Open({27, 70});
        // Quantity 2.5 is shown with a decimal comma; Text1[3] shows 10, which equals the stored
        // quantity 2.5 times the cost 4.
        QCOMPARE(batch->Text1[1]->text(), QStringLiteral("2,5"));
        QCOMPARE(batch->Text1[3]->text(), QStringLiteral("10"));
        // Batch 70 has rddate 2024-01-02, and its date stays editable.
        QCOMPARE(batch->DateValue(7), QDate(2024, 1, 2));
        QVERIFY(batch->DT1[7]->isEnabled());  // an opening balance keeps its own date

        auto visit = Open({61, 1, false, 0, 1});
        // J_DISP_WAS row 1 stores Years as 2019-01-01 and shows 2019; the arrows' minimum is 2015,
        // the year of J_DISP's DateBeg.
        QCOMPARE(visit->Text3[1]->text(), QStringLiteral("2019"));
        QCOMPARE(visit->UpDn1[1]->minimum(), 2015);
        QCOMPARE(visit->windowTitle(), QStringLiteral("Диспансерный журнал: Контрольные явки"));
        // The arrows step a short year as the save reads it.
        visit->Text3[1]->setText(QStringLiteral("19"));
        visit->UpDn1[1]->step(1);
        QCOMPARE(visit->Text3[1]->text(), QStringLiteral("2020"));

        // A user opens for editing with the role chosen, and without the password column.
        auto user = Open({1, 1});
        QVERIFY(!user->IsViewOnly);
        QCOMPARE(user->Cm1[1]->currentText(), QStringLiteral("Оператор"));
        // The password column is left out of the fetched recordset, which still has to accept
        // updates.
        QVERIFY(!user->EditRecordset.HasField(QStringLiteral("PSSW")));
        QVERIFY(user->EditRecordset.Updatable());

        auto medicine = Open({21, 1});
        QVERIFY(medicine->Ch1[4]->isChecked());
        QVERIFY(!medicine->Ch1[4]->isEnabled());
    }

    // Old records keep their child and batch although today's lists leave them out.
    void dependentListsAtOpening() {
        // Record 1 of J_DEG belongs to child 2, who was released in 2023, yet she is still shown;
        // DocumentDate is taken from the record's jdate.
        auto deworming = Open({52, 1, false, 1});
        QCOMPARE(deworming->Cm1[1]->currentText(), QStringLiteral("Сидорова Аня"));
        QCOMPARE(App().DocumentDate, QDate(2023, 3, 1));

        auto vaccination = Open({19, 1, false, 0});
        // Child 2 is in group 1, so the group list picks 1 even though the filter here is 0.
        QCOMPARE(vaccination->ChosenKey(1), 1);  // the child's group, whatever the filter
        QCOMPARE(App().SecondRecordId, 1);
        QCOMPARE(vaccination->Cm1[2]->currentText(), QStringLiteral("Сидорова Аня"));
        QCOMPARE(vaccination->ChosenKey(8), 1);
        // Batch 71 has quantity 0 and is offered by no batch list, yet the record that used it
        // still shows "OLD" with key 71.
        QCOMPARE(vaccination->Cm1[9]->currentText(), QStringLiteral("OLD"));
        QCOMPARE(vaccination->ChosenKey(9), 71);

        // A vaccine no longer allowed for the record's type is still shown as its own.
        auto changed = Open({19, 2});
        // med_priv pairs vaccination type 2 only with medicine 1, so medicine 9 is not in today's
        // list for row 2 but is still shown as the record's own.
        QCOMPARE(changed->Cm1[8]->currentText(), QStringLiteral("АКДС"));
        QCOMPARE(changed->ChosenKey(8), 9);
        // Reaction 1 takes its vaccine through batch 70, whose IDM is 1; reaction 2 has no batch
        // and takes IDM 1 from its own row.
        auto reaction = Open({20, 1});
        QCOMPARE(reaction->Cm1[4]->currentText(), QStringLiteral("Туберкулин"));
        QCOMPARE(reaction->ChosenKey(4), 1);
        auto noBatch = Open({20, 2});
        QCOMPARE(noBatch->Cm1[4]->currentText(), QStringLiteral("Туберкулин"));
        QCOMPARE(noBatch->ChosenKey(4), 1);

        // A new vaccination of the filtered type offers that type's vaccines and no batch yet.
        auto fresh = Open({19, 0, false, 1, 0, 2});
        QCOMPARE(fresh->ChosenKey(0), 2);
        QCOMPARE(fresh->Cm1[8]->count(), 1);
        QCOMPARE(fresh->Cm1[9]->count(), 0);
        QCOMPARE(fresh->windowTitle(), QStringLiteral("Прививочный журнал: Новая"));
    }

    void layoutAndKeyboard() {
        kv::messages::ScriptedAnswerer answers;
        auto w = Open({4, 0, false, 1});
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QCOMPARE(QApplication::focusWidget(), w->Text1[1]);  // a new child starts at "Фамилия"
        // The field after row 17 (a memo takes two rows) opens the second column at its top.
        const ScreenLayout layout = LayOutScreen(4, w->Fields);
        int second = 0;
        while (layout.places[size_t(second)].column == 0)
            ++second;
        QCOMPARE(layout.places[size_t(second - 1)].row, 17);
        QWidget* top = w->GetFieldControl(second);
        // Positions are given in twips and divided by 15 into pixels: (2000 + 6700) / 15 = 580,
        // 240 / 15 = 16, 120 / 15 = 8, and the frame (18·360 + 340) / 15 = 6820 / 15 = 454 with
        // integer division.
        QCOMPARE(top->x(), (2000 + 6700) / 15);
        QCOMPARE(top->y(), 240 / 15);
        QCOMPARE(w->Label1[size_t(second - 1)]->x(), 120 / 15);
        QCOMPARE(w->Frame1->height(), (18 * 360 + 340) / 15);

        w->Text1[11]->setFocus();
        // Return moves to the next field and passes over the heading that follows Text1[11],
        // landing on Cm1[13].
        QTest::keyClick(w->Text1[11], Qt::Key_Return);  // over the heading
        QCOMPARE(QApplication::focusWidget(), w->Cm1[13]);
        const int last = int(w->Fields.size()) - 1;
        w->Text1[size_t(last)]->setFocus();
        // Return in the last field goes to OK; so does Shift+Return from Text1[1].
        QTest::keyClick(w->Text1[size_t(last)], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->Ok);
        QTest::keyClick(w->Text1[1], Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), w->Ok);

        // Ctrl+Enter in a list restores a typed text that is no item, then saves.
        w->Cm1[13]->setFocus();
        // With no item chosen and text that matches none, Ctrl+Enter puts back the empty choice
        // and then calls the save once. The save is refused because completes is false, so the
        // window stays open.
        w->Cm1[13]->setCurrentIndex(-1);
        w->Cm1[13]->setEditText(QStringLiteral("нет такой"));
        QTest::keyClick(w->Cm1[13], Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(save_.calls, 1);
        QVERIFY(w->Cm1[13]->currentText().isEmpty());
        QVERIFY(w->isVisible());

        QTest::keyClick(w->Text1[1], Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QVERIFY(answers.messages().isEmpty());
    }

    // Every screen in the program's 8-point font: each caption shows whole within its label,
    // no label overlaps another, and the buttons keep the window's margin from its edges.
    void labelsAndButtonsFit() {
        // The font is changed for the whole application; every screen opened below lays out in the
        // 8-point face, and the old font is set back at 498.
        const QFont previous = QApplication::font();
        QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 8));
        kv::messages::ScriptedAnswerer answers;
        // Each screen is opened as a new record (id 0), so every label shows its caption and no
        // stored value.
        for (const RegisterCode code : ScreenCodes()) {
            auto w = Open({code, 0});
            const QString where = QString::number(code);
            std::vector<std::pair<QString, QRect>> texts;  // the drawn captions, in the frame
            for (QLabel* label : w->Label1) {
                if (!label || label->text().isEmpty()) continue;
                // Alignment and word wrap are combined as the label draws them, so the measured
                // rectangle matches the drawn text.
                const int flags =
                    int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
                const QRect needed = QFontMetrics(label->font())
                                         .boundingRect(label->contentsRect(), flags, label->text());
                // A glyph's bearing may reach a pixel beyond the text's advance.
                QVERIFY2(label->contentsRect().adjusted(-1, 0, 1, 0).contains(needed),
                         qPrintable(where + ": " + label->text()));
                // Moved into the parent's coordinates and checked against every caption measured
                // before it on this screen, so any pair that overlaps is caught.
                const QRect drawn = needed.translated(label->pos());
                for (const auto& [text, rect] : texts)
                    QVERIFY2(!rect.intersects(drawn),
                             qPrintable(where + ": " + text + " / " + label->text()));
                texts.emplace_back(label->text(), drawn);
            }
            // The style's left layout margin is used as the margin for the left, right and bottom
            // edges alike.
            const int margin =
                w->style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, w.get());
            QVERIFY2(w->Ok->x() >= margin, qPrintable(where));
            QVERIFY2(w->Комманда2->geometry().right() < w->width() - margin, qPrintable(where));
            QVERIFY2(w->Ok->geometry().bottom() < w->height() - margin, qPrintable(where));
            // The new record is marked unmodified before the window is destroyed at the end of the
            // iteration.
            w->IsModified = false;
        }
        QApplication::setFont(previous);
    }

    // The main window's command shows a real modal window; a timer closes it.
    void realWindowClosedByTimer() {
        // With no handler, messages and modal windows are real; the previous handler is put back
        // at 516.
        kv::messages::Handler* previous = kv::messages::SetHandler(nullptr);
        // OpenRecordEditor takes the register, record and copy mode from App: register 0 is the
        // organisation, record 1.
        App().CurrentRegisterCode = 0;
        App().CurrentRecordId = 1;
        App().CopyMode = false;
        App().CancelledFlag = 0;
        QString title;
        // OpenRecordEditor blocks in the window's modal loop, and the timer fires inside that loop
        // 200 ms later, reads the title and closes the window as the close box would, which leaves
        // CancelledFlag at -1.
        QTimer::singleShot(200, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                title = modal->windowTitle();
                modal->close();
            }
        });
        OpenRecordEditor();
        kv::messages::SetHandler(previous);
        QVERIFY(title.startsWith(QStringLiteral("Организация: ")));
        QCOMPARE(App().CancelledFlag, -1);
    }
};

QTEST_MAIN(TestFrmSD1)
#include "test_frm_sd1.moc"

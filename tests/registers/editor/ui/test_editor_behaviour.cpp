#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <memory>

#include "card_opening.h"
#include "core/app_state.h"
#include "core/registers.h"
#include "core/setting_keys.h"
#include "core/ui/box_hint.h"
#include "database/create.h"
#include "database/db_procedures.h"
#include "platform/dao/database.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "registers/editor/editor_fields.h"
#include "registers/editor/ui/field_controls.h"
#include "registers/editor/ui/frm_sd1.h"
#include "registers/editor/ui/move_date_dialog.h"
#include "testsupport.h"

using namespace kv::registers::editor;
using namespace kv::registers::editor::ui;
using namespace kv::core;
using kv::messages::Answer;
using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<frmSD1> Open(RegisterCode code, qint32 id = 0) {
    return kv::test::OpenCard({code, id});
}

int Count(const QString& sql) {
    return kv::database::CountRows(*App().AppDb, sql);
}

// The window opened, shown and active, as she sees it.
bool Shown(frmSD1* w) {
    if (!w) return false;
    w->show();
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
}

}  // namespace

class TestEditorBehaviour : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;

  private slots:
    void initTestCase() {
        // The registers that record a person's days, from the editor's screens, as at start.
        kv::core::PersonDaysSource() = kv::registers::editor::ScreenPersonDays;
        QVERIFY(kv::database::CreateDatabaseFile(env_.path(QStringLiteral("rules.mdb")), false));
        App().AppDb->Execute(
            QStringLiteral("INSERT INTO ill (IDI, iname, AVGIL) VALUES (1, 'Корь', 10)"));
        App().AppDb->Execute(QStringLiteral(
            "INSERT INTO child (IDCH, fam, name_sh, IDG, status) VALUES (1, 'Иванов', 'Петя', 0, "
            "0)"));
        App().AppDb->Execute(QStringLiteral(
            "INSERT INTO j_ill (IDJI, IDCH, IDI, date1, date2) VALUES (1, 1, 1, '2024-03-01', "
            "'2024-03-03')"));
        for (const char* sql : {
                 "INSERT INTO ill (IDI, iname, AVGIL) VALUES (2, 'Краснуха', 5)",
                 "INSERT INTO groupp (IDG, num, gname) VALUES (801, 801, 'Ромашка')",
                 "INSERT INTO groupp (IDG, num, gname) VALUES (802, 802, 'Пчёлка')",
                 "INSERT INTO child (IDCH, fam, name_sh, IDG, status, date_ofbirth, "
                 "date_direction) VALUES (801, 'Орлова', 'Ева', 801, -1, '2019-02-10', "
                 "'2024-05-31')",
                 "INSERT INTO child (IDCH, fam, name_sh, IDG, status) VALUES (802, 'Яшин', 'Ил', "
                 "802, 0)",
                 "INSERT INTO priviv (IDPR, pname, type_priv) VALUES (801, 'Гепатит В', 1)",
                 "INSERT INTO meds (IDM, mname) VALUES (801, 'Энджерикс')",
                 "INSERT INTO meds (IDM, mname) VALUES (802, 'Эувакс')",
                 "INSERT INTO med_priv (idpr, idm) VALUES (801, 802)",
                 "INSERT INTO med_priv (idpr, idm) VALUES (801, 801)",
                 "INSERT INTO zavod (IDZ, zname, zshname) VALUES (801, 'Микроген', 'МГ')",
                 "INSERT INTO storage (id, IDM, quantity, status, seria, IDZ, date_realization) "
                 "VALUES (801, 801, 5, -1, 'S-1', 801, '2030-01-31')",
                 "INSERT INTO storage (id, IDM, quantity, status, seria, IDZ) VALUES (802, 801, 0, "
                 "-1, 'S-0', 801)",
                 "INSERT INTO personal (IDP, pname, pdate, status) VALUES (811, 'Лебедева', "
                 "'2020-09-01', 0)",
                 "INSERT INTO personal (IDP, pname, pdate, pdate2, status) VALUES (812, "
                 "'Соколова', '2019-09-01', '2024-03-15', -1)",
             })
            App().AppDb->Execute(QString::fromUtf8(sql));
        SetEditorEvents(nullptr);
    }
    void cleanupTestCase() { App().Reset(); }

    // A new issue line opens with the first batch in stock chosen and shows its remainder.
    void newIssueLineShowsRemainder() {
        auto w = Open(RegIssues);
        QVERIFY(w);
        QCOMPARE(w->ChosenKey(0), 801);
        QCOMPARE(w->Text1[1]->text(), QStringLiteral("5"));
    }

    // Unticking "Лечение" locks and empties the later sections, as the save stores them, and
    // ticking it again gives them back as they were; a later section without the earlier one
    // does not stay ticked, yet the record is marked changed.
    void parasiteSectionsChain() {
        auto w = Open(RegParasiteScreening);
        QVERIFY(w);
        const int cure = w->FieldIndexByCaption(QStringLiteral("Лечение"));
        const int control = w->FieldIndexByCaption(QStringLiteral("Контрольное обследование"));
        const int repeat = w->FieldIndexByCaption(QStringLiteral("Повторное лечение"));
        QVERIFY(!w->DT1[size_t(cure + 1)]->isEnabled());
        w->Ch1[size_t(control)]->setChecked(true);
        QVERIFY(!w->Ch1[size_t(control)]->isChecked());
        QVERIFY(w->windowTitle().endsWith(QStringLiteral(" *")));
        w->Ch1[size_t(cure)]->setChecked(true);
        w->Ch1[size_t(control)]->setChecked(true);
        w->Ch1[size_t(repeat)]->setChecked(true);
        QVERIFY(w->Ch1[size_t(repeat)]->isChecked());
        QVERIFY(w->DT1[size_t(repeat + 1)]->isEnabled());
        w->Ch1[size_t(cure)]->setChecked(false);
        QVERIFY(!w->Ch1[size_t(control)]->isChecked() && !w->Ch1[size_t(control)]->isEnabled());
        QVERIFY(!w->Ch1[size_t(repeat)]->isChecked() && !w->Ch1[size_t(repeat)]->isEnabled());
        QVERIFY(!w->DT1[size_t(repeat + 1)]->isEnabled());
        QVERIFY(!w->DateValue(repeat + 1).isValid());
        w->Ch1[size_t(cure)]->setChecked(true);
        QVERIFY(w->Ch1[size_t(control)]->isChecked() && w->Ch1[size_t(repeat)]->isChecked());
        QVERIFY(w->Ch1[size_t(repeat)]->isEnabled());
        QVERIFY(w->DT1[size_t(repeat + 1)]->isEnabled());
    }

    // A new record's proposal follows the field it comes from, typed as a keyboard types, until
    // she gives the proposed field a date of her own: typed, or picked in its calendar by Enter
    // or a click, the proposed day itself too. Then her date stays.
    void newRecordProposalFollows_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<int>("days");  // the proposal: the date typed plus these days
        QTest::addColumn<QString>("how");
        const struct {
            const char* what;
            RegisterCode code;
            const char* from;
            const char* proposed;
            int days;
        } screens[] = {
            {"reaction: control reading", RegReactionRegister, "Дата", "Контроль", 3},
            {"illness: its end by the disease", RegIllnessRegister, "С", "По", 9},
            {"staff examination: the next one", RegStaffMedicalExams, "Дата медосмотра",
             "Дата предстоящего медосмотра", 365},
        };
        for (const auto& screen : screens)
            for (const char* how :
                 {"typed", "typed, the proposal", "calendar, Enter", "calendar, a click"})
                QTest::addRow("%s, %s", screen.what, how)
                    << int(screen.code) << QString::fromUtf8(screen.from)
                    << QString::fromUtf8(screen.proposed) << screen.days
                    << QString::fromLatin1(how);
    }
    void newRecordProposalFollows() {
        QFETCH(int, code);
        QFETCH(QString, from);
        QFETCH(QString, proposed);
        QFETCH(int, days);
        QFETCH(QString, how);
        auto w = Open(RegisterCode(code));
        QVERIFY(Shown(w.get()));
        if (code == RegIllnessRegister) w->ChooseByKey(1, 1);  // "Корь", ten days
        const int source = w->FieldIndexByCaption(from);
        const int target = w->FieldIndexByCaption(proposed);
        if (code == RegReactionRegister)
            QCOMPARE(w->DateValue(target), QDate::currentDate().addDays(3));
        const auto type = [&](int field, const QString& text, kv::test::KeyboardLayout layout) {
            w->DT1[size_t(field)]->setFocus(Qt::TabFocusReason);
            kv::test::TypeAsKeyboard(w->DT1[size_t(field)], text + u'\t', layout);
        };
        type(source, u"10.11.2026"_s, kv::test::KeyboardLayout::Us);
        QCOMPARE(w->DateValue(target), QDate(2026, 11, 10).addDays(days));
        type(source, u"12.11.2026"_s, kv::test::KeyboardLayout::Ru);
        const QDate proposal = QDate(2026, 11, 12).addDays(days);
        QCOMPARE(w->DateValue(target), proposal);
        QDate hers = proposal;
        if (how == u"typed"_s) {
            hers = QDate(2026, 11, 30).addDays(days);
            type(target, hers.toString(u"dd.MM.yyyy"_s), kv::test::KeyboardLayout::Us);
        } else if (how == u"typed, the proposal"_s) {
            type(target, proposal.toString(u"dd.MM.yyyy"_s), kv::test::KeyboardLayout::Ru);
        } else {
            QDateTimeEdit* box = w->DT1[size_t(target)];
            box->setFocus(Qt::TabFocusReason);
            kv::test::PressOpenKey(*box, true);
            QWidget* popup = QApplication::activePopupWidget();
            QVERIFY(popup);
            if (how == u"calendar, Enter"_s) {
                kv::test::KeyToWindow(popup->windowHandle(), Qt::Key_Return);
            } else {
                auto* view = popup->findChild<QAbstractItemView*>();
                QVERIFY(view);
                const QPoint at =
                    view->viewport()->mapTo(popup, view->visualRect(view->currentIndex()).center());
                QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, {}, at);
            }
            QTRY_VERIFY(!QApplication::activePopupWidget());
        }
        QCOMPARE(w->DateValue(target), hers);
        type(source, u"14.11.2026"_s, kv::test::KeyboardLayout::Us);
        QCOMPARE(w->DateValue(source), QDate(2026, 11, 14));
        QCOMPARE(w->DateValue(target), hers);
    }

    // The report variants exclude each other; the last ticked one is remembered.
    void reportVariantBoxes() {
        auto w = Open(RegReportVariantDialog);
        QVERIFY(w);
        w->Ch1[0]->setChecked(true);
        w->Ch1[2]->setChecked(true);
        QVERIFY(!w->Ch1[0]->isChecked());
        QCOMPARE(kv::settings::GetSetting(kUserSection, QStringLiteral("NCH")),
                 QStringLiteral("2"));
        w->Ch1[2]->setChecked(false);
        QCOMPARE(kv::settings::GetSetting(kUserSection, QStringLiteral("NCH")),
                 QStringLiteral("2"));
    }

    // An opened illness keeps its end; a new one proposes the end from its start.
    void illnessEndProposal() {
        auto opened = Open(RegIllnessRegister, 1);
        QVERIFY(opened);
        opened->DT1[3]->setFocus();
        opened->DT1[4]->setFocus();
        QCOMPARE(opened->DateValue(4), QDate(2024, 3, 3));
        QVERIFY(!opened->IsModified);
        auto fresh = Open(RegIllnessRegister);
        QVERIFY(fresh);
        fresh->ChooseByKey(1, 1);
        fresh->SetDateValue(3, QDate(2030, 1, 10));
        QCOMPARE(fresh->DateValue(4), QDate(2030, 1, 19));
    }

    // "Дата увольнения" follows "Уволен" on every staff record, whatever the member's state
    // when the record opened: ticked, the date can be changed and cannot be left empty;
    // cleared, it is out of reach and empty, as the save stores it. Today is proposed; a stored
    // date comes back with the box cleared and ticked again.
    void dismissalDate_data() {
        QTest::addColumn<qint32>("id");
        QTest::addColumn<bool>("dismissed");
        QTest::addColumn<QDate>("shown");  // while ticked
        QTest::newRow("new") << 0 << false << QDate::currentDate();
        QTest::newRow("working") << 811 << false << QDate::currentDate();
        QTest::newRow("dismissed") << 812 << true << QDate(2024, 3, 15);
    }
    void dismissalDate() {
        QFETCH(qint32, id);
        QFETCH(bool, dismissed);
        QFETCH(QDate, shown);
        auto w = Open(RegStaff, id);
        QVERIFY(w);
        auto* date = qobject_cast<DateField*>(w->DT1[8]);
        QVERIFY(date);
        QCOMPARE(w->Ch1[7]->isChecked(), dismissed);
        QCOMPARE(date->isEnabled(), dismissed);
        QCOMPARE(date->value(), dismissed ? shown : QDate());
        QCOMPARE(date->allowEmpty(), !dismissed);
        QVERIFY(id == 0 || !w->IsModified);
        for (bool tick : {!dismissed, dismissed}) {
            w->Ch1[7]->setChecked(tick);
            QCOMPARE(date->isEnabled(), tick);
            QCOMPARE(date->allowEmpty(), !tick);
            QCOMPARE(w->Fields[8].requirement,
                     tick ? Requirement::Required : Requirement::Optional);
            QCOMPARE(date->value(), tick ? shown : QDate());
        }
    }

    // A group register's record opened without a group filter shows its child's group, not
    // an empty required "Группа", and keeps its child.
    void groupOfRecordWithoutFilter_data() {
        QTest::addColumn<int>("code");
        for (int code : {19, 20, 44, 49, 52, 53, 57})
            QTest::newRow(qPrintable(QString::number(code))) << code;
    }
    void groupOfRecordWithoutFilter() {
        QFETCH(int, code);
        const QString table = RegisterTables(RegisterCode(code));
        App().AppDb->Execute(QStringLiteral("INSERT INTO ") + table +
                             QStringLiteral(" (IDCH) VALUES (802)"));
        auto w = Open(RegisterCode(code), qint32(App().AppDb->LastInsertId()));
        QVERIFY(w);
        const int group = w->FieldIndexByCaption(QStringLiteral("Группа"));
        QCOMPARE(w->Cm1[size_t(group)]->currentText(), QStringLiteral("Пчёлка"));
        QCOMPARE(w->ChosenKey(group + 1), 802);
        QCOMPARE(App().SecondRecordId, 802);
        QVERIFY(!w->IsModified);
        App().AppDb->Execute(QStringLiteral("DELETE * FROM ") + table);
    }

    // The arrows step through a disease list onto the disease another list holds: the repeat
    // is told, and her next arrow acts on the list she is in, not on the other one.
    void repeatedDiseaseKeepsHerList() {
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(RegChildren);
        QVERIFY(w);
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QComboBox* first = w->Cm1[14];
        QComboBox* third = w->Cm1[16];
        QVERIFY(first->count() >= 2);
        third->setCurrentIndex(0);
        first->setCurrentIndex(1);
        const qint32 held = w->ChosenKey(16);
        QCOMPARE(answers.messages().size(), 0);
        kv::test::ClickOver(first, QPoint(5, first->height() / 2));
        if (QWidget* popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), first);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(first->currentIndex(), 0);
        QCOMPARE(answers.messages().size(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(first->currentIndex(), 1);
        QCOMPARE(w->ChosenKey(16), held);
    }

    // A child's record: a disease chosen twice is told once and stays; "выпущен" opens the
    // release fields, "не выпущен" closes and empties them, "выпущен" again gives them back;
    // entering an empty
    // "Пол" of a new child proposes it from the name.
    void childScreenLists() {
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(RegChildren);
        QVERIFY(w);
        auto choose = [&](int i, qint32 key) {
            w->Cm1[size_t(i)]->setCurrentIndex(w->Cm1[size_t(i)]->findData(key));
        };
        choose(14, 1);
        choose(15, 2);
        QCOMPARE(answers.messages().size(), 0);
        choose(16, 1);
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages().last().text,
                 QStringLiteral("Заболевание \"Корь\"уже добавлено.Выберете другое заболевание."));
        QCOMPARE(w->ChosenKey(16), 1);

        choose(20, -1);
        for (int i : {22, 23, 24})
            QVERIFY(w->GetFieldControl(i)->isEnabled());
        w->Text1[22]->setText(QStringLiteral("школа №5"));
        w->SetDateValue(23, QDate(2024, 5, 31));
        choose(20, 0);
        // Locked and empty, as the save stores them.
        for (int i : {22, 23, 24})
            QVERIFY(!w->GetFieldControl(i)->isEnabled());
        QCOMPARE(w->Text1[22]->text(), QString());
        QCOMPARE(w->DateValue(23), QDate());
        choose(20, -1);
        QCOMPARE(w->Text1[22]->text(), QStringLiteral("школа №5"));
        QCOMPARE(w->DateValue(23), QDate(2024, 5, 31));

        const int sex = w->FieldIndexByCaption(QStringLiteral("Пол"));
        w->Text1[3]->setText(QStringLiteral("Петровна"));
        Events().Cm1_GotFocus(*w, sex);
        QCOMPARE(w->Cm1[size_t(sex)]->currentText(), QStringLiteral("жен"));
        w->Text1[3]->setText(QStringLiteral("Петрович"));
        Events().Cm1_GotFocus(*w, sex);
        QCOMPARE(w->Cm1[size_t(sex)]->currentText(), QStringLiteral("жен"));
    }

    // The list boxes of the record windows show only their entries (the month box of the grids
    // is the same box: test_frm_hpos, monthKeptOverASpace). An entry picked with the mouse
    // leaves its text selected and the box in her focus: a Space, a stray letter or a dropped
    // text leave it shown, as OK stores it. The child's «Группа» takes no drop either, and his
    // full «Номер л/с» keeps its number and refuses an address dropped on it.
    void listBoxesShowOnlyTheirEntries_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("picked");
        QTest::newRow("a child's «Статус»")
            << int(RegChildren) << 802 << QStringLiteral("Статус") << QStringLiteral("выпущен");
        QTest::newRow("a child's «Группа»")
            << int(RegChildren) << 802 << QStringLiteral("Группа") << QStringLiteral("Ромашка");
        QTest::newRow("the parasite register's «Группа»")
            << int(RegParasiteScreening) << 0 << QStringLiteral("Группа")
            << QStringLiteral("Пчёлка");
    }
    void listBoxesShowOnlyTheirEntries() {
        QFETCH(int, code);
        QFETCH(int, id);
        QFETCH(QString, caption);
        QFETCH(QString, picked);
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(RegisterCode(code), id);
        QVERIFY(Shown(w.get()));
        QComboBox* box = w->Cm1[size_t(w->FieldIndexByCaption(caption))];
        const auto shows = [box](const QString& entry) {
            return box->currentText() == entry && box->lineEdit()->text() == entry &&
                   box->currentIndex() == box->findText(entry);
        };
        kv::test::ClickListArrow(*box);
        QAbstractItemView* list = box->view();
        QTRY_VERIFY(list->isVisible());
        // Her click comes a moment after the list opened, as a hand's does, on the entry as
        // the list shows it then (a loaded machine may still be placing the list).
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        const QModelIndex entry = list->model()->index(box->findText(picked), 0);
        QTRY_VERIFY(list->viewport()->rect().contains(list->visualRect(entry).center()));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(entry).center());
        QTRY_VERIFY(!list->isVisible());
        QVERIFY(box->hasFocus());
        QCOMPARE(box->lineEdit()->selectedText(), picked);
        for (const QString& typed : {QStringLiteral(" "), QStringLiteral("ъ")}) {
            kv::test::TypeAsKeyboard(box, typed, kv::test::KeyboardLayout::Ru);
            QVERIFY2(shows(picked), qPrintable(typed + box->lineEdit()->text()));
        }
        QCOMPARE(kv::test::DropTextOver(box->lineEdit(), QStringLiteral("ул. Мира, 1")),
                 Qt::IgnoreAction);
        QVERIFY(shows(picked));
        if (code == RegChildren) {
            QLineEdit* account =
                w->Text1[size_t(w->FieldIndexByCaption(QStringLiteral("Номер л/с")))];
            account->setText(QStringLiteral("0123456789"));
            QCOMPARE(kv::test::DropTextOver(account, QStringLiteral("ул. Мира, 1")),
                     Qt::IgnoreAction);
            QCOMPARE(account->text(), QStringLiteral("0123456789"));
        }
        QCOMPARE(answers.messages().size(), 0);
    }

    // Choosing the kind "Вакцины" ticks and locks "Серия и завод-изготовитель".
    void vaccineKeptBySeries() {
        auto w = Open(RegMedicines);
        QVERIFY(w);
        w->Cm1[0]->setCurrentIndex(w->Cm1[0]->findData(2));
        QVERIFY(w->Ch1[4]->isChecked());
        QVERIFY(!w->Ch1[4]->isEnabled());
        w->Cm1[0]->setCurrentIndex(w->Cm1[0]->findData(0));
        QVERIFY(!w->Ch1[4]->isChecked());
        QVERIFY(w->Ch1[4]->isEnabled());
    }

    // A group offers its children present at the register's date, one who left up to his
    // leaving day, his last; the chosen child stays chosen while listed, with its birth date
    // shown.
    void childrenFollowGroupAndDate() {
        auto w = Open(RegDeworming);
        QVERIFY(w);
        w->SetDateValue(3, QDate(2024, 5, 1));
        w->Cm1[0]->setCurrentIndex(w->Cm1[0]->findData(801));
        QCOMPARE(App().SecondRecordId, 801);
        QCOMPARE(w->Cm1[1]->count(), 1);
        w->Cm1[1]->setCurrentIndex(0);
        QCOMPARE(w->Text1[2]->text(), QStringLiteral("10.02.2019"));
        w->SetDateValue(3, QDate(2024, 5, 31));
        QCOMPARE(w->ChosenKey(1), 801);
        QCOMPARE(w->Text1[2]->text(), QStringLiteral("10.02.2019"));
        w->SetDateValue(3, QDate(2024, 6, 1));
        QCOMPARE(w->Cm1[1]->count(), 0);
        QCOMPARE(w->Text1[2]->text(), QString());
        w->SetDateValue(3, QDate(2024, 5, 1));
        w->Cm1[1]->setCurrentIndex(0);
        w->Cm1[0]->setCurrentIndex(w->Cm1[0]->findData(802));
        QCOMPARE(w->Cm1[1]->currentIndex(), -1);
        QCOMPARE(w->Cm1[1]->itemText(0), QStringLiteral("Яшин Ил"));
        QCOMPARE(w->Text1[2]->text(), QString());
    }

    // The type chooses its first allowed vaccine, which lists its batches in stock; a batch
    // shows its maker and use-by date.
    void vaccineTypeToBatch() {
        auto w = Open(RegVaccinationRegister);
        QVERIFY(w);
        QVERIFY(w->Context.stockKeeping);
        w->Cm1[0]->setCurrentIndex(w->Cm1[0]->findData(801));
        QCOMPARE(w->Cm1[8]->count(), 2);
        QCOMPARE(w->Cm1[8]->currentText(), QStringLiteral("Энджерикс"));
        QCOMPARE(w->Cm1[9]->count(), 1);
        QCOMPARE(w->Cm1[9]->currentIndex(), -1);
        w->Cm1[9]->setCurrentIndex(0);
        QCOMPARE(w->Text1[10]->text(), QStringLiteral("МГ"));
        QCOMPARE(w->Text1[11]->text(), QStringLiteral("31.01.2030"));
        w->Cm1[8]->setCurrentIndex(1);
        QCOMPARE(w->Cm1[9]->count(), 0);
        QCOMPARE(w->Text1[10]->text(), QString());
        QCOMPARE(w->Text1[11]->text(), QString());
    }

    // A stored vaccination not yet done opens with its dose, vaccine and batch free, as the
    // unticked "Выполнено" leaves them; a done one has them required.
    void vaccinationDoneAtLoad_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("done");
        QTest::addColumn<bool>("stock");
        for (int code : {19, 70})
            for (bool done : {false, true})
                for (bool stock : {false, true})
                    QTest::addRow("%d %s %s", code, done ? "done" : "planned",
                                  stock ? "stock" : "no stock")
                        << code << done << stock;
    }
    void vaccinationDoneAtLoad() {
        QFETCH(int, code);
        QFETCH(bool, done);
        QFETCH(bool, stock);
        const QString table =
            code == 19 ? QStringLiteral("j_priviv") : QStringLiteral("j_priviv_pers");
        const QString person =
            code == 19 ? QStringLiteral("IDCH, 802") : QStringLiteral("IDP, 811");
        const QString sql = QStringLiteral(
            "INSERT INTO %1 (jpdate1, IDPR, %2, DONE) VALUES "
            "('2024-03-01', 801, %3)");
        App().AppDb->Execute(QStringLiteral("UPDATE INF SET VestSkl = %1").arg(stock ? -1 : 0));
        App().AppDb->Execute(sql.arg(table, person.section(u',', 0, 0),
                                     person.section(u',', 1).trimmed() +
                                         (done ? QStringLiteral(", -1") : QStringLiteral(", 0"))));
        auto w = Open(RegisterCode(code), qint32(App().AppDb->LastInsertId()));
        App().AppDb->Execute(QStringLiteral("DELETE * FROM ") + table);
        App().AppDb->Execute(QStringLiteral("UPDATE INF SET VestSkl = -1"));
        QVERIFY(w);
        const auto expected = done ? Requirement::Required : Requirement::Optional;
        QStringList captions{QStringLiteral("Доза"), QStringLiteral("Вакцина")};
        if (stock) captions << QStringLiteral("Серия");
        for (const QString& caption : captions)
            QCOMPARE(int(w->Fields[size_t(w->FieldIndexByCaption(caption))].requirement),
                     int(expected));
        QVERIFY(!w->IsModified);
    }

    // A key in "Средство" of a receipt line proposes the use-by date of another medicine chosen
    // there from the receipt's date and the medicine's shelf life, with stock keeping off too;
    // the list's own choice alone does not then.
    void receiptLineUseByOnKey() {
        for (const char* sql : {"UPDATE INF SET VestSkl = 0",
                                "INSERT INTO receipt (id, rdate) VALUES (7, '2024-01-10')",
                                "INSERT INTO meds (IDM, mname, time_storage, time_period) VALUES "
                                "(70, 'Бриллиантовый зеленый', 2, 4)"})
            App().AppDb->Execute(QString::fromUtf8(sql));
        App().ParentRecordId = 7;
        auto& app = App();
        app.CurrentRegisterCode = RegReceipts;
        app.CurrentRecordId = 0;
        app.CopyMode = false;
        frmSD1 w;
        QVERIFY(w.Form_Load());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QComboBox* medicine = w.Cm1[0];
        medicine->setCurrentIndex(medicine->findData(70));
        QVERIFY(medicine->currentIndex() >= 0);
        QVERIFY(w.DateValue(4) != QDate(2024, 3, 10));
        QTest::keyClick(medicine, Qt::Key_End);
        QCOMPARE(w.DateValue(4), QDate(2024, 3, 10));
        App().AppDb->Execute(QStringLiteral("UPDATE INF SET VestSkl = -1"));
        App().ParentRecordId = 0;
        w.IsModified = false;
    }

    // A use-by date she typed herself stays when the focus only passes through "Средство":
    // the Shift and the Tab pressed there propose no date over hers, and the line is stored
    // with it. Without stock keeping and with it.
    void receiptLineKeepsTypedUseBy_data() {
        QTest::addColumn<bool>("stockKeeping");
        QTest::newRow("stock keeping") << true;
        QTest::newRow("no stock keeping") << false;
    }
    void receiptLineKeepsTypedUseBy() {
        QFETCH(bool, stockKeeping);
        const qint32 receipt = stockKeeping ? 81 : 82;
        App().AppDb->Execute(QStringLiteral("UPDATE INF SET VestSkl = ?"), {stockKeeping ? -1 : 0});
        App().AppDb->Execute(
            QStringLiteral("INSERT INTO receipt (id, rdate) VALUES (?, '2024-01-10')"), {receipt});
        App().AppDb->Execute(QStringLiteral("INSERT INTO meds (IDM, mname, time_storage, "
                                            "time_period) VALUES (?, 'Перекись водорода', 2, 4)"),
                             {receipt});
        kv::messages::ScriptedAnswerer answers;
        auto& app = App();
        app.CurrentRegisterCode = RegReceipts;
        app.CurrentRecordId = 0;
        app.CopyMode = false;
        app.ParentRecordId = receipt;
        frmSD1 w;
        QVERIFY(w.Form_Load());
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QComboBox* medicine = w.Cm1[0];
        medicine->setFocus(Qt::TabFocusReason);
        medicine->setCurrentIndex(medicine->findData(receipt));
        QVERIFY(medicine->currentIndex() >= 0);
        QTest::keyClick(medicine, Qt::Key_End);
        QCOMPARE(w.DateValue(4), QDate(2024, 3, 10));  // proposed from the shelf life
        w.Text1[1]->setFocus(Qt::TabFocusReason);
        kv::test::TypeAsKeyboard(w.Text1[1], QStringLiteral("2\t3\t\t31.12.2028"));
        QCOMPARE(w.DateValue(4), QDate(2028, 12, 31));
        // Back to "Средство" with Shift+Tab, and on with Tab.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), medicine);
        QTest::keyClick(medicine, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.Text1[1]);
        QCOMPARE(w.DateValue(4), QDate(2028, 12, 31));
        w.Ok->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(kv::database::LookupValue(
                     *App().AppDb, QStringLiteral("select * from storage where id_receipt = ?"),
                     QStringLiteral("date_realization"), {receipt})
                     .toDate(),
                 QDate(2028, 12, 31));
        App().AppDb->Execute(QStringLiteral("UPDATE INF SET VestSkl = -1"));
        App().ParentRecordId = 0;
    }

    // A stored use-by date is hers: a line opened again in a new editor (as after a restart),
    // the focus passing through "Средство" with Tab and back, and OK store the date as it was,
    // on a receipt line and a stock row, with stock keeping and without. On the receipt line
    // another medicine proposes nothing over the stored date.
    // A stock row's delivery date changed leaves her date; an empty one is proposed from the
    // delivery date, not from today.
    void storedUseByKept_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("stockKeeping");
        QTest::newRow("receipt line, stock keeping") << int(RegReceipts) << true;
        QTest::newRow("receipt line, no stock keeping") << int(RegReceipts) << false;
        QTest::newRow("stock row, stock keeping") << int(RegStock) << true;
        QTest::newRow("stock row, no stock keeping") << int(RegStock) << false;
    }
    void storedUseByKept() {
        QFETCH(int, code);
        QFETCH(bool, stockKeeping);
        const qint32 id = (code == RegReceipts ? 840 : 850) + (stockKeeping ? 1 : 0);
        const QDate stored(2028, 12, 31);
        const QString status = code == RegReceipts ? QStringLiteral("0") : QStringLiteral("-1");
        for (const QString& sql :
             {QStringLiteral("INSERT INTO receipt (id, rdate) VALUES (%1, '2024-01-10')"),
              QStringLiteral("INSERT INTO meds (IDM, mname, time_storage, time_period) VALUES "
                             "(%1, 'Йод %1', 2, 4)"),
              QStringLiteral("INSERT INTO meds (IDM, mname, time_storage, time_period) VALUES "
                             "(%1 + 100, 'Вата %1', 1, 5)"),
              QStringLiteral(
                  "INSERT INTO storage (id, IDM, quantity, cost, status, id_receipt, rddate, "
                  "date_realization) VALUES (%1, %1, 3, 2, STATUS, %1, '2024-02-01', "
                  "'2028-12-31')"),
              QStringLiteral("INSERT INTO storage (id, IDM, quantity, cost, status, rddate) VALUES "
                             "(%1 + 100, %1, 3, 2, -1, '2024-02-01')")})
            App().AppDb->Execute(QString(sql).replace(QStringLiteral("STATUS"), status).arg(id));
        App().AppDb->Execute(QStringLiteral("UPDATE INF SET VestSkl = ?"), {stockKeeping ? -1 : 0});
        const auto cleanUp = qScopeGuard([] {
            App().AppDb->Execute(QStringLiteral("UPDATE INF SET VestSkl = -1"));
            App().ParentRecordId = 0;
        });
        kv::messages::ScriptedAnswerer answers;
        const auto open = [&](qint32 row) {
            auto& app = App();
            app.CurrentRegisterCode = RegisterCode(code);
            app.CurrentRecordId = row;
            app.CopyMode = false;
            // The documents window hands over the receipt; the stock list leaves it as it was.
            app.ParentRecordId = id;
            auto w = std::make_unique<frmSD1>();
            if (!w->Form_Load()) return std::unique_ptr<frmSD1>();
            w->show();
            QApplication::setActiveWindow(w.get());
            if (!QTest::qWaitForWindowActive(w.get())) return std::unique_ptr<frmSD1>();
            return w;
        };
        const auto storedDate = [](qint32 row) {
            return kv::database::LookupValue(*App().AppDb,
                                             QStringLiteral("select * from storage where id = ?"),
                                             QStringLiteral("date_realization"), {row})
                .toDate();
        };
        {
            auto w = open(id);
            QVERIFY(w);
            QCOMPARE(w->DateValue(4), stored);
            QComboBox* medicine = w->Cm1[0];
            medicine->setFocus(Qt::TabFocusReason);
            kv::test::TypeAsKeyboard(medicine, QStringLiteral("\t"));
            QVERIFY(QApplication::focusWidget() != medicine);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), medicine);
            kv::test::TypeAsKeyboard(medicine, QStringLiteral("\t"));
            QCOMPARE(w->DateValue(4), stored);
            if (code == RegReceipts) {
                // Another medicine and back: the stored date is hers and stays.
                medicine->setFocus(Qt::TabFocusReason);
                medicine->setCurrentIndex(medicine->findData(id + 100));
                QTest::keyClick(medicine, Qt::Key_End);
                QCOMPARE(w->DateValue(4), stored);
                medicine->setCurrentIndex(medicine->findData(id));
                QTest::keyClick(medicine, Qt::Key_End);
                QCOMPARE(w->DateValue(4), stored);
            } else {
                DateField* delivery = w->DateAt(7);
                QVERIFY(delivery && delivery->isEnabled());
                delivery->setFocus(Qt::TabFocusReason);
                kv::test::TypeAsKeyboard(delivery, QStringLiteral("01.03.2024\t"));
                QCOMPARE(w->DateValue(7), QDate(2024, 3, 1));
                QCOMPARE(w->DateValue(4), stored);
            }
            w->Ok->click();
            QVERIFY2(answers.messages().isEmpty(), qPrintable(answers.messages().value(0).text));
            QCOMPARE(w->result(), int(QDialog::Accepted));
        }
        QCOMPARE(storedDate(id), stored);
        if (code != RegStock || !stockKeeping) return;
        // A stock row without a use-by date: proposed from the delivery date typed.
        auto w = open(id + 100);
        QVERIFY(w);
        QVERIFY(!w->DateValue(4).isValid());
        DateField* delivery = w->DateAt(7);
        delivery->setFocus(Qt::TabFocusReason);
        kv::test::TypeAsKeyboard(delivery, QStringLiteral("01.03.2024\t"));
        QCOMPARE(w->DateValue(4), QDate(2024, 5, 1));
        w->Ok->click();
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(storedDate(id + 100), QDate(2024, 5, 1));
    }

    // "Сумма" of a stock batch, as of a receipt line, is the quantity times the price and is
    // kept nowhere: she cannot type into it, so nothing she types there is lost.
    void stockSumShownOnly_data() {
        QTest::addColumn<int>("code");
        QTest::newRow("stock batch") << int(RegStock);
        QTest::newRow("receipt line") << int(RegReceipts);
    }
    void stockSumShownOnly() {
        QFETCH(int, code);
        if (Count(QStringLiteral("select * from storage where id = 870")) == 0) {
            App().AppDb->Execute(
                QStringLiteral("INSERT INTO meds (IDM, mname) VALUES (870, 'Зеленка')"));
            App().AppDb->Execute(
                QStringLiteral("INSERT INTO storage (id, IDM, quantity, cost, status, rddate) "
                               "VALUES (870, 870, 3, 2, -1, '2024-02-01')"));
        }
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(RegisterCode(code), code == RegStock ? 870 : 0);
        QVERIFY(Shown(w.get()));
        QLineEdit* sum = w->Text1[3];
        QVERIFY(sum);
        const QString shown = sum->text();
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {},
                          sum->mapTo(w.get(), sum->rect().center()));
        kv::test::TypeAsKeyboard(sum, QStringLiteral("99"));
        QCOMPARE(sum->text(), shown);
        w->IsModified = false;
    }

    // A text field entered, by Enter or by the program, has its whole text selected; so has
    // a multi-line one.
    void textSelectedOnEntering() {
        auto w = Open(RegChildren);
        QVERIFY(Shown(w.get()));
        w->Text1[1]->setText(QStringLiteral("Иванов"));
        w->Text1[2]->setText(QStringLiteral("Петр"));
        w->Text1[1]->setFocus();
        QTest::keyClick(w->Text1[1], Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->Text1[2]);
        QCOMPARE(w->Text1[2]->selectedText(), QStringLiteral("Петр"));
        w->Text1[1]->deselect();
        w->Text1[1]->setFocus();
        QCOMPARE(w->Text1[1]->selectedText(), QStringLiteral("Иванов"));
        const int address = w->FieldIndexByCaption(QStringLiteral("Адрес"));
        QPlainTextEdit* memo = w->Text2[size_t(address)];
        QVERIFY(memo);
        memo->setPlainText(QStringLiteral("ул. Ленина, д. 1"));
        memo->setFocus();
        QCOMPARE(memo->textCursor().selectedText(), QStringLiteral("ул. Ленина, д. 1"));
        w->IsModified = false;
    }

    // Leaving "Цена" of a receipt line sets the sum; letters in "Количество" are refused on
    // it without a message (she has gone on): the field keeps them and is marked, its tip saying
    // why.
    void receiptLineLeave() {
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(RegReceipts);
        QVERIFY(w);
        w->Text1[1]->setText(QStringLiteral("3"));
        w->Text1[2]->setText(QStringLiteral("2.5"));
        QVERIFY(Events().Text1_LostFocus(*w, 2));
        QCOMPARE(w->Text1[2]->text(), QStringLiteral("2,5"));
        QCOMPARE(w->Text1[3]->text(), QStringLiteral("7,5"));
        w->Text1[1]->setText(QStringLiteral("три"));
        QVERIFY(!Events().Text1_LostFocus(*w, 2));
        QCOMPARE(answers.messages().size(), 0);
        QCOMPARE(w->Text1[1]->text(), QStringLiteral("три"));
        QVERIFY(w->Text1[1]->toolTip().startsWith(QStringLiteral("Введите целое или дробное")));
        QCOMPARE(w->Text1[3]->text(), QStringLiteral("7,5"));
    }

    // Saving with Ctrl+Enter from "Цена" runs the field's leaving rule first: the price typed
    // with a point is the number with a comma, the sum follows it, the line is stored.
    void ctrlEnterFromPrice() {
        kv::messages::ScriptedAnswerer answers;
        App().AppDb->Execute(
            QStringLiteral("INSERT INTO orders (id, odate, status) VALUES (801, #06/01/2024#, 0)"));
        auto w = Open(RegOrders);
        App().ParentRecordId = 801;
        QVERIFY(Shown(w.get()));
        w->ChooseByKey(0, 801);
        w->Text1[1]->setText(QStringLiteral("3"));
        w->Text1[2]->setFocus(Qt::TabFocusReason);
        w->Text1[2]->selectAll();
        QTest::keyClicks(w->Text1[2], QStringLiteral("2.5"));
        QTest::keyClick(w->Text1[2], Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(answers.messages().size(), 0);
        QCOMPARE(w->Text1[2]->text(), QStringLiteral("2,5"));
        QCOMPARE(w->Text1[3]->text(), QStringLiteral("7,5"));
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(Count(QStringLiteral("select * from order_point where id_orders=801 and idm=801 "
                                      "and quantity=3 and cost=2.5")),
                 1);
    }

    // A number refused on leaving its field by Tab lets her go on (the field is marked); the
    // save refuses it, and the field has the focus back with its text selected, so the next key
    // typed replaces it.
    void refusedNumberSelectedAtSave() {
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(RegChildren);
        QVERIFY(Shown(w.get()));
        const int percent = w->FieldIndexByCaption(QStringLiteral("%"));
        QLineEdit* box = w->Text1[size_t(percent)];
        QVERIFY(box);
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(box, QStringLiteral("abc"));
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(answers.messages().size(), 0);
        QVERIFY(QApplication::focusWidget() != box);
        QVERIFY(!box->toolTip().isEmpty());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text, box->toolTip());
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(box->selectedText(), QStringLiteral("abc"));
        QTest::keyClicks(box, QStringLiteral("7"));
        QCOMPARE(box->text(), QStringLiteral("7"));
        w->IsModified = false;
    }

    // A paste that brings no text in the child's card (nothing held since she logged in, or the
    // program she copied from closed; an empty text, a picture, files, a formatted text) by
    // Ctrl+V or Shift+Insert changes none of its boxes and ends nothing: the phones and the note
    // (multi-line, the phones with a length), the address, a one-line box and a date box. Her
    // card is still saved whole.
    void pasteWithoutTextInTheChildsCard() {
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(RegChildren);
        QVERIFY(Shown(w.get()));
        const auto field = [&](const char* caption) {
            return w->FieldIndexByCaption(QString::fromUtf8(caption));
        };
        struct Box {
            int field;
            QString had;
        };
        const std::vector<Box> boxes = {
            {field("Телефоны"), QStringLiteral("8-900-000-00-00")},
            {26, QStringLiteral("аллергия на цитрусовые")},
            {field("Адрес"), QStringLiteral("ул. Мира, 1")},
            {field("Номер л/с"), QStringLiteral("12345")},
        };
        const auto shown = [&](int i) {
            QWidget* control = w->GetFieldControl(i);
            if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) return memo->toPlainText();
            return qobject_cast<QLineEdit*>(control)->text();
        };
        for (const Box& box : boxes) {
            QWidget* control = w->GetFieldControl(box.field);
            QVERIFY(control);
            control->setFocus(Qt::TabFocusReason);
            kv::test::TypeAsKeyboard(control, box.had);
        }
        const int birth = field("Дата рождения");
        w->SetDateValue(birth, QDate(2021, 4, 1));
        const QString birthText = w->GetFieldControl(birth)->findChild<QLineEdit*>()->text();
        for (const kv::test::Held held : kv::test::kHeldWithoutText) {
            for (const bool shiftInsert : {false, true}) {
                for (const Box& box : boxes) {
                    QWidget* control = w->GetFieldControl(box.field);
                    control->setFocus(Qt::TabFocusReason);
                    QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
                    kv::test::HoldOnClipboard(held);
                    if (shiftInsert)
                        QTest::keyClick(control, Qt::Key_Insert, Qt::ShiftModifier);
                    else
                        QTest::keyClick(control, Qt::Key_V, Qt::ControlModifier);
                    QVERIFY2(shown(box.field) == box.had,
                             qPrintable(QString::fromUtf8(kv::test::NameOf(held)) + u' ' +
                                        shown(box.field)));
                }
                QWidget* date = w->GetFieldControl(birth);
                date->setFocus(Qt::TabFocusReason);
                kv::test::HoldOnClipboard(held);
                QTest::keyClick(date, Qt::Key_V, Qt::ControlModifier);
                QCOMPARE(date->findChild<QLineEdit*>()->text(), birthText);
            }
        }
        QVERIFY(answers.messages().isEmpty());
        QVERIFY(w->isVisible());
        w->IsModified = false;
    }

    // A number written any other way than with digits, a comma and a sign («1e2» pasted, «0x10»,
    // «inf») is refused by the number boxes as she leaves them, the box marked with their own
    // message, and by OK with that message, the text kept selected for correcting: the child's
    // «%» (a decimal) and the age group's «Год жизни» (a whole number); OK stores nothing.
    void numberWrittenOtherwiseRefused_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");  // empty: taken
        const QString decimal = QStringLiteral(
            "Введите целое или дробное число. Здесь можно вводить только цифры, а целая часть от "
            "дробной отделяется запятой!");
        const QString whole =
            QStringLiteral("Введите целое число. Здесь можно вводить только цифры!");
        for (const char* text : {"1e2", "1E2", "0x10", "inf", "5,5e1"})
            QTest::addRow("%%, %s", text)
                << int(RegChildren) << QStringLiteral("%") << QString::fromUtf8(text) << decimal;
        QTest::newRow("%, 12,5") << int(RegChildren) << QStringLiteral("%")
                                 << QStringLiteral("12,5") << QString();
        for (const char* text : {"1e1", "1E1", "0x1"})
            QTest::addRow("Год жизни, %s", text) << int(RegAgeGroups) << QStringLiteral("Год жизни")
                                                 << QString::fromUtf8(text) << whole;
        QTest::newRow("Год жизни, 3")
            << int(RegAgeGroups) << QStringLiteral("Год жизни") << QStringLiteral("3") << QString();
    }
    void numberWrittenOtherwiseRefused() {
        QFETCH(int, code);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QFETCH(QString, message);
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(RegisterCode(code));
        QVERIFY(Shown(w.get()));
        QLineEdit* box = w->Text1[size_t(w->FieldIndexByCaption(caption))];
        QVERIFY(box);
        box->setFocus(Qt::TabFocusReason);
        kv::test::HoldOnClipboard(kv::test::Held::Text, text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->text(), text);
        QTest::keyClick(box, Qt::Key_Tab);
        QVERIFY(answers.messages().isEmpty());
        QCOMPARE(box->toolTip(), message);
        if (message.isEmpty()) {
            w->IsModified = false;
            return;
        }
        QTest::mouseClick(w->Ok, Qt::LeftButton);
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text, message);
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(box->selectedText(), text);
        if (code == RegAgeGroups) {
            w->Text1[0]->setText(QStringLiteral("Экспонента"));
            QTest::mouseClick(w->Ok, Qt::LeftButton);
            QVERIFY(w->isVisible());
            QCOMPARE(Count(QStringLiteral("select * from type_group where tgname = 'Экспонента'")),
                     0);
        }
        w->IsModified = false;
    }

    // A wrong number does not hold the user in the window: a click on "Отмена" cancels at once
    // (the question whether to save comes, the number check does not).
    void cancelClickLeavesAWrongNumber() {
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(RegAgeGroups);
        QVERIFY(Shown(w.get()));
        QLineEdit* year = w->Text1[size_t(w->FieldIndexByCaption(QStringLiteral("Год жизни")))];
        QVERIFY(year);
        year->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(year, QStringLiteral("2x"));
        answers.answer(Answer::No);
        QTest::mouseClick(w->Cancel, Qt::LeftButton);
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text, QStringLiteral("Сохранить изменения?"));
        QVERIFY(!w->isVisible());
        // Passing over "Отмена" to OK does not let the wrong number through.
        const qsizetype before = answers.messages().size();
        auto again = Open(RegAgeGroups);
        again->show();
        QApplication::setActiveWindow(again.get());
        QVERIFY(QTest::qWaitForWindowActive(again.get()));
        again->Text1[0]->setText(QStringLiteral("Ясельная"));
        QLineEdit* second =
            again->Text1[size_t(again->FieldIndexByCaption(QStringLiteral("Год жизни")))];
        second->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(second, QStringLiteral("2x"));
        again->Cancel->setFocus(Qt::TabFocusReason);
        QTest::mouseClick(again->Ok, Qt::LeftButton);
        QCOMPARE(answers.messages().size(), before + 1);
        QCOMPARE(answers.messages().last().text,
                 QStringLiteral("Значение \"2x\" поля \"Год жизни\" некорректно. Измените "
                                "введенное значение."));
        QCOMPARE(Count(QStringLiteral("select * from type_group where tgname = 'Ясельная'")), 0);
        again->IsModified = false;
    }

    // The section captions of the parasite screening are bold from the start.
    void parasiteCaptionsBold() {
        auto w = Open(RegParasiteScreening);
        QVERIFY(w);
        for (const char* caption : {"Лечение", "Контрольное обследование", "Повторное лечение"})
            QVERIFY(w->Label1[size_t(w->FieldIndexByCaption(QString::fromUtf8(caption)))]
                        ->font()
                        .bold());
        QVERIFY(
            !w->Label1[size_t(w->FieldIndexByCaption(QStringLiteral("Результат")))]->font().bold());
    }

    // OK stores the record and closes; a refused save through the close box stays open.
    void saveThroughTheWindow() {
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(RegSuppliers);
        QVERIFY(w);
        // Changed, so the close box asks; the name she must give is still empty.
        w->Text1[size_t(w->FieldIndexByCaption(QStringLiteral("Телефоны")))]->setText(
            QStringLiteral("123"));
        answers.answer(Answer::Yes);
        answers.answer(Answer::Ok);
        QVERIFY(!w->close());
        QCOMPARE(answers.messages().last().text,
                 QStringLiteral("Необходимо обязательно заполнить поле \"Наименование\"."));
        w->Text1[0]->setText(QStringLiteral("Фармация; --'\""));
        w->Ok_Click();
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(App().CancelledFlag, 0);
        QCOMPARE(App().RefreshAfterSave, -1);
        QCOMPARE(
            Count(QStringLiteral("select * from supplier where ids=%1").arg(App().CurrentRecordId)),
            1);
    }

    // A child saved with another group asks from which day: given up, the window stays and
    // nothing is stored; a day before the arrival is refused in the question; the day given
    // starts a history row of its own and the days before keep the old group.
    void childMovedFromADay() {
        for (const char* sql :
             {"INSERT INTO child (IDCH, fam, name_sh, IDG, pol, status, date_ofbirth, "
              "date_arrival) VALUES (803, 'Зайцев', 'Лёва', 801, -1, 0, '2021-04-01', "
              "'2024-03-01')",
              "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (803, 0, 801, "
              "'2024-03-01')"})
            App().AppDb->Execute(QString::fromUtf8(sql));
        const QString history = QStringLiteral(
            "select * from j_gchild where idch=803 and idg1=%1 and idg2=%2 and jgcdate='%3'");
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(RegChildren, 803);
        QVERIFY(w);
        w->show();
        QVERIFY(w->ChooseByKey(18, 802));
        QString question;
        QDate proposed;
        answers.onDialog([&](QDialog& d) {
            auto* m = qobject_cast<MoveDateDialog*>(&d);
            if (!m) return int(QDialog::Rejected);
            question = m->Label1->text();
            proposed = m->Date->value();
            m->Cancel->click();
            return int(QDialog::Rejected);
        });
        w->Ok_Click();
        QCOMPARE(question, QStringLiteral("Зайцев Лёва переводится из группы \"Ромашка\" в "
                                          "группу \"Пчёлка\".\nС какого дня ребенок в новой "
                                          "группе?"));
        QCOMPARE(proposed, QDate::currentDate());
        QVERIFY(w->result() != int(QDialog::Accepted));
        QCOMPARE(Count(QStringLiteral("select * from j_gchild where idch=803")), 1);
        QCOMPARE(Count(QStringLiteral("select * from child where idch=803 and idg=801")), 1);

        bool stayed = false;
        answers.onDialog([&](QDialog& d) {
            auto* m = qobject_cast<MoveDateDialog*>(&d);
            if (!m) return int(QDialog::Rejected);
            m->Date->setValue(QDate(2024, 2, 29));
            m->Ok->click();
            stayed = m->isVisible();
            m->Date->setValue(QDate(2024, 3, 11));
            m->Ok->click();
            return int(QDialog::Rejected);
        });
        w->Ok_Click();
        QVERIFY(stayed);
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text, MoveTooEarlyMessage(QDate(2024, 3, 1)));
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(Count(QStringLiteral("select * from j_gchild where idch=803")), 2);
        QCOMPARE(Count(history.arg(0).arg(801).arg(QStringLiteral("2024-03-01"))), 1);
        QCOMPARE(Count(history.arg(801).arg(802).arg(QStringLiteral("2024-03-11"))), 1);
        QCOMPARE(Count(QStringLiteral("select * from child where idch=803 and idg=802")), 1);
    }

    // A child's card whose "Группа" she emptied is refused at OK, naming the field, with the
    // focus there and nothing stored: a child without a group is in no list of any group, so
    // his card could not be found again.
    void childWithoutGroupRefused() {
        App().AppDb->Execute(
            QStringLiteral("INSERT INTO child (IDCH, fam, name_sh, IDG, pol, status, "
                           "date_ofbirth, date_arrival) VALUES (807, 'Сидоров', 'Коля', 801, "
                           "-1, 0, '2021-04-01', '2024-03-01')"));
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(RegChildren, 807);
        QVERIFY(Shown(w.get()));
        const int group = w->FieldIndexByCaption(QStringLiteral("Группа"));
        QComboBox* box = w->Cm1[size_t(group)];
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        w->Ok_Click();
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("Необходимо обязательно выбрать строку в списке \"Группа\"."));
        QVERIFY(w->result() != int(QDialog::Accepted));
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(Count(QStringLiteral("select * from child where idch=807 and idg=801")), 1);
    }

    // A move and an arrival typed before the first day of the group they put the child in are
    // refused, naming that day, with the focus in the date typed and nothing stored; typed on it,
    // they are stored.
    void childBeforeGroupStartRefused() {
        for (const char* sql :
             {"INSERT INTO groupp (IDG, num, gname) VALUES (811, 811, 'Солнышко')",
              "INSERT INTO groupp (IDG, num, gname) VALUES (812, 812, 'Звёздочка')",
              "INSERT INTO j_tgroup (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 0, 811, '2024-03-01')",
              "INSERT INTO j_tgroup (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 0, 812, '2024-04-01')",
              "INSERT INTO child (IDCH, fam, name_sh, IDG, pol, status, date_ofbirth, "
              "date_arrival) VALUES (810, 'Белов', 'Саша', 811, -1, 0, '2021-04-01', "
              "'2024-03-01')",
              "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (810, 0, 811, "
              "'2024-03-01')"})
            App().AppDb->Execute(QString::fromUtf8(sql));
        const QString history = QStringLiteral("select * from j_gchild where idch=810");
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(RegChildren, 810);
        QVERIFY(Shown(w.get()));
        QVERIFY(w->ChooseByKey(18, 812));
        bool stayed = false, focused = false;
        QDate proposed;
        answers.onDialog([&](QDialog& d) {
            auto* m = qobject_cast<MoveDateDialog*>(&d);
            if (!m) return int(QDialog::Rejected);
            proposed = m->Date->value();
            m->show();
            QApplication::setActiveWindow(m);
            m->Date->setFocus(Qt::TabFocusReason);
            kv::test::TypeAsKeyboard(m->Date, QStringLiteral("31.03.2024"),
                                     kv::test::KeyboardLayout::Ru);
            m->Ok->click();
            stayed = m->isVisible();
            focused = QApplication::focusWidget() == m->Date;
            m->Date->setFocus(Qt::TabFocusReason);
            kv::test::TypeAsKeyboard(m->Date, QStringLiteral("01.04.2024"),
                                     kv::test::KeyboardLayout::Ru);
            m->Ok->click();
            return m->result();
        });
        w->Ok_Click();
        QVERIFY(stayed);
        QVERIFY(focused);
        QCOMPARE(proposed, std::max(QDate::currentDate(), QDate(2024, 4, 1)));
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("Дата перевода не может быть раньше 01.04.2024 - дня, с которого "
                                "существует группа \"Звёздочка\"."));
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(Count(history + QStringLiteral(" and idg1=811 and idg2=812 and "
                                                "jgcdate='2024-04-01'")),
                 1);

        w = Open(RegChildren, 810);
        QVERIFY(Shown(w.get()));
        const int arrival = w->FieldIndexByCaption(QStringLiteral("Дата зачисления"));
        w->DT1[size_t(arrival)]->setFocus(Qt::TabFocusReason);
        kv::test::TypeAsKeyboard(w->DT1[size_t(arrival)], QStringLiteral("29.02.2024"),
                                 kv::test::KeyboardLayout::Ru);
        w->Ok_Click();
        QCOMPARE(answers.messages().size(), 2);
        QCOMPARE(answers.messages()[1].text,
                 QStringLiteral("Дата зачисления не может быть раньше 01.03.2024 - дня, с "
                                "которого существует группа \"Солнышко\"."));
        QVERIFY(w->result() != int(QDialog::Accepted));
        QCOMPARE(QApplication::focusWidget(), w->DT1[size_t(arrival)]);
        QCOMPARE(Count(history + QStringLiteral(" and jgcdate='2024-03-01'")), 1);
    }

    // An arrival moved past the child's marks is refused, naming how many and the first, with
    // the focus in the date and nothing stored; one on the first mark's day is saved.
    void laterArrivalAfterMarksRefused() {
        for (const char* sql :
             {"INSERT INTO child (IDCH, fam, name_sh, IDG, pol, status, date_ofbirth, "
              "date_arrival) VALUES (805, 'Орлова', 'Катя', 801, 0, 0, '2021-04-01', "
              "'2024-02-01')",
              "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (805, 0, 801, "
              "'2024-02-01')",
              "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (805, '2024-02-05', 1, 801)",
              "INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (1, 805, '2024-02-12', "
              "'2024-02-14', 801)"})
            App().AppDb->Execute(QString::fromUtf8(sql));
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(RegChildren, 805);
        QVERIFY(Shown(w.get()));
        const int arrival = w->FieldIndexByCaption(QStringLiteral("Дата зачисления"));
        w->SetDateValue(arrival, QDate(2024, 3, 1));
        w->Ok->setFocus();
        w->Ok_Click();
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("Дата зачисления не может быть позже отметок ребенка в журналах "
                                "(отметок до нее: 2, первая - 05.02.2024, \"Журнал учета "
                                "посещаемости детей\")."));
        QVERIFY(w->result() != int(QDialog::Accepted));
        QCOMPARE(QApplication::focusWidget(), w->DT1[size_t(arrival)]);
        QCOMPARE(Count(QStringLiteral("select * from child where idch=805 and "
                                      "date_arrival='2024-02-01'")),
                 1);

        w->SetDateValue(arrival, QDate(2024, 2, 5));
        w->Ok_Click();
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(Count(QStringLiteral("select * from j_gchild where idch=805 and "
                                      "jgcdate='2024-02-05'")),
                 1);
    }

    // A group's "Существует с" typed past the group's marks is refused, naming how many and the
    // first, with the focus in the date and nothing stored; typed before them, it is stored
    // though the group's one history row showed its date in both fields.
    void groupStartAfterMarksRefused() {
        for (const char* sql :
             {"INSERT INTO type_group (IDTG, tgname, yj) VALUES (801, 'Младшая', 3)",
              "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (803, 803, 'Радуга', 801)",
              "INSERT INTO j_tgroup (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 801, 803, "
              "'2023-09-01')",
              "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (802, '2024-02-05', 1, 803)",
              "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (802, '2024-02-06', 1, "
              "803)"})
            App().AppDb->Execute(QString::fromUtf8(sql));
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(RegGroups, 803);
        QVERIFY(Shown(w.get()));
        const int from = w->FieldIndexByCaption(QStringLiteral("Существует с"));
        w->DT1[size_t(from)]->setFocus(Qt::TabFocusReason);
        kv::test::TypeAsKeyboard(w->DT1[size_t(from)], QStringLiteral("01.03.2024"));
        w->Ok_Click();
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("Дата \"Существует с\" не может быть позже отметок группы в "
                                "журналах (отметок до нее: 2, первая - 05.02.2024, \"Журнал "
                                "учета посещаемости детей\")."));
        QVERIFY(w->result() != int(QDialog::Accepted));
        QCOMPARE(QApplication::focusWidget(), w->DT1[size_t(from)]);
        const QString history = QStringLiteral("select * from j_tgroup where idg=803");
        QCOMPARE(Count(history + QStringLiteral(" and jtgdate='2023-09-01'")), 1);

        w->DT1[size_t(from)]->setFocus(Qt::TabFocusReason);
        kv::test::TypeAsKeyboard(w->DT1[size_t(from)], QStringLiteral("01.09.2022"),
                                 kv::test::KeyboardLayout::Ru);
        w->Ok_Click();
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(Count(history), 1);
        QCOMPARE(Count(history + QStringLiteral(" and jtgdate='2022-09-01'")), 1);
    }

    // A group has one age group on a day: another age group chosen with the dates as shown
    // corrects the group's row; one typed before that row's date is refused, naming the date,
    // with the focus in it.
    void ageGroupOnOneDay() {
        for (const char* sql :
             {"INSERT INTO type_group (IDTG, tgname, yj) VALUES (804, 'Старшая', 5)",
              "INSERT INTO type_group (IDTG, tgname, yj) VALUES (805, 'Подготовительная', 6)",
              "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (806, 806, 'Облачко', 804)",
              "INSERT INTO j_tgroup (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 804, 806, "
              "'2023-09-01')"})
            App().AppDb->Execute(QString::fromUtf8(sql));
        const QString history =
            QStringLiteral("select * from j_tgroup where idg=806 and jtgdate='2023-09-01'");
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(RegGroups, 806);
        QVERIFY(Shown(w.get()));
        QVERIFY(w->ChooseByKey(2, 805));
        w->Ok_Click();
        QCOMPARE(answers.messages().size(), 0);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(Count(QStringLiteral("select * from j_tgroup where idg=806")), 1);
        QCOMPARE(Count(history + QStringLiteral(" and IDTG2=805")), 1);

        w = Open(RegGroups, 806);
        QVERIFY(Shown(w.get()));
        QVERIFY(w->ChooseByKey(2, 804));
        const int typeFrom =
            w->FieldIndexByCaption(QStringLiteral("Существует в возрастной группе с"));
        w->DT1[size_t(typeFrom)]->setFocus(Qt::TabFocusReason);
        kv::test::TypeAsKeyboard(w->DT1[size_t(typeFrom)], QStringLiteral("01.08.2023"));
        w->Ok_Click();
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY2(answers.messages()[0].text.startsWith(
                     QStringLiteral("Дата \"Существует в возрастной группе с\" должна быть "
                                    "позже 01.09.2023")),
                 qPrintable(answers.messages()[0].text));
        QVERIFY(w->result() != int(QDialog::Accepted));
        QCOMPARE(QApplication::focusWidget(), w->DT1[size_t(typeFrom)]);
        QCOMPARE(Count(QStringLiteral("select * from j_tgroup where idg=806")), 1);
        QCOMPARE(Count(history + QStringLiteral(" and IDTG2=805")), 1);
    }

    // Her leaving date typed before the child's marks is refused, naming how many and the
    // first, with the focus in the date and nothing stored; «выпущен» without its date asks for
    // it; one typed after the last mark is stored.
    void earlierLeavingAfterMarksRefused() {
        for (const char* sql :
             {"INSERT INTO child (IDCH, fam, name_sh, IDG, pol, status, date_ofbirth, "
              "date_arrival) VALUES (806, 'Белова', 'Даша', 801, 0, 0, '2021-04-01', "
              "'2024-02-01')",
              "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (806, 0, 801, "
              "'2024-02-01')"})
            App().AppDb->Execute(QString::fromUtf8(sql));
        for (int day = 1; day <= 31; ++day)
            App().AppDb->Execute(QStringLiteral("INSERT INTO j_attend (IDCH, jdate, status, IDG) "
                                                "VALUES (806, ?, 1, 801)"),
                                 {QDate(2024, 3, day)});
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(RegChildren, 806);
        QVERIFY(Shown(w.get()));
        const int leaving = w->FieldIndexByCaption(QStringLiteral("Дата выпуска"));
        QVERIFY(w->ChooseByKey(w->FieldIndexByCaption(QStringLiteral("Статус")), -1));
        QVERIFY(w->DT1[size_t(leaving)]->isEnabled());
        const auto type = [&](const char* date) {
            QDateTimeEdit* box = w->DT1[size_t(leaving)];
            w->Ok->setFocus(Qt::TabFocusReason);
            box->setFocus(Qt::TabFocusReason);
            kv::test::TypeAsKeyboard(box, QString::fromLatin1(date), kv::test::KeyboardLayout::Ru);
            w->Ok->setFocus(Qt::TabFocusReason);
        };
        // The box of an empty date shows none: she has to give it.
        QVERIFY(!w->DateValue(leaving).isValid());
        w->Ok_Click();
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("Необходимо обязательно заполнить поле \"Дата выпуска\"."));
        QCOMPARE(QApplication::focusWidget(), w->DT1[size_t(leaving)]);
        QVERIFY(w->result() != int(QDialog::Accepted));

        type("10,03,2024");
        QCOMPARE(w->DateValue(leaving), QDate(2024, 3, 10));
        w->Ok_Click();
        QCOMPARE(answers.messages().size(), 2);
        QCOMPARE(answers.messages()[1].text,
                 QStringLiteral("Дата выпуска не может быть раньше отметок ребенка в журналах "
                                "(отметок после нее: 21, первая - 11.03.2024, \"Журнал учета "
                                "посещаемости детей\")."));
        QVERIFY(w->result() != int(QDialog::Accepted));
        QCOMPARE(QApplication::focusWidget(), w->DT1[size_t(leaving)]);
        QCOMPARE(Count(QStringLiteral("select * from child where idch=806 and status=0 and "
                                      "date_direction is null")),
                 1);

        type("31,03,2024");
        w->Ok_Click();
        QCOMPARE(answers.messages().size(), 2);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(Count(QStringLiteral("select * from child where idch=806 and status=-1 and "
                                      "date_direction='2024-03-31'")),
                 1);
    }

    // The staff twin: «Уволен» ticked with a date typed before the member's hygiene mark is
    // refused, naming the marks, with the focus in the date and nothing stored; the mark's own
    // day is stored.
    void dismissalBeforeMarksRefused() {
        App().AppDb->Execute(QStringLiteral(
            "INSERT INTO personal (IDP, pname, pdate, status) VALUES (813, 'Алексеев Тимофей', "
            "'2020-09-01', 0)"));
        App().AppDb->Execute(QStringLiteral(
            "INSERT INTO j_zdor_sotrud (IDP, jdate, IDZNACH) VALUES (813, '2024-03-14', 1)"));
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(RegStaff, 813);
        QVERIFY(Shown(w.get()));
        w->Ch1[7]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w->Ch1[7], Qt::Key_Space);
        QVERIFY(w->Ch1[7]->isChecked());
        const auto type = [&](const char* date) {
            QDateTimeEdit* box = w->DT1[8];
            box->setFocus(Qt::TabFocusReason);
            kv::test::TypeAsKeyboard(box, QString::fromLatin1(date), kv::test::KeyboardLayout::Ru);
            w->Ok->setFocus(Qt::TabFocusReason);
        };
        type("13,03,2024");
        w->Ok_Click();
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("Дата увольнения не может быть раньше отметок сотрудника в "
                                "журналах (отметок после нее: 1, первая - 14.03.2024, "
                                "\"Гигиенический журнал (сотрудники)\")."));
        QVERIFY(w->result() != int(QDialog::Accepted));
        QCOMPARE(QApplication::focusWidget(), w->DT1[8]);
        QCOMPARE(Count(QStringLiteral("select * from personal where IDP=813 and status=0 and "
                                      "pdate2 is null")),
                 1);

        type("14,03,2024");
        w->Ok_Click();
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(Count(QStringLiteral("select * from personal where IDP=813 and status=-1 and "
                                      "pdate2='2024-03-14'")),
                 1);
    }

    // The question of the move's day is a real window; confirmed as it opens, the move counts
    // from today.
    void childMovedTodayInARealWindow() {
        App().AppDb->Execute(QStringLiteral(
            "INSERT INTO child (IDCH, fam, name_sh, IDG, pol, status, date_ofbirth, date_arrival) "
            "VALUES (804, 'Титов', 'Гоша', 801, -1, 0, '2021-04-01', '2024-03-01')"));
        App().AppDb->Execute(QStringLiteral(
            "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (804, 0, 801, '2024-03-01')"));
        auto w = Open(RegChildren, 804);
        QVERIFY(w);
        QVERIFY(w->ChooseByKey(18, 802));
        kv::messages::Handler* previous = kv::messages::SetHandler(nullptr);
        QString title;
        QTimer::singleShot(200, [&] {
            if (auto* m = qobject_cast<MoveDateDialog*>(QApplication::activeModalWidget())) {
                title = m->windowTitle();
                m->Ok->click();
            }
        });
        w->Ok_Click();
        kv::messages::SetHandler(previous);
        QCOMPARE(title, QStringLiteral("Перевод в другую группу"));
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(Count(QStringLiteral("select * from j_gchild where idch=804 and idg1=801 and "
                                      "idg2=802 and jgcdate='%1'")
                           .arg(QDate::currentDate().toString(Qt::ISODate))),
                 1);
    }

    // The quartz print's dialog proposes the last period and list positions; OK hands the
    // room and work over, a choice without records is refused and the dialog stays open.
    void quartzPrintDialog() {
        for (const char* sql : {
                 "INSERT INTO room (rname) VALUES ('Кабинет 1')",
                 "INSERT INTO room (rname) VALUES ('Кабинет 2')",
                 "INSERT INTO room_work (rwname) VALUES ('Кварцевание')",
                 "INSERT INTO room_work (rwname) VALUES ('Проветривание')",
                 "INSERT INTO j_room_work (IDR, IDRW, jdate, time1) VALUES (2, 1, '2024-05-10', "
                 "'10:00:00')",
             })
            App().AppDb->Execute(QString::fromUtf8(sql));
        kv::settings::SaveSetting(kUserSection, QStringLiteral("Cm51_r"), QStringLiteral("1"));
        kv::settings::SaveSetting(kUserSection, QStringLiteral("Cm51_w"), QStringLiteral("0"));
        App().PeriodFrom = QDate(2024, 5, 1);
        App().PeriodTo = QDate(2024, 5, 31);
        App().CancelledFlag = -1;
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(RegQuartzPrintDialog);
        QVERIFY(w);
        QVERIFY(
            w->windowTitle().startsWith(QStringLiteral("Выберите период, кабинет и кварцевание")));
        QCOMPARE(w->DateValue(0), QDate(2024, 5, 1));
        QCOMPARE(w->DateValue(1), QDate(2024, 5, 31));
        QCOMPARE(w->Cm1[2]->currentText(), QStringLiteral("Кабинет 2"));
        QCOMPARE(w->Cm1[3]->currentText(), QStringLiteral("Кварцевание"));
        w->Ok_Click();
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(App().CancelledFlag, 0);
        QCOMPARE(App().QuartzRoomId, 2);
        QCOMPARE(App().QuartzWorkId, 1);

        App().CancelledFlag = -1;
        auto refused = Open(RegQuartzPrintDialog);
        QVERIFY(refused);
        refused->Cm1[2]->setCurrentIndex(0);
        answers.answer(Answer::Ok);
        refused->Ok_Click();
        QVERIFY(answers.messages().last().text.startsWith(
            QStringLiteral("Создание печатной формы журнала кварцевания кабинета невозможно")));
        QVERIFY(refused->result() != int(QDialog::Accepted));
        refused->Cancel_Click();
        QCOMPARE(App().CancelledFlag, -1);
        QCOMPARE(App().RefreshAfterSave, 0);
    }

    // A disease typed and saved at once by Ctrl+Enter: the end it proposes shows in «По», and
    // nothing is stored by that press, whatever the answer to a question after it. The next
    // press stores the period she has seen.
    void illnessEndShownBeforeStored() {
        const QString stored = u"select * from j_ill where IDCH=802"_s;
        const int before = Count(stored);
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(RegIllnessRegister);
        QVERIFY(Shown(w.get()));
        QVERIFY(w->ChooseByKey(0, 802));
        w->SetDateValue(3, QDate(2026, 12, 14));
        QCOMPARE(w->DateValue(4), QDate(2026, 12, 15));  // no disease yet
        QWindow* window = w->windowHandle();
        w->Cm1[1]->setFocus(Qt::TabFocusReason);
        answers.answer(Answer::Ok);
        answers.answer(Answer::No);     // a question the press might ask: «Нет»
        kv::test::WaitTillKeysTaken();  // the card has been in front a while
        kv::test::TypeToWindow(window, u"Корь"_s, kv::test::KeyboardLayout::Ru);
        kv::test::KeyToWindow(window, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages().first().text,
                 u"Дата \"По\" заполнена по введенным данным: 23.12.2026. Проверьте ее и "
                 "сохраните запись еще раз."_s);
        QVERIFY(w->isVisible());
        QCOMPARE(w->DateValue(4), QDate(2026, 12, 23));
        QCOMPARE(Count(stored), before);
        kv::test::WaitTillKeysTaken();  // she reads it
        kv::test::KeyToWindow(window, Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY(!w->isVisible());
        QCOMPARE(answers.messages().size(), 2);  // and the attendance: «Нет»
        QCOMPARE(Count(stored), before + 1);
        QCOMPARE(Count(u"select * from j_ill where IDCH=802 and IDI=1 and "
                       "date1='2026-12-14' and date2='2026-12-23'"_s),
                 1);
    }

    // A dose refused as she leaves «Доза» for «Вакцина» is told by a hint that lies over none
    // of the boxes she works in («Дата факта» above, «Вакцина» below); «Выполнено» unticked,
    // which empties «Доза» and switches it off, gives the box its own colours back.
    void refusedDoseHintCoversNoBox() {
        App().AppDb->Execute(u"UPDATE INF SET VestSkl = 0"_s);
        App().AppDb->Execute(
            u"INSERT INTO j_priviv (jpdate1, jpdate2, IDPR, IDCH, DONE, P_DOZA, IDM) VALUES "
            "('2024-03-01', '2024-03-01', 801, 802, -1, 1, 801)"_s);
        const qint32 id = qint32(App().AppDb->LastInsertId());
        const auto drop = qScopeGuard([id] {
            App().AppDb->Execute(u"DELETE * FROM j_priviv WHERE IDJPR = ?"_s, {id});
            App().AppDb->Execute(u"UPDATE INF SET VestSkl = -1"_s);
        });
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(RegVaccinationRegister, id);
        QVERIFY(Shown(w.get()));
        QLineEdit* dose = w->Text1[size_t(w->FieldIndexByCaption(u"Доза"_s))];
        QVERIFY(dose);
        QWindow* window = w->windowHandle();
        kv::test::WaitTillKeysTaken();
        kv::test::ClickOver(dose, dose->rect().center());
        dose->selectAll();
        kv::test::TypeToWindow(window, u"абв\t"_s, kv::test::KeyboardLayout::Ru);
        QVERIFY(answers.messages().isEmpty());
        QVERIFY(kv::core::IsMarkedRefused(*dose));
        QCOMPARE(kv::core::BoxHintShown(*dose), dose->toolTip());
        const auto* hint = dose->findChild<QLabel*>(u"kvBoxHint"_s);
        QVERIFY(hint);
        const QRect over(hint->mapToGlobal(QPoint(0, 0)), hint->size());
        for (const QString& caption :
             {u"Дата плана"_s, u"Выполнено"_s, u"Дата факта"_s, u"Вакцина"_s, u"Серия"_s}) {
            const QWidget* box = w->GetFieldControl(w->FieldIndexByCaption(caption));
            QVERIFY2(box, qPrintable(caption));
            QVERIFY2(!QRect(box->mapToGlobal(QPoint(0, 0)), box->size()).intersects(over),
                     qPrintable(caption));
        }
        QCheckBox* done = w->Ch1[size_t(w->FieldIndexByCaption(u"Выполнено"_s))];
        kv::test::ClickOver(done, QPoint(8, done->height() / 2));
        QVERIFY(!done->isChecked());
        QVERIFY(!dose->isEnabled());
        QCOMPARE(dose->text(), QString());
        QVERIFY(!kv::core::IsMarkedRefused(*dose));
        QCOMPARE(
            dose->palette().color(QPalette::Base),
            w->Text1[size_t(w->FieldIndexByCaption(u"Серия"_s))]->palette().color(QPalette::Base));
        w->IsModified = false;
    }

    // «во» typed into «Заболевание» names «Ветряная оспа», whose short name it is, not
    // «Воспаление легких» that it begins; OK stores it.
    void illnessByAWholeShortName() {
        App().AppDb->Execute(
            u"INSERT INTO ill (IDI, iname, siname, AVGIL) VALUES (3, 'Воспаление легких', 'Пн', "
            "21)"_s);
        App().AppDb->Execute(
            u"INSERT INTO ill (IDI, iname, siname, AVGIL) VALUES (4, 'Ветряная оспа', 'ВО', 7)"_s);
        const auto drop = qScopeGuard([] {
            App().AppDb->Execute(u"DELETE FROM j_ill WHERE IDI IN (3, 4)"_s);
            App().AppDb->Execute(u"DELETE FROM ill WHERE IDI IN (3, 4)"_s);
        });
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(RegIllnessRegister);
        QVERIFY(Shown(w.get()));
        QVERIFY(w->ChooseByKey(0, 802));
        w->SetDateValue(3, QDate(2026, 12, 7));
        QWindow* window = w->windowHandle();
        w->Cm1[1]->setFocus(Qt::TabFocusReason);
        kv::test::WaitTillKeysTaken();  // the card has been in front a while
        kv::test::TypeToWindow(window, u"во\t"_s, kv::test::KeyboardLayout::Ru);
        QCOMPARE(w->Cm1[1]->currentText(), u"Ветряная оспа"_s);
        QCOMPARE(w->DateValue(4), QDate(2026, 12, 13));
        answers.answer(Answer::No);  // the attendance as it is
        kv::test::KeyToWindow(window, Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY(!w->isVisible());
        QCOMPARE(Count(u"select * from j_ill where IDCH=802 and IDI=4 and date1='2026-12-07' and "
                       "date2='2026-12-13'"_s),
                 1);
        QCOMPARE(Count(u"select * from j_ill where IDI=3"_s), 0);
    }
};

QTEST_MAIN(TestEditorBehaviour)
#include "test_editor_behaviour.moc"

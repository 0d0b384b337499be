#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "core/app_state.h"
#include "core/setting_keys.h"
#include "database/create.h"
#include "database/db_procedures.h"
#include "platform/dao/database.h"
#include "platform/messages.h"
#include "platform/settings.h"
#include "registers/editor/ui/frm_sd1.h"
#include "testsupport.h"

using namespace kv::registers::editor;
using namespace kv::registers::editor::ui;
using namespace kv::core;
using kv::messages::Answer;

namespace {

std::unique_ptr<frmSD1> Open(RegisterCode code, qint32 id = 0) {
    auto& app = App();
    app.CurrentRegisterCode = code;
    app.CurrentRecordId = id;
    app.CopyMode = false;
    app.SecondRecordId = 0;
    app.ParentRecordId = 0;
    auto window = std::make_unique<frmSD1>();
    if (!window->Form_Load()) return nullptr;
    return window;
}

int Count(const QString& sql) {
    return kv::database::CountRows(*App().AppDb, sql);
}

}  // namespace

class TestEditorBehaviour : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;

  private slots:
    void initTestCase() {
        QVERIFY(kv::database::CreateDatabaseFile(env_.path(QStringLiteral("rules.mdb")), false));
        App().AppDb->Execute(
            QStringLiteral("INSERT INTO ill (IDI, iname, AVGIL) VALUES (1, 'Корь', 10)"));
        App().AppDb->Execute(QStringLiteral(
            "INSERT INTO child (IDCH, fam, name_sh, IDG, status) VALUES (1, 'Иванов', 'Петя', 0, "
            "0)"));
        App().AppDb->Execute(QStringLiteral(
            "INSERT INTO j_ill (IDJI, IDCH, IDI, date1, date2) VALUES (1, 1, 1, '2024-03-01', "
            "'2024-03-03')"));
        SetEditorEvents(nullptr);
    }
    void cleanupTestCase() { App().Reset(); }

    // Unticking "Лечение" unticks the later sections; a later section without the earlier one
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
        QVERIFY(!w->Ch1[size_t(control)]->isChecked());
        QVERIFY(!w->Ch1[size_t(repeat)]->isChecked());
        QVERIFY(!w->DT1[size_t(repeat + 1)]->isEnabled());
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

    // The staff member's dismissal date follows "Уволен".
    void dismissalDate() {
        auto w = Open(RegStaff);
        QVERIFY(w);
        QVERIFY(!w->DT1[8]->isEnabled());
        w->Ch1[7]->setChecked(true);
        QVERIFY(w->DT1[8]->isEnabled());
        w->Ch1[7]->setChecked(false);
        QCOMPARE(w->DateValue(8), QDate::currentDate());
    }

    // OK stores the record and closes; a refused save through the close box stays open.
    void saveThroughTheWindow() {
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(RegSuppliers);
        QVERIFY(w);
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
};

QTEST_MAIN(TestEditorBehaviour)
#include "test_editor_behaviour.moc"

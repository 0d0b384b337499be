// A stored record saved again in the record editor keeps what she did not touch: a row entered
// before stock was kept saves without a batch, and an empty list she left alone stays empty
// rather than turning into key 0. The batch stays required for a new record, for a vaccination
// she marks given now, and once she picks one.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>

#include "core/app_state.h"
#include "core/ui/date_field.h"
#include "core/ui/lookup_lists.h"
#include "database/create.h"
#include "database/db_procedures.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/dao/recordset.h"
#include "platform/messages.h"
#include "registers/editor/editor_save.h"
#include "registers/editor/ui/frm_sd1.h"
#include "testsupport.h"

using namespace kv::registers::editor;
using namespace kv::registers::editor::ui;
using namespace kv::core;
using kv::messages::Answer;

namespace {

const char* const kFixture[] = {
    "UPDATE INF SET VestSkl = -1",
    "INSERT INTO groupp (IDG, num, gname) VALUES (901, 901, 'Солнышко')",
    "INSERT INTO child (IDCH, fam, name_sh, IDG, status, date_ofbirth, date_arrival) VALUES "
    "(901, 'Иванов', 'Петя', 901, 0, '2019-05-01', '2020-09-01')",
    "INSERT INTO personal (IDP, pname, pdate, status) VALUES (901, 'Лебедева', '2020-09-01', 0)",
    "INSERT INTO priviv (IDPR, pname, type_priv) VALUES (901, 'Гепатит В (по плану)', 1)",
    "INSERT INTO priviv (IDPR, pname, type_priv) VALUES (902, 'Проба Манту', 0)",
    "INSERT INTO meds (IDM, mname, status) VALUES (901, 'Энджерикс', 2)",
    "INSERT INTO meds (IDM, mname, status) VALUES (902, 'Туберкулин', 2)",
    "INSERT INTO meds (IDM, mname, status) VALUES (903, 'Хлоргексидин', 0)",
    "INSERT INTO med_priv (idpr, idm) VALUES (901, 901)",
    "INSERT INTO med_priv (idpr, idm) VALUES (902, 902)",
    "INSERT INTO zavod (IDZ, zname, zshname) VALUES (901, 'Микроген', 'МГ')",
    // Opening batches in stock since 2020.
    "INSERT INTO storage (id, IDM, quantity, status, seria, IDZ, rddate, date_realization) "
    "VALUES (910, 902, 5, -1, 'T-1', 901, '2020-01-01', '2030-01-01')",
    "INSERT INTO storage (id, IDM, quantity, status, seria, IDZ, rddate, date_realization) "
    "VALUES (911, 901, 5, -1, 'E-1', 901, '2020-01-01', '2030-01-01')",
    // Entered before stock was kept: no batch.
    "INSERT INTO j_priviv_reaction (IDJPRR, IDCH, date_pri, doza, IDPR, IDM, kontrol, ruka) "
    "VALUES (1, 901, '2024-02-05', 0.1, 902, 902, '2024-02-08', 'л')",
    "INSERT INTO j_priviv (IDJPR, jpdate1, jpdate2, IDPR, IDCH, IDM, DONE, P_DOZA, VAC, isPlan) "
    "VALUES (1, '2024-01-10', '2024-01-10', 901, 901, 901, -1, 1, 0, 0)",
    "INSERT INTO J_PRIVIV_PERS (IDJPRP, jpdate1, jpdate2, IDPR, IDP, IDM, DONE, P_DOZA, VAC, "
    "isPlan) VALUES (1, '2024-01-10', '2024-01-10', 901, 901, 901, -1, 1, 0, 0)",
    "INSERT INTO J_SAN (IDJSAN, doza, IDCH, IDM, jdate) VALUES (1, 0.5, 901, 903, '2024-02-01')",
    // Planned: no vaccine, no dose, no batch yet.
    "INSERT INTO j_priviv (IDJPR, jpdate1, IDPR, IDCH, DONE, VAC, isPlan) VALUES "
    "(2, '2024-03-01', 901, 901, 0, 0, -1)",
    "INSERT INTO J_PRIVIV_PERS (IDJPRP, jpdate1, IDPR, IDP, DONE, VAC, isPlan) VALUES "
    "(2, '2024-03-01', 901, 901, 0, 0, -1)",
    // Two batches of one series for each vaccine, told apart by their use-by dates; the rows
    // below hold the second of them, the one listed after the other.
    "INSERT INTO storage (id, IDM, quantity, status, seria, IDZ, rddate, date_realization) "
    "VALUES (946, 902, 3, -1, 'П722', 901, '2020-01-01', '2027-06-04')",
    "INSERT INTO storage (id, IDM, quantity, status, seria, IDZ, rddate, date_realization) "
    "VALUES (982, 902, 8, -1, 'П722', 901, '2020-01-01', '2027-03-22')",
    "INSERT INTO storage (id, IDM, quantity, status, seria, IDZ, rddate, date_realization) "
    "VALUES (947, 901, 3, -1, 'П722', 901, '2020-01-01', '2027-06-04')",
    "INSERT INTO storage (id, IDM, quantity, status, seria, IDZ, rddate, date_realization) "
    "VALUES (983, 901, 8, -1, 'П722', 901, '2020-01-01', '2027-03-22')",
    // Namesakes of the child and of the staff member, each the second of two.
    "INSERT INTO child (IDCH, fam, name_sh, IDG, status, date_ofbirth, date_arrival) VALUES "
    "(902, 'Иванов', 'Петя', 901, 0, '2020-02-11', '2020-09-01')",
    "INSERT INTO personal (IDP, pname, pdate, status, born) VALUES (902, 'Лебедева', "
    "'2021-09-01', 0, '1990-04-04')",
    "INSERT INTO j_priviv_reaction (IDJPRR, IDCH, date_pri, doza, IDPR, IDM, kontrol, ruka, "
    "id_storage, comment) VALUES (3, 902, '2024-02-05', 0.1, 902, 902, '2024-02-08', 'л', 982, "
    "'без особенностей')",
    "INSERT INTO j_priviv (IDJPR, jpdate1, jpdate2, IDPR, IDCH, IDM, DONE, P_DOZA, VAC, isPlan, "
    "id_storage) VALUES (3, '2024-01-10', '2024-01-10', 901, 902, 901, -1, 1, 0, 0, 983)",
    "INSERT INTO J_PRIVIV_PERS (IDJPRP, jpdate1, jpdate2, IDPR, IDP, IDM, DONE, P_DOZA, VAC, "
    "isPlan, id_storage) VALUES (3, '2024-01-10', '2024-01-10', 901, 902, 901, -1, 1, 0, 0, 983)",
    // Values she gave where the editor would propose others: a control reading five days
    // after the test, an illness shorter than its disease's average, a day done after the day
    // planned, a dismissal date, use-by dates other than the medicines' shelf lives.
    "INSERT INTO j_priviv_reaction (IDJPRR, IDCH, date_pri, doza, IDPR, IDM, id_storage, "
    "kontrol, ruka) VALUES (2, 901, '2026-11-07', 0.1, 902, 902, 910, '2026-11-12', 'п')",
    "INSERT INTO ill (IDI, iname, AVGIL) VALUES (901, 'Корь', 10)",
    "INSERT INTO j_ill (IDJI, IDCH, IDG, IDI, date1, date2) VALUES (901, 901, 901, 901, "
    "'2024-03-04', '2024-03-06')",
    "INSERT INTO J_KAR (IDJKAR, jdate, IDG, IDI, date1, date2) VALUES (901, '2024-03-04', 901, "
    "901, '2024-03-04', '2024-03-08')",
    "INSERT INTO j_priviv (IDJPR, jpdate1, jpdate2, IDPR, IDCH, IDM, id_storage, DONE, P_DOZA, "
    "VAC, isPlan) VALUES (4, '2024-01-10', '2024-01-15', 901, 901, 901, 911, -1, 1, 0, 0)",
    "INSERT INTO J_PRIVIV_PERS (IDJPRP, jpdate1, jpdate2, IDPR, IDP, IDM, id_storage, DONE, "
    "P_DOZA, VAC, isPlan) VALUES (4, '2024-01-10', '2024-01-15', 901, 901, 901, 911, -1, 1, 0, "
    "0)",
    "INSERT INTO personal (IDP, pname, pdate, status, pdate2) VALUES (903, 'Смирнова Ольга', "
    "'2020-09-01', -1, '2024-03-15')",
    "INSERT INTO storage (id, IDM, quantity, cost, status, rddate, date_realization) "
    "VALUES (920, 903, 3, 2, -1, '2024-02-01', '2028-12-31')",
    "INSERT INTO receipt (id, rdate) VALUES (930, '2024-01-10')",
    "INSERT INTO storage (id, IDM, quantity, cost, status, id_receipt, rddate, "
    "date_realization) VALUES (921, 903, 3, 2, 0, 930, '2024-01-10', '2028-12-31')",
};

std::unique_ptr<frmSD1> Open(RegisterCode code, qint32 id, bool copy = false) {
    auto& app = App();
    app.CurrentRegisterCode = code;
    app.CurrentRecordId = id;
    app.CopyMode = copy;
    app.SecondRecordId = 0;
    app.SecondFilterId = 0;
    app.ParentRecordId = code == RegReceipts ? 930 : 0;
    // A staff member's vaccination opens from the list of hers: she is the parent.
    if (code == RegStaffVaccinations) {
        const kv::dao::Recordset rs = app.AppDb->OpenRecordset(
            QStringLiteral("select IDP from J_PRIVIV_PERS where IDJPRP=?"), {id});
        app.ParentRecordId = rs.Eof() ? 901 : rs.Value(0).toInt();
    }
    auto window = std::make_unique<frmSD1>();
    if (!window->Form_Load()) return nullptr;
    return window;
}

// The stored row, column by column, as text.
QStringList RowOf(const QString& table, const QString& key, qint32 id) {
    const kv::dao::Recordset rs =
        App().AppDb->OpenRecordset(QStringLiteral("select * from ") + table +
                                       QStringLiteral(" where ") + key + QStringLiteral("=?"),
                                   {id});
    QStringList row;
    for (int i = 0; !rs.Eof() && i < rs.FieldCount(); ++i) {
        const QVariant v = rs.Value(i);
        row << rs.FieldName(i) + u'=' +
                   (v.isNull() ? QStringLiteral("Null") : kv::convert::ToText(v));
    }
    return row;
}

void TypeInto(frmSD1& w, const QString& caption, const QString& text) {
    QPlainTextEdit* memo = w.Text2[size_t(w.FieldIndexByCaption(caption))];
    QVERIFY(memo);
    memo->setFocus();
    // As the Russian layout sends letters: the key of the letter with its text.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(memo, &press);
        QApplication::sendEvent(memo, &release);
    }
}

// What every field shows, by caption.
QStringList Shown(const frmSD1& w) {
    QStringList shown;
    for (int i = 0; i < int(w.Fields.size()); ++i)
        shown << w.Fields[size_t(i)].Caption() + u'=' + w.CurrentValueText(i);
    return shown;
}

// She goes through the window as she reads it: a click into every field she can reach (a
// check box is left alone: a click ticks it), Tab from each, and every date retyped as it
// stands.
void PassThrough(frmSD1& w) {
    for (int i = 0; i < int(w.Fields.size()); ++i) {
        QWidget* control = w.GetFieldControl(i);
        if (!control || !control->isVisible() || !control->isEnabled() ||
            qobject_cast<QCheckBox*>(control) || qobject_cast<QLabel*>(control))
            continue;
        QWidget* target = control;
        if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
            target = combo->lineEdit();
        if (auto* date = qobject_cast<DateField*>(control)) target = date->findChild<QLineEdit*>();
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(4, target->height() / 2));
        if (auto* date = qobject_cast<DateField*>(control); date && !date->isEmpty())
            kv::test::TypeAsKeyboard(date, kv::convert::FormatDate(date->value()),
                                     kv::test::KeyboardLayout::Ru);
        if (QWidget* focused = QApplication::focusWidget()) QTest::keyClick(focused, Qt::Key_Tab);
    }
}

}  // namespace

class TestStoredRows : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;

  private slots:
    void initTestCase() {
        QVERIFY(kv::database::CreateDatabaseFile(env_.path(QStringLiteral("rows.mdb")), false));
        kv::test::ExecuteAll(*App().AppDb, kFixture);
        SetEditorEvents(nullptr);
    }
    void cleanupTestCase() { App().Reset(); }

    // Each register whose batch became required once stock was kept: the row stored without one
    // saves after a note is typed, with nothing changed but the note.
    void savedAsStored_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("memo");    // the field she types into
        QTest::addColumn<QString>("column");  // where it is stored
        QTest::newRow("reaction without a batch") << 20 << "j_priviv_reaction"
                                                  << "IDJPRR" << 1 << "Примечание"
                                                  << "comment";
        QTest::newRow("vaccination given without a batch") << 19 << "j_priviv"
                                                           << "IDJPR" << 1 << "Реакция на прививку"
                                                           << "comment";
        QTest::newRow("staff vaccination given without a batch")
            << 70 << "J_PRIVIV_PERS"
            << "IDJPRP" << 1 << "Реакция на прививку"
            << "comment";
        QTest::newRow("oral sanitation without a batch") << 44 << "J_SAN"
                                                         << "IDJSAN" << 1 << "Примечание"
                                                         << "comment";
        QTest::newRow("planned vaccination, a medical exemption typed")
            << 19 << "j_priviv"
            << "IDJPR" << 2 << "Медицинский отвод"
            << "MEDOTV";
        QTest::newRow("planned staff vaccination, a medical exemption typed")
            << 70 << "J_PRIVIV_PERS"
            << "IDJPRP" << 2 << "Медицинский отвод"
            << "MEDOTV";
    }
    void savedAsStored() {
        QFETCH(int, code);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(int, id);
        QFETCH(QString, memo);
        QFETCH(QString, column);
        QStringList expected = RowOf(table, key, id);
        QVERIFY(!expected.isEmpty());
        const QString note = QStringLiteral("отказ родителей");
        for (QString& cell : expected)
            if (cell.section(u'=', 0, 0).compare(column, Qt::CaseInsensitive) == 0)
                cell = cell.section(u'=', 0, 0) + u'=' + note;
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(RegisterCode(code), id);
        QVERIFY(w);
        TypeInto(*w, memo, note);
        QVERIFY(w->IsModified);
        w->Ok_Click();
        QCOMPARE(answers.messages().size(), 0);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(RowOf(table, key, id), expected);
    }

    // A stored row whose batch shares its series with another batch of the vaccine, and whose
    // child or staff member has a namesake: the lists show each batch with its use-by date and
    // each namesake with the birth date, and a pass through every field, clicks and Tab, then
    // OK stores the row as it was, its batch and person the same.
    void batchOfASharedSeriesKept_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("batch");
        QTest::newRow("reaction") << 20 << "j_priviv_reaction"
                                  << "IDJPRR" << 982;
        QTest::newRow("vaccination") << 19 << "j_priviv"
                                     << "IDJPR" << 983;
        QTest::newRow("staff vaccination") << 70 << "J_PRIVIV_PERS"
                                           << "IDJPRP" << 983;
    }
    void batchOfASharedSeriesKept() {
        QFETCH(int, code);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(int, batch);
        const QStringList stored = RowOf(table, key, 3);
        QVERIFY(stored.contains(QStringLiteral("id_storage=%1").arg(batch), Qt::CaseInsensitive));
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(RegisterCode(code), 3);
        QVERIFY(w);
        QComboBox* series = w->Cm1[size_t(w->FieldIndexByCaption(QStringLiteral("Серия")))];
        QVERIFY(series);
        QStringList shown;
        for (int i = 0; i < series->count(); ++i)
            shown << series->itemText(i);
        QVERIFY2(shown.contains(QStringLiteral("П722 (годен до 22.03.2027)")) &&
                     shown.contains(QStringLiteral("П722 (годен до 04.06.2027)")),
                 qPrintable(shown.join(u'|')));
        QCOMPARE(series->currentData(kItemDataRole).toInt(), batch);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        PassThrough(*w);
        QCOMPARE(series->currentData(kItemDataRole).toInt(), batch);
        QTest::mouseClick(w->Ok, Qt::LeftButton);
        QCOMPARE(answers.messages().size(), 0);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(RowOf(table, key, 3), stored);
    }

    // A stored reaction test of a child moved since into another group opens in the group of its
    // day, as his history gives it, its child one of that group's children that day; a pass
    // through every field stores the row as it was.
    void movedChildsRowOpensInTheGroupOfItsDay() {
        const char* const moved[] = {
            "INSERT INTO groupp (IDG, num, gname) VALUES (902, 902, 'Ромашка')",
            "INSERT INTO child (IDCH, fam, name_sh, IDG, status, date_ofbirth, date_arrival) "
            "VALUES (904, 'Сидоров', 'Ян', 901, 0, '2019-07-01', '2020-09-01')",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (904, 0, 902, '2020-09-01')",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (904, 902, 901, '2024-06-01')",
            "INSERT INTO child (IDCH, fam, name_sh, IDG, status, date_ofbirth) VALUES (905, "
            "'Тимофеев', 'Лев', 902, 0, '2019-08-01')",
            "INSERT INTO j_priviv_reaction (IDJPRR, IDCH, date_pri, doza, IDPR, IDM, kontrol, "
            "ruka, id_storage) VALUES (5, 904, '2024-02-05', 0.1, 902, 902, '2024-02-08', 'л', "
            "982)",
        };
        kv::test::ExecuteAll(*App().AppDb, moved);
        const QStringList stored =
            RowOf(QStringLiteral("j_priviv_reaction"), QStringLiteral("IDJPRR"), 5);
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(RegReactionRegister, 5);
        QVERIFY(w);
        QCOMPARE(w->ChosenKey(1), 902);
        QStringList children;
        for (int i = 0; i < w->Cm1[2]->count(); ++i)
            children << w->Cm1[2]->itemText(i);
        QCOMPARE(children, (QStringList{"Сидоров Ян", "Тимофеев Лев"}));
        QCOMPARE(w->ChosenKey(2), 904);
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        PassThrough(*w);
        QTest::mouseClick(w->Ok, Qt::LeftButton);
        QCOMPARE(answers.messages().size(), 0);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(RowOf(QStringLiteral("j_priviv_reaction"), QStringLiteral("IDJPRR"), 5), stored);
        for (const char* sql :
             {"DELETE * FROM j_priviv_reaction WHERE IDJPRR = 5",
              "DELETE * FROM J_GCHILD WHERE IDCH >= 904", "DELETE * FROM child WHERE IDCH >= 904",
              "DELETE * FROM groupp WHERE IDG = 902"})
            App().AppDb->Execute(QString::fromUtf8(sql));
    }

    // A new staff member: a click into "Должность", which has the focus already, selects the
    // post she chose, and a letter that starts no post, then Tab, gives the post back; she is
    // stored with it. A letter that starts a post chooses that post.
    void postKeptOverAStrayLetter_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("post");
        QTest::newRow("ru, stray letter") << int(kv::test::KeyboardLayout::Ru) << "ъ" << 950;
        QTest::newRow("us, stray letter") << int(kv::test::KeyboardLayout::Us) << "q" << 950;
        QTest::newRow("ru, another post") << int(kv::test::KeyboardLayout::Ru) << "м" << 951;
    }
    void postKeptOverAStrayLetter() {
        QFETCH(int, layout);
        QFETCH(QString, typed);
        QFETCH(int, post);
        App().AppDb->Execute(QStringLiteral("DELETE * FROM work WHERE IDW IN (950, 951)"));
        App().AppDb->Execute(
            QStringLiteral("INSERT INTO work (IDW, wname) VALUES (950, 'Воспитатель')"));
        App().AppDb->Execute(
            QStringLiteral("INSERT INTO work (IDW, wname) VALUES (951, 'Медсестра')"));
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(RegStaff, 0);
        QVERIFY(w);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        const auto ru = kv::test::KeyboardLayout::Ru;
        kv::test::TypeAsKeyboard(w->Text1[0], QStringLiteral("Волков Егор\tВос"), ru);
        QComboBox* posts = w->Cm1[1];
        QVERIFY(posts->hasFocus());
        QCOMPARE(posts->currentText(), QStringLiteral("Воспитатель"));
        QLineEdit* edit = posts->lineEdit();
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
        QTRY_COMPARE(edit->selectedText(), QStringLiteral("Воспитатель"));
        kv::test::TypeAsKeyboard(posts, typed + u'\t', kv::test::KeyboardLayout(layout));
        QTRY_VERIFY(!posts->hasFocus());
        QCOMPARE(posts->currentData(kItemDataRole).toInt(), post);
        QTest::mouseClick(w->Ok, Qt::LeftButton);
        QCOMPARE(answers.messages().size(), 0);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(
            kv::database::CountRows(
                *App().AppDb,
                QStringLiteral("select * from personal where pname = 'Волков Егор' and IDW = %1")
                    .arg(post)),
            1);
        App().AppDb->Execute(
            QStringLiteral("DELETE * FROM personal WHERE pname = 'Волков Егор' AND status = 0"));
    }

    // A stored record passed through field by field, with Tab and clicks and its dates retyped
    // as they stand, shows and stores every value as it was: what the editor would propose
    // from another field (a control reading, an illness's or quarantine's end, a day done, a
    // dismissal date, a use-by date) replaces no value of hers.
    void passKeepsStoredValues_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("id");
        QTest::newRow("reaction") << 20 << "j_priviv_reaction"
                                  << "IDJPRR" << 2;
        QTest::newRow("illness") << 9 << "j_ill"
                                 << "IDJI" << 901;
        QTest::newRow("quarantine") << 50 << "J_KAR"
                                    << "IDJKAR" << 901;
        QTest::newRow("vaccination done") << 19 << "j_priviv"
                                          << "IDJPR" << 4;
        QTest::newRow("staff vaccination done") << 70 << "J_PRIVIV_PERS"
                                                << "IDJPRP" << 4;
        QTest::newRow("dismissed member") << 6 << "personal"
                                          << "IDP" << 903;
        QTest::newRow("stock row") << 27 << "storage"
                                   << "id" << 920;
        QTest::newRow("receipt line") << 24 << "storage"
                                      << "id" << 921;
    }
    void passKeepsStoredValues() {
        QFETCH(int, code);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(int, id);
        const QStringList stored = RowOf(table, key, id);
        QVERIFY(!stored.isEmpty());
        kv::messages::ScriptedAnswerer answers;
        for (int round = 0; round < 2; ++round) {  // and once more, reopened
            auto w = Open(RegisterCode(code), id);
            QVERIFY(w);
            w->show();
            QApplication::setActiveWindow(w.get());
            QVERIFY(QTest::qWaitForWindowActive(w.get()));
            const QStringList before = Shown(*w);
            PassThrough(*w);
            QCOMPARE(Shown(*w), before);
            if (code == RegIllnessRegister) answers.answer(Answer::No);  // the attendance: as is
            w->Ok->click();
            for (const auto& m : answers.messages())
                QVERIFY2(m.text.startsWith(QStringLiteral("Внести изменения в журнал")),
                         qPrintable(m.text));
            QCOMPARE(w->result(), int(QDialog::Accepted));
            QCOMPARE(RowOf(table, key, id), stored);
        }
    }

    // The control reading stays as stored when the test's date is retyped, to the same day or
    // another; a copy keeps the copied one too.
    void storedControlKeptWhenDateChanges() {
        kv::messages::ScriptedAnswerer answers;
        for (const bool copy : {false, true}) {
            auto w = Open(RegReactionRegister, 2, copy);
            QVERIFY(w);
            w->show();
            QApplication::setActiveWindow(w.get());
            QVERIFY(QTest::qWaitForWindowActive(w.get()));
            const int control = w->FieldIndexByCaption(QStringLiteral("Контроль"));
            QCOMPARE(w->DateValue(control), QDate(2026, 11, 12));
            for (const char* typed : {"07.11.2026", "09.11.2026", "01.11.2026"}) {
                w->DT1[3]->setFocus(Qt::TabFocusReason);
                kv::test::TypeAsKeyboard(w->DT1[3], QString::fromUtf8(typed) + u'\t',
                                         kv::test::KeyboardLayout::Ru);
                QCOMPARE(w->DateValue(control), QDate(2026, 11, 12));
            }
        }
        QCOMPARE(kv::database::CountRows(*App().AppDb,
                                         QStringLiteral("select * from j_priviv_reaction where "
                                                        "IDJPRR=2 and kontrol='2026-11-12'")),
                 1);
    }

    // Ticking "Выполнено" proposes the day planned as the day done; a stored day done stays
    // through the box cleared and ticked again.
    void dayDoneProposedFromPlan_data() {
        QTest::addColumn<int>("code");
        QTest::newRow("vaccination") << 19;
        QTest::newRow("staff vaccination") << 70;
    }
    void dayDoneProposedFromPlan() {
        QFETCH(int, code);
        for (const auto& [id, shown] :
             {std::pair{4, QDate(2024, 1, 15)}, std::pair{2, QDate(2024, 3, 1)}}) {
            auto w = Open(RegisterCode(code), id);
            QVERIFY(w);
            QCheckBox* done = w->Ch1[size_t(w->FieldIndexByCaption(QStringLiteral("Выполнено")))];
            const int fact = w->FieldIndexByCaption(QStringLiteral("Дата факта"));
            if (done->isChecked()) done->setChecked(false);
            done->setChecked(true);
            QCOMPARE(w->DateValue(fact), shown);
        }
    }

    // A day done before the day planned is refused, saying why, by the rule the group entry
    // refuses it with; the stored row stays as it was.
    void dayDoneBeforePlanRefused_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::newRow("vaccination") << 19 << "j_priviv"
                                     << "IDJPR";
        QTest::newRow("staff vaccination") << 70 << "J_PRIVIV_PERS"
                                           << "IDJPRP";
    }
    void dayDoneBeforePlanRefused() {
        QFETCH(int, code);
        QFETCH(QString, table);
        QFETCH(QString, key);
        const QStringList stored = RowOf(table, key, 1);
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(RegisterCode(code), 1);
        QVERIFY(w);
        const int fact = w->FieldIndexByCaption(QStringLiteral("Дата факта"));
        w->SetDateValue(fact, QDate(2024, 1, 9));
        w->IsModified = true;
        w->Ok_Click();
        QCOMPARE(answers.messages().value(0).text,
                 kv::registers::editor::FactBeforePlanRefusal(
                     QStringLiteral("Дата факта"), QDate(2024, 1, 10), QDate(2024, 1, 9)));
        QVERIFY(answers.messages().value(0).text.contains(QStringLiteral("10.01.2024")));
        QVERIFY(w->result() != int(QDialog::Accepted));
        QCOMPARE(RowOf(table, key, 1), stored);
    }

    // The batch stays required where it records stock drawn now: a copy of the reaction, and a
    // planned vaccination she marks given. Once she picks a batch, the record keeps it.
    void batchRequiredWhenChosenNow() {
        const QString required =
            QStringLiteral("Необходимо обязательно выбрать строку в списке \"Серия\".");
        kv::messages::ScriptedAnswerer answers;
        const QString reactions = QStringLiteral("select * from j_priviv_reaction");
        const int stored = kv::database::CountRows(*App().AppDb, reactions);
        auto copy = Open(RegReactionRegister, 1, true);
        QVERIFY(copy);
        copy->Ok_Click();
        QCOMPARE(answers.messages().value(0).text, required);
        QCOMPARE(kv::database::CountRows(*App().AppDb, reactions), stored);

        auto planned = Open(RegVaccinationRegister, 2);
        QVERIFY(planned);
        const int done = planned->FieldIndexByCaption(QStringLiteral("Выполнено"));
        planned->Ch1[size_t(done)]->setChecked(true);
        planned->Text1[size_t(planned->FieldIndexByCaption(QStringLiteral("Доза")))]->setText(
            QStringLiteral("1"));
        const int vaccine = planned->FieldIndexByCaption(QStringLiteral("Вакцина"));
        planned->Cm1[size_t(vaccine)]->setCurrentIndex(
            planned->Cm1[size_t(vaccine)]->findData(901, kItemDataRole));
        planned->Ok_Click();
        QCOMPARE(answers.messages().value(1).text, required);
        QVERIFY(planned->result() != int(QDialog::Accepted));

        auto reaction = Open(RegReactionRegister, 1);
        QVERIFY(reaction);
        QComboBox* batches = reaction->Cm1[6];
        QCOMPARE(batches->count(), 3);
        batches->setCurrentIndex(batches->findData(910, kItemDataRole));
        reaction->Ok_Click();
        QCOMPARE(answers.messages().size(), 2);
        QCOMPARE(reaction->result(), int(QDialog::Accepted));
        QCOMPARE(
            kv::database::CountRows(
                *App().AppDb, QStringLiteral("select * from j_priviv_reaction where IDJPRR=1 and "
                                             "id_storage=910")),
            1);
    }
};

QTEST_MAIN(TestStoredRows)
#include "test_stored_rows.moc"

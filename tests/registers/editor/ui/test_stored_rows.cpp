// A stored record saved again in the record editor keeps what she did not touch: a row entered
// before stock was kept saves without a batch, and an empty list she left alone stays empty
// rather than turning into key 0. The batch stays required for a new record, for a vaccination
// she marks given now, and once she picks one.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "card_opening.h"
#include "core/app_state.h"
#include "core/stock_balance.h"
#include "core/ui/date_field.h"
#include "core/ui/frm_main.h"
#include "core/ui/lookup_lists.h"
#include "core/ui/unread_refusal.h"
#include "database/create.h"
#include "database/db_procedures.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/dao/recordset.h"
#include "platform/messages.h"
#include "platform/ui/question_keys.h"
#include "registers/editor/editor_save.h"
#include "registers/editor/ui/frm_sd1.h"
#include "testsupport.h"

using namespace kv::registers::editor;
using namespace kv::registers::editor::ui;
using namespace kv::core;
using kv::messages::Answer;

namespace {

// Whether the question in front takes her answer: she has paused, and its buttons came alive.
bool TakesAnswers(const QMessageBox& box) {
    if (kv::keys::QuietForMs() > 0) return false;
    const QList<QAbstractButton*> buttons = box.buttons();
    return std::all_of(buttons.cbegin(), buttons.cend(),
                       [](const QAbstractButton* b) { return b->isEnabled(); });
}

const char* const kFixture[] = {
    "UPDATE INF SET VestSkl = -1",
    "INSERT INTO groupp (IDG, num, gname) VALUES (901, 901, 'Солнышко')",
    // A group whose letter a stray key may follow in "Группа".
    "INSERT INTO groupp (IDG, num, gname) VALUES (903, 903, 'Радуга')",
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
    // A staff member with a post, a child with every required value, a storeroom's reading.
    "INSERT INTO work (IDW, wname) VALUES (950, 'Воспитатель')",
    "INSERT INTO work (IDW, wname) VALUES (951, 'Медсестра')",
    "INSERT INTO personal (IDP, pname, pdate, status, IDW, born) VALUES (960, 'Орлова Анна', "
    "'2020-09-01', 0, 950, '1990-04-04')",
    "INSERT INTO room (IDR, rname) VALUES (960, 'Склад')",
    "INSERT INTO child (IDCH, fam, name_sh, IDG, status, pol, date_ofbirth, date_arrival) VALUES "
    "(903, 'Орлов', 'Иван', 901, 0, -1, '2019-05-01', '2020-09-01')",
    "INSERT INTO J_TEMP_VL_R (JTVR, IDR, jdate, time, tempS, temp, vlj) VALUES (960, 960, "
    "'2026-11-02', '09:30:00', 21.5, 20.5, 60)",
};

std::unique_ptr<frmSD1> Open(RegisterCode code, qint32 id, bool copy = false) {
    qint32 parent = code == RegReceipts ? 930 : 0;
    // A staff member's vaccination opens from the list of hers: she is the parent.
    if (code == RegStaffVaccinations) {
        const kv::dao::Recordset rs = App().AppDb->OpenRecordset(
            QStringLiteral("select IDP from J_PRIVIV_PERS where IDJPRP=?"), {id});
        parent = rs.Eof() ? 901 : rs.Value(0).toInt();
    }
    return kv::test::OpenCard({code, id, copy, 0, parent});
}

// The record opened in a window shown and active, as she meets it; nullptr when it is not.
std::unique_ptr<frmSD1> OpenShown(RegisterCode code, qint32 id, bool copy = false) {
    auto w = Open(code, id, copy);
    if (!w) return nullptr;
    w->show();
    QApplication::setActiveWindow(w.get());
    if (!QTest::qWaitForWindowActive(w.get())) return nullptr;
    return w;
}

// The rows of a data-driven test's fixture, added for its first row only: while `probe`
// finds nothing.
void AddOnce(const QString& probe, std::span<const char* const> rows) {
    if (kv::database::CountRows(*App().AppDb, probe) == 0) kv::test::ExecuteAll(*App().AppDb, rows);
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

// Every row of `table`, as text.
QStringList TableRows(const QString& table) {
    QStringList rows;
    for (kv::dao::Recordset rs =
             App().AppDb->OpenRecordset(QStringLiteral("select * from ") + table);
         !rs.Eof(); rs.MoveNext()) {
        QStringList row;
        for (int i = 0; i < rs.FieldCount(); ++i)
            row << (rs.IsNull(i) ? QStringLiteral("Null") : kv::convert::ToText(rs.Value(i)));
        rows << row.join(u'|');
    }
    return rows;
}

// A click into list box `list` at the end of its text, as she clicks: the whole text selected.
void ClickInto(QComboBox& list) {
    QLineEdit* edit = list.lineEdit();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
    QTRY_COMPARE(edit->selectedText(), list.currentText());
}

// OK closes the window without a word, and the row is as `stored`.
void OkStoresAsItWas(frmSD1& w, const kv::messages::ScriptedAnswerer& answers, const QString& table,
                     const QString& key, qint32 id, const QStringList& stored) {
    QTest::mouseClick(w.Ok, Qt::LeftButton);
    QCOMPARE(answers.messages().size(), 0);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(RowOf(table, key, id), stored);
}

// What a status or tick hides, walked as she works on a stored row: `hide` sets it so (and
// checks what the screen keeps), `unhide` sets it back, and OK then stores the row as it was;
// left hidden, OK stores the row with `emptied` ("column=value", letter case aside).
void HiddenUntilTheSave(RegisterCode code, qint32 id, const QString& table, const QString& key,
                        const std::function<void(frmSD1&)>& hide,
                        const std::function<void(frmSD1&)>& unhide,
                        std::initializer_list<const char*> emptied) {
    const QStringList stored = RowOf(table, key, id);
    kv::messages::ScriptedAnswerer answers;
    for (const bool back : {true, false}) {
        auto w = OpenShown(code, id);
        QVERIFY(w);
        hide(*w);
        if (QTest::currentTestFailed()) return;
        if (back) unhide(*w);
        if (QTest::currentTestFailed()) return;
        QTest::mouseClick(w->Ok, Qt::LeftButton);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        const QStringList now = RowOf(table, key, id);
        if (back) {
            QCOMPARE(now, stored);
            continue;
        }
        for (const char* cell : emptied)
            QVERIFY2(now.contains(QString::fromUtf8(cell), Qt::CaseInsensitive),
                     qPrintable(QString::fromUtf8(cell) + u' ' + now.join(u' ')));
    }
    for (const auto& m : answers.messages())
        QVERIFY2(false, qPrintable(m.text));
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

// She passes through the shown record field by field and presses OK: it closes without a word
// and the row (RowOf(table, key, id)) is as `stored`.
void PassedThroughAndStored(frmSD1& w, const kv::messages::ScriptedAnswerer& answers,
                            const QString& table, const QString& key, qint32 id,
                            const QStringList& stored) {
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    PassThrough(w);
    QTest::mouseClick(w.Ok, Qt::LeftButton);
    QCOMPARE(answers.messages().size(), 0);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(RowOf(table, key, id), stored);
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
        PassedThroughAndStored(*w, answers, QStringLiteral("j_priviv_reaction"),
                               QStringLiteral("IDJPRR"), 5, stored);
        for (const char* sql :
             {"DELETE * FROM j_priviv_reaction WHERE IDJPRR = 5",
              "DELETE * FROM J_GCHILD WHERE IDCH >= 904", "DELETE * FROM child WHERE IDCH >= 904",
              "DELETE * FROM groupp WHERE IDG = 902"})
            App().AppDb->Execute(QString::fromUtf8(sql));
    }

    // A stored row reopened: a click into a list, a letter that offers another entry and then
    // one that starts none, or that letter taken back by Backspace and a stray letter, then
    // Tab and OK store the row as it was: an offer she did not take is not her choice.
    void offerNotTakenKeepsTheStoredEntry_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("typed");  // on the Russian layout; '\b' is Backspace
        const struct {
            const char* name;
            int code;
            const char* table;
            const char* key;
            int id;
            const char* caption;
        } boxes[] = {
            {"reaction batch", 20, "j_priviv_reaction", "IDJPRR", 3, "Серия"},
            {"reaction child", 20, "j_priviv_reaction", "IDJPRR", 3, "Фамилия и имя"},
            // The children's list follows her choice of group, not an offer.
            {"reaction group", 20, "j_priviv_reaction", "IDJPRR", 3, "Группа"},
            {"staff post", 6, "personal", "IDP", 960, "Должность"},
        };
        // After a letter that offers another entry of the list.
        const std::pair<const char*, const char16_t*> keys[] = {
            {"letter, Backspace, stray letter", u"\bъ"}, {"letter, stray letter", u"ъ"}};
        // Each first letter begins another entry than the one held (a letter that begins the
        // held one offers that one). Capitals come with a Shift press of their own, as a
        // keyboard sends them.
        const std::map<QString, QString> offers = {
            {"Серия", "T"}, {"Фамилия и имя", "О"}, {"Группа", "Р"}, {"Должность", "М"}};
        for (const auto& b : boxes)
            for (const auto& [how, rest] : keys) {
                const QString typed =
                    offers.at(QString::fromUtf8(b.caption)) + QString::fromUtf16(rest);
                QTest::addRow("%s, %s", b.name, how)
                    << b.code << b.table << b.key << b.id << QString::fromUtf8(b.caption) << typed;
            }
    }
    void offerNotTakenKeepsTheStoredEntry() {
        QFETCH(int, code);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(int, id);
        QFETCH(QString, caption);
        QFETCH(QString, typed);
        const QStringList stored = RowOf(table, key, id);
        QVERIFY(!stored.isEmpty());
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(RegisterCode(code), id);
        QVERIFY(w);
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QComboBox* list = w->Cm1[size_t(w->FieldIndexByCaption(caption))];
        QVERIFY(list);
        const QString held = list->currentText();
        QVERIFY(!held.isEmpty());
        ClickInto(*list);
        if (QTest::currentTestFailed()) return;
        // The first letter offers another entry.
        kv::test::TypeAsKeyboard(list, typed.left(1), kv::test::KeyboardLayout::Ru);
        QVERIFY2(list->currentText() != held, qPrintable(list->currentText()));
        kv::test::TypeAsKeyboard(list, typed.mid(1) + u'\t', kv::test::KeyboardLayout::Ru);
        QTRY_VERIFY(!list->hasFocus());
        QCOMPARE(list->currentText(), held);
        OkStoresAsItWas(*w, answers, table, key, id, stored);
    }

    // A deworming record stored without its date (an older file) opens with the date empty, not
    // today's: OK is refused with the message of any required field until she types one, which
    // is then stored.
    void undatedRowMendedInItsEditor() {
        App().AppDb->Execute(QStringLiteral(
            "INSERT INTO J_DEG (IDJDEG, IDCH, jdate, res) VALUES (901, 901, NULL, 'отр.')"));
        kv::messages::ScriptedAnswerer answers;
        auto w = OpenShown(RegDeworming, 901);
        QVERIFY(w);
        const int date = w->FieldIndexByCaption(QStringLiteral("Дата осмотра"));
        QVERIFY(!w->DateValue(date).isValid());
        QLineEdit* result =
            w->Text1[size_t(w->FieldIndexByCaption(QStringLiteral("Результат осмотра")))];
        result->setFocus();
        kv::test::TypeAsKeyboard(result, QStringLiteral("+"), kv::test::KeyboardLayout::Ru);
        QTest::mouseClick(w->Ok, Qt::LeftButton);
        QCOMPARE(answers.messages().value(0).text,
                 QStringLiteral("Необходимо обязательно заполнить поле \"Дата осмотра\"."));
        QVERIFY(w->isVisible());
        QVERIFY(RowOf(QStringLiteral("J_DEG"), QStringLiteral("IDJDEG"), 901)
                    .contains(QStringLiteral("jdate=Null")));
        kv::test::TypeAsKeyboard(w->DateAt(date), QStringLiteral("5ю12ю2026"),
                                 kv::test::KeyboardLayout::Ru);
        QTest::mouseClick(w->Ok, Qt::LeftButton);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(kv::database::LookupValue(
                     *App().AppDb, QStringLiteral("select jdate from J_DEG where IDJDEG=901"),
                     QStringLiteral("jdate"))
                     .toDate(),
                 QDate(2026, 12, 5));
        App().AppDb->Execute(QStringLiteral("DELETE FROM J_DEG"));
    }

    // A list that decides another's entries (the group its children, the vaccination its
    // vaccines and their batches) stepped away with an arrow key and back: the record's own
    // entries come back, the window shows what it opened with and OK stores the row as it was.
    void dependentListsComeBackWithTheRecord_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("caption");
        QTest::newRow("vaccination, group") << 19 << "j_priviv"
                                            << "IDJPR" << 3 << "Группа";
        QTest::newRow("vaccination, disease") << 19 << "j_priviv"
                                              << "IDJPR" << 3 << "Наименование заболевания";
        QTest::newRow("reaction, group") << 20 << "j_priviv_reaction"
                                         << "IDJPRR" << 3 << "Группа";
        QTest::newRow("reaction, test") << 20 << "j_priviv_reaction"
                                        << "IDJPRR" << 3 << "Реакция";
        QTest::newRow("staff vaccination, disease") << 70 << "J_PRIVIV_PERS"
                                                    << "IDJPRP" << 3 << "Наименование заболевания";
        QTest::newRow("planned, disease") << 19 << "j_priviv"
                                          << "IDJPR" << 2 << "Наименование заболевания";
    }
    void dependentListsComeBackWithTheRecord() {
        QFETCH(int, code);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(int, id);
        QFETCH(QString, caption);
        // A second vaccine allowed for the vaccination, listed before the records' own.
        AddOnce(QStringLiteral("select * from meds where IDM=905"),
                std::initializer_list<const char*>{
                    "INSERT INTO meds (IDM, mname, status) VALUES (905, 'Альтевир', 2)",
                    "INSERT INTO med_priv (idpr, idm) VALUES (901, 905)"});
        const QStringList stored = RowOf(table, key, id);
        kv::messages::ScriptedAnswerer answers;
        auto w = OpenShown(RegisterCode(code), id);
        QVERIFY(w);
        const QStringList shown = Shown(*w);
        QComboBox* list = w->Cm1[size_t(w->FieldIndexByCaption(caption))];
        QVERIFY(list && list->count() > 1);
        ClickInto(*list);
        if (QTest::currentTestFailed()) return;
        const QString held = list->currentText();
        // Down and Up, or from the last entry Up and Down.
        const bool last = list->currentIndex() == list->count() - 1;
        QTest::keyClick(list->lineEdit(), last ? Qt::Key_Up : Qt::Key_Down);
        QVERIFY(list->currentText() != held);
        QVERIFY(Shown(*w) != shown);
        // Without a vaccine no batch of one is shown.
        const int vaccine = w->FieldIndexByCaption(QStringLiteral("Вакцина"));
        const int batch = w->FieldIndexByCaption(QStringLiteral("Серия"));
        if (vaccine > 0 && batch > 0 && w->Cm1[size_t(batch)] && w->ChosenKey(vaccine) == 0)
            QCOMPARE(w->Cm1[size_t(batch)]->currentIndex(), -1);
        QTest::keyClick(list->lineEdit(), last ? Qt::Key_Down : Qt::Key_Up);
        QTest::keyClick(list->lineEdit(), Qt::Key_Tab);
        QCOMPARE(Shown(*w), shown);
        OkStoresAsItWas(*w, answers, table, key, id, stored);
    }

    // Her own namesake: a reaction on the second of two «Иванов Петя». She clicks "Фамилия и
    // имя" and types the name, or its start, and leaves with Tab: the box keeps her child, not
    // the namesake listed first; likewise a batch whose twin of the same series is listed first.
    // The same keys on the Latin layout begin no entry: the entry held comes back.
    void ownNamesakeIsTheOffer_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("russian");
        const struct {
            const char* caption;
            const char16_t* ru;
            const char16_t* us;  // the same keys on the Latin layout
        } rows[] = {
            {"Фамилия и имя", u"иванов петя", u"bdfyjd gtnz"},
            {"Фамилия и имя", u"иванов", u"bdfyjd"},
            {"Фамилия и имя", u"ИВАНОВ П", u"BDFYJD G"},
            {"Серия", u"п", u"g"},
            {"Серия", u"П722", u"G722"},
        };
        for (const auto& r : rows) {
            QTest::addRow("%s, %s", r.caption, qPrintable(QString::fromUtf16(r.ru)))
                << QString::fromUtf8(r.caption) << QString::fromUtf16(r.ru) << true;
            QTest::addRow("%s, %s", r.caption, qPrintable(QString::fromUtf16(r.us)))
                << QString::fromUtf8(r.caption) << QString::fromUtf16(r.us) << false;
        }
    }
    void ownNamesakeIsTheOffer() {
        QFETCH(QString, caption);
        QFETCH(QString, typed);
        QFETCH(bool, russian);
        const auto layout = russian ? kv::test::KeyboardLayout::Ru : kv::test::KeyboardLayout::Us;
        const QStringList stored =
            RowOf(QStringLiteral("j_priviv_reaction"), QStringLiteral("IDJPRR"), 3);
        kv::messages::ScriptedAnswerer answers;
        auto w = OpenShown(RegReactionRegister, 3);
        QVERIFY(w);
        QComboBox* list = w->Cm1[size_t(w->FieldIndexByCaption(caption))];
        QVERIFY(list);
        const QString held = list->currentText();
        const int heldIndex = list->currentIndex();
        // The namesake or twin is listed before hers.
        QVERIFY(list->findText(held.left(4), Qt::MatchStartsWith) < heldIndex);
        ClickInto(*list);
        if (QTest::currentTestFailed()) return;
        kv::test::TypeAsKeyboard(list, typed, layout);
        if (russian) QCOMPARE(list->currentIndex(), heldIndex);
        kv::test::TypeAsKeyboard(list, QStringLiteral("\t"), layout);
        QTRY_VERIFY(!list->hasFocus());
        QCOMPARE(list->currentText(), held);
        OkStoresAsItWas(*w, answers, QStringLiteral("j_priviv_reaction"), QStringLiteral("IDJPRR"),
                        3, stored);
    }

    // Ctrl+Z after a letter takes the offer back: the box shows the entry it held at once, and
    // Tab and OK store the row as it was. On the Latin layout the letter's key offers nothing and
    // Ctrl+Z is the same key: the row is kept all the same. With Ctrl held the platform names
    // the key Z on the Russian layout too, or «Я» on a keyboard with no Latin layout.
    void undoTakesBackTheOffer_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("russian");
        QTest::addColumn<int>("undo");  // the key sent with Ctrl
        QTest::newRow("staff post, ru") << 6 << "personal"
                                        << "IDP" << 960 << "Должность"
                                        << "М" << true << int(Qt::Key_Z);
        QTest::newRow("staff post, ru without a Latin layout") << 6 << "personal"
                                                               << "IDP" << 960 << "Должность"
                                                               << "М" << true << 0x042F;
        QTest::newRow("staff post, us") << 6 << "personal"
                                        << "IDP" << 960 << "Должность"
                                        << "V" << false << int(Qt::Key_Z);
        QTest::newRow("reaction child, ru") << 20 << "j_priviv_reaction"
                                            << "IDJPRR" << 3 << "Фамилия и имя"
                                            << "ор" << true << int(Qt::Key_Z);
        QTest::newRow("reaction child, us") << 20 << "j_priviv_reaction"
                                            << "IDJPRR" << 3 << "Фамилия и имя"
                                            << "jh" << false << int(Qt::Key_Z);
    }
    void undoTakesBackTheOffer() {
        QFETCH(int, code);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(int, id);
        QFETCH(QString, caption);
        QFETCH(QString, typed);
        QFETCH(bool, russian);
        QFETCH(int, undo);
        const auto layout = russian ? kv::test::KeyboardLayout::Ru : kv::test::KeyboardLayout::Us;
        const QStringList stored = RowOf(table, key, id);
        kv::messages::ScriptedAnswerer answers;
        auto w = OpenShown(RegisterCode(code), id);
        QVERIFY(w);
        QComboBox* list = w->Cm1[size_t(w->FieldIndexByCaption(caption))];
        QVERIFY(list);
        const QString held = list->currentText();
        ClickInto(*list);
        if (QTest::currentTestFailed()) return;
        kv::test::TypeAsKeyboard(list, typed, layout);
        if (russian) QVERIFY2(list->currentText() != held, qPrintable(list->currentText()));
        // Ctrl is a key of its own.
        QTest::keyPress(list, Qt::Key_Control, Qt::ControlModifier);
        QTest::sendKeyEvent(QTest::Click, list, Qt::Key(undo), QStringLiteral("\x1a"),
                            Qt::ControlModifier);
        QTest::keyRelease(list, Qt::Key_Control);
        QCOMPARE(list->currentText(), held);
        QCOMPARE(list->lineEdit()->selectedText(), held);
        kv::test::TypeAsKeyboard(list, QStringLiteral("\t"), layout);
        QTRY_VERIFY(!list->hasFocus());
        OkStoresAsItWas(*w, answers, table, key, id, stored);
    }

    // A stored row opened: the wheel turned both ways and pressed over every box, none of which
    // she entered (the window's own first focus included), changes nothing on screen, and OK
    // or Esc with «Да» store the row as it was, column by column. After a click into one of
    // them the wheel does step it: the turns reach the boxes.
    void strayMouseKeepsTheRow_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("stepped");  // a list or date the wheel steps after a click
        const struct {
            const char* name;
            int code;
            const char* table;
            const char* key;
            int id;
            const char* stepped;
        } rows[] = {
            {"released child", 4, "child", "IDCH", 907, "Статус"},
            {"child", 4, "child", "IDCH", 903, "Дата зачисления"},
            {"reaction", 20, "j_priviv_reaction", "IDJPRR", 3, "Фамилия и имя"},
            {"staff", 6, "personal", "IDP", 960, "Должность"},
            {"vaccination", 19, "j_priviv", "IDJPR", 3, "Серия"},
            {"medicine", 21, "meds", "IDM", 903, "Вид средства"},
        };
        for (const auto& r : rows)
            QTest::newRow(r.name) << r.code << r.table << r.key << r.id << r.stepped;
    }
    void strayMouseKeepsTheRow() {
        QFETCH(int, code);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(int, id);
        QFETCH(QString, stepped);
        static const char* const released[] = {
            "INSERT INTO child (IDCH, fam, name_sh, IDG, status, date_ofbirth, date_arrival, "
            "direction, date_direction, date_issue, pol) VALUES (907, 'Волкова', 'Вера', 901, -1, "
            "'2019-05-05', '2022-09-01', 'Школа 5', '2026-06-01', '2026-06-02', 0)",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (907, 0, 901, '2022-09-01')",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (903, 0, 901, '2020-09-01')",
        };
        AddOnce(QStringLiteral("select * from child where IDCH=907"), released);
        const QStringList stored = RowOf(table, key, id);
        const QStringList history = RowOf(QStringLiteral("J_GCHILD"), QStringLiteral("IDCH"), id);
        for (const bool byOk : {true, false}) {
            kv::messages::ScriptedAnswerer answers;
            auto w = OpenShown(RegisterCode(code), id);
            QVERIFY(w);
            QCOMPARE(kv::test::BoxesTheMouseChanged(*w), QStringList());
            QVERIFY(!w->IsModified);
            if (byOk) {
                QTest::mouseClick(w->Ok, Qt::LeftButton);
                QCOMPARE(w->result(), int(QDialog::Accepted));
            } else {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                QVERIFY(!w->isVisible());
            }
            QCOMPARE(answers.messages().size(), 0);
            QCOMPARE(RowOf(table, key, id), stored);
            if (code == RegChildren)
                QCOMPARE(RowOf(QStringLiteral("J_GCHILD"), QStringLiteral("IDCH"), id), history);
        }
        kv::messages::ScriptedAnswerer answers;
        answers.answer(Answer::No);
        auto w = OpenShown(RegisterCode(code), id);
        QVERIFY(w);
        QWidget* box = w->GetFieldControl(w->FieldIndexByCaption(stepped));
        QVERIFY(box);
        QLineEdit* edit = box->findChild<QLineEdit*>();
        QVERIFY(edit);
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
        const QString before = edit->text();
        // Down, or up where the value is the last of its list or range.
        kv::test::WheelOver(box, -1);
        if (edit->text() == before) kv::test::WheelOver(box, 1);
        QVERIFY2(edit->text() != before, qPrintable(before));
        w->close();
    }

    // Every way of saving stores what OK stores: Ctrl+Enter, Esc or "Отмена" and "Да" to
    // "Сохранить изменения?", the close box and "Да", and the main window closed over the
    // editor and "Да" leave the field she is in first, as Tab and a click on OK do. A list whose
    // text names no entry gives back the entry held, a date typed with a one-digit year is read
    // as a whole date, a number typed with a point is read with a comma.
    void everyWayStoresWhatOkStores_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("typed");   // on the Russian layout, from Tab
        QTest::addColumn<QString>("stored");  // what OK stores in the row, as RowOf shows it
        QTest::newRow("staff post, a list") << 6 << "personal"
                                            << "IDP" << 960 << "Должность"
                                            << "\bъ"
                                            << "IDW=950";
        // The year mended as it is typed: a change, whatever the date it ends on.
        QTest::newRow("staff birth date, a date") << 6 << "personal"
                                                  << "IDP" << 960 << "Дата рождения"
                                                  << "1ю12ю8\b7"
                                                  << "born=01.12.2007";
        QTest::newRow("child's group, a list") << 4 << "child"
                                               << "IDCH" << 903 << "Группа"
                                               << "\bъ"
                                               << "IDG=901";
        QTest::newRow("storeroom reading time, a time") << 71 << "J_TEMP_VL_R"
                                                        << "JTVR" << 960 << "Время замера"
                                                        << "8ж3й0"
                                                        << "";
        QTest::newRow("storeroom reading, a number") << 71 << "J_TEMP_VL_R"
                                                     << "JTVR" << 960 << "t сухого терм., °С"
                                                     << "12.5"
                                                     << "tempS=12,5";
    }
    void everyWayStoresWhatOkStores() {
        QFETCH(int, code);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(int, id);
        QFETCH(QString, caption);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QStringList byOk;
        for (const char* way :
             {"ok", "ctrl+enter", "esc", "cancel button", "close box", "main window"}) {
            const QString how = QString::fromLatin1(way);
            kv::messages::ScriptedAnswerer answers;
            std::unique_ptr<kv::core::frmMain> main;
            if (how == QStringLiteral("main window")) {
                main = std::make_unique<kv::core::frmMain>();
                main->show();
            }
            auto w = Open(RegisterCode(code), id);
            QVERIFY(w);
            QVERIFY(kv::test::ShowActive(*w, main != nullptr));
            QWidget* box = w->GetFieldControl(w->FieldIndexByCaption(caption));
            QVERIFY(box);
            box->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(box->hasFocus());
            if (auto* list = qobject_cast<QComboBox*>(box)) list->lineEdit()->selectAll();
            kv::test::TypeAsKeyboard(box, typed, kv::test::KeyboardLayout::Ru);
            QVERIFY(box->hasFocus());
            if (how == QStringLiteral("ok")) {
                QTest::mouseClick(w->Ok, Qt::LeftButton);
            } else if (how == QStringLiteral("ctrl+enter")) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
            } else {
                answers.answer(Answer::Yes);
                if (how == QStringLiteral("esc"))
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                else if (how == QStringLiteral("cancel button"))
                    QTest::mouseClick(w->Cancel, Qt::LeftButton);
                else if (how == QStringLiteral("close box"))
                    w->close();
                else
                    main->close();
            }
            QCOMPARE(answers.pending(), 0);
            const QStringList asked = [&] {
                QStringList texts;
                for (const auto& m : answers.messages())
                    texts << m.text;
                return texts;
            }();
            QCOMPARE(asked, how == QStringLiteral("ok") || how == QStringLiteral("ctrl+enter")
                                ? QStringList()
                                : QStringList{QStringLiteral("Сохранить изменения?")});
            QCOMPARE(w->result(), int(QDialog::Accepted));
            QVERIFY(!w->isVisible());
            const QStringList row = RowOf(table, key, id);
            if (byOk.isEmpty()) {
                byOk = row;
                if (!stored.isEmpty())
                    QVERIFY2(row.contains(stored, Qt::CaseInsensitive), qPrintable(row.join(u' ')));
            } else {
                QCOMPARE(row, byOk);
            }
        }
    }

    // A date or time retyped in the part she points at stores that part alone: the year, the
    // month, the day or the minutes double-clicked and typed over; a paste with spaces
    // around it replaces the value; PageUp, PageDown, a letter or a slipped Shift change
    // nothing. The row is compared column by column.
    void pointedPartIsStored_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("how");     // "click N", "double-click N", "tab", "paste"
        QTest::addColumn<QString>("typed");   // on the Russian layout; pasted for "paste"
        QTest::addColumn<QString>("stored");  // the column changed, as RowOf shows it; "" none
        QTest::newRow("child's birth year") << 4 << "child"
                                            << "IDCH" << 903 << "Дата рождения"
                                            << "double-click 2"
                                            << "2018"
                                            << "date_ofbirth=01.05.2018";
        QTest::newRow("child's birth month") << 4 << "child"
                                             << "IDCH" << 903 << "Дата рождения"
                                             << "double-click 1"
                                             << "03"
                                             << "date_ofbirth=01.03.2019";
        QTest::newRow("staff birth day") << 6 << "personal"
                                         << "IDP" << 960 << "Дата рождения"
                                         << "double-click 0"
                                         << "5"
                                         << "born=05.04.1990";
        QTest::newRow("storeroom minutes") << 71 << "J_TEMP_VL_R"
                                           << "JTVR" << 960 << "Время замера"
                                           << "double-click 1"
                                           << "45"
                                           << "time=9:45:00";
        QTest::newRow("child's birth date pasted") << 4 << "child"
                                                   << "IDCH" << 903 << "Дата рождения"
                                                   << "paste"
                                                   << " 07.12.2018 "
                                                   << "date_ofbirth=07.12.2018";
        QTest::newRow("page keys") << 4 << "child"
                                   << "IDCH" << 903 << "Дата рождения"
                                   << "tab"
                                   << ""
                                   << "";
        // A whole date or time typed wherever she clicked is that value: right of the text
        // ("click 9"), on the month, on the year.
        QTest::newRow("child's birth date, a click right of it") << 4 << "child"
                                                                 << "IDCH" << 903 << "Дата рождения"
                                                                 << "click 9"
                                                                 << "01ю03ю2018"
                                                                 << "date_ofbirth=01.03.2018";
        QTest::newRow("child's birth date, a click on the month")
            << 4 << "child"
            << "IDCH" << 903 << "Дата рождения"
            << "click 1"
            << "01.03.2018"
            << "date_ofbirth=01.03.2018";
        QTest::newRow("staff hire date, a click right of it")
            << 6 << "personal"
            << "IDP" << 960 << "Дата приема на работу"
            << "click 9"
            << "15.01.2020"
            << "pdate=15.01.2020";
        QTest::newRow("reaction date, a click on the year") << 20 << "j_priviv_reaction"
                                                            << "IDJPRR" << 2 << "Дата"
                                                            << "click 2"
                                                            << "06112026"
                                                            << "date_pri=06.11.2026";
        QTest::newRow("vaccination fact date, a click right of it") << 19 << "j_priviv"
                                                                    << "IDJPR" << 4 << "Дата факта"
                                                                    << "click 9"
                                                                    << "25 1 24"
                                                                    << "jpdate2=25.01.2024";
        QTest::newRow("storeroom time, a click right of it") << 71 << "J_TEMP_VL_R"
                                                             << "JTVR" << 960 << "Время замера"
                                                             << "click 9"
                                                             << "9ж15"
                                                             << "time=9:15:00";
        QTest::newRow("letter and slipped Shift") << 6 << "personal"
                                                  << "IDP" << 960 << "Дата рождения"
                                                  << "double-click 2"
                                                  << "ъ;?"
                                                  << "";
    }
    void pointedPartIsStored() {
        QFETCH(int, code);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(int, id);
        QFETCH(QString, caption);
        QFETCH(QString, how);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // Each row starts from the fixture's value of its column, given back afterwards.
        const QString column = stored.section(u'=', 0, 0);
        const QString select =
            QStringLiteral("select %1 from %2 where %3=%4").arg(column, table, key).arg(id);
        const QVariant kept =
            column.isEmpty() ? QVariant() : kv::database::LookupValue(*App().AppDb, select, column);
        static const std::map<QString, const char*> fixtureValues = {
            {QStringLiteral("date_ofbirth"), "2019-05-01"},
            {QStringLiteral("born"), "1990-04-04"},
            {QStringLiteral("time"), "09:30:00"},
            {QStringLiteral("pdate"), "2020-09-01"},
            {QStringLiteral("date_pri"), "2026-11-07"},
            {QStringLiteral("jpdate2"), "2024-01-15"}};
        if (!column.isEmpty())
            App().AppDb->Execute(
                QStringLiteral("update %1 set %2=? where %3=%4").arg(table, column, key).arg(id),
                {QString::fromLatin1(fixtureValues.at(column))});
        const QStringList before = RowOf(table, key, id);
        const auto restore = qScopeGuard([&] {
            if (!column.isEmpty())
                App().AppDb->Execute(QStringLiteral("update %1 set %2=? where %3=%4")
                                         .arg(table, column, key)
                                         .arg(id),
                                     {kept});
        });
        kv::messages::ScriptedAnswerer answers;
        auto w = OpenShown(RegisterCode(code), id);
        QVERIFY(w);
        QWidget* box = w->GetFieldControl(w->FieldIndexByCaption(caption));
        QVERIFY(box);
        if (how == QStringLiteral("paste")) {
            QGuiApplication::clipboard()->setText(typed);
            kv::test::PointAtPart(*box, 1, false);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        } else if (how == QStringLiteral("tab")) {
            box->setFocus(Qt::TabFocusReason);
            for (const Qt::Key page : {Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_PageDown})
                QTest::keyClick(box, page);
        } else {
            kv::test::PointAtPart(*box, how.section(u' ', 1).toInt(),
                                  how.startsWith(QStringLiteral("double")));
            kv::test::TypeAsKeyboard(box, typed, kv::test::KeyboardLayout::Ru);
        }
        QCOMPARE(QApplication::focusWidget(), box);
        QTest::mouseClick(w->Ok, Qt::LeftButton);
        QCOMPARE(answers.messages().size(), 0);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        // Every other column keeps the value it shows (an empty text and Null are one there).
        const auto shown = [](QStringList row) {
            for (QString& entry : row)
                if (entry.endsWith(QStringLiteral("=Null"))) entry.chop(4);
            return row;
        };
        QStringList expected = shown(before);
        for (QString& entry : expected)
            if (!column.isEmpty() && entry.startsWith(column + u'=', Qt::CaseInsensitive))
                entry = stored;
        QCOMPARE(shown(RowOf(table, key, id)), expected);
    }

    // A stored record of a staff member dismissed since, who has a working namesake: each
    // register opens with her in the person box, told apart from the namesake by the birth
    // date, and OK stores the row as it was, not moved to the namesake.
    void dismissedMemberKeptInHerRecords_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("caption");
        QTest::newRow("staff examination") << 14 << "personal_med"
                                           << "IDPM"
                                           << "ФИО сотрудника";
        QTest::newRow("staff vaccination, locked") << 70 << "J_PRIVIV_PERS"
                                                   << "IDJPRP"
                                                   << "Фамилия и имя";
        QTest::newRow("disinfection") << 69 << "j_dez_dez"
                                      << "JDD"
                                      << "Ответственное лицо";
        QTest::newRow("staff hygiene") << 63 << "j_zdor_sotrud"
                                       << "idjzsotr"
                                       << "Ф.И.О. работника";
    }
    void dismissedMemberKeptInHerRecords() {
        QFETCH(int, code);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, caption);
        static const char* const rows[] = {
            "INSERT INTO personal (IDP, pname, pdate, status, pdate2, born) VALUES (904, 'Орлова "
            "Нина', '2015-09-01', -1, '2024-06-30', '1975-02-03')",
            "INSERT INTO personal (IDP, pname, pdate, status, born) VALUES (905, 'Орлова Нина', "
            "'2021-09-01', 0, '1990-10-11')",
            "INSERT INTO personal_med (IDPM, IDP, pmdate, nextdate, dop) VALUES (940, 904, "
            "'2024-03-01', '2025-03-01', -1)",
            "INSERT INTO J_PRIVIV_PERS (IDJPRP, jpdate1, jpdate2, IDPR, IDP, IDM, id_storage, "
            "DONE, P_DOZA, VAC, isPlan) VALUES (940, '2024-01-10', '2024-01-10', 901, 904, 901, "
            "911, -1, 1, 0, 0)",
            "INSERT INTO meds (IDM, mname, status) VALUES (940, 'Хлорамин', 1)",
            "INSERT INTO j_dez_dez (JDD, plsrok, ddate, idm, RezText, idp) VALUES (940, "
            "'ежемесячно', '2024-03-01', 940, 'выполнено', 904)",
            "INSERT INTO SOKR_ZNACH (IDZNACH, name, shname) VALUES (940, 'здоров', 'зд.')",
            "INSERT INTO j_zdor_sotrud (idjzsotr, IDP, jdate, IDZNACH) VALUES (940, 904, "
            "'2024-03-01', 940)",
        };
        AddOnce(QStringLiteral("select * from personal where IDP=904"), rows);
        const QStringList stored = RowOf(table, key, 940);
        QVERIFY(stored.contains(QStringLiteral("IDP=904"), Qt::CaseInsensitive));
        kv::messages::ScriptedAnswerer answers;
        auto w = Open(RegisterCode(code), 940);
        QVERIFY(w);
        QComboBox* person = w->Cm1[size_t(w->FieldIndexByCaption(caption))];
        QVERIFY(person);
        QCOMPARE(person->currentData(kItemDataRole).toInt(), 904);
        QCOMPARE(person->currentText(), QStringLiteral("Орлова Нина (03.02.1975)"));
        QVERIFY(person->findText(QStringLiteral("Орлова Нина (11.10.1990)")) >= 0);
        PassedThroughAndStored(*w, answers, table, key, 940, stored);
    }

    // A released child's card: "Статус" set to «не выпущен» with the keys she uses empties
    // "Направлен в:" and the dates on screen, locked, as OK stores them; «выпущен» gives them
    // back.
    void releaseFieldsKeptUntilTheSave() {
        static const char* const child[] = {
            "INSERT INTO child (IDCH, fam, name_sh, IDG, status, date_ofbirth, date_arrival, "
            "direction, date_direction, pol) VALUES (906, 'Петров', 'Олег', 901, -1, "
            "'2019-03-01', '2020-09-01', 'Школа 5', '2024-05-31', -1)",
        };
        kv::test::ExecuteAll(*App().AppDb, child);
        const auto type = [](frmSD1& w, const char* letter, const char* status) {
            QComboBox* box = w.Cm1[20];
            QLineEdit* edit = box->lineEdit();
            QVERIFY(edit);
            QTest::mouseClick(edit, Qt::LeftButton, {},
                              QPoint(edit->width() - 4, edit->height() / 2));
            QTRY_COMPARE(edit->selectedText(), box->currentText());
            kv::test::TypeAsKeyboard(box, QString::fromUtf8(letter) + u'\t',
                                     kv::test::KeyboardLayout::Ru);
            QCOMPARE(box->currentText(), QString::fromUtf8(status));
        };
        HiddenUntilTheSave(
            RegChildren, 906, QStringLiteral("child"), QStringLiteral("IDCH"),
            [&](frmSD1& w) {
                type(w, "н", "не выпущен");
                QCOMPARE(w.Text1[22]->text(), QString());
                QCOMPARE(w.DateValue(23), QDate());
                QVERIFY(!w.Text1[22]->isEnabled());
            },
            [&](frmSD1& w) {
                type(w, "в", "выпущен");
                QVERIFY(w.Text1[22]->isEnabled());
            },
            {"direction=", "date_direction=Null", "status=0"});
    }

    // A child stored «не выпущен» with a school and a release day ahead (an import, an older
    // file): the card shows them as stored, locked, and a change of her note stores them as they
    // were, with no question about a day she cannot reach.
    void releaseFieldsStoredUnderNotReleasedKept() {
        static const char* const child[] = {
            "INSERT INTO child (IDCH, fam, name_sh, IDG, status, date_ofbirth, date_arrival, "
            "direction, date_direction, pol) VALUES (908, 'Сидоров', 'Иван', 901, 0, "
            "'2019-03-01', '2020-09-01', 'СОШ 12', '2099-05-31', -1)",
        };
        kv::test::ExecuteAll(*App().AppDb, child);
        kv::messages::ScriptedAnswerer answers;
        auto w = OpenShown(RegChildren, 908);
        QVERIFY(w);
        QCOMPARE(w->Text1[22]->text(), QStringLiteral("СОШ 12"));
        QCOMPARE(w->DateValue(23), QDate(2099, 5, 31));
        QVERIFY(!w->Text1[22]->isEnabled());
        w->Text2[26]->setFocus();
        kv::test::TypeAsKeyboard(w->Text2[26], QStringLiteral("аллергия"),
                                 kv::test::KeyboardLayout::Ru);
        QTest::mouseClick(w->Ok, Qt::LeftButton);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        const QStringList now = RowOf(QStringLiteral("child"), QStringLiteral("IDCH"), 908);
        for (const char* cell :
             {"comment=аллергия", "status=0", "direction=СОШ 12", "date_direction=31.05.2099"})
            QVERIFY2(now.contains(QString::fromUtf8(cell), Qt::CaseInsensitive),
                     qPrintable(QString::fromUtf8(cell) + u' ' + now.join(u' ')));
        for (const auto& m : answers.messages())
            QVERIFY2(false, qPrintable(m.text));
    }

    // Days another tool wrote in a form of its own: one that reads one way ('26/09/2020') shows
    // as that day; one that does not ('05/11/2026': 5 November or 11 May) shows as stored and
    // says why, rather than as an empty box, and a save of another change keeps it as stored.
    // The child's card and the staff member's alike.
    void unreadDaysNamedInTheCard() {
        static const char* const rows[] = {
            "INSERT INTO child (IDCH, fam, name_sh, IDG, status, date_ofbirth, date_arrival, "
            "direction, date_direction, date_issue, pol) VALUES (911, 'Кравцова', 'Ия', 901, -1, "
            "'26/09/2020', '2022-09-01', 'Школа 1', '2026-06-01', '05/11/2026', 0)",
            "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (911, 0, 901, '2022-09-01')",
            ("INSERT INTO personal (IDP, pname, pdate, status, IDW, born) VALUES (911, 'Кравцова "
             "Ия', '2020-09-01', 0, 950, '05/11/1980')"),
        };
        kv::test::ExecuteAll(*App().AppDb, rows);
        for (const auto& [code, table, key, unread, kept] :
             {std::tuple{RegChildren, "child", "IDCH", "Дата выдачи документов на руки",
                         "date_issue=05/11/2026"},
              std::tuple{RegStaff, "personal", "IDP", "Дата рождения", "born=05/11/1980"}}) {
            kv::messages::ScriptedAnswerer answers;
            auto w = OpenShown(code, 911);
            QVERIFY(w);
            if (code == RegChildren)
                QCOMPARE(w->DateValue(w->FieldIndexByCaption(QStringLiteral("Дата рождения"))),
                         QDate(2020, 9, 26));
            const int i = w->FieldIndexByCaption(QString::fromUtf8(unread));
            QVERIFY(!w->DateValue(i).isValid());
            const QString stored = QString::fromUtf8(kept).section(u'=', 1);
            QCOMPARE(w->DT1[size_t(i)]->text(), stored);
            QVERIFY2(w->DT1[size_t(i)]->toolTip().contains(QStringLiteral("не может прочитать: «") +
                                                           stored + u'»'),
                     qPrintable(w->DT1[size_t(i)]->toolTip()));
            // Another change, typed as she types.
            QLineEdit* other = w->Text1[size_t(w->FieldIndexByCaption(
                code == RegChildren ? QStringLiteral("Отчество") : QStringLiteral("Телефоны")))];
            other->setFocus(Qt::TabFocusReason);
            kv::test::TypeAsKeyboard(other, QStringLiteral("ю"), kv::test::KeyboardLayout::Ru);
            QTest::mouseClick(w->Ok, Qt::LeftButton);
            QCOMPARE(w->result(), int(QDialog::Accepted));
            QCOMPARE(answers.messages().size(), 0);
            const QStringList now = RowOf(QString::fromUtf8(table), QString::fromUtf8(key), 911);
            QVERIFY2(now.contains(QString::fromUtf8(kept), Qt::CaseInsensitive),
                     qPrintable(now.join(u' ')));
            if (code == RegChildren)
                QVERIFY2(now.contains(QStringLiteral("date_ofbirth=26.09.2020")),
                         qPrintable(now.join(u' ')));
        }
    }

    // A text stored longer than its box takes (a foreign file) is shown whole, not cut: OK
    // names it, saying how long it is and may be, and stores nothing cut; emptied, the box takes
    // no more than its column again.
    void longerStoredTextKept() {
        const QString stored = QString(260, u'1');
        App().AppDb->Execute(
            QStringLiteral("INSERT INTO child (IDCH, fam, name_sh, IDG, status, date_ofbirth, "
                           "date_arrival, snils, pol) VALUES (909, 'Фомин', 'Лев', 901, 0, "
                           "'2019-03-01', '2020-09-01', ?, -1)"),
            {stored});
        kv::messages::ScriptedAnswerer answers;
        auto w = OpenShown(RegChildren, 909);
        QVERIFY(w);
        QLineEdit* box = w->Text1[11];
        QCOMPARE(box->text(), stored);
        w->Text2[26]->setFocus();
        kv::test::TypeAsKeyboard(w->Text2[26], QStringLiteral("аллергия"),
                                 kv::test::KeyboardLayout::Ru);
        QTest::mouseClick(w->Ok, Qt::LeftButton);
        QCOMPARE(w->result(), int(QDialog::Rejected));
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages().front().text,
                 QStringLiteral("Значение поля \"СНИЛС\" слишком длинное: 260 знаков, а поле "
                                "вмещает не более 255. Сократите его на 5 знаков."));
        QStringList now = RowOf(QStringLiteral("child"), QStringLiteral("IDCH"), 909);
        QVERIFY2(now.contains(QStringLiteral("snils=") + stored), qPrintable(now.join(u' ')));

        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        kv::test::TypeAsKeyboard(box, QString(256, u'2'), kv::test::KeyboardLayout::Us);
        QCOMPARE(box->text(), QString(255, u'2'));
        QTest::mouseClick(w->Ok, Qt::LeftButton);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        now = RowOf(QStringLiteral("child"), QStringLiteral("IDCH"), 909);
        QVERIFY2(now.contains(QStringLiteral("snils=") + QString(255, u'2')),
                 qPrintable(now.join(u' ')));
    }

    // A medicine's kind passed through «Вакцины» and back: the vaccine's tick on "Серия и
    // завод-изготовитель" shows while it is a vaccine, locked, and her own tick (on or off)
    // comes back with the kind; left a vaccine, it is stored ticked.
    void seriesTickKeptThroughTheVaccineKind() {
        static const char* const medicines[] = {
            "INSERT INTO meds (IDM, mname, status, time_storage, time_period, seriazav) VALUES "
            "(950, 'Лейкопластырь', 0, 5, 5, -1)",
            "INSERT INTO meds (IDM, mname, status, time_storage, time_period, seriazav) VALUES "
            "(951, 'Марля', 0, 5, 5, 0)",
        };
        kv::test::ExecuteAll(*App().AppDb, medicines);
        const auto kind = [](frmSD1& w, const char* letter, const char* shown) {
            QComboBox* box = w.Cm1[0];
            QLineEdit* edit = box->lineEdit();
            QTest::mouseClick(edit, Qt::LeftButton, {},
                              QPoint(edit->width() - 4, edit->height() / 2));
            QTRY_COMPARE(edit->selectedText(), box->currentText());
            kv::test::TypeAsKeyboard(box, QString::fromUtf8(letter) + u'\t',
                                     kv::test::KeyboardLayout::Ru);
            QCOMPARE(box->currentText(), QString::fromUtf8(shown));
        };
        for (const qint32 id : {950, 951}) {
            const bool own = id == 950;
            HiddenUntilTheSave(
                RegMedicines, id, QStringLiteral("meds"), QStringLiteral("IDM"),
                [&](frmSD1& w) {
                    kind(w, "В", "Вакцины");
                    QVERIFY(w.Ch1[4]->isChecked());
                    QVERIFY(!w.Ch1[4]->isEnabled());
                },
                [&](frmSD1& w) {
                    kind(w, "М", "Медикаменты");
                    QCOMPARE(w.Ch1[4]->isChecked(), own);
                    QVERIFY(w.Ch1[4]->isEnabled());
                },
                {"status=2", "seriazav=-1"});
        }
    }

    // A parasite screening treated and examined again: "Лечение" unticked locks and empties
    // the later sections, ticks and values, as OK stores them; ticked again, they come back.
    void laterSectionsKeptUntilTheSave() {
        static const char* const row[] = {
            "INSERT INTO infect_agents (IDIAG, name) VALUES (960, 'Острицы')",
            "INSERT INTO J_REG_PAR (IDJRPAR, IDCH, jdate1, result1, IDIAG, cure1, date_cure1, "
            "IDM1, doza1, kontrol, jdate2, result2) VALUES (960, 901, '2024-02-01', 'обнаружены', "
            "960, -1, '2024-02-02', 903, 1, -1, '2024-02-20', 'не обнаружены')",
        };
        kv::test::ExecuteAll(*App().AppDb, row);
        const auto click = [](frmSD1& w, const char* caption) {
            QCheckBox* box = w.Ch1[size_t(w.FieldIndexByCaption(QString::fromUtf8(caption)))];
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        };
        HiddenUntilTheSave(
            RegParasiteScreening, 960, QStringLiteral("J_REG_PAR"), QStringLiteral("IDJRPAR"),
            [&](frmSD1& w) {
                click(w, "Лечение");
                const int controlBox =
                    w.FieldIndexByCaption(QStringLiteral("Контрольное обследование"));
                QCheckBox* control = w.Ch1[size_t(controlBox)];
                QVERIFY(!control->isChecked() && !control->isEnabled());
                QCOMPARE(w.Text1[size_t(controlBox + 2)]->text(), QString());
                QVERIFY(!w.Text1[size_t(controlBox + 2)]->isEnabled());
            },
            [&](frmSD1& w) { click(w, "Лечение"); },
            {"kontrol=0", "result2=Null", "jdate2=Null", "cure1=0", "date_cure1=Null",
             "result1=обнаружены"});
    }

    // A repeated treatment stored ticked, with its day, medicine and dose, under a control
    // stored off with its day and result (a file another tool wrote): «Лечение» unticked and
    // ticked again gives back every section as it opened, by clicks and by Space (then Esc and
    // «Да»), and the save stores what the screen shows: the row as it was.
    void reTickGivesBackNestedSections_data() {
        QTest::addColumn<bool>("bySpace");
        QTest::newRow("clicks, OK") << false;
        QTest::newRow("Space, Esc, «Да»") << true;
    }
    void reTickGivesBackNestedSections() {
        QFETCH(bool, bySpace);
        static const char* const agent[] = {
            "INSERT INTO infect_agents (IDIAG, name) VALUES (963, 'Острицы')"};
        AddOnce(QStringLiteral("select * from infect_agents where IDIAG=963"), agent);
        static const char* const row[] = {
            "DELETE FROM J_REG_PAR WHERE IDJRPAR=963",
            "INSERT INTO J_REG_PAR (IDJRPAR, IDCH, jdate1, result1, IDIAG, cure1, date_cure1, "
            "IDM1, doza1, kontrol, jdate2, result2, cure2, date_cure2, IDM2, doza2) VALUES (963, "
            "901, '2024-02-01', 'обнаружены', 963, -1, '2024-02-02', 903, 1, 0, '2024-02-10', "
            "'не обнаружены', -1, '2024-02-12', 903, 2)",
        };
        kv::test::ExecuteAll(*App().AppDb, row);
        const QStringList stored =
            RowOf(QStringLiteral("J_REG_PAR"), QStringLiteral("IDJRPAR"), 963);
        kv::messages::ScriptedAnswerer answers;
        auto w = OpenShown(RegParasiteScreening, 963);
        QVERIFY(w);
        const QStringList opened = Shown(*w);
        const int repeat = w->FieldIndexByCaption(QStringLiteral("Повторное лечение"));
        QVERIFY(w->Ch1[size_t(repeat)]->isChecked());
        QCheckBox* cure = w->Ch1[size_t(w->FieldIndexByCaption(QStringLiteral("Лечение")))];
        for (const bool ticked : {false, true}) {
            // Her hand turns a tick of a card she has seen come up.
            kv::test::WaitTillKeysTaken();
            if (bySpace) {
                cure->setFocus(Qt::TabFocusReason);
                kv::test::TypeToWindow(w->windowHandle(), QStringLiteral(" "));
            } else {
                kv::test::ClickOver(cure, QPoint(6, cure->height() / 2));
            }
            QCOMPARE(cure->isChecked(), ticked);
        }
        QCOMPARE(Shown(*w), opened);
        if (bySpace) {
            answers.answer(Answer::Yes);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else {
            QTest::mouseClick(w->Ok, Qt::LeftButton);
        }
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(RowOf(QStringLiteral("J_REG_PAR"), QStringLiteral("IDJRPAR"), 963), stored);
        w = OpenShown(RegParasiteScreening, 963);
        QCOMPARE(Shown(*w), opened);
        QCOMPARE(answers.messages().size(), bySpace ? 1 : 0);
    }

    // A parasite screening whose treatment is unticked while the row still holds one (from an
    // older file): the section opens locked and shows what the row holds, and a save of another
    // change keeps it as the screen shows it; a list the row holds nothing in stays so.
    void switchedOffSectionStoredEmpty() {
        static const char* const row[] = {
            "INSERT INTO infect_agents (IDIAG, name) VALUES (961, 'Лямблии')",
            "INSERT INTO J_REG_PAR (IDJRPAR, IDCH, jdate1, result1, IDIAG, cure1, date_cure1, "
            "IDM1, doza1, kontrol) VALUES (961, 901, '2024-02-01', 'обнаружены', 961, 0, "
            "'2024-02-02', 903, 1, 0)",
        };
        kv::test::ExecuteAll(*App().AppDb, row);
        kv::messages::ScriptedAnswerer answers;
        auto w = OpenShown(RegParasiteScreening, 961);
        QVERIFY(w);
        const int medicine = w->FieldIndexByCaption(QStringLiteral("Лечение")) + 2;
        QCOMPARE(w->ChosenKey(medicine), 903);
        QCOMPARE(w->DateValue(medicine - 1), QDate(2024, 2, 2));
        QVERIFY(!w->Cm1[size_t(medicine)]->isEnabled());
        TypeInto(*w, QStringLiteral("Примечание"), QStringLiteral("сдан"));
        QTest::mouseClick(w->Ok, Qt::LeftButton);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        const QStringList now = RowOf(QStringLiteral("J_REG_PAR"), QStringLiteral("IDJRPAR"), 961);
        for (const char* cell : {"comment=сдан", "cure1=0", "IDM1=903", "doza1=1",
                                 "date_cure1=02.02.2024", "IDM2=Null", "result1=обнаружены"})
            QVERIFY2(now.contains(QString::fromUtf8(cell), Qt::CaseInsensitive),
                     qPrintable(QString::fromUtf8(cell) + u' ' + now.join(u' ')));
        for (const auto& m : answers.messages())
            QVERIFY2(false, qPrintable(m.text));
    }

    // A treatment whose medicine no book holds any more (an older file): its list shows none,
    // and "Лечение" unticked by her click stores none, the section's dose and date emptied too.
    void switchedOffSectionDropsAMedicineNotShown() {
        static const char* const row[] = {
            "INSERT INTO infect_agents (IDIAG, name) VALUES (962, 'Аскариды')",
            "INSERT INTO J_REG_PAR (IDJRPAR, IDCH, jdate1, result1, IDIAG, cure1, date_cure1, "
            "IDM1, doza1, kontrol) VALUES (962, 901, '2024-02-01', 'обнаружены', 962, -1, "
            "'2024-02-02', 999, 1, 0)",
        };
        kv::test::ExecuteAll(*App().AppDb, row);
        kv::messages::ScriptedAnswerer answers;
        auto w = OpenShown(RegParasiteScreening, 962);
        QVERIFY(w);
        const int cure = w->FieldIndexByCaption(QStringLiteral("Лечение"));
        QCOMPARE(w->Cm1[size_t(cure + 2)]->currentIndex(), -1);
        QCheckBox* box = w->Ch1[size_t(cure)];
        kv::test::WaitTillKeysTaken();
        kv::test::ClickOver(box, QPoint(4, box->height() / 2));
        QVERIFY(!box->isChecked());
        QTest::mouseClick(w->Ok, Qt::LeftButton);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        const QStringList now = RowOf(QStringLiteral("J_REG_PAR"), QStringLiteral("IDJRPAR"), 962);
        for (const char* cell : {"cure1=0", "IDM1=0", "doza1=Null", "date_cure1=Null"})
            QVERIFY2(now.contains(QString::fromUtf8(cell), Qt::CaseInsensitive),
                     qPrintable(QString::fromUtf8(cell) + u' ' + now.join(u' ')));
        for (const auto& m : answers.messages())
            QVERIFY2(false, qPrintable(m.text));
    }

    // An attendance row with lice found and a skin finding: the checks unticked lock and empty
    // what they hold, as OK stores it; ticked again, they give it back.
    void inspectionFindingsKeptUntilTheSave() {
        static const char* const row[] = {
            "INSERT INTO j_attend (IDJA, IDCH, IDG, jdate, t, ped, vshi, dry, life, koga, "
            "sostkoga, status) VALUES (960, 901, 901, '2024-03-04', 36.6, -1, -1, '2', '1', -1, "
            "'сыпь', 0)",
        };
        kv::test::ExecuteAll(*App().AppDb, row);
        const auto clickChecks = [](frmSD1& w) {
            for (int i : {2, 6})
                QTest::mouseClick(w.Ch1[size_t(i)], Qt::LeftButton, {},
                                  QPoint(4, w.Ch1[size_t(i)]->height() / 2));
        };
        HiddenUntilTheSave(
            RegAttendance, 960, QStringLiteral("j_attend"), QStringLiteral("IDJA"),
            [&](frmSD1& w) {
                clickChecks(w);
                QVERIFY(!w.Ch1[2]->isChecked() && !w.Ch1[6]->isChecked());
                QVERIFY(!w.Ch1[3]->isChecked() && !w.Ch1[3]->isEnabled());
                QCOMPARE(w.Text1[4]->text(), QString());
                QCOMPARE(w.Text1[7]->text(), QString());
            },
            clickChecks,
            {"ped=0", "vshi=0", "dry=Null", "life=Null", "koga=0", "sostkoga=Null", "t=36,6"});
    }

    // A vaccination given, its tick cleared: the reaction, dose, vaccine and batch are emptied
    // on screen and locked, as OK stores them; ticked again, they are as they were.
    void doneFieldsKeptUntilTheSave_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::newRow("vaccination") << 19 << "j_priviv"
                                     << "IDJPR";
        QTest::newRow("staff vaccination") << 70 << "J_PRIVIV_PERS"
                                           << "IDJPRP";
    }
    void doneFieldsKeptUntilTheSave() {
        QFETCH(int, code);
        QFETCH(QString, table);
        QFETCH(QString, key);
        App().AppDb->Execute(QStringLiteral("UPDATE ") + table +
                             QStringLiteral(" SET comment = 'покраснение' WHERE ") + key +
                             QStringLiteral(" = 4"));
        const auto clickDone = [](frmSD1& w) {
            QCheckBox* done = w.Ch1[size_t(w.FieldIndexByCaption(QStringLiteral("Выполнено")))];
            QTest::mouseClick(done, Qt::LeftButton, {}, QPoint(4, done->height() / 2));
        };
        HiddenUntilTheSave(
            RegisterCode(code), 4, table, key,
            [&](frmSD1& w) {
                clickDone(w);
                QPlainTextEdit* reaction =
                    w.Text2[size_t(w.FieldIndexByCaption(QStringLiteral("Реакция на прививку")))];
                QComboBox* series = w.Cm1[size_t(w.FieldIndexByCaption(QStringLiteral("Серия")))];
                QCOMPARE(reaction->toPlainText(), QString());
                QVERIFY(!reaction->isEnabled());
                QCOMPARE(series->currentIndex(), -1);
            },
            clickDone, {"DONE=0", "comment=Null", "jpdate2=Null", "id_storage=0", "P_DOZA=Null"});
        App().AppDb->Execute(QStringLiteral("UPDATE ") + table +
                             QStringLiteral(" SET comment = Null, DONE = -1, jpdate2 = "
                                            "'2024-01-15', P_DOZA = 1, IDM = 901, id_storage = "
                                            "911 WHERE ") +
                             key + QStringLiteral(" = 4"));
    }

    // A stored vaccination or reaction on a batch used up since: another day keeps its batch
    // (the record's own dose is its own), the old day typed back shows it still, and OK stores
    // the new day with the batch. A day before the batch came is refused, naming its delivery.
    void usedUpBatchKeptThroughADateChange_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("dateCaption");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("batch");
        QTest::newRow("vaccination") << 19 << "j_priviv"
                                     << "IDJPR"
                                     << "Дата факта"
                                     << "jpdate2" << 950;
        QTest::newRow("reaction") << 20 << "j_priviv_reaction"
                                  << "IDJPRR"
                                  << "Дата"
                                  << "date_pri" << 951;
        QTest::newRow("staff vaccination") << 70 << "J_PRIVIV_PERS"
                                           << "IDJPRP"
                                           << "Дата факта"
                                           << "jpdate2" << 950;
    }
    void usedUpBatchKeptThroughADateChange() {
        QFETCH(int, code);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, dateCaption);
        QFETCH(QString, column);
        QFETCH(int, batch);
        static const char* const usedUp[] = {
            "INSERT INTO receipt (id, №docum, rdate, status) VALUES (950, '15', '2026-11-01', -1)",
            "INSERT INTO storage (id, IDM, quantity, status, seria, IDZ, id_receipt, "
            "date_realization) VALUES (950, 901, 1, 0, 'У-1', 901, 950, '2028-01-01')",
            "INSERT INTO storage (id, IDM, quantity, status, seria, IDZ, id_receipt, "
            "date_realization) VALUES (951, 902, 1, 0, 'У-2', 901, 950, '2028-01-01')",
            "INSERT INTO expence_docum (id, №docum, ddate, status) VALUES (950, '3', "
            "'2026-11-05', -1)",
            "INSERT INTO expense (id_storage, quantity, id_expence_docum) VALUES (950, 1, 950)",
            "INSERT INTO expense (id_storage, quantity, id_expence_docum) VALUES (951, 1, 950)",
            "INSERT INTO j_priviv (IDJPR, jpdate1, jpdate2, IDPR, IDCH, IDM, DONE, P_DOZA, VAC, "
            "isPlan, id_storage) VALUES (950, '2026-10-01', '2026-11-06', 901, 901, 901, -1, 1, 0, "
            "0, 950)",
            "INSERT INTO J_PRIVIV_PERS (IDJPRP, jpdate1, jpdate2, IDPR, IDP, IDM, DONE, P_DOZA, "
            "VAC, isPlan, id_storage) VALUES (950, '2026-10-01', '2026-11-06', 901, 901, 901, -1, "
            "1, 0, 0, 950)",
            "INSERT INTO j_priviv_reaction (IDJPRR, IDCH, date_pri, doza, IDPR, IDM, id_storage, "
            "kontrol, ruka) VALUES (950, 901, '2026-11-06', 0.1, 902, 902, 951, '2026-11-20', 'л')",
        };
        AddOnce(QStringLiteral("select * from receipt where id=950"), usedUp);
        kv::messages::ScriptedAnswerer answers;
        const auto typeDate = [](frmSD1& w, int field, const char* text) {
            w.DT1[size_t(field)]->setFocus(Qt::TabFocusReason);
            kv::test::TypeAsKeyboard(w.DT1[size_t(field)], QString::fromUtf8(text) + u'\t',
                                     kv::test::KeyboardLayout::Ru);
        };
        {
            auto w = OpenShown(RegisterCode(code), 950);
            QVERIFY(w);
            const int date = w->FieldIndexByCaption(dateCaption);
            QComboBox* series = w->Cm1[size_t(w->FieldIndexByCaption(QStringLiteral("Серия")))];
            QCOMPARE(series->currentData(kItemDataRole).toInt(), batch);
            typeDate(*w, date, "07.11.2026");
            QCOMPARE(series->currentData(kItemDataRole).toInt(), batch);
            typeDate(*w, date, "06.11.2026");
            QCOMPARE(series->currentData(kItemDataRole).toInt(), batch);
            typeDate(*w, date, "31.10.2026");
            QCOMPARE(series->currentData(kItemDataRole).toInt(), batch);
            w->Ok_Click();
            QCOMPARE(answers.messages().size(), 1);
            const QString refusal = answers.messages().value(0).text;
            QVERIFY2(refusal.contains(QStringLiteral("приход №15 от 01.11.2026")) &&
                         refusal.contains(dateCaption),
                     qPrintable(refusal));
            QVERIFY(w->result() != int(QDialog::Accepted));
            typeDate(*w, date, "07.11.2026");
            QTest::mouseClick(w->Ok, Qt::LeftButton);
            QCOMPARE(answers.messages().size(), 1);
            QCOMPARE(w->result(), int(QDialog::Accepted));
        }
        QCOMPARE(
            kv::database::CountRows(
                *App().AppDb, QStringLiteral("select * from ") + table + QStringLiteral(" where ") +
                                  key + QStringLiteral("=950 and ") + column +
                                  QStringLiteral("='2026-11-07' and id_storage=%1").arg(batch)),
            1);
        // The remainder of the batch is as the documents leave it.
        QCOMPARE(kv::core::ExecutedBalance(*App().AppDb, batch).Remainder(), 0.0);
    }

    // A child she chose stays chosen through a group stepped to and back with the arrow keys
    // (the other group's roll has not got him), a look into its empty name box between, and OK
    // stores him.
    void chosenChildKeptThroughAnotherGroup() {
        static const char* const rows[] = {
            "INSERT INTO child (IDCH, fam, name_sh, IDG, status, date_ofbirth, date_arrival) "
            "VALUES (986, 'Петрова', 'Оля', 901, 0, '2019-06-01', '2020-09-01')",
            "INSERT INTO J_SAN (IDJSAN, doza, IDCH, IDM, jdate) VALUES (986, 1, 901, 903, "
            "'2024-02-01')",
        };
        kv::test::ExecuteAll(*App().AppDb, rows);
        kv::messages::ScriptedAnswerer answers;
        {
            auto w = OpenShown(RegOralSanitation, 986);
            QVERIFY(w);
            QComboBox* group = w->Cm1[1];
            QComboBox* child = w->Cm1[2];
            QCOMPARE(child->currentData(kItemDataRole).toInt(), 901);
            child->setFocus(Qt::TabFocusReason);
            kv::test::TypeAsKeyboard(child, QStringLiteral("Петрова\t"),
                                     kv::test::KeyboardLayout::Ru);
            QCOMPARE(child->currentData(kItemDataRole).toInt(), 986);
            group->setFocus(Qt::TabFocusReason);
            const bool last = group->currentIndex() == group->count() - 1;
            kv::test::WaitTillKeysTaken();
            kv::test::KeyToWindow(w->windowHandle(), last ? Qt::Key_Up : Qt::Key_Down);
            QVERIFY(group->currentData(kItemDataRole).toInt() != 901);
            QCOMPARE(child->currentIndex(), -1);
            // She looks into the other group's empty name box and comes back.
            kv::test::ClickOver(child, QPoint(10, child->height() / 2));
            QTRY_VERIFY(child->hasFocus());
            kv::test::ClickOver(group, QPoint(10, group->height() / 2));
            QTRY_VERIFY(group->hasFocus());
            kv::test::KeyToWindow(w->windowHandle(), last ? Qt::Key_Down : Qt::Key_Up);
            QCOMPARE(group->currentData(kItemDataRole).toInt(), 901);
            QCOMPARE(child->currentData(kItemDataRole).toInt(), 986);
            kv::test::ClickOver(w->Ok, w->Ok->rect().center());
            QCOMPARE(answers.messages().size(), 0);
            QCOMPARE(w->result(), int(QDialog::Accepted));
        }
        QCOMPARE(kv::database::CountRows(*App().AppDb,
                                         QStringLiteral("select * from J_SAN where IDJSAN=986 "
                                                        "and IDCH=986")),
                 1);
    }

    // An oral sanitation keeps the batch its row was given, though its screen shows none: a day
    // before the batch came is refused, naming the batch and its delivery, and the row is
    // unchanged; a day after it is stored. A row stored before its delivery saves a dose as it is.
    // Another solution chosen takes the row off the old one's batch.
    void sanitationDayNotBeforeItsBatch() {
        static const char* const rows[] = {
            "INSERT INTO receipt (id, №docum, rdate, status) VALUES (970, '17', '2026-11-01', -1)",
            "INSERT INTO storage (id, IDM, quantity, status, seria, IDZ, id_receipt, "
            "date_realization) VALUES (970, 903, 1, 0, 'С-7', 901, 970, '2028-01-01')",
            "INSERT INTO J_SAN (IDJSAN, doza, IDCH, IDM, jdate, id_storage) VALUES (970, 1, 901, "
            "903, '2026-11-06', 970)",
            "INSERT INTO J_SAN (IDJSAN, doza, IDCH, IDM, jdate, id_storage) VALUES (971, 1, 901, "
            "903, '2026-10-20', 970)",
            "INSERT INTO meds (IDM, mname, status) VALUES (971, 'Щелочной раствор', 0)",
        };
        kv::test::ExecuteAll(*App().AppDb, rows);
        kv::messages::ScriptedAnswerer answers;
        const auto stored = [](const char* where) {
            return kv::database::CountRows(
                *App().AppDb, QStringLiteral("select * from J_SAN where ") +
                                  QString::fromUtf8(where) + QStringLiteral(" and id_storage=970"));
        };
        // Her text typed into a box reached by Tab, on the Russian layout, and the box left; OK
        // clicked as a hand clicks it.
        const auto type = [](QWidget* box, const QString& text) {
            box->setFocus(Qt::TabFocusReason);
            kv::test::TypeAsKeyboard(box, text + u'\t', kv::test::KeyboardLayout::Ru);
        };
        const auto ok = [](frmSD1& w) { kv::test::ClickOver(w.Ok, w.Ok->rect().center()); };
        {
            auto w = OpenShown(RegOralSanitation, 970);
            QVERIFY(w);
            QDateTimeEdit* date = w->DT1[0];
            type(date, QStringLiteral("31.10.2026"));
            ok(*w);
            QCOMPARE(answers.messages().size(), 1);
            const QString refusal = answers.messages().value(0).text;
            QVERIFY2(refusal.contains(QStringLiteral("приход №17 от 01.11.2026")) &&
                         refusal.contains(QStringLiteral("С-7")) &&
                         refusal.contains(QStringLiteral("не раньше 01.11.2026")),
                     qPrintable(refusal));
            QVERIFY(w->result() != int(QDialog::Accepted));
            QCOMPARE(stored("IDJSAN=970 and jdate='2026-11-06'"), 1);
            type(date, QStringLiteral("02.11.2026"));
            ok(*w);
            QCOMPARE(answers.messages().size(), 1);
            QCOMPARE(w->result(), int(QDialog::Accepted));
        }
        QCOMPARE(stored("IDJSAN=970 and jdate='2026-11-02'"), 1);
        {
            auto w = OpenShown(RegOralSanitation, 971);
            QVERIFY(w);
            QLineEdit* dose = w->Text1[size_t(w->FieldIndexByCaption(QStringLiteral("Доза")))];
            type(dose, QStringLiteral("2"));
            ok(*w);
            QCOMPARE(answers.messages().size(), 1);
            QCOMPARE(w->result(), int(QDialog::Accepted));
        }
        QCOMPARE(stored("IDJSAN=971 and jdate='2026-10-20' and doza=2"), 1);
        // Another solution: the row no longer draws on the old one's batch, and any day is its.
        {
            auto w = OpenShown(RegOralSanitation, 970);
            QVERIFY(w);
            QComboBox* solution = w->Cm1[size_t(w->FieldIndexByCaption(QStringLiteral("Раствор")))];
            type(solution, QStringLiteral("Щелочной"));
            QCOMPARE(solution->currentData(kItemDataRole).toInt(), 971);
            QDateTimeEdit* date = w->DT1[0];
            type(date, QStringLiteral("20.10.2026"));
            ok(*w);
            QCOMPARE(answers.messages().size(), 1);
            QCOMPARE(w->result(), int(QDialog::Accepted));
        }
        QCOMPARE(kv::database::CountRows(*App().AppDb,
                                         QStringLiteral("select * from J_SAN where IDJSAN=970 and "
                                                        "IDM=971 and jdate='2026-10-20' and "
                                                        "id_storage is null")),
                 1);
    }

    // A stored receipt line whose use-by date she typed: another medicine chosen with the keys
    // («й» for Йод, Tab) proposes nothing over it, and OK stores her date with the new medicine.
    void typedUseByKeptForAnotherMedicine() {
        static const char* const line[] = {
            "INSERT INTO storage (id, IDM, quantity, cost, status, id_receipt, seria, IDZ, "
            "date_realization) VALUES (960, 902, 3, 2, 0, 930, 'Т-1', 901, '2028-01-01')",
        };
        kv::test::ExecuteAll(*App().AppDb, line);
        kv::messages::ScriptedAnswerer answers;
        auto w = OpenShown(RegReceipts, 960);
        QVERIFY(w);
        QComboBox* medicine = w->Cm1[0];
        QLineEdit* edit = medicine->lineEdit();
        QVERIFY(edit);
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
        QTRY_COMPARE(edit->selectedText(), medicine->currentText());
        kv::test::TypeAsKeyboard(medicine, QStringLiteral("й\t"), kv::test::KeyboardLayout::Ru);
        QCOMPARE(medicine->currentText(), QStringLiteral("Йод"));
        const int iodine = medicine->currentData(kItemDataRole).toInt();
        QCOMPARE(w->DateValue(4), QDate(2028, 1, 1));
        QTest::mouseClick(w->Ok, Qt::LeftButton);
        QCOMPARE(answers.messages().size(), 0);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(kv::database::CountRows(*App().AppDb,
                                         QStringLiteral("select * from storage where id=960 and "
                                                        "IDM=%1 and date_realization='2028-01-01'")
                                             .arg(iodine)),
                 1);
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
        // The post she typed is hers once she leaves it with its whole text.
        kv::test::TypeAsKeyboard(w->Text1[0], QStringLiteral("Волков Егор\tВос\t"), ru);
        QComboBox* posts = w->Cm1[1];
        posts->setFocus(Qt::BacktabFocusReason);
        QTRY_VERIFY(posts->hasFocus());
        QCOMPARE(posts->currentText(), QStringLiteral("Воспитатель"));
        QLineEdit* edit = posts->lineEdit();
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
        QTRY_COMPARE(edit->selectedText(), QStringLiteral("Воспитатель"));
        kv::test::TypeAsKeyboard(posts, typed + u'\t', kv::test::KeyboardLayout(layout));
        QTRY_VERIFY(!posts->hasFocus());
        QCOMPARE(posts->currentData(kItemDataRole).toInt(), post);
        // The birth date the window proposed is stored on her word.
        answers.answer(Answer::Yes);
        QTest::mouseClick(w->Ok, Qt::LeftButton);
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY(answers.messages()[0].text.startsWith(QStringLiteral("Дата рождения не введена")));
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

    // A new child's or staff member's «Дата рождения» opens as a day the program proposes (years
    // back by the group's age group; staff: 18). OK over it asks, naming the day: «Да» stores the
    // record with it; «Нет», Esc and × store nothing and lead her to the box. A day she typed,
    // the proposed one typed again too, is not asked about.
    void proposedBirthDateAsked_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("hand");  // her answer, or the day she types first
        for (const RegisterCode code : {RegChildren, RegStaff}) {
            const char* name = code == RegChildren ? "child" : "staff";
            for (const char* hand : {"Да", "Нет", "Esc", "×", "retyped", "typed"})
                QTest::addRow("%s, %s", name, hand) << int(code) << QString::fromUtf8(hand);
        }
    }
    void proposedBirthDateAsked() {
        QFETCH(int, code);
        QFETCH(QString, hand);
        static const char* const rows[] = {
            "INSERT INTO type_group (IDTG, tgname, yj) VALUES (990, 'Средняя', 4)",
            "INSERT INTO groupp (IDG, num, gname, IDTG) VALUES (990, 990, 'Ромашка', 990)",
            "INSERT INTO j_tgroup (IDTG1, IDTG2, IDG, jtgdate) VALUES (0, 990, 990, '2020-09-01')",
        };
        AddOnce(QStringLiteral("select * from groupp where IDG=990"), rows);
        const bool child = code == RegChildren;
        const QString table = child ? QStringLiteral("child") : QStringLiteral("personal");
        const QString named = child ? QStringLiteral(" where fam='Ромашкин'")
                                    : QStringLiteral(" where pname='Ромашкина Ия'");
        App().AppDb->Execute(QStringLiteral("delete * from ") + table + named);
        const QStringList before = TableRows(table);
        auto& app = App();
        app.CurrentRegisterCode = RegisterCode(code);
        app.CurrentRecordId = 0;
        app.CopyMode = false;
        app.SecondRecordId = child ? 990 : 0;
        app.SecondFilterId = 0;
        app.ParentRecordId = 0;
        auto w = std::make_unique<frmSD1>();
        QVERIFY(w->Form_Load());
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        const auto ru = kv::test::KeyboardLayout::Ru;
        const int birth = w->FieldIndexByCaption(QStringLiteral("Дата рождения"));
        auto* box = qobject_cast<DateField*>(w->GetFieldControl(birth));
        QVERIFY(box);
        const QDate today = QDate::currentDate();
        const QDate proposed =
            kv::convert::DateSerial(today.year() - (child ? 4 : 18), today.month(), today.day());
        QCOMPARE(box->value(), proposed);
        if (child) {
            kv::test::TypeAsKeyboard(w->Text1[1], QStringLiteral("Ромашкин\tЛев\t"), ru);
            const int sex = w->FieldIndexByCaption(QStringLiteral("Пол"));
            w->Cm1[size_t(sex)]->setCurrentIndex(0);
        } else {
            kv::test::TypeAsKeyboard(w->Text1[0], QStringLiteral("Ромашкина Ия\t"), ru);
        }
        QDate stored = proposed;
        if (hand == u"retyped" || hand == u"typed") {
            if (hand == u"typed") stored = proposed.addDays(-40);
            QLineEdit* edit = box->findChild<QLineEdit*>();
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
            kv::test::TypeAsKeyboard(edit, kv::convert::FormatDate(stored) + u'\t', ru);
            QCOMPARE(box->value(), stored);
        }
        // Her hand on the real box.
        kv::messages::Handler* saved = kv::messages::SetHandler(nullptr);
        const auto restore = qScopeGuard([&] { kv::messages::SetHandler(saved); });
        QStringList asked;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Her hand answers once she has read it.
            if (!question || !question->isVisible() || !TakesAnswers(*question)) return;
            asked << question->text();
            if (hand == u"Esc") {
                QTest::keyClick(question, Qt::Key_Escape);
            } else if (hand == u"×") {
                kv::test::CloseByItsButton(*question);
            } else {
                for (QAbstractButton* b : question->buttons())
                    if (b->text() == (hand == u"Да" ? hand : QStringLiteral("Нет")))
                        kv::test::ClickOver(b, b->rect().center());
            }
            if (question->isVisible()) question->done(-1);  // never leave a box waiting
        });
        poll.start(10);
        kv::test::WaitTillKeysTaken();  // the card has been in front a while
        kv::test::ClickOver(w->Ok, w->Ok->rect().center());
        poll.stop();
        const bool asks = hand != u"retyped" && hand != u"typed";
        QCOMPARE(asked, asks ? QStringList{QStringLiteral("Дата рождения не введена: предложена "
                                                          "дата ") +
                                           kv::convert::FormatDate(proposed) +
                                           QStringLiteral(". Сохранить с этой датой?")}
                             : QStringList{});
        const QString mine =
            QStringLiteral("select * from ") + table + named +
            (child ? QStringLiteral(" and date_ofbirth=?") : QStringLiteral(" and born=?"));
        if (!asks || hand == u"Да") {
            QCOMPARE(w->result(), int(QDialog::Accepted));
            QCOMPARE(kv::database::CountRows(*App().AppDb, mine, {stored}), 1);
            App().AppDb->Execute(QStringLiteral("delete * from ") + table + named);
        } else {
            QVERIFY(w->isVisible());
            // The focus the window gives back once the box is gone.
            QCOMPARE(w->focusWidget(), static_cast<QWidget*>(box));
        }
        QCOMPARE(TableRows(table), before);
    }

    // Another illness of the child whose stored day names no day, one column at a time: the
    // illness saved over its days is refused, naming that record, with the focus in «С»; no
    // row changes. Its text stands for no day, in either direction.
    void illnessBesideAnUnreadDayRefused_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("named");
        QTest::newRow("first day") << "30.02.2024"
                                   << "2024-03-10"
                                   << "30.02.2024";
        QTest::newRow("last day") << "2024-03-01"
                                  << "2024-03-32"
                                  << "2024-03-32";
    }
    void illnessBesideAnUnreadDayRefused() {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, named);
        App().AppDb->Execute(QStringLiteral("DELETE * FROM j_ill WHERE IDJI IN (950, 951)"));
        App().AppDb->Execute(
            QStringLiteral("INSERT INTO j_ill (IDJI, IDCH, IDG, IDI, date1, "
                           "date2) VALUES (950, 903, 901, 901, '2024-05-06', "
                           "'2024-05-08')"));
        App().AppDb->Execute(QStringLiteral("INSERT INTO j_ill (IDJI, IDCH, IDG, IDI, date1, "
                                            "date2) VALUES (951, 903, 901, 901, ?, ?)"),
                             {first, last});
        const QStringList stored = TableRows(QStringLiteral("j_ill"));
        kv::messages::ScriptedAnswerer answers;
        auto w = OpenShown(RegIllnessRegister, 950);
        QVERIFY(w);
        for (const int i : {3, 4}) {
            w->DT1[size_t(i)]->setFocus(Qt::TabFocusReason);
            kv::test::TypeAsKeyboard(
                w->DT1[size_t(i)],
                i == 3 ? QStringLiteral("05.03.2024\t") : QStringLiteral("06.03.2024\t"),
                kv::test::KeyboardLayout::Ru);
        }
        QTest::mouseClick(w->Ok, Qt::LeftButton);
        QCOMPARE(answers.messages().value(0).text,
                 QStringLiteral("Период болезни нельзя сверить с записью, дату которой программа "
                                "не может прочитать:\r\n\r\n«Журнал учета заболеваемости детей»: "
                                "Орлов Иван (01.05.2019) — дата «") +
                     named + QStringLiteral("»\r\n\r\nИсправьте дату этой записи.\r\n\r\n") +
                     kv::core::OpenUnreadQuestion(1));
        QVERIFY(w->result() != int(QDialog::Accepted));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->DT1[3]));
        QCOMPARE(TableRows(QStringLiteral("j_ill")), stored);
        App().AppDb->Execute(QStringLiteral("DELETE * FROM j_ill WHERE IDJI IN (950, 951)"));
    }

    // A new reaction (a copy) of a child with a stored reaction whose day names no day may be
    // before it or after: OK is refused, naming that record, and nothing is stored.
    void reactionBesideAnUnreadDayRefused() {
        App().AppDb->Execute(QStringLiteral(
            "INSERT INTO j_priviv_reaction (IDJPRR, IDCH, date_pri, doza, IDPR, IDM) VALUES "
            "(990, 902, '2024-02-30', 0.1, 902, 902)"));
        const QStringList stored = TableRows(QStringLiteral("j_priviv_reaction"));
        kv::messages::ScriptedAnswerer answers;
        auto w = OpenShown(RegReactionRegister, 3, true);
        QVERIFY(w);
        w->DT1[3]->setFocus(Qt::TabFocusReason);
        kv::test::TypeAsKeyboard(w->DT1[3], QStringLiteral("01.03.2024\t"),
                                 kv::test::KeyboardLayout::Ru);
        QDateTimeEdit* control = w->DT1[size_t(w->FieldIndexByCaption(QStringLiteral("Контроль")))];
        control->setFocus(Qt::TabFocusReason);
        kv::test::TypeAsKeyboard(control, QStringLiteral("04.03.2024\t"),
                                 kv::test::KeyboardLayout::Ru);
        QTest::mouseClick(w->Ok, Qt::LeftButton);
        QCOMPARE(answers.messages().value(0).text,
                 QStringLiteral(
                     "Запись о реакции нельзя сверить с записью, дату которой "
                     "программа не может прочитать:\r\n\r\n«Журнал реакции»: Иванов "
                     "Петя (11.02.2020) — дата «2024-02-30»\r\n\r\nИсправьте дату этой записи."
                     "\r\n\r\n") +
                     kv::core::OpenUnreadQuestion(1));
        QVERIFY(w->result() != int(QDialog::Accepted));
        QCOMPARE(TableRows(QStringLiteral("j_priviv_reaction")), stored);
        App().AppDb->Execute(QStringLiteral("DELETE * FROM j_priviv_reaction WHERE IDJPRR = 990"));
    }

    // A copy's birth date is the copied record's, not a proposal: OK stores it without a word.
    void copiedBirthDateNotAsked() {
        kv::messages::ScriptedAnswerer answers;
        const int staff =
            kv::database::CountRows(*App().AppDb, QStringLiteral("select * from personal"));
        auto w = OpenShown(RegStaff, 960, true);
        QVERIFY(w);
        w->Text1[0]->setFocus(Qt::TabFocusReason);
        w->Text1[0]->selectAll();
        kv::test::TypeAsKeyboard(w->Text1[0], QStringLiteral("Орлова Вера\t"),
                                 kv::test::KeyboardLayout::Ru);
        QTest::mouseClick(w->Ok, Qt::LeftButton);
        for (const auto& m : answers.messages())
            QVERIFY2(false, qPrintable(m.text));
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(kv::database::CountRows(
                     *App().AppDb, QStringLiteral("select * from personal where pname='Орлова "
                                                  "Вера' and born=(select born from personal "
                                                  "where IDP=960)")),
                 1);
        App().AppDb->Execute(QStringLiteral("delete * from personal where pname='Орлова Вера'"));
        QCOMPARE(kv::database::CountRows(*App().AppDb, QStringLiteral("select * from personal")),
                 staff);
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
            auto w = OpenShown(RegisterCode(code), id);
            QVERIFY(w);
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
            auto w = OpenShown(RegReactionRegister, 2, copy);
            QVERIFY(w);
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

    // A tick that proposes a day (a vaccination done, a member dismissed) over a stored row
    // that holds the day while the tick is off: her click keeps the day, and OK stores it.
    void storedDayKeptWhenTicked_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("tick");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QStringList>("stored");
        const char* const rows[] = {
            "INSERT INTO j_priviv (IDJPR, jpdate1, jpdate2, IDPR, IDCH, IDM, id_storage, DONE, "
            "P_DOZA, VAC, isPlan) VALUES (4905, '2024-04-01', '2024-04-03', 901, 901, 901, 911, 0, "
            "1, 0, 0)",
            "INSERT INTO J_PRIVIV_PERS (IDJPRP, jpdate1, jpdate2, IDPR, IDP, IDM, id_storage, "
            "DONE, "
            "P_DOZA, VAC, isPlan) VALUES (4905, '2024-04-01', '2024-04-03', 901, 901, 901, 911, 0, "
            "1, 0, 0)",
            ("INSERT INTO personal (IDP, pname, pdate, status, pdate2) VALUES (4905, 'Белова "
             "Анна', "
             "'2020-09-01', 0, '2024-03-15')"),
        };
        AddOnce(QStringLiteral("select * from personal where IDP=4905"), rows);
        QTest::newRow("vaccination")
            << 19 << "j_priviv"
            << "IDJPR"
            << "Выполнено"
            << "Дата факта" << QStringList{"DONE=-1", "jpdate2=03.04.2024"};
        QTest::newRow("staff vaccination")
            << 70 << "J_PRIVIV_PERS"
            << "IDJPRP"
            << "Выполнено"
            << "Дата факта" << QStringList{"DONE=-1", "jpdate2=03.04.2024"};
        QTest::newRow("dismissal")
            << 6 << "personal"
            << "IDP"
            << "Уволен"
            << "Дата увольнения" << QStringList{"status=-1", "pdate2=15.03.2024"};
    }
    void storedDayKeptWhenTicked() {
        QFETCH(int, code);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, tick);
        QFETCH(QString, day);
        QFETCH(QStringList, stored);
        kv::messages::ScriptedAnswerer answers;
        auto w = OpenShown(RegisterCode(code), 4905);
        QVERIFY(w);
        const int dayField = w->FieldIndexByCaption(day);
        const QDate was = w->DateValue(dayField);
        QVERIFY(was.isValid());
        QCheckBox* box = w->Ch1[size_t(w->FieldIndexByCaption(tick))];
        QVERIFY(!box->isChecked());
        kv::test::ClickOver(box, QPoint(4, box->height() / 2));
        QVERIFY(box->isChecked());
        QCOMPARE(w->DateValue(dayField), was);
        QTest::mouseClick(w->Ok, Qt::LeftButton);
        for (const auto& m : answers.messages())
            QVERIFY2(false, qPrintable(m.text));
        QCOMPARE(w->result(), int(QDialog::Accepted));
        const QStringList now = RowOf(table, key, 4905);
        for (const QString& cell : stored)
            QVERIFY2(now.contains(cell, Qt::CaseInsensitive),
                     qPrintable(cell + u' ' + now.join(u' ')));
    }

    // A staff examination stored with its sections ticked and their days empty opens with the
    // next days empty, and OK of a comment stores them empty; a day she gives proposes its next
    // day a year on.
    void nextExamDaysAsStored() {
        static const char* const row[] = {
            "INSERT INTO personal_med (IDPM, IDP, pmdate, nextdate, cur1, cur2, cur3) VALUES "
            "(4905, 901, '2024-02-01', NULL, -1, -1, 0)",
        };
        kv::test::ExecuteAll(*App().AppDb, row);
        kv::messages::ScriptedAnswerer answers;
        const QString table = QStringLiteral("personal_med"), key = QStringLiteral("IDPM");
        {
            auto w = OpenShown(RegStaffMedicalExams, 4905);
            QVERIFY(w);
            for (const char* next : {"Дата предстоящего медосмотра", "Дата следующей сдачи анализа",
                                     "Дата следующего прохождения"})
                QVERIFY2(!w->DateValue(w->FieldIndexByCaption(QString::fromUtf8(next))).isValid(),
                         next);
            TypeInto(*w, QStringLiteral("Примечание"), QStringLiteral("сдан"));
            QTest::mouseClick(w->Ok, Qt::LeftButton);
            QCOMPARE(w->result(), int(QDialog::Accepted));
        }
        QStringList now = RowOf(table, key, 4905);
        for (const char* cell : {"comment=сдан", "nextdate=Null", "nextgeldate=Null",
                                 "nextsundate=Null", "pmdate=01.02.2024"})
            QVERIFY2(now.contains(QString::fromUtf8(cell), Qt::CaseInsensitive),
                     qPrintable(QString::fromUtf8(cell) + u' ' + now.join(u' ')));
        {
            auto w = OpenShown(RegStaffMedicalExams, 4905);
            QVERIFY(w);
            const int passed = w->FieldIndexByCaption(QStringLiteral("Дата прохождения"));
            w->DT1[size_t(passed)]->setFocus(Qt::TabFocusReason);
            kv::test::TypeAsKeyboard(w->DT1[size_t(passed)], QStringLiteral("01.03.2024\t"),
                                     kv::test::KeyboardLayout::Ru);
            QCOMPARE(w->DateValue(passed + 1), QDate(2025, 3, 1));
            QTest::mouseClick(w->Ok, Qt::LeftButton);
            QCOMPARE(w->result(), int(QDialog::Accepted));
        }
        now = RowOf(table, key, 4905);
        for (const char* cell : {"sundate=01.03.2024", "nextsundate=01.03.2025", "nextdate=Null"})
            QVERIFY2(now.contains(QString::fromUtf8(cell), Qt::CaseInsensitive),
                     qPrintable(QString::fromUtf8(cell) + u' ' + now.join(u' ')));
        for (const auto& m : answers.messages())
            QVERIFY2(false, qPrintable(m.text));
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

    // One vaccination of a person is written once a day. Row 1 was planned and done on
    // 10.01.2024; row 4, of the same person, planned that day and done on the 15th. A copy of
    // row 4 plans the 10th again; moved to the 5th, it is done twice on the 15th; done on the
    // 16th, it is a row of its own. Row 4 moved to the 10th is done twice. Row 4 itself, planned
    // on row 1's day in an older file, saves as it is.
    void vaccinationOnceADay_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("person");
        QTest::newRow("vaccination") << 19 << "j_priviv"
                                     << "IDJPR"
                                     << "Иванов Петя (01.05.2019)";
        // Her namesake has a birth date, she has none: her hiring day tells her apart.
        QTest::newRow("staff vaccination") << 70 << "J_PRIVIV_PERS"
                                           << "IDJPRP"
                                           << "Лебедева (с 01.09.2020)";
    }
    void vaccinationOnceADay() {
        QFETCH(int, code);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, person);
        const bool child = code == RegVaccinationRegister;
        const QString whom = (child ? QStringLiteral("У выбранного ребенка \"")
                                    : QStringLiteral("У выбранного сотрудника \"")) +
                             person;
        const QString rows = QStringLiteral("select * from ") + table;
        const int stored = kv::database::CountRows(*App().AppDb, rows);
        const QStringList row4 = RowOf(table, key, 4);
        kv::messages::ScriptedAnswerer answers;
        const auto retype = [](frmSD1& w, const char* caption, const QString& date) {
            auto* box = qobject_cast<DateField*>(
                w.GetFieldControl(w.FieldIndexByCaption(QString::fromUtf8(caption))));
            QVERIFY(box);
            box->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(box->hasFocus());
            kv::test::TypeAsKeyboard(box, date + u'\t', kv::test::KeyboardLayout::Ru);
        };
        auto copy = OpenShown(RegisterCode(code), 4, true);
        QVERIFY(copy);
        QTest::mouseClick(copy->Ok, Qt::LeftButton);
        QCOMPARE(answers.messages().value(0).text,
                 whom + QStringLiteral("\" на дату 10.01.2024 запись о прививке Гепатит В (по "
                                       "плану) уже имеется в данном журнале."));
        retype(*copy, "Дата плана", QStringLiteral("05012024"));
        QTest::mouseClick(copy->Ok, Qt::LeftButton);
        QCOMPARE(answers.messages().value(1).text,
                 whom + QStringLiteral("\" прививка Гепатит В (по плану) уже выполнена "
                                       "15.01.2024: одна прививка не вносится за один день "
                                       "дважды."));
        QVERIFY(copy->result() != int(QDialog::Accepted));
        QCOMPARE(kv::database::CountRows(*App().AppDb, rows), stored);
        retype(*copy, "Дата факта", QStringLiteral("16012024"));
        QTest::mouseClick(copy->Ok, Qt::LeftButton);
        QCOMPARE(answers.messages().size(), 2);
        QCOMPARE(copy->result(), int(QDialog::Accepted));
        QCOMPARE(kv::database::CountRows(*App().AppDb, rows), stored + 1);
        App().AppDb->Execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") +
                                 key + QStringLiteral("=?"),
                             {App().CurrentRecordId});

        auto edit = OpenShown(RegisterCode(code), 4);
        QVERIFY(edit);
        retype(*edit, "Дата факта", QStringLiteral("10012024"));
        QTest::mouseClick(edit->Ok, Qt::LeftButton);
        QCOMPARE(answers.messages().value(2).text,
                 QString(answers.messages().value(1).text)
                     .replace(QStringLiteral("15.01"), QStringLiteral("10.01")));
        QVERIFY(edit->result() != int(QDialog::Accepted));
        retype(*edit, "Дата факта", QStringLiteral("15012024"));
        QTest::mouseClick(edit->Ok, Qt::LeftButton);
        QCOMPARE(answers.messages().size(), 3);
        QCOMPARE(edit->result(), int(QDialog::Accepted));
        QCOMPARE(RowOf(table, key, 4), row4);
    }

    // A staff list offers the staff employed on the record's day and follows the day she
    // types: Смирнова, dismissed on 15.03.2024, is offered on the 1st, leaves the list of the
    // 20th and comes back, chosen, with the 14th.
    void staffListFollowsTheRecordsDay() {
        kv::messages::ScriptedAnswerer answers;
        auto w = OpenShown(RegDisinfection, 0);
        QVERIFY(w);
        QComboBox* person =
            w->Cm1[size_t(w->FieldIndexByCaption(QStringLiteral("Ответственное лицо")))];
        auto* day = qobject_cast<DateField*>(
            w->GetFieldControl(w->FieldIndexByCaption(QStringLiteral("Дата проведения"))));
        QVERIFY(person && day);
        QCOMPARE(person->findData(903, kItemDataRole), -1);  // not employed today
        const auto retype = [&](const QString& date) {
            day->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(day->hasFocus());
            kv::test::TypeAsKeyboard(day, date + u'\t', kv::test::KeyboardLayout::Ru);
        };
        retype(QStringLiteral("01032024"));
        QVERIFY(person->findData(903, kItemDataRole) >= 0);
        person->setCurrentIndex(person->findData(903, kItemDataRole));
        retype(QStringLiteral("20032024"));
        QCOMPARE(person->findData(903, kItemDataRole), -1);
        QCOMPARE(person->currentIndex(), -1);
        retype(QStringLiteral("14032024"));
        QCOMPARE(person->currentData(kItemDataRole).toInt(), 903);
        QCOMPARE(answers.messages().size(), 0);
    }

    // A new record given a day after the dismissal of the member she chose: the list leaves
    // her out, and OK names the day of the dismissal, not an empty list; the day set back gives
    // her back, and the record is stored with her. A day when nobody worked: the empty list
    // says that nobody worked on that day.
    void staffOfANewRecordPastHerDismissal() {
        kv::messages::ScriptedAnswerer answers;
        auto w = OpenShown(RegStaffMedicalExams, 0);
        QVERIFY(w);
        const int field = w->FieldIndexByCaption(QStringLiteral("ФИО сотрудника"));
        const int dayField = w->FieldIndexByCaption(QStringLiteral("Дата медосмотра"));
        QComboBox* person = w->Cm1[size_t(field)];
        auto* day = qobject_cast<DateField*>(w->GetFieldControl(dayField));
        QVERIFY(person && day);
        const auto retype = [&](const QString& date) {
            day->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(day->hasFocus());
            kv::test::TypeAsKeyboard(day, date + u'\t', kv::test::KeyboardLayout::Ru);
        };
        retype(QStringLiteral("01032024"));
        person->setCurrentIndex(person->findData(903, kItemDataRole));
        retype(QStringLiteral("20032024"));
        QCOMPARE(person->currentIndex(), -1);
        QTest::mouseClick(w->Ok, Qt::LeftButton);
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages().value(0).text,
                 QStringLiteral("Значение поля \"Дата медосмотра\" не может быть позже даты "
                                "увольнения сотрудника \"Смирнова Ольга\" (15.03.2024)."));
        QVERIFY(w->result() != int(QDialog::Accepted));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(day));
        retype(QStringLiteral("14032024"));
        QCOMPARE(person->currentData(kItemDataRole).toInt(), 903);
        QTest::mouseClick(w->Ok, Qt::LeftButton);
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(kv::database::CountRows(*App().AppDb,
                                         QStringLiteral("select * from personal_med where IDP = "
                                                        "903 and pmdate = #03/14/2024#")),
                 1);

        auto d = OpenShown(RegDisinfection, 0);
        QVERIFY(d);
        day = qobject_cast<DateField*>(
            d->GetFieldControl(d->FieldIndexByCaption(QStringLiteral("Дата проведения"))));
        QVERIFY(day);
        retype(QStringLiteral("01011990"));
        answers.answer(kv::messages::Answer::No);
        QComboBox* staff =
            d->Cm1[size_t(d->FieldIndexByCaption(QStringLiteral("Ответственное лицо")))];
        QCOMPARE(staff->count(), 0);
        QTest::mouseClick(d->windowHandle(), Qt::LeftButton, {},
                          staff->mapTo(d.get(), staff->rect().center()));
        QCOMPARE(answers.messages().size(), 2);
        QCOMPARE(answers.messages().value(1).text,
                 QStringLiteral("Список \"Ответственное лицо\" пуст: в справочнике "
                                "\"Сотрудники\" нет работающих сотрудников на эту дату. Открыть "
                                "справочник \"Сотрудники\", чтобы заполнить его?"));
        d->IsModified = false;
    }

    // Two staff members of one name without a birth date read apart in the examination's list
    // by their posts and hiring days.
    void staffNamesakesReadApart() {
        static const char* const rows[] = {
            "INSERT INTO personal (IDP, pname, pdate, status, IDW) VALUES (980, 'Зуева Ольга', "
            "'2021-02-01', 0, 950)",
            "INSERT INTO personal (IDP, pname, pdate, status, IDW) VALUES (981, 'Зуева Ольга', "
            "'2022-09-01', 0, 951)",
        };
        AddOnce(QStringLiteral("select * from personal where IDP=980"), rows);
        kv::messages::ScriptedAnswerer answers;
        auto w = OpenShown(RegStaffMedicalExams, 0);
        QVERIFY(w);
        QComboBox* person =
            w->Cm1[size_t(w->FieldIndexByCaption(QStringLiteral("ФИО сотрудника")))];
        QStringList zueva;
        for (int i = 0; i < person->count(); ++i)
            if (person->itemText(i).startsWith(QStringLiteral("Зуева")))
                zueva << person->itemText(i) + u'=' + person->itemData(i, kItemDataRole).toString();
        zueva.sort();
        QCOMPARE(zueva, (QStringList{"Зуева Ольга (Воспитатель, с 01.02.2021)=980",
                                     "Зуева Ольга (Медсестра, с 01.09.2022)=981"}));
        w->IsModified = false;
    }

    // A record dated after the person's stay ended is refused from the record's side, naming
    // the end: an examination moved past the member's dismissal, a released child's
    // vaccination given a day done after his release. The rows stay as stored.
    void recordAfterTheStayRefused_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("message");
        QTest::newRow("staff examination")
            << 14 << "personal_med"
            << "IDPM"
            << "Дата медосмотра"
            << "Значение поля \"Дата медосмотра\" не может быть позже даты увольнения "
               "сотрудника \"Смирнова Ольга\" (15.03.2024).";
        QTest::newRow("vaccination of a released child")
            << 19 << "j_priviv"
            << "IDJPR"
            << "Дата факта"
            << "Значение поля \"Дата факта\" не может быть позже даты выпуска ребенка \"Сидоров "
               "Ян\" (31.05.2024).";
    }
    void recordAfterTheStayRefused() {
        QFETCH(int, code);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, caption);
        QFETCH(QString, message);
        static const char* const rows[] = {
            "INSERT INTO personal_med (IDPM, IDP, pmdate, dop) VALUES (975, 903, '2024-03-01', -1)",
            "INSERT INTO child (IDCH, fam, name_sh, IDG, status, date_ofbirth, date_arrival, "
            "direction, date_direction, pol) VALUES (975, 'Сидоров', 'Ян', 901, -1, "
            "'2019-03-01', '2020-09-01', 'Школа 5', '2024-05-31', -1)",
            "INSERT INTO j_priviv (IDJPR, jpdate1, jpdate2, IDPR, IDCH, IDM, id_storage, DONE, "
            "P_DOZA, VAC, isPlan) VALUES (975, '2024-05-20', '2024-05-20', 901, 975, 901, 911, "
            "-1, 1, 0, -1)",
        };
        AddOnce(QStringLiteral("select * from personal_med where IDPM=975"), rows);
        const QStringList stored = RowOf(table, key, 975);
        kv::messages::ScriptedAnswerer answers;
        auto w = OpenShown(RegisterCode(code), 975);
        QVERIFY(w);
        auto* day = qobject_cast<DateField*>(w->GetFieldControl(w->FieldIndexByCaption(caption)));
        QVERIFY(day);
        day->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(day->hasFocus());
        kv::test::TypeAsKeyboard(day, QStringLiteral("05062024\t"), kv::test::KeyboardLayout::Ru);
        QTest::mouseClick(w->Ok, Qt::LeftButton);
        QCOMPARE(answers.messages().value(0).text, message);
        QVERIFY(w->result() != int(QDialog::Accepted));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(day));
        QCOMPARE(RowOf(table, key, 975), stored);
    }

    // A dismissal day stored as a day no month has (an older file) ends no stay: the
    // examination of a member dismissed on "2024-02-30" is moved to 05.06.2024 and stored, not
    // refused as after a dismissal of no day.
    void unreadDismissalRefusesNoDay() {
        static const char* const rows[] = {
            "INSERT INTO personal (IDP, pname, pdate, status, pdate2) VALUES (985, 'Зимина "
            "Анна', '2020-01-10', -1, '2024-02-30')",
            "INSERT INTO personal_med (IDPM, IDP, pmdate, dop) VALUES (985, 985, '2024-01-15', -1)",
        };
        kv::test::ExecuteAll(*App().AppDb, rows);
        kv::messages::ScriptedAnswerer answers;
        auto w = OpenShown(RegStaffMedicalExams, 985);
        QVERIFY(w);
        auto* day = qobject_cast<DateField*>(
            w->GetFieldControl(w->FieldIndexByCaption(QStringLiteral("Дата медосмотра"))));
        QVERIFY(day);
        day->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(day->hasFocus());
        kv::test::TypeAsKeyboard(day, QStringLiteral("05062024\t"), kv::test::KeyboardLayout::Ru);
        QTest::mouseClick(w->Ok, Qt::LeftButton);
        QCOMPARE(answers.messages().value(0).text, QString());
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(kv::database::CountRows(
                     *App().AppDb,
                     QStringLiteral("select * from personal_med where IDPM=985 and IDP=985 and "
                                    "pmdate=#06/05/2024#")),
                 1);
    }

    // A member stored dismissed without a dismissal day (written by another tool) opens with
    // the day empty, not today's: OK of a telephone asks for the day and stores nothing, and
    // the day she then gives is the one stored.
    void dismissedWithoutDayOpensEmpty() {
        static const char* const rows[] = {
            "INSERT INTO personal (IDP, pname, pdate, status, pdate2) VALUES (986, 'Ланина "
            "Ольга', '2020-01-10', -1, NULL)",
        };
        kv::test::ExecuteAll(*App().AppDb, rows);
        kv::messages::ScriptedAnswerer answers;
        auto w = OpenShown(RegStaff, 986);
        QVERIFY(w);
        const QStringList stored = RowOf(QStringLiteral("personal"), QStringLiteral("IDP"), 986);
        auto* day = qobject_cast<DateField*>(
            w->GetFieldControl(w->FieldIndexByCaption(QStringLiteral("Дата увольнения"))));
        QVERIFY(day);
        QVERIFY(day->isVisible() && day->isEnabled());
        QVERIFY(!day->value().isValid());
        QWidget* phone = w->GetFieldControl(w->FieldIndexByCaption(QStringLiteral("Телефоны")));
        phone->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(phone->hasFocus());
        kv::test::TypeAsKeyboard(phone, QStringLiteral("12-34\t"), kv::test::KeyboardLayout::Ru);
        QTest::mouseClick(w->Ok, Qt::LeftButton);
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("Необходимо обязательно заполнить поле \"Дата увольнения\"."));
        QVERIFY(w->result() != int(QDialog::Accepted));
        QCOMPARE(RowOf(QStringLiteral("personal"), QStringLiteral("IDP"), 986), stored);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(day));
        kv::test::TypeAsKeyboard(day, QStringLiteral("01022024\t"), kv::test::KeyboardLayout::Ru);
        QTest::mouseClick(w->Ok, Qt::LeftButton);
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        const QStringList now = RowOf(QStringLiteral("personal"), QStringLiteral("IDP"), 986);
        QVERIFY2(now.contains(QStringLiteral("pdate2=01.02.2024")) &&
                     now.contains(QStringLiteral("pfone=12-34")),
                 qPrintable(now.join(u' ')));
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

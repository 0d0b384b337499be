// Every list that selects the saved row again after its entry window does so wherever the save
// put the row: a double click opens one row, the save leaves another (as a save that moves the
// row in the list's order does), and the saved row is the one selected afterwards, not the row
// that is now under the pointer. Every row the record editor stores is within reach of its list.
// Every list read again keeps its rows where she sees them.

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTreeView>
#include <QtTest>
#include <memory>

#include "core/app_state.h"
#include "core/registers.h"
#include "core/ui/lookup_lists.h"
#include "database/create.h"
#include "database/db_procedures.h"
#include "platform/messages.h"
#include "registers/commands/ui/list_commands_adapter.h"
#include "registers/editor/editor_field.h"
#include "registers/editor/ui/frm_sd1.h"
#include "registers/list/list_query.h"
#include "registers/list/ui/frm_sprav.h"
#include "testsupport.h"
#include "walk_fixture.h"

using namespace kv::registers;
using kv::core::App;
using kv::registers::ui::frmSprav;

namespace {

// The lists whose upper list a double click edits: every list whose rows carry their key (27's
// upper list holds medicines and takes no double click; its saved batch selects its medicine; the
// admissions list edits nothing).
std::vector<int> ReselectingLists() {
    std::vector<int> codes;
    for (const kv::core::RegisterCode code : ListDefinitionCodes())
        if (ListDefinition(code)->upperKeyColumn >= 0 && code != kv::core::RegStock &&
            code != kv::core::RegAdmissionRegister)
            codes.push_back(code);
    return codes;
}

// The lists whose rows the record editor stores (the others' entry windows are the documents
// window and the vaccination card; disease kinds are not added).
std::vector<int> RecordEditorLists() {
    std::vector<int> codes;
    for (const int code : ReselectingLists())
        if (kv::registers::editor::HasScreen(kv::core::RegisterCode(code)) &&
            code != kv::core::RegVaccinations && code != kv::core::RegDiseaseKinds &&
            code != kv::core::RegDispensaryRegister &&
            (code < kv::core::RegOrders || code > kv::core::RegWriteOffs))
            codes.push_back(code);
    return codes;
}

// Fills what the editor requires and leaves every optional field empty: a list without a choice
// (with `lastEntries` every required list) takes its last entry that leaves the lists after it
// something to choose (a group with children), an empty date `day`, a text a number or a word of
// its own. The dates first, then the other
// fields in screen order: a group is chosen before its children are, after the day whose roll
// they are.
void FillRequiredFields(kv::registers::editor::ui::frmSD1& editor, bool lastEntries,
                        const QDate& day, const QString& word) {
    using kv::core::CheckKind;
    using kv::core::FieldKind;
    using kv::core::Requirement;
    const auto required = [&](int i) {
        const kv::core::EditorField& f = editor.Fields[size_t(i)];
        QWidget* control = editor.GetFieldControl(i);
        return f.requirement != Requirement::Optional &&
               f.requirement != Requirement::UniqueWhenFilled && control && control->isEnabled();
    };
    const auto laterListEmpty = [&](int i) {
        for (int j = i + 1; j < int(editor.Fields.size()); ++j)
            if (editor.Fields[size_t(j)].kind == FieldKind::List && required(j) &&
                editor.Cm1[size_t(j)]->count() == 0)
                return true;
        return false;
    };
    // The day first: the lists of children are the roll of the record's day.
    for (int i = 0; i < int(editor.Fields.size()); ++i)
        if (required(i) && editor.Fields[size_t(i)].kind == FieldKind::Date &&
            !editor.DateValue(i).isValid())
            editor.SetDateValue(i, day);
    for (int i = 0; i < int(editor.Fields.size()); ++i) {
        const kv::core::EditorField& f = editor.Fields[size_t(i)];
        if (!required(i)) continue;
        switch (f.kind) {
            case FieldKind::List: {
                QComboBox* list = editor.Cm1[size_t(i)];
                if (list->count() == 0 || (list->currentIndex() >= 0 && !lastEntries)) break;
                for (int item = list->count() - 1; item >= 0; --item) {
                    list->setCurrentIndex(item);
                    if (!laterListEmpty(i)) break;
                }
                break;
            }
            case FieldKind::Text:
                if (editor.Text1[size_t(i)]->text().trimmed().isEmpty())
                    editor.Text1[size_t(i)]->setText(f.check == CheckKind::WholeNumber ||
                                                             f.check == CheckKind::DecimalNumber
                                                         ? QString::number(word.size())
                                                         : word);
                break;
            case FieldKind::Memo:
                if (editor.Text2[size_t(i)]->toPlainText().trimmed().isEmpty())
                    editor.Text2[size_t(i)]->setPlainText(word);
                break;
            default:
                break;
        }
    }
}

// Rows the lists of some registers need besides their own table's: the history of the groups
// added, events with their category, referrals of a child of the first group dated in the period.
const char* const kMoreRows[] = {
    "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) SELECT 0, IDTG, IDG, #01/01/2020# "
    "FROM groupp WHERE IDG > 2",
    "INSERT INTO category_prof_work (cpwname) VALUES (\"Гигиена\")",
    "INSERT INTO category_prof_work (cpwname) VALUES (\"Закаливание\")",
    "INSERT INTO prof_work (pwname, IDCPW) VALUES (\"Проветривание\", 1)",
    "INSERT INTO prof_work (pwname, IDCPW) VALUES (\"Уборка\", 1)",
    "INSERT INTO J_TUBDISP (IDI1, IDCH, date_napr, dateRM, IDI2) "
    "SELECT IDI1, 1, date_napr, date_napr, IDI2 FROM J_TUBDISP",
};

// Every row of the register's table once more, under a key of its own.
void DoubleRows(kv::dao::Database& db, kv::core::RegisterCode code) {
    const QString table = kv::core::RegisterTables(code);
    const QString key = kv::core::RegisterKeyFields(code);
    if (table.isEmpty() || key.isEmpty()) return;
    const kv::dao::Recordset rows = db.OpenRecordset(table);
    QStringList columns;
    for (int i = 0; i < rows.FieldCount(); ++i)
        if (rows.FieldName(i).compare(key, Qt::CaseInsensitive) != 0)
            columns << u'[' + rows.FieldName(i) + u']';
    const QString list = columns.join(u',');
    db.Execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %1").arg(table, list));
}

}  // namespace

class TestReselect : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env;
    QTime now{8, 0, 0};
    qint32 saved = 0;  // the row the scripted save leaves
    qint32 owner = 0;  // and the owner of that row
    QDate delivered;   // the delivery date the save gives the batch `saved`, where valid

    // The list window of `code`, shown with all its rows read.
    std::unique_ptr<frmSprav> openShown(int code) {
        now = now.addSecs(5);
        App().CurrentRegisterCode = kv::core::RegisterCode(code);
        auto w = std::make_unique<frmSprav>();
        w->resize(1000, 600);
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get())) return nullptr;
        w->FinishFill();
        return w;
    }

  private slots:
    void initTestCase() {
        App().Reset();
        QVERIFY(kv::database::CreateDatabaseFile(env.path(QStringLiteral("reselect.mdb")), false));
        kv::test::CreateWalkFixture(*App().AppDb);
        for (int code : ReselectingLists())
            DoubleRows(*App().AppDb, kv::core::RegisterCode(code));
        kv::test::ExecuteAll(*App().AppDb, kMoreRows);
        frmSprav::Clock() = [this] { return now; };
        // Every entry window saves and leaves `saved` as its row, its owner as the list shows it.
        const auto save = [this] {
            if (delivered.isValid())
                App().AppDb->Execute(QStringLiteral("UPDATE storage SET rddate = ?, status = -1, "
                                                    "id_receipt = NULL WHERE id = ?"),
                                     {delivered, saved});
            App().CurrentRecordId = saved;
            App().SecondRecordId = owner;
            App().CancelledFlag = 0;
            App().RefreshAfterSave = -1;
        };
        commands::ConnectListCommands({save, save, save});
    }

    void savedRowSelected_data() {
        QTest::addColumn<int>("code");
        for (int code : ReselectingLists())
            QTest::newRow(qPrintable(QString::number(code))) << code;
    }
    void savedRowSelected() {
        QFETCH(int, code);
        const std::unique_ptr<frmSprav> shown = openShown(code);
        QVERIFY(shown);
        frmSprav& w = *shown;
        QTreeView* list = w.Спр();
        const std::vector<ListRowView> rows = w.Rows(ListPart::Upper);
        QVERIFY2(rows.size() >= 2, "the list shows too few rows to tell them apart");
        const std::optional<qint32> clicked = rows.front().key;
        QVERIFY(clicked);
        saved = 0;
        for (const ListRowView& r : rows)
            if (r.key && r.key != clicked) saved = *r.key;
        QVERIFY(saved != 0);
        // The saved row belongs to the owner the list shows: no filter moves.
        owner = w.Cm1(0)->currentIndex() >= 0
                    ? w.Cm1(0)->currentData(kv::core::kItemDataRole).toInt()
                    : 0;

        kv::messages::ScriptedAnswerer answers;
        // On the first row's text, in a column the list shows: a click beside the rows takes
        // the highlight off.
        int column = 0;
        while (list->isColumnHidden(column))
            ++column;
        const QPoint at = list->visualRect(list->model()->index(0, column)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(w.CurrentRowKey(ListPart::Upper), std::optional<qint32>(saved));
        QCOMPARE(w.SelectedRowKeys(ListPart::Upper), std::vector<qint32>{saved});
    }

    // The lower lists whose rows she edits (the staff member's vaccinations, the medicine's
    // batches): after OK on a row other than the first, that row is the one selected below, its
    // upper row above; the first row saved into an empty lower list is selected too.
    void savedLowerRowSelected_data() {
        QTest::addColumn<int>("code");
        QTest::newRow("14") << int(kv::core::RegStaffMedicalExams);
        QTest::newRow("27") << int(kv::core::RegStock);
    }
    void savedLowerRowSelected() {
        QFETCH(int, code);
        auto& db = *App().AppDb;
        if (code == kv::core::RegStaffMedicalExams)
            for (const char* date : {"2026-01-10", "2026-02-10", "2026-03-10"})
                db.Execute(QStringLiteral("INSERT INTO j_priviv_pers (IDP, IDPR, jpdate1, jpdate2, "
                                          "done) VALUES (1, 1, ?, ?, -1)"),
                           {QString::fromLatin1(date), QString::fromLatin1(date)});
        else
            DoubleRows(db, kv::core::RegStock);
        const std::unique_ptr<frmSprav> shown = openShown(code);
        QVERIFY(shown);
        frmSprav& w = *shown;
        const std::vector<ListRowView> upper = w.Rows(ListPart::Upper);
        QVERIFY(!upper.empty());
        QTreeView* lower = w.Спр2();
        std::vector<ListRowView> rows = w.Rows(ListPart::Lower);
        QVERIFY2(rows.size() >= 2, "the lower list shows too few rows to tell them apart");
        saved = *rows.back().key;
        owner = 0;
        kv::messages::ScriptedAnswerer answers;
        const QPoint at = lower->visualRect(lower->model()->index(0, 1)).center();
        QTest::mouseClick(lower->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(lower->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(w.CurrentRowKey(ListPart::Upper), upper.front().key);
        QCOMPARE(w.CurrentRowKey(ListPart::Lower), std::optional<qint32>(saved));
        QCOMPARE(w.SelectedRowKeys(ListPart::Lower), std::vector<qint32>{saved});

        if (code != kv::core::RegStaffMedicalExams) return;
        // Another staff member without vaccinations: the row she adds below is selected.
        db.Execute(QStringLiteral("INSERT INTO personal (pname, status) VALUES ('Яковлева', 0)"));
        const auto staff = qint32(db.LastInsertId());
        db.Execute(QStringLiteral("INSERT INTO personal_med (pmdate, IDP) VALUES (?, ?)"),
                   {QDate::currentDate(), staff});
        w.ref();
        QVERIFY(w.SelectRowByMaster(staff));
        w.FillLowerList();
        QCOMPARE(w.RowCount(ListPart::Lower), 0);
        db.Execute(
            QStringLiteral("INSERT INTO j_priviv_pers (IDP, IDPR, jpdate1) VALUES (?, 1, ?)"),
            {staff, QDate::currentDate()});
        saved = qint32(db.LastInsertId());
        lower->setFocus();
        QTest::keyClick(lower, Qt::Key_Insert);
        QCOMPARE(w.CurrentRowMaster(ListPart::Upper), std::optional<qint32>(staff));
        QCOMPARE(w.RowCount(ListPart::Lower), 1);
        QCOMPARE(w.SelectedRowKeys(ListPart::Lower), std::vector<qint32>{saved});
        QCOMPARE(w.StatusText(), QStringLiteral("Строка: 1. Всего строк: 1. Выделено строк: 1."));
        db.Execute(QStringLiteral("DELETE FROM personal_med WHERE IDP = ?"), {staff});
    }

    // The stock list shows the balances of one day. A batch saved as delivered after it is
    // listed and selected all the same, the day moved on to the delivery; one delivered before
    // it leaves the day as it was.
    void batchDeliveredLaterIsListed_data() {
        QTest::addColumn<int>("days");
        QTest::newRow("later") << 14;
        QTest::newRow("earlier") << -3;
    }
    void batchDeliveredLaterIsListed() {
        QFETCH(int, days);
        DoubleRows(*App().AppDb, kv::core::RegStock);
        const std::unique_ptr<frmSprav> shown = openShown(kv::core::RegStock);
        QVERIFY(shown);
        frmSprav& w = *shown;
        const QDate today = QDate::currentDate();
        QCOMPARE(w.DTPicker2()->date(), today);
        const std::vector<ListRowView> rows = w.Rows(ListPart::Lower);
        QVERIFY(!rows.empty());
        saved = *rows.back().key;
        owner = 0;
        delivered = today.addDays(days);
        const auto forget = qScopeGuard([this] { delivered = {}; });
        kv::messages::ScriptedAnswerer answers;
        QTreeView* lower = w.Спр2();
        const QPoint at = lower->visualRect(lower->model()->index(0, 1)).center();
        QTest::mouseClick(lower->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(lower->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(w.DTPicker2()->date(), std::max(today, delivered));
        QCOMPARE(w.CurrentRowKey(ListPart::Lower), std::optional<qint32>(saved));
        QCOMPARE(w.SelectedRowKeys(ListPart::Lower), std::vector<qint32>{saved});
    }

    // Every list whose rows the record editor stores: a new row with every optional field left
    // empty, once as the editor presets its lists and once with each required list on its last
    // entry (another group, another vaccination), dated today while the list shows a period long
    // past, is listed and selected after OK. Stored again without its period's date, as an
    // older file holds it, it is listed in any period, where she can open it and mend it.
    void everyStoredRowIsListed_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("lastEntries");
        for (int code : RecordEditorLists())
            for (const bool last : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(code).arg(
                    last ? QStringLiteral("last entries") : QStringLiteral("presets"))))
                    << code << last;
    }
    void everyStoredRowIsListed() {
        QFETCH(int, code);
        QFETCH(bool, lastEntries);
        using kv::registers::editor::ui::frmSD1;
        auto& db = *App().AppDb;
        const auto reg = kv::core::RegisterCode(code);
        commands::ConnectListCommands(
            {kv::registers::editor::ui::OpenRecordEditor, nullptr, nullptr});
        const std::unique_ptr<frmSprav> shown = openShown(code);
        QVERIFY(shown);
        frmSprav& w = *shown;
        const kv::registers::PeriodColumn* period = kv::registers::ListPeriodColumn(reg);
        if (period) {
            w.SetPeriod(QDate(2001, 1, 1), QDate(2001, 1, 31), false, false);
            w.ref();
        }
        const QString table = kv::core::RegisterTables(reg);
        const QString key = kv::core::RegisterKeyFields(reg);
        const auto lastKey = [&] {
            return kv::database::LookupValue(
                       db, QStringLiteral("select max(%1) as k from %2").arg(key, table),
                       QStringLiteral("k"))
                .toInt();
        };
        const qint32 before = lastKey();
        kv::messages::ScriptedAnswerer answers;
        answers.answer(kv::messages::Answer::Yes);
        const QDate day = QDate::currentDate();
        const QString word = QStringLiteral("Запись %1%2")
                                 .arg(code)
                                 .arg(lastEntries ? QStringLiteral("б") : QString());
        answers.onDialog([&](QDialog& d) {
            auto* editor = qobject_cast<frmSD1*>(&d);
            if (!editor) return int(QDialog::Rejected);
            FillRequiredFields(*editor, lastEntries, day, word);
            editor->Ok_Click();
            return d.result();
        });
        w.Toolbar1_ButtonClick(kv::core::ToolbarButton(w.Toolbar1(), QStringLiteral("keyAdd")));
        const qint32 saved = lastKey();
        QVERIFY2(saved > before, qPrintable(answers.messages().value(0).text));
        QCOMPARE(w.SelectedRowKeys(ListPart::Upper), std::vector<qint32>{saved});
        QCOMPARE(w.CurrentRowKey(ListPart::Upper), std::optional<qint32>(saved));

        if (!period) return;
        db.Execute(QStringLiteral("UPDATE %1 SET %2 = NULL WHERE %3 = ?")
                       .arg(table, period->Column(), key),
                   {saved});
        w.SetPeriod(QDate(1990, 1, 1), QDate(1990, 1, 31), false, false);
        w.ref();
        QVERIFY(w.SelectRowByKey(ListPart::Upper, saved));
    }

    // Every list, its window low enough to scroll, scrolled to its end, and the top row in view
    // clicked: read again by F5 and by an activation with nothing changed, every row stays at
    // its place and her row stays the current one.
    void rowsStayOnEveryRead_data() {
        QTest::addColumn<int>("code");
        for (const kv::core::RegisterCode code : ListDefinitionCodes())
            QTest::newRow(qPrintable(QString::number(code))) << int(code);
    }
    void rowsStayOnEveryRead() {
        QFETCH(int, code);
        DoubleRows(*App().AppDb, kv::core::RegisterCode(code));
        const std::unique_ptr<frmSprav> shown = openShown(code);
        QVERIFY(shown);
        frmSprav& w = *shown;
        QTreeView* list = w.Спр();
        // A few rows more where the list shows too few to scroll: a longer period, more rows.
        for (int more = 0; w.RowCount(ListPart::Upper) < 3 && more < 2; ++more) {
            w.SetPeriod(QDate(1990, 1, 1), QDate::currentDate(), false, false);
            if (more > 0) DoubleRows(*App().AppDb, kv::core::RegisterCode(code));
            w.ref();
            w.FinishFill();
        }
        int column = 0;
        while (list->isColumnHidden(column))
            ++column;
        const auto rowHeight = [&] {
            return list->visualRect(list->model()->index(0, column)).height();
        };
        // The groups of an age group and the ages of a day show too few of the fixture's rows.
        if (w.RowCount(ListPart::Upper) < 3) QSKIP("fewer than three rows listed");
        // Two rows and a half in view: the window made lower by the excess at once, then step by
        // step where its layout keeps some of it.
        const int excess = list->viewport()->height() - 5 * rowHeight() / 2;
        if (excess > 0) {
            w.resize(w.width(), std::max(100, w.height() - excess));
            QCoreApplication::processEvents();
        }
        while (list->viewport()->height() > 5 * rowHeight() / 2 && w.height() > 100) {
            w.resize(w.width(), w.height() - 8);
            QCoreApplication::processEvents();
        }
        QScrollBar* bar = list->verticalScrollBar();
        QVERIFY2(bar->maximum() > 0, qPrintable(QStringLiteral("%1 rows in view of %2")
                                                    .arg(list->viewport()->height() / rowHeight())
                                                    .arg(w.RowCount(ListPart::Upper))));
        bar->setValue(bar->maximum());
        // The view lays out its header and rows for the new height.
        QCoreApplication::processEvents();
        const QPoint top(list->header()->sectionViewportPosition(column) + 4, rowHeight() / 2);
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, list->viewport()->mapTo(&w, top),
                          QApplication::doubleClickInterval() + 1);
        const auto seen = [&] {
            QStringList rows;
            for (int y = 1; y < list->viewport()->height(); y += rowHeight() / 2)
                rows << QString::number(
                    w.UpperModel()->RowKey(list->indexAt(QPoint(top.x(), y)).row()).value_or(-1));
            return rows;
        };
        const QStringList before = seen();
        const std::optional<qint32> current = w.CurrentRowKey(ListPart::Upper);
        QCOMPARE(current, w.UpperModel()->RowKey(list->indexAt(top).row()));
        for (const bool activation : {false, true}) {
            if (activation) {
                now = now.addSecs(5);
                w.Form_Activate();
            } else {
                w.ref();
            }
            w.FinishFill();
            QCOMPARE(seen(), before);
            QCOMPARE(w.CurrentRowKey(ListPart::Upper), current);
        }
    }
};

QTEST_MAIN(TestReselect)
#include "test_reselect.moc"

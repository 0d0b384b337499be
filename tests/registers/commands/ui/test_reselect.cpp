// Every list that selects the saved row again after its entry window does so wherever the save
// put the row: a double click opens one row, the save leaves another (as a save that moves the
// row in the list's order does), and the saved row is the one selected afterwards, not the row
// that is now under the pointer.

#include <QTreeView>
#include <QtTest>
#include <memory>

#include "core/app_state.h"
#include "core/registers.h"
#include "core/ui/lookup_lists.h"
#include "database/create.h"
#include "platform/messages.h"
#include "registers/commands/ui/list_commands_adapter.h"
#include "registers/list/ui/frm_sprav.h"
#include "testsupport.h"
#include "walk_fixture.h"

using namespace kv::registers;
using kv::core::App;
using kv::registers::ui::frmSprav;

namespace {

// The lists of the reselect set whose upper list a double click edits (27's upper list holds
// medicines and takes no double click; its saved batch selects its medicine).
constexpr int kReselect[] = {1,  2,  3,  4,  5,  6,  7,  8,  11, 12, 13, 14, 16, 18, 19, 20, 21,
                             22, 23, 24, 25, 26, 28, 29, 44, 46, 48, 49, 50, 52, 53, 54, 57, 61};

// Rows the lists of some registers need besides their own table's: the history of the groups
// added, events with their category, referrals of a child of the first group dated in the period.
const char* const kMoreRows[] = {
    "INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) SELECT 0, IDTG, IDG, #01/01/2020# "
    "FROM groupp WHERE IDG > 2",
    "INSERT INTO category_prof_work (cpwname) VALUES (\"Гигиена\")",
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
        for (int code : kReselect)
            DoubleRows(*App().AppDb, kv::core::RegisterCode(code));
        kv::test::ExecuteAll(*App().AppDb, kMoreRows);
        frmSprav::Clock() = [this] { return now; };
        // Every entry window saves and leaves `saved` as its row, its owner as the list shows it.
        const auto save = [this] {
            App().CurrentRecordId = saved;
            App().SecondRecordId = owner;
            App().CancelledFlag = 0;
            App().RefreshAfterSave = -1;
        };
        commands::ConnectListCommands({save, save, save});
    }

    void savedRowSelected_data() {
        QTest::addColumn<int>("code");
        for (int code : kReselect)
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
        const QPoint at = list->visualRect(list->model()->index(0, 1)).center();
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
    }
};

QTEST_MAIN(TestReselect)
#include "test_reselect.moc"

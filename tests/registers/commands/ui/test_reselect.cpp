// Every list that selects the saved row again after its entry window does so wherever the save
// put the row: a double click opens one row, the save leaves another (as a save that moves the
// row in the list's order does), and the saved row is the one selected afterwards, not the row
// that is now under the pointer.

#include <QTreeView>
#include <QtTest>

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
        now = now.addSecs(5);
        App().CurrentRegisterCode = kv::core::RegisterCode(code);
        frmSprav w;
        w.resize(1000, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.FinishFill();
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
};

QTEST_MAIN(TestReselect)
#include "test_reselect.moc"

// Document sums on a real database file, and the case tables of document numbers and ages.

#include <QtTest>

#include "core/app_state.h"
#include "core/data_procedures.h"
#include "platform/dao/database.h"
#include "testsupport.h"

using namespace kv::core;
using kv::dao::Database;

namespace {

// Builds the fixture that every test here shares: initTestCase creates a database file, runs these
// statements in it and keeps it in App().AppDb, and each test then reads or changes that same
// database. The data rows reach their tables through the counter ids given in insertion order, so
// the ids the cases name (receipt 1, batch 4, order 2) depend on the order of these statements.
// deletedLinesTakeTheirTotalAlong adds receipt 3 and batches 30 and 31 with explicit ids so that
// they cannot clash with them. cleanupTestCase resets the application state when the tests end.
const char* const kFixture[] = {
    "CREATE TABLE orders ([id] COUNTER, [odate] DATETIME, [№docum] STRING(20), [sum] SINGLE, "
    "[IDS] INTEGER, [status] BIT, [status1] BIT, [comment] MEMO)",
    "CREATE TABLE order_point ([id] COUNTER, [IDM] INTEGER, [id_orders] INTEGER, [quantity] "
    "SINGLE, [cost] SINGLE)",
    "CREATE TABLE receipt ([id] COUNTER, [№docum] STRING(20), [IDS] INTEGER, [rdate] DATETIME, "
    "[sum] SINGLE, [comment] MEMO, [status] BIT)",
    "CREATE TABLE storage ([id] COUNTER, [IDM] INTEGER, [quantity] SINGLE, [date_realization] "
    "DATETIME, [id_receipt] INTEGER, [cost] SINGLE, [status] BIT, [seria] STRING(255), [IDZ] "
    "INTEGER)",
    "CREATE TABLE expence_docum ([id] COUNTER, [№docum] STRING(20), [ddate] DATETIME, [sum] "
    "SINGLE, [status] BIT, [comment] MEMO)",
    "CREATE TABLE expense ([id] COUNTER, [id_storage] INTEGER, [quantity] SINGLE, "
    "[id_expence_docum] INTEGER, [whom] STRING(255))",
    "CREATE TABLE spisanie ([id] COUNTER, [№docum] STRING(20), [wdate] DATETIME, [sum] SINGLE, "
    "[status] BIT, [comment] MEMO)",
    "CREATE TABLE spisanie_point ([id] COUNTER, [id_spisanie] INTEGER, [id_storage] INTEGER, "
    "[quantity] SINGLE, [why] STRING(255))",
    // Receipt 1: 10 x 1.5 and 3 x 2.25 and a batch without quantity; receipt 2 has no batch.
    "INSERT INTO receipt (№docum, sum) VALUES (\"1\", 99)",
    "INSERT INTO receipt (№docum, sum) VALUES (\"2\", 99)",
    "INSERT INTO storage (id_receipt, quantity, cost) VALUES (1, 10, 1.5)",
    "INSERT INTO storage (id_receipt, quantity, cost) VALUES (1, 3, 2.25)",
    "INSERT INTO storage (id_receipt, quantity, cost) VALUES (1, Null, 7)",
    // Issue 1: 4 from the batch costing 2.5 (batch 4). Write-off 1: 1 from it.
    "INSERT INTO storage (id_receipt, quantity, cost) VALUES (0, 100, 2.5)",
    "INSERT INTO expence_docum (№docum, sum) VALUES (\"1\", 0)",
    "INSERT INTO expense (id_storage, id_expence_docum, quantity) VALUES (4, 1, 4)",
    "INSERT INTO spisanie (№docum, sum) VALUES (\"1\", 0)",
    "INSERT INTO spisanie_point (id_storage, id_spisanie, quantity) VALUES (4, 1, 1)",
    // Orders whose totals lie halfway between two cents.
    "INSERT INTO orders (№docum, sum) VALUES (\"1\", 0)",
    "INSERT INTO orders (№docum, sum) VALUES (\"2\", 0)",
    "INSERT INTO order_point (id_orders, quantity, cost) VALUES (1, 1, 0.125)",
    "INSERT INTO order_point (id_orders, quantity, cost) VALUES (2, 3, 0.125)",
};

}  // namespace

class TestDataProcedures : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env;

  private slots:
    void initTestCase() {
        // The state is reset before the database is attached, so nothing left in App() from
        // another run reaches these tests.
        App().Reset();
        App().AppDb = Database::Create(env.path(QStringLiteral("sums.mdb")));
        kv::test::ExecuteAll(*App().AppDb, kFixture);
    }
    void cleanupTestCase() { App().Reset(); }

    void documentSum_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("id");
        QTest::addColumn<double>("sum");
        // Receipt 1 traced: 10 × 1.5 + 3 × 2.25 = 15 + 6.75 = 21.75, and the batch with a Null
        // quantity adds nothing; the 99 stored by the fixture must be replaced.
        QTest::newRow("receipt, empty quantity adds nothing") << 24 << 1 << 21.75;
        QTest::newRow("receipt without lines") << 24 << 2 << 0.0;
        // Issue 1 takes 4 from batch 4 at 2.5, so 4 × 2.5 = 10; the write-off takes 1 from the
        // same batch, so 1 × 2.5 = 2.5.
        QTest::newRow("issue priced from its batch") << 25 << 1 << 10.0;
        QTest::newRow("write-off priced from its batch") << 26 << 1 << 2.5;
        // Order 1 totals 1 × 0.125 and order 2 totals 3 × 0.125 = 0.375; both lie halfway, and the
        // expected 0.12 and 0.38 are the even neighbours.
        QTest::newRow("0.125 to even") << 23 << 1 << 0.12;
        QTest::newRow("0.375 to even") << 23 << 2 << 0.38;
    }

    void documentSum() {
        QFETCH(int, code);
        QFETCH(int, id);
        QFETCH(double, sum);
        DocumentSum(RegisterCode(code), id);
        auto rs = App().AppDb->OpenRecordset(
            QStringLiteral("select sum from %1 where id=?").arg(RegisterTables(RegisterCode(code))),
            {id});
        // The sum column is SINGLE, so the stored value has float precision; both sides are
        // narrowed to float before comparing, otherwise 0.12 read back would differ from the
        // double literal.
        QCOMPARE(float(rs.Value(QStringLiteral("sum")).toDouble()), float(sum));
    }

    void documentSumOfMissingHeaderWritesNothing() {
        // Receipt 77 does not exist; the receipt table must still hold only the fixture's two
        // rows, so no header is created for a missing id.
        DocumentSum(RegReceipts, 77);
        QCOMPARE(App().AppDb->OpenRecordset(QStringLiteral("receipt")).RecordCount(), 2);
    }

    // Deleting lines stores the total of each document they were lines of, in the same step:
    // a receipt's batches, an issue's lines priced from their batch; a line already gone, or of
    // a register that is no document, changes nothing.
    void deletedLinesTakeTheirTotalAlong() {
        Database& db = *App().AppDb;
        kv::dao::Transaction keep(db);
        // The stored 1800 matches its two batches: 10 × 100 + 5 × 160 = 1000 + 800.
        db.Execute(QStringLiteral("INSERT INTO receipt (id, №docum, sum) VALUES (3, \"3\", 1800)"));
        db.Execute(QStringLiteral(
            "INSERT INTO storage (id, id_receipt, quantity, cost) VALUES (30, 3, 10, 100)"));
        db.Execute(QStringLiteral(
            "INSERT INTO storage (id, id_receipt, quantity, cost) VALUES (31, 3, 5, 160)"));
        db.Execute(
            QStringLiteral("INSERT INTO expense (id, id_storage, id_expence_docum, "
                           "quantity) VALUES (20, 4, 1, 2)"));
        DocumentSum(RegIssues, 1);
        const auto sum = [&](const char* table, int id) {
            return db
                .OpenRecordset(
                    QStringLiteral("select sum from %1 where id=?").arg(QString::fromLatin1(table)),
                    {id})
                .Value(0)
                .toDouble();
        };
        QCOMPARE(sum("expence_docum", 1), 15.0);
        // Of the ids 31 and 77, only 31 exists, so one line is deleted and receipt 3 drops by 5 ×
        // 160 to 1000.
        QCOMPARE(DeleteDocumentLines(db, RegReceipts, {31, 77}), 1);
        QCOMPARE(sum("receipt", 3), 1000.0);
        QCOMPARE(DeleteDocumentLines(db, RegIssues, {20}), 1);
        QCOMPARE(sum("expence_docum", 1), 10.0);
        // Batch 30 exists, but the children register holds no document lines, so nothing is
        // deleted and receipt 3 keeps 1000.
        QCOMPARE(DeleteDocumentLines(db, RegChildren, {30}), 0);
        QCOMPARE(sum("receipt", 3), 1000.0);
    }

    void incrementDocumentNumber_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("next");
        QTest::newRow("17") << "17"
                            << "18";
        QTest::newRow("19") << "19"
                            << "20";
        QTest::newRow("909") << "909"
                             << "910";
        // Leading zeros keep the number's width while it still fits, whereas 99 and A-99 gain a
        // digit.
        QTest::newRow("0099 keeps its width") << "0099"
                                              << "0100";
        QTest::newRow("007") << "007"
                             << "008";
        QTest::newRow("A-15") << "A-15"
                              << "A-16";
        QTest::newRow("15/2") << "15/2"
                              << "15/3";
        QTest::newRow("9") << "9"
                           << "10";
        QTest::newRow("0") << "0"
                           << "1";
        QTest::newRow("99 grows") << "99"
                                  << "100";
        QTest::newRow("A-99 grows") << "A-99"
                                    << "A-100";
        QTest::newRow("empty") << ""
                               << "";
        // The last character is a Cyrillic letter, not a digit, so the number comes back
        // unchanged.
        QTest::newRow("15А ends in a letter") << "15А"
                                              << "15А";
        // Twenty-one digits are more than a 64-bit integer holds, so the expected result can only
        // come from stepping the digits themselves.
        QTest::newRow("long number") << "123456789012345678901"
                                     << "123456789012345678902";
    }

    void incrementDocumentNumber() {
        QFETCH(QString, number);
        QFETCH(QString, next);
        QCOMPARE(IncrementDocumentNumber(number), next);
    }

    void ageText_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("withMonths");
        QTest::addColumn<bool>("shortForm");
        QTest::addColumn<QString>("text");
        // Each case's expected text follows from the fixed today of 2024-06-15 passed in ageText.
        // The year word follows the table: 1 and 11 take год, 2 to 4 and 12 take года, and 0 and 5
        // take лет.
        QTest::newRow("a month not yet complete")
            << QDate(2019, 5, 31) << QDate(2019, 6, 1) << true << false << "0 лет 0 мес.";
        QTest::newRow("the day before the birthday")
            << QDate(2020, 3, 15) << QDate(2024, 3, 14) << true << false << "3 года 11 мес.";
        QTest::newRow("on the birthday")
            << QDate(2020, 3, 15) << QDate(2024, 3, 15) << true << false << "4 года 0 мес.";
        // From 29 February, the following 28 February is not yet a whole year; the 1 March is.
        QTest::newRow("29 February, a year later on 28 February")
            << QDate(2020, 2, 29) << QDate(2021, 2, 28) << true << false << "0 лет 11 мес.";
        QTest::newRow("29 February, a year later on 1 March")
            << QDate(2020, 2, 29) << QDate(2021, 3, 1) << true << false << "1 год 0 мес.";
        // A reversed range gives a negative count: from 2020-05-10 back to 2019-03-20 is -1 год -1
        // мес., and to 2019-03-10 it is -1 год -2 мес.
        QTest::newRow("negative, not whole")
            << QDate(2020, 5, 10) << QDate(2019, 3, 20) << true << false << "-1 год -1 мес.";
        QTest::newRow("4 года 11 мес.")
            << QDate(2014, 6, 1) << QDate(2019, 5, 31) << true << false << "4 года 11 мес.";
        QTest::newRow("11 takes год")
            << QDate(2012, 3, 15) << QDate(2023, 3, 15) << true << false << "11 год 0 мес.";
        QTest::newRow("1 год") << QDate(2022, 1, 1) << QDate(2023, 2, 1) << true << false
                               << "1 год 1 мес.";
        QTest::newRow("12 года") << QDate(2010, 1, 1) << QDate(2022, 1, 1) << true << false
                                 << "12 года 0 мес.";
        QTest::newRow("5 лет") << QDate(2018, 1, 1) << QDate(2023, 4, 1) << true << false
                               << "5 лет 3 мес.";
        QTest::newRow("negative") << QDate(2020, 5, 10) << QDate(2019, 3, 10) << true << false
                                  << "-1 год -2 мес.";
        // An end after today is cut to 2024-06-15, so from 2020-01-01 the count is 4 years 5
        // months. A start after today is taken as today, which gives zero.
        QTest::newRow("future end counts to today")
            << QDate(2020, 1, 1) << QDate(2030, 1, 1) << true << false << "4 года 5 мес.";
        QTest::newRow("future start counts as today")
            << QDate(2030, 1, 1) << QDate(2024, 6, 15) << true << false << "0 лет 0 мес.";
        QTest::newRow("short form ignores withMonths")
            << QDate(2018, 1, 1) << QDate(2023, 4, 1) << false << true << "5 л. 3 м.";
        QTest::newRow("short form 2 г.")
            << QDate(2021, 1, 1) << QDate(2023, 4, 1) << true << true << "2 г. 3 м.";
        // Without months and without the short form, only the year count is given, with a space in
        // place of a minus sign for a positive age.
        QTest::newRow("years alone")
            << QDate(2018, 1, 1) << QDate(2023, 4, 1) << false << false << " 5";
        QTest::newRow("years alone negative")
            << QDate(2023, 4, 1) << QDate(2018, 1, 1) << false << false << "-5";
        QTest::newRow("no birth date") << QDate() << QDate(2023, 4, 1) << true << false << "";
    }

    void ageText() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(bool, withMonths);
        QFETCH(bool, shortForm);
        QFETCH(QString, text);
        // Passing today as the fifth argument makes the future-date cases independent of when the
        // test runs.
        QCOMPARE(AgeText(from, withMonths, to, shortForm, QDate(2024, 6, 15)), text);
    }

    void safeUBoundAndCurrentDir() {
        // SafeUBound gives the last index: 4 for five items. It gives -1 for a null variant, an
        // empty list or a value that is not a list.
        QCOMPARE(SafeUBound(QVariant(QVariantList{1, 2, 3, 4, 5})), 4);
        QCOMPARE(SafeUBound(QVariant()), -1);
        QCOMPARE(SafeUBound(QVariant(QVariantList())), -1);
        QCOMPARE(SafeUBound(QVariant(7)), -1);
        QCOMPARE(SafeUBound(QStringList{QStringLiteral("a")}), 0);

        const QString before = QDir::currentPath();
        // An empty folder counts as success and leaves the current directory where it was; a
        // missing folder fails and also leaves it unchanged.
        QVERIFY(SetCurrentDir(QString()));
        QCOMPARE(QDir::currentPath(), before);
        QVERIFY(!SetCurrentDir(env.path(QStringLiteral("no such folder"))));
        QCOMPARE(QDir::currentPath(), before);
        QVERIFY(SetCurrentDir(env.programFolder()));
        // Both sides are canonicalised, because the current path may spell the same folder
        // differently, for example through a link.
        QCOMPARE(QDir(QDir::currentPath()).canonicalPath(),
                 QDir(env.programFolder()).canonicalPath());
        // The original directory is restored so that later tests start from it.
        QVERIFY(SetCurrentDir(before));
    }
};

// The GUI-less main is enough here, since these tests open no windows.
QTEST_GUILESS_MAIN(TestDataProcedures)
#include "test_data_procedures.moc"

// The shared reads and clean-ups on AppDb: their neutral results on every kind of failure.

#include <QtTest>

#include "core/app_state.h"
#include "database/db_procedures.h"
#include "platform/dao/database.h"
#include "testsupport.h"

using namespace kv::database;
using kv::dao::Database;

namespace {

const QVariant kEmpty = QVariant(QStringLiteral(""));

// Both checks are needed: an invalid QVariant (Null) or a numeric zero would also turn into an
// empty string, so requiring a valid QString tells the empty-text result apart from a Null field.
bool isEmptyText(const QVariant& v) {
    return v.isValid() && v.typeId() == QMetaType::QString && v.toString().isEmpty();
}

}  // namespace

// Every test function starts from a new database file built in init(), so rows and open handles
// never carry over from one test to the next.
class TestDbProcedures : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env;

  private slots:
    // Runs before each test function. It clears the shared App state, then creates p1.mdb, p2.mdb
    // and so on with one INF row and three supplier rows keyed 1 to 3. The doubled quotes inside
    // the double-quoted literal store the name ООО "Вита".
    void init() {
        auto& app = kv::core::App();
        app.Reset();
        app.AppDb = Database::Create(env.path(QStringLiteral("p%1.mdb").arg(++files_)));
        for (const char* sql : {
                 "CREATE TABLE INF ([IDLU] COUNTER, [VestSkl] BIT, [TaimOut] INTEGER, [mes] "
                 "INTEGER, [Naim] "
                 "MEMO)",
                 "INSERT INTO INF (VestSkl, TaimOut, mes, Naim) VALUES (True, Null, 9, \"\")",
                 "CREATE TABLE supplier ([IDS] COUNTER, [sname] STRING(255))",
                 "INSERT INTO supplier (sname) VALUES (\"ООО \"\"Вита\"\"\")",
                 "INSERT INTO supplier (sname) VALUES (\"Аптека\")",
                 "INSERT INTO supplier (sname) VALUES (\"Фарма\")",
             })
            app.AppDb->Execute(QString::fromUtf8(sql));
    }
    // Runs after the last test so the last AppDb created by init() is released.
    void cleanupTestCase() { kv::core::App().Reset(); }

    // An invalid expected value means a Null field, kEmpty means the empty text returned on
    // failure, and anything else is compared as an integer.
    void lookupValue_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");  // invalid = Null
        QTest::newRow("value") << "select * from INF;"
                               << "mes" << QVariant(9LL);
        QTest::newRow("empty field is Null") << "select * from INF;"
                                             << "TaimOut" << QVariant();
        // A true BIT value reads back as -1, not 1.
        QTest::newRow("Boolean") << "select * from INF;"
                                 << "VestSkl" << QVariant(-1LL);
        QTest::newRow("empty text stays text") << "select * from INF"
                                               << "Naim" << kEmpty;
        // A table name alone is accepted in place of a select.
        QTest::newRow("bare table name") << "INF"
                                         << "mes" << QVariant(9LL);
        // No matching row gives empty text even for a numeric field, so it can be told apart from
        // the Null in TaimOut.
        QTest::newRow("no row, numeric field") << "select * from INF where IDLU=99"
                                               << "mes" << kEmpty;
        QTest::newRow("field not returned") << "select mes from INF"
                                            << "IDLU" << kEmpty;
        QTest::newRow("refused query") << "select * from nosuch"
                                       << "mes" << kEmpty;
        QTest::newRow("empty query") << ""
                                     << "mes" << kEmpty;
        QTest::newRow("quote doubled") << "select * from supplier where sname=\"ООО \"\"Вита\"\"\""
                                       << "IDS" << QVariant(1LL);
        // The field may be given with brackets and still matches the alias CountID.
        QTest::newRow("aggregate") << "select count(IDS) AS [CountID] From supplier"
                                   << "[CountID]" << QVariant(3LL);
    }
    void lookupValue() {
        QFETCH(QString, sql);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        const QVariant got = LookupValue(sql, field);
        if (!expected.isValid()) {
            QVERIFY(!got.isValid());
        } else if (isEmptyText(expected)) {
            QVERIFY2(isEmptyText(got), qPrintable(got.toString()));
        } else {
            // Compared as long long so the integer width inside the returned QVariant does not
            // matter.
            QCOMPARE(got.toLongLong(), expected.toLongLong());
        }
    }

    void typedTextIsBound() {
        // The text goes in as a parameter: quotes and SQL in it are only text.
        const QString typed = QStringLiteral("ООО \"Вита\"");
        QCOMPARE(LookupValue(QStringLiteral("select * from supplier where sname=?"),
                             QStringLiteral("IDS"), {typed})
                     .toInt(),
                 1);
        // The injection-shaped text is bound as a value, so it matches no supplier name and the
        // lookup gives empty text.
        QVERIFY(
            isEmptyText(LookupValue(QStringLiteral("select * from supplier where sname=?"),
                                    QStringLiteral("IDS"), {QStringLiteral("x\" or 1=1 or \"")})));
        // Two of the three suppliers differ from the bound name.
        QCOMPARE(CountRows(QStringLiteral("select * from supplier where sname<>?"), {typed}), 2);
        // The escaped form is what a double-quoted literal needs.
        QCOMPARE(CountRows(QStringLiteral("select * from supplier where sname=\"") +
                           EscapeSqlQuotes(typed) + u'"'),
                 1);
    }

    // A refused or empty query counts as 0 rows rather than failing.
    void countRows_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("expected");
        QTest::newRow("three rows") << "select * from supplier;" << 3;
        QTest::newRow("no row") << "select * from supplier where IDS=0" << 0;
        QTest::newRow("empty text") << "" << 0;
        QTest::newRow("refused") << "select * from supplier where" << 0;
    }
    void countRows() {
        QFETCH(QString, sql);
        QFETCH(int, expected);
        QCOMPARE(CountRows(sql), expected);
    }

    // Closing clears App().AppDb, and both reads then return their neutral results. The next
    // test's init() creates a fresh database.
    void noDatabase() {
        CloseDatabase();
        QVERIFY(!kv::core::App().AppDb);
        CloseDatabase();  // twice: nothing happens
        QVERIFY(isEmptyText(LookupValue(QStringLiteral("INF"), QStringLiteral("mes"))));
        QCOMPARE(CountRows(QStringLiteral("select * from INF")), 0);
    }

    // A recordset that was never opened may be closed, and closing an open one twice is harmless.
    void closeRecordset() {
        kv::dao::Recordset never;
        CloseRecordset(never);
        QVERIFY(!never.IsOpen());
        kv::dao::Recordset rs = kv::core::App().AppDb->OpenRecordset(QStringLiteral("INF"));
        QVERIFY(rs.IsOpen());
        CloseRecordset(rs);
        CloseRecordset(rs);
        QVERIFY(!rs.IsOpen());
    }

    void escapeSqlQuotes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one quote") << "a\"b"
                                   << "a\"\"b";
        QTest::newRow("at both ends") << "\"x\""
                                      << "\"\"x\"\"";
        // Only double quotes are doubled, and single quotes pass through unchanged.
        QTest::newRow("none, single quote kept") << "д'Арк"
                                                 << "д'Арк";
        QTest::newRow("empty") << ""
                               << "";
    }
    void escapeSqlQuotes() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(EscapeSqlQuotes(text), expected);
    }

  private:
    // Incremented before use, so the first file is p1.mdb.
    int files_ = 0;
};

QTEST_GUILESS_MAIN(TestDbProcedures)
#include "test_db_procedures.moc"

// The reference rows of a new file, written into tables shaped as the structure check leaves
// them: keys in list order, Null for empty values, Booleans as -1, and the writer's rules.

#include <QtTest>

#include "database/initial_data.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/error.h"
#include "testsupport.h"

using kv::dao::Database;
using kv::database::SeedKind;
using kv::database::SeedTable;

// Each test gets its own seedN.db from init(), and cleanup() releases it before the next one
// starts.
class TestInitialData : public QObject {
    Q_OBJECT

    kv::test::TestEnvironment env_;
    std::unique_ptr<Database> db_;
    int fileNumber_ = 0;

    // The three tables with the columns the check pass adds, and a table for the writer's rules.
    void makeFixture() {
        db_ = Database::Create(env_.path(QStringLiteral("seed%1.db").arg(++fileNumber_)));
        for (const char* sql : {
                 "CREATE TABLE type_ill ([IDTI] COUNTER, [tiname] STRING(255), [comment] MEMO)",
                 "CREATE TABLE priviv ([IDPR] COUNTER, [pname] STRING(255), [comment] MEMO, "
                 "[IDM] INTEGER, [type_priv] INTEGER)",
                 "CREATE TABLE meds ([IDM] COUNTER, [mname] STRING(255), [time_storage] INTEGER, "
                 "[time_period] INTEGER, [SERIAZAV] BIT, [STATUS] INTEGER)",
                 "CREATE TABLE notes ([id] COUNTER, [txt] STRING(10), [day] DATETIME, [n] "
                 "DOUBLE)",
             })
            db_->Execute(QString::fromUtf8(sql));
    }

    // Reads column 0 of every row as text, writing <null> for Null so that a Null and an empty
    // text give different results. The loop walks the recordset until Eof.
    QStringList column(const QString& sql) {
        QStringList out;
        for (auto rs = db_->OpenRecordset(sql); !rs.Eof(); rs.MoveNext())
            out << (rs.Value(0).isValid() ? rs.Value(0).toString() : QStringLiteral("<null>"));
        return out;
    }

  private slots:
    void init() { makeFixture(); }
    void cleanup() { db_.reset(); }

    void referenceRowsKeyedInListOrder();
    void writerRules_data();
    void writerRules();
    void dateIntoDateColumn();
    void failureKeepsEarlierRows();
};

// The seed writer fills type_ill, priviv and meds. The checks cover the row counts and how the
// keys are laid out. For example, max 8, min 1 and count 8 in type_ill mean the counter keys are
// exactly 1 to 8 with no gap.
void TestInitialData::referenceRowsKeyedInListOrder() {
    kv::database::WriteInitialReferenceData(*db_);

    QCOMPARE(column("select count(*) from type_ill"), QStringList{"8"});
    QCOMPARE(column("select count(*) from priviv"), QStringList{"14"});
    QCOMPARE(column("select count(*) from meds"), QStringList{"30"});
    // Keys 1..N with no gaps, in list order.
    QCOMPARE(column("select max(IDTI) & \"/\" & min(IDTI) from type_ill"), QStringList{"8/1"});
    QCOMPARE(column("select max(IDPR) & \"/\" & min(IDPR) from priviv"), QStringList{"14/1"});
    QCOMPARE(column("select max(IDM) & \"/\" & min(IDM) from meds"), QStringList{"30/1"});
    QCOMPARE(column("select tiname from type_ill where IDTI in (1, 3, 8) order by IDTI"),
             (QStringList{"Бактериальная дизентерия", "Скарлатина", "Прочие заболевания"}));
    // The rows read back IDM as 0 rather than Null. type_priv takes the values 0, 1 and 2.
    QCOMPARE(column("select pname & \"|\" & IDM & \"|\" & type_priv from priviv where IDPR in "
                    "(1, 2, 11, 14) order by IDPR"),
             (QStringList{"Манту|0|0", "Гепатит В|0|1", "Шика|0|0", "Ветряная оспа|0|2"}));
    QCOMPARE(column("select mname from meds where IDM in (1, 30) order by IDM"),
             (QStringList{"Туберкулин", "Вакцина для Шика"}));

    // Empty values are Null, not empty texts.
    QCOMPARE(column("select count(*) from type_ill where comment is null"), QStringList{"8"});
    QCOMPARE(column("select count(*) from priviv where comment is null"), QStringList{"14"});

    // SERIAZAV is stored as -1 for true (never 1): Туберкулин and 6..30 by series.
    QCOMPARE(column("select count(*) from meds where SERIAZAV = -1"), QStringList{"26"});
    QCOMPARE(column("select IDM from meds where SERIAZAV = 0 order by IDM"),
             (QStringList{"2", "3", "4", "5"}));
    QCOMPARE(column("select count(*) from meds where SERIAZAV not in (-1, 0)"), QStringList{"0"});
    // Appending "" turns the number into text so it can be compared as a string.
    QCOMPARE(column("select STATUS & \"\" from meds where IDM in (1, 2, 4) order by IDM"),
             (QStringList{"2", "0", "1"}));
    // Shelf lives in months.
    QCOMPARE(column("select mname & \" \" & time_storage from meds where time_period = 4 order "
                    "by IDM"),
             (QStringList{"Паротитная вакцина 15", "Ваксигрип 12"}));
}

// Each rows value is one apostrophe-separated list. With two columns in the seed, it splits into
// txt then n, and an empty last item is stored as Null in n.
void TestInitialData::writerRules_data() {
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("txt");
    QTest::addColumn<QString>("n");

    // 10 characters, no date: stored as it stands.
    QTest::newRow("10-letter word") << "Скарлатина'1.5"
                                    << "Скарлатина"
                                    << "1,5";
    // Text in dd.mm.yyyy form is stored as dd/mm/yyyy.
    QTest::newRow("date text normalised") << "05.03.2024'"
                                          << "05/03/2024"
                                          << "<null>";
    QTest::newRow("stored date form") << "2024-03-05'2"
                                      << "05/03/2024"
                                      << "2";
    // A single-digit day leaves 9 characters, and the text is then stored as it stands rather than
    // as a date.
    QTest::newRow("9 characters stay") << "5.03.2024'"
                                       << "5.03.2024"
                                       << "<null>";
    QTest::newRow("blanks kept") << " a b '-3"
                                 << " a b "
                                 << "-3";
}

// The seed puts exactly one row into notes. A stored n is compared through ToText, and a Null n is
// compared as <null>.
void TestInitialData::writerRules() {
    QFETCH(QString, rows);
    QFETCH(QString, txt);
    QFETCH(QString, n);
    const SeedTable seed{"notes", {{"txt", SeedKind::Text}, {"n", SeedKind::Number}}, rows};
    kv::database::WriteSeedRows(*db_, seed);
    auto rs = db_->OpenRecordset(QStringLiteral("notes"));
    QCOMPARE(rs.RecordCount(), 1);
    QCOMPARE(rs.Value("txt").toString(), txt);
    const QVariant stored = rs.Value("n");
    QCOMPARE(stored.isValid() ? kv::convert::ToText(stored) : QStringLiteral("<null>"), n);
}

// Date text written to a DATETIME column reads back as a real QDate.
void TestInitialData::dateIntoDateColumn() {
    const SeedTable seed{"notes", {{"day", SeedKind::Text}}, "05.03.2024"};
    kv::database::WriteSeedRows(*db_, seed);
    QCOMPARE(db_->OpenRecordset(QStringLiteral("notes")).Value("day").toDate(), QDate(2024, 3, 5));
}

// Rows are written one at a time with no rollback. "одиннадцать!" has 12 characters, so the writer
// throws on it and "три" is never written.
void TestInitialData::failureKeepsEarlierRows() {
    // The third row is too long for its column: the writer stops there, the first two stay.
    const SeedTable tooLong{"notes", {{"txt", SeedKind::Text}}, "один'два'одиннадцать!'три"};
    QVERIFY_THROWS_EXCEPTION(kv::Error, kv::database::WriteSeedRows(*db_, tooLong));
    QCOMPARE(column("select txt from notes order by id"), (QStringList{"один", "два"}));

    // A list that is no whole number of rows writes nothing.
    const SeedTable ragged{"notes", {{"txt", SeedKind::Text}, {"n", SeedKind::Number}}, "a'1'b"};
    // Three values do not fill two-column rows, and "x" is not a number. Both lists throw, and the
    // count stays at the 2 rows left over from the first write.
    QVERIFY_THROWS_EXCEPTION(kv::Error, kv::database::WriteSeedRows(*db_, ragged));
    const SeedTable notANumber{"notes", {{"n", SeedKind::Number}}, "x"};
    QVERIFY_THROWS_EXCEPTION(kv::Error, kv::database::WriteSeedRows(*db_, notANumber));
    QCOMPARE(column("select count(*) from notes"), QStringList{"2"});
}

QTEST_GUILESS_MAIN(TestInitialData)
#include "test_initial_data.moc"

// The day a stored text is written as, in every form another tool may have written it: read one
// way by the grids' writes and reports (WrittenDayOrders) and by the start-up pass and the record
// windows (StoredDayOf), a day and a month that may change places never read as a guess. A day
// stored as a number is read so too, and a record whose day does not read is named by the notes
// under the grids on the days the writes beside it refuse.

#include <QtTest>
#include <array>

#include "core/stay_mends.h"
#include "core/unread_records.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "testsupport.h"

using kv::core::StoredDayOf;
using kv::core::WrittenDayOrders;

namespace {

// A child, and the tables of the attendance marks, the illnesses and the days off as another
// tool may fill them.
const char* const kTables[] = {
    ("CREATE TABLE child ([IDCH] COUNTER, [fam] STRING(255), [name_sh] STRING(255), [otch] "
     "STRING(255), [date_ofbirth] DATETIME)"),
    "INSERT INTO child (fam, name_sh) VALUES (\"Антонов\", \"Антон\")",
    "CREATE TABLE j_attend ([IDJA] COUNTER, [IDCH] INTEGER, [jdate] DATETIME, [status] INTEGER)",
    "CREATE TABLE j_ill ([IDJI] COUNTER, [IDCH] INTEGER, [date1] DATETIME, [date2] DATETIME)",
    "CREATE TABLE vih ([IDV] COUNTER, [vdate] DATETIME)",
};

}  // namespace

class TestUnreadRecords : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env_;

  private slots:
    void writtenDays_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("days");  // as the grids place it
        QTest::addColumn<QDate>("stored");     // as the start-up pass writes it; null: stays
        const QDate nov17(2026, 11, 17);
        const QList<int> the17th{20261117};
        QTest::newRow("stored form") << "2026-11-17" << the17th << nov17;
        QTest::newRow("with a time") << "2026-11-17 08:30:00" << the17th << nov17;
        QTest::newRow("ISO with a zone") << "2026-11-17T08:30:00.000Z" << the17th << nov17;
        QTest::newRow("Russian") << "17.11.2026" << the17th << nov17;
        QTest::newRow("Russian, two-figure year") << "17.11.26" << the17th << nov17;
        QTest::newRow("Russian with a time") << "17.11.2026 8:30" << the17th << nov17;
        QTest::newRow("slashes") << "17/11/2026" << the17th << nov17;
        QTest::newRow("dashes") << "19-11-2026" << QList<int>{20261119} << QDate(2026, 11, 19);
        QTest::newRow("year first, slashes")
            << "2026/11/20" << QList<int>{20261120} << QDate(2026, 11, 20);
        QTest::newRow("year first, dots")
            << "2026.11.20" << QList<int>{20261120} << QDate(2026, 11, 20);
        QTest::newRow("month first by its figures") << "11/17/2026" << the17th << nov17;
        QTest::newRow("slashes with a time") << " 17/11/2026 08:30 " << the17th << nov17;
        QTest::newRow("day and month alike")
            << "12/12/2026" << QList<int>{20261212} << QDate(2026, 12, 12);
        // Either way round: both days, and the pass leaves it as it is, named.
        QTest::newRow("5 November or 11 May")
            << "05/11/2026" << QList<int>{20261105, 20260511} << QDate();
        QTest::newRow("dashes either way")
            << "05-11-2026" << QList<int>{20261105, 20260511} << QDate();
        // Written after a month's last: of that month, and no day to store.
        QTest::newRow("31 November") << "31.11.2026" << QList<int>{20261131} << QDate();
        QTest::newRow("stored form, 31 November")
            << "2026-11-31" << QList<int>{20261131} << QDate();
        QTest::newRow("a word after the day")
            << "2026-11-16 утром" << QList<int>{20261116} << QDate();
        // No day at all.
        QTest::newRow("month 13, Russian") << "01.13.2026" << QList<int>{} << QDate();
        QTest::newRow("month 13, year first") << "2026-13-01" << QList<int>{} << QDate();
        QTest::newRow("two-figure year, slashes") << "17/11/26" << QList<int>{} << QDate();
        QTest::newRow("mixed separators") << "17/11-2026" << QList<int>{} << QDate();
        QTest::newRow("a word") << "весна" << QList<int>{} << QDate();
    }
    void writtenDays() {
        QFETCH(QString, text);
        QFETCH(QList<int>, days);
        QFETCH(QDate, stored);
        const std::vector<int> read = WrittenDayOrders(text);
        QCOMPARE(QList<int>(read.begin(), read.end()), days);
        QCOMPARE(kv::core::WrittenDayOrder(text),
                 days.size() == 1 ? std::optional<int>(days.front()) : std::nullopt);
        QCOMPARE(StoredDayOf(text).value_or(QDate()), stored);
    }

    // A day stored as a value of another kind: the days it may be written as.
    void storedDays_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QList<int>>("days");
        QTest::newRow("julian day") << QVariant(2461363.5) << QList<int>{20261119};
        QTest::newRow("julian day as text") << QVariant("2461363.5") << QList<int>{20261119};
        QTest::newRow("day number of the old engine") << QVariant(46345) << QList<int>{20261119};
        QTest::newRow("figures") << QVariant(qint64(20261124)) << QList<int>{20261124};
        QTest::newRow("figures as a fraction") << QVariant(20261124.0) << QList<int>{20261124};
        QTest::newRow("figures as text") << QVariant(" 20261124 ") << QList<int>{20261124};
        QTest::newRow("figures past the month's last")
            << QVariant(qint64(20261131)) << QList<int>{20261131};
        QTest::newRow("figures of month 13") << QVariant(qint64(20261324)) << QList<int>{};
        QTest::newRow("figures with a fraction") << QVariant(20261124.5) << QList<int>{};
        QTest::newRow("text") << QVariant("05/11/2026") << QList<int>{20261105, 20260511};
        QTest::newRow("a day") << QVariant(QDate(2026, 11, 17)) << QList<int>{20261117};
        QTest::newRow("a word") << QVariant("весна") << QList<int>{};
        QTest::newRow("none") << QVariant() << QList<int>{};
    }
    void storedDays() {
        QFETCH(QVariant, value);
        QFETCH(QList<int>, days);
        const std::vector<int> read = kv::core::StoredDayOrders(value);
        QCOMPARE(QList<int>(read.begin(), read.end()), days);
    }

    // Records of Антон stored by another tool with a day the grids do not read: the note under
    // November's grid names each one that may hold a day of November (one of no day in every
    // month), and the writes of his day (the fill, a mark by hand, the illness's journal
    // question) refuse on exactly the days it may hold; a day off so stored stops a write of any
    // child's day it may be.
    void notesAndWritesReadOneDay_data() {
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QList<int>>("days");  // of November 2026 it may hold
        QTest::addColumn<int>("elsewhere");    // of October and December, the months naming it
        const char* mark = "INSERT INTO j_attend (IDCH, jdate, status) VALUES (1, %1, 2)";
        const char* illness = "INSERT INTO j_ill (IDCH, date1, date2) VALUES (1, %1)";
        const char* dayOff = "INSERT INTO vih (vdate) VALUES (%1)";
        const struct {
            const char* name;
            const char* sql;
            const char* value;
            QList<int> days;
            int elsewhere = 0;
        } cases[] = {
            {"mark, julian day", mark, "2461363.5", {19}},
            {"mark, julian day as text", mark, "'2461363.5'", {19}},
            {"mark, figures", mark, "20261124", {24}},
            {"mark, figures as text", mark, "'20261124'", {24}},
            {"mark, old engine's number", mark, "46345", {19}},
            {"mark, slashes", mark, "'19/11/2026'", {19}},
            {"mark, either way", mark, "'05/11/2026'", {5}},
            {"mark, a word", mark, "'весна'", {}, 2},
            // Of November, on no day a write can be of.
            {"mark, past the month's last", mark, "'31.11.2026'", {}},
            {"illness, julian day to a day", illness, "2461362.5, '2026-11-20'", {18, 19, 20}},
            {"illness, figures", illness, "20261129, 20261202", {29, 30}, 1},
            {"illness, end of no day", illness, "'2026-11-18', 'весна'", {18}},
            {"illness, from October", illness, "'30.10.2026', '2026-11-02'", {1, 2}, 1},
            {"day off, slashes", dayOff, "'21/11/2026'", {21}},
            {"day off, figures", dayOff, "20261121", {21}},
            {"day off, julian day", dayOff, "2461365.5", {21}},
        };
        for (const auto& c : cases)
            QTest::newRow(c.name) << QString::fromUtf8(c.sql).arg(QString::fromUtf8(c.value))
                                  << c.days << c.elsewhere;
    }
    void notesAndWritesReadOneDay() {
        QFETCH(QString, insert);
        QFETCH(QList<int>, days);
        QFETCH(int, elsewhere);
        static int n = 0;
        const std::unique_ptr<kv::dao::Database> db =
            kv::dao::Database::Create(env_.path(QStringLiteral("days%1.mdb").arg(++n)));
        kv::test::ExecuteAll(*db, kTables);
        db->ExecNative(insert);
        const bool off = insert.contains(QStringLiteral("vih"));
        const kv::core::DayRegister& reg = *kv::core::GridDayRegisterOf(
            off                                        ? kv::core::RegDaysOff
            : insert.contains(QStringLiteral("j_ill")) ? kv::core::RegIllnessRegister
                                                       : kv::core::RegAttendance);
        const QDate november(2026, 11, 1), october(2026, 10, 1);
        const auto named = [&](const QDate& first) {
            return kv::core::UnreadDays(*db, reg, first, first.addMonths(1).addDays(-1)).size();
        };
        QCOMPARE(named(november), size_t(1));
        QCOMPARE(named(october) + named(QDate(2026, 12, 1)), size_t(elsewhere));
        QList<int> refused;
        for (QDate d = november; d.month() == 11; d = d.addDays(1)) {
            const QString what = QStringLiteral("Отметку за ") + kv::convert::FormatDate(d);
            const QString refusal = off ? kv::core::UnreadDayOffRefusal(*db, d, what).text
                                        : kv::core::UnreadDayOfRefusal(*db, reg, d, 1, what).text;
            const QHash<int, QStringList> lines = kv::core::UnreadLinesByDay(*db, reg, d, d);
            QCOMPARE(lines.contains(kv::core::DayOrder(d)), !refusal.isEmpty());
            if (refusal.isEmpty()) continue;
            refused << d.day();
            QVERIFY2(refusal.startsWith(what), qPrintable(refusal));
        }
        QCOMPARE(refused, days);
    }
};

QTEST_MAIN(TestUnreadRecords)
#include "test_unread_records.moc"

// The day a stored text is written as, in every form another tool may have written it: read one
// way by the grids' writes and reports (WrittenDayOrders) and by the start-up pass and the record
// windows (StoredDayOf), a day and a month that may change places never read as a guess.

#include <QtTest>

#include "core/stay_mends.h"
#include "core/unread_records.h"

using kv::core::StoredDayOf;
using kv::core::WrittenDayOrders;

class TestUnreadRecords : public QObject {
    Q_OBJECT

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
};

QTEST_MAIN(TestUnreadRecords)
#include "test_unread_records.moc"

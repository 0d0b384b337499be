// The shared sort keys of the lists: the order each kind gives, and the keys kept across sorts.

#include <QtTest>

#include "core/list_sort.h"

using namespace kv::core;

namespace {

// The cells in the order a sort gives, joined with ";". Cells reading "итого:" are totals rows.
QString sorted(const QStringList& cells, int kind, bool descending, std::vector<SortKey>& keys) {
    const std::vector<int> order = SortListRows(
        int(cells.size()), [&](int i) { return cells.at(i); }, kind, descending, keys,
        [&](int i) { return IsTotalsLabel(cells.at(i)); });
    QStringList out;
    std::vector<SortKey> moved;
    for (int i : order) {
        out << cells.at(i);
        moved.push_back(keys[std::size_t(i)]);
    }
    keys = moved;
    return out.join(u';');
}

}  // namespace

class TestListSort : public QObject {
    Q_OBJECT

  private slots:
    void order_data() {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Russian letters, case ignored, Ё beside Е")
            << QStringList{"яблоко", "Ёж", "ель", "Жук", "арбуз", "ёж", "Еж"} << int(SortText)
            << false << "арбуз;Еж;Ёж;ёж;ель;Жук;яблоко";
        QTest::newRow("descending keeps equal rows in their order")
            << QStringList{"ёж", "Еж", "ЁЖ", "б", "Б"} << int(SortText) << true << "ёж;ЁЖ;Еж;б;Б";
        QTest::newRow("empty cells first, then blanks, digits, Latin, Cyrillic")
            << QStringList{"б", " ", "", "А", "b", "10", "9"} << int(SortText) << false
            << "; ;10;9;b;А;б";
        QTest::newRow("a text before the longer texts it begins")
            << QStringList{"Иванова", "Иванов", "иванов а"} << int(SortText) << false
            << "Иванов;иванов а;Иванова";
        QTest::newRow("totals last in ascending order")
            << QStringList{"яя", "итого:", "Яна", "ябеда"} << int(SortText) << false
            << "ябеда;Яна;яя;итого:";
        QTest::newRow("totals first in descending order")
            << QStringList{"12", "ИТОГО:", "-5", "3,5"} << int(SortNumber) << true
            << "ИТОГО:;12;3,5;-5";
        QTest::newRow("numbers by value, decimal comma, empty as 0")
            << QStringList{"10", "2,5", " ", "-1", "100"} << int(SortNumber) << false
            << "-1; ;2,5;10;100";
        QTest::newRow("dates by day, week rows after them")
            << QStringList{"Неделя 1", "01.02.2024", "15.01.2024", "31.12.2023"} << int(SortDate)
            << false << "31.12.2023;15.01.2024;01.02.2024;Неделя 1";
        QTest::newRow("dates descending")
            << QStringList{"01.02.2024", "15.01.2024", "31.12.2023"} << int(SortDate) << true
            << "01.02.2024;15.01.2024;31.12.2023";
        QTest::newRow("a cell that is no date keeps its empty first key")
            << QStringList{"15.01.2024", "нет", "01.01.2024"} << int(SortDate) << false
            << "нет;01.01.2024;15.01.2024";
        QTest::newRow("weekdays") << QStringList{"Вс", "Пн", "Ср", "Сб"} << int(SortWeekday)
                                  << false << "Пн;Ср;Сб;Вс";
    }

    void order() {
        QFETCH(QStringList, cells);
        QFETCH(int, kind);
        QFETCH(bool, descending);
        QFETCH(QString, expected);
        std::vector<SortKey> keys;
        QCOMPARE(sorted(cells, kind, descending, keys), expected);
    }

    // A cell that gives no key keeps the key of the previous sort, and numbers order before
    // texts; an unknown kind changes no key yet orders by the keys in the direction asked for.
    void keysKeptAcrossSorts() {
        std::vector<SortKey> keys;
        QStringList cells{"5", "abc", "3"};
        QCOMPARE(sorted(cells, SortNumber, false, keys), QStringLiteral("3;5;abc"));
        // The rows are now "3", "5", "abc"; by texts, then by numbers again.
        cells = QStringList{"в", "а", "б"};
        QCOMPARE(sorted(cells, SortText, false, keys), QStringLiteral("а;б;в"));
        cells = QStringList{"x", "7", "1"};  // "x" (was "а") keeps its text key
        QCOMPARE(sorted(cells, SortNumber, false, keys), QStringLiteral("1;7;x"));
        cells = QStringList{"1", "7", "x"};
        QCOMPARE(sorted(cells, 9, true, keys), QStringLiteral("x;7;1"));
    }
};

QTEST_GUILESS_MAIN(TestListSort)
#include "test_list_sort.moc"

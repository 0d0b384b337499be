// Column lists: headers from nested captions, and the order each sort kind gives.

#include <QHeaderView>
#include <QTreeWidget>
#include <QtTest>

#include "core/listview.h"
#include "testsupport.h"

using namespace kv::core;

namespace {

// A list with the columns "№", "value", "label"; rows given as "value|label".
void fill(QTreeWidget& tree, const QStringList& rows) {
    tree.clear();
    // Three columns: the row number in column 0, then the value and the label; the row number lets
    // sortOrder check that no visible cell was overwritten.
    tree.setColumnCount(3);
    int n = 0;
    for (const QString& row : rows) {
        // A row without "|" gets an empty label through cells.value(1); "|Итого:" gets an empty
        // value and the label "Итого:".
        const QStringList cells = row.split(u'|');
        tree.addTopLevelItem(
            new QTreeWidgetItem(QStringList{QString::number(++n), cells.value(0), cells.value(1)}));
    }
}

// The value column top to bottom, joined with ";".
QString order(const QTreeWidget& tree) {
    QStringList values;
    // Reads the value column of each top-level item, so the string shows the item order the sort
    // left behind.
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        values << tree.topLevelItem(i)->text(1);
    return values.join(u';');
}

}  // namespace

class TestListView : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env;

  private slots:
    void sortOrder_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<int>("totals");
        QTest::addColumn<QString>("expected");
        // The totals row has the value "ИТОГО" and the label "итого:"; rows whose cells carry no
        // totals mark pass 0 as the totals argument.
        const QStringList numbers{"12", "-5", "ИТОГО|итого:", "3,5", " "};
        // Ascending: the blank cell " " counts as 0, so it sits between -5 and 3,5; the totals row
        // goes last.
        QTest::newRow("numbers ascending, totals last")
            << numbers << int(SortNumber) << false << 2 << "-5; ;3,5;12;ИТОГО";
        QTest::newRow("numbers descending, totals first")
            << numbers << int(SortNumber) << true << 2 << "ИТОГО;12;3,5; ;-5";
        QTest::newRow("numbers without totals column")
            << QStringList{"100", "9", "-0,5"} << int(SortNumber) << false << 0 << "-0,5;9;100";
        QTest::newRow("dates with a week row last")
            << QStringList{"01.02.2024", "Нед. 5", "15.01.2024", "31.12.2023"} << int(SortDate)
            << false << 0 << "31.12.2023;15.01.2024;01.02.2024;Нед. 5";
        // The totals row has an empty value, so the expected string starts with an empty entry
        // before the first ";".
        QTest::newRow("dates descending, totals first")
            << QStringList{"01.02.2024", "|Итого:", "15.01.2024"} << int(SortDate) << true << 2
            << ";01.02.2024;15.01.2024";
        QTest::newRow("weekdays") << QStringList{"Вс", "Пн", "Ср", "Сб"} << int(SortWeekday)
                                  << false << 0 << "Пн;Ср;Сб;Вс";
        QTest::newRow("text in Russian order, case ignored")
            << QStringList{"яблоко", "Ёж", "ель", "Жук", "арбуз"} << int(SortText) << false << 0
            << "арбуз;Ёж;ель;Жук;яблоко";
        QTest::newRow("text totals last") << QStringList{"яя|итого:", "Яна", "ябеда"}
                                          << int(SortText) << false << 2 << "ябеда;Яна;яя";
    }

    void sortOrder() {
        QFETCH(QStringList, rows);
        QFETCH(int, kind);
        QFETCH(bool, descending);
        QFETCH(int, totals);
        QFETCH(QString, expected);
        QTreeWidget tree;
        fill(tree, rows);
        // Column numbers passed here count from 1: 2 is the value column, 3 the label column and 1
        // the "№" column, as the later tests show.
        ListViewSortKeys(tree, 2, descending, kind, totals);
        QCOMPARE(order(tree), expected);
        // The key lives beside the data, never in a visible cell.
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            QVERIFY(tree.topLevelItem(i)->text(0).toInt() > 0);
    }

    // A cell that gives no key keeps the key of the previous sort.
    void unmatchedCellKeepsItsKey() {
        QTreeWidget tree;
        fill(tree, {"Чт|Пн", "Вт|Вс", "Сб|пн"});
        // Sorting by value gives Вт (Tuesday), Чт (Thursday), Сб (Saturday), leaving the rows
        // Вт|Вс, Чт|Пн, Сб|пн.
        ListViewSortKeys(tree, 2, false, SortWeekday);
        QCOMPARE(order(tree), QStringLiteral("Вт;Чт;Сб"));
        // By the label: "пн" is no weekday (exact match), so that row keeps the key of "Сб".
        ListViewSortKeys(tree, 3, false, SortWeekday);
        // Traced: Пн ranks first and Вс last among the weekdays, and "пн" keeps the key of "Сб",
        // which lies between them, so the order is Чт, Сб, Вт.
        QCOMPARE(order(tree), QStringLiteral("Чт;Сб;Вт"));
    }

    void firstColumnChangesNothing() {
        QTreeWidget tree;
        fill(tree, {"b", "a"});
        // Column 1 is the row-number column; asking to sort it must keep the rows as they were and
        // show no sort indicator.
        ListViewSortKeys(tree, 1, true, SortText);
        QCOMPARE(order(tree), QStringLiteral("b;a"));
        QVERIFY(!tree.header()->isSortIndicatorShown());
    }

    void setColumnsFlattensGroups() {
        QTreeWidget tree;
        fill(tree, {"x"});
        // The tree is shown first so that the later check proves ListViewSetColumns hides it.
        tree.show();
        // The nested group "Рост", "Вес" becomes columns 2 and 3, each paired by position with the
        // matching entry of the nested alignment list; the existing rows are removed.
        ListViewSetColumns(
            tree,
            QVariantList{QStringLiteral("№"), QStringLiteral("Ф.И.О."),
                         QVariantList{QStringLiteral("Рост"), QStringLiteral("Вес")}},
            QVariantList{ColumnLeft, ColumnLeft, QVariantList{ColumnRight, ColumnCenter}});
        QVERIFY(!tree.isVisible());
        QCOMPARE(tree.topLevelItemCount(), 0);
        QCOMPARE(tree.columnCount(), 4);
        const QTreeWidgetItem* header = tree.headerItem();
        QCOMPARE(header->text(2), QStringLiteral("Рост"));
        QCOMPARE(header->text(3), QStringLiteral("Вес"));
        QVERIFY(Qt::Alignment(header->textAlignment(2)) & Qt::AlignRight);
        QVERIFY(Qt::Alignment(header->textAlignment(3)) & Qt::AlignHCenter);
        QVERIFY(Qt::Alignment(header->textAlignment(1)) & Qt::AlignLeft);
    }
};

// QTEST_MAIN rather than the GUI-less form, because QTreeWidget needs a QApplication.
QTEST_MAIN(TestListView)
#include "test_listview.moc"

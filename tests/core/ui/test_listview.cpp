// Column lists: headers from nested captions, and the order each sort kind gives.

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

#include "core/ui/frm_main.h"
#include "core/ui/listview.h"
#include "testsupport.h"

using namespace kv::core;

namespace {

// A list with the columns "№", "value", "label"; rows given as "value|label".
void fill(QTreeWidget& tree, const QStringList& rows) {
    tree.clear();
    tree.setColumnCount(3);
    int n = 0;
    for (const QString& row : rows) {
        const QStringList cells = row.split(u'|');
        tree.addTopLevelItem(new SortableListItem(
            QStringList{QString::number(++n), cells.value(0), cells.value(1)}));
    }
}

// The value column top to bottom, joined with ";".
QString order(const QTreeWidget& tree) {
    QStringList values;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        values << tree.topLevelItem(i)->text(1);
    return values.join(u';');
}

}  // namespace

class TestListView : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env;

  private slots:
    // Typing in a row list finds the name as a list box's type-ahead does: letter case and «ё»
    // aside, a name written as typed before one she reads so («Бeлов» with a Latin «e»); the
    // same letter again steps to the next row it begins; a text no row begins leaves the row. A
    // space typed within a name is part of it.
    void typingFindsTheName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        QTest::newRow("е for ё") << "елкин"
                                 << "Ёлкин Артём";
        QTest::newRow("ё for ё") << "ёлкин"
                                 << "Ёлкин Артём";
        QTest::newRow("ё for е") << "ёли"
                                 << "Елисеев Егор";
        QTest::newRow("as typed first") << "Бел"
                                        << "Белкин";
        QTest::newRow("as read") << "белов"
                                 << "Бeлов";
        QTest::newRow("the same letter again") << "бб"
                                               << "Белкин";
        QTest::newRow("no row") << "яя"
                                << "Аксёнова";
        QTest::newRow("a space within the name") << "козлов ф"
                                                 << "Козлов Фёдор";
        QTest::newRow("two spaces within the name") << "козлов  ф"
                                                    << "Козлов Артём";
        QTest::newRow("a space alone") << " "
                                       << "Аксёнова";
    }
    void typingFindsTheName() {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        QWidget window;
        auto* tree = new QTreeWidget(&window);
        fill(*tree, {"Аксёнова", "Елисеев Егор", "Бeлов", "Белкин", "Ёлкин Артём", "Козлов Артём",
                     "Козлов Фёдор"});
        SetUpRowList(*tree, 1);
        QVERIFY(kv::test::ShowActive(window, false));
        tree->setFocus();
        tree->setCurrentItem(tree->topLevelItem(0), 0);
        kv::test::TypeAsKeyboard(tree, typed, kv::test::KeyboardLayout::Ru);
        QVERIFY(tree->currentItem());
        QCOMPARE(tree->currentItem()->text(1), found);
        QCOMPARE(tree->selectedItems(), QList<QTreeWidgetItem*>{tree->currentItem()});
    }

    void sortOrder_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<int>("totals");
        QTest::addColumn<QString>("expected");
        const QStringList numbers{"12", "-5", "ИТОГО|итого:", "3,5", " "};
        QTest::newRow("numbers ascending, totals last")
            << numbers << int(SortNumber) << false << 2 << "-5; ;3,5;12;ИТОГО";
        QTest::newRow("numbers descending, totals first")
            << numbers << int(SortNumber) << true << 2 << "ИТОГО;12;3,5; ;-5";
        QTest::newRow("numbers without totals column")
            << QStringList{"100", "9", "-0,5"} << int(SortNumber) << false << 0 << "-0,5;9;100";
        QTest::newRow("dates with a week row last")
            << QStringList{"01.02.2024", "Нед. 5", "15.01.2024", "31.12.2023"} << int(SortDate)
            << false << 0 << "31.12.2023;15.01.2024;01.02.2024;Нед. 5";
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
        ListViewSortKeys(tree, 2, descending, kind, totals);
        QCOMPARE(order(tree), expected);
        // The key lives beside the data, never in a visible cell.
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            QVERIFY(tree.topLevelItem(i)->text(0).toInt() > 0);
    }

    // A cell that gives no key keeps the key of the previous sort; an unknown kind builds no
    // keys at all, yet orders the rows by the keys they have in the direction asked for.
    void unmatchedCellKeepsItsKey() {
        QTreeWidget tree;
        fill(tree, {"Чт|Пн", "Вт|Вс", "Сб|пн"});
        ListViewSortKeys(tree, 2, false, SortWeekday);
        QCOMPARE(order(tree), QStringLiteral("Вт;Чт;Сб"));
        // By the label: "пн" is no weekday (exact match), so that row keeps the key of "Сб".
        ListViewSortKeys(tree, 3, false, SortWeekday);
        QCOMPARE(order(tree), QStringLiteral("Чт;Сб;Вт"));
        ListViewSortKeys(tree, 3, true, 7);
        QCOMPARE(order(tree), QStringLiteral("Вт;Сб;Чт"));
        QCOMPARE(tree.header()->sortIndicatorOrder(), Qt::DescendingOrder);
    }

    // The rows move in place: the current row, the selection and a widget in a cell stay, and
    // the view announces no change of the current row or the selection.
    void sortKeepsCurrentRowAndSelection() {
        QTreeWidget tree;
        tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
        fill(tree, {"3", "1", "2", "5", "4"});
        tree.show();
        QTreeWidgetItem* current = tree.topLevelItem(2);  // "2"
        tree.setCurrentItem(current);
        tree.topLevelItem(4)->setSelected(true);  // "4"
        QPointer<QLabel> label = new QLabel(QStringLiteral("метка"));
        tree.setItemWidget(tree.topLevelItem(0), 2, label);  // on "3"
        QSignalSpy currentChanged(&tree, &QTreeWidget::currentItemChanged);
        QSignalSpy selectionChanged(&tree, &QTreeWidget::itemSelectionChanged);

        ListViewSortKeys(tree, 2, true, SortNumber);
        QCOMPARE(order(tree), QStringLiteral("5;4;3;2;1"));
        QCOMPARE(tree.currentItem(), current);
        QCOMPARE(tree.selectedItems().size(), 2);
        QVERIFY(tree.topLevelItem(1)->isSelected() && tree.topLevelItem(3)->isSelected());
        QCOMPARE(currentChanged.count(), 0);
        QCOMPARE(selectionChanged.count(), 0);
        QVERIFY(label);
        QCOMPARE(tree.itemWidget(tree.topLevelItem(2), 2), label.data());
        QCOMPARE(tree.header()->sortIndicatorSection(), 1);
        QCOMPARE(tree.header()->sortIndicatorOrder(), Qt::DescendingOrder);
    }

    // Space ticks a row's box only where she sees it: a row wheeled out of view only comes
    // back, the status line asking her to press again, and her next Space ticks it and takes the
    // word back; one a window of the program lies over is ticked by no Space while that window
    // stays there.
    void spaceTicksOnlyARowSheSees() {
        kv::core::frmMain main;
        main.SetStatusText(QStringLiteral("Готово"));
        QWidget window;
        window.resize(320, 200);
        auto* tree = new QTreeWidget(&window);
        tree->setGeometry(window.rect());
        SetUpRowList(*tree, 1);
        QStringList rows;
        for (int i = 1; i <= 60; ++i)
            rows << QStringLiteral("Строка %1|").arg(i);
        fill(*tree, rows);
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            tree->topLevelItem(i)->setCheckState(1, Qt::Unchecked);
        QVERIFY(kv::test::ShowActive(window, false));
        QTreeWidgetItem* her = tree->topLevelItem(2);
        const auto seen = [&] {
            return tree->viewport()->rect().intersects(tree->visualItemRect(her));
        };
        kv::test::ClickOver(tree->viewport(), tree->visualItemRect(her).center());
        QCOMPARE(tree->currentItem(), her);
        kv::test::WheelOver(tree->viewport(), -10);
        QVERIFY(!seen());
        kv::test::TypeAsKeyboard(tree, QStringLiteral(" "));
        QVERIFY(seen());
        QCOMPARE(her->checkState(1), Qt::Unchecked);
        QVERIFY(main.StatusText().endsWith(QStringLiteral("нажмите еще раз.")));
        kv::test::WaitTillKeysTaken();
        kv::test::TypeAsKeyboard(tree, QStringLiteral(" "));
        QCOMPARE(her->checkState(1), Qt::Checked);
        QCOMPARE(main.StatusText(), QStringLiteral("Готово"));

        QWidget over(&window, Qt::Tool);
        over.setAttribute(Qt::WA_ShowWithoutActivating);
        over.setGeometry(
            QRect(tree->viewport()->mapToGlobal(QPoint(0, 0)), tree->viewport()->size()));
        over.show();
        kv::test::TypeAsKeyboard(tree, QStringLiteral(" "));
        QCOMPARE(her->checkState(1), Qt::Checked);
        over.hide();
        kv::test::TypeAsKeyboard(tree, QStringLiteral(" "));
        QCOMPARE(her->checkState(1), Qt::Unchecked);
    }

    void firstColumnChangesNothing() {
        QTreeWidget tree;
        fill(tree, {"b", "a"});
        ListViewSortKeys(tree, 1, true, SortText);
        QCOMPARE(order(tree), QStringLiteral("b;a"));
        QVERIFY(!tree.header()->isSortIndicatorShown());
    }

    void setColumnsFlattensGroups() {
        QTreeWidget tree;
        fill(tree, {"x"});
        tree.show();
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

        // The rows filled afterwards show their columns' alignment; a cell's own one wins.
        auto* row = new SortableListItem(&tree, QStringList{"1", "Иванов", "104", "17"});
        row->setTextAlignment(3, Qt::AlignLeft);
        QVERIFY(Qt::Alignment(row->textAlignment(2)) & Qt::AlignRight);
        QVERIFY(Qt::Alignment(row->textAlignment(1)) & Qt::AlignLeft);
        QVERIFY(Qt::Alignment(row->textAlignment(3)) & Qt::AlignLeft);
        const QModelIndex cell = tree.model()->index(0, 2);
        QVERIFY(Qt::Alignment(cell.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignRight);
        auto* plain = new QTreeWidgetItem(&tree, QStringList{"2", "Петров", "98", "15"});
        ApplyColumnAlignment(*plain);
        QVERIFY(Qt::Alignment(plain->textAlignment(3)) & Qt::AlignHCenter);
    }
};

QTEST_MAIN(TestListView)
#include "test_listview.moc"

#pragma once

// Column lists (QTreeWidget used as a flat list): headers from a window's column description,
// and sorting by one column in the way the column's kind asks for.
//
// Columns are numbered as the list descriptions number them: 1-based, column c is tree column
// c - 1. The sort key of an item is kept under kSortKeyRole of its first column, never written
// into a visible cell, so every column shows data.

#include <QAbstractItemView>
#include <QString>
#include <QTreeWidgetItem>
#include <QVariant>
#include <QtGlobal>
#include <vector>

#include "core/list_sort.h"

class QTreeWidget;

namespace kv::core {

// Header alignments as the column descriptions give them.
enum ColumnAlignment { ColumnLeft = 0, ColumnRight = 1, ColumnCenter = 2 };

// Item data roles of the sort.
inline constexpr int kSortKeyRole = Qt::UserRole + 100;   // the row's SortKey
inline constexpr int kSortRankRole = Qt::UserRole + 101;  // its place in the last sort

// A row of a column list. It orders by its place in the last ListViewSortKeys, and a cell without
// an alignment of its own shows the alignment of its column's header.
class SortableListItem : public QTreeWidgetItem {
  public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem& other) const override;
    QVariant data(int column, int role) const override;
};

// Gives every cell of a plain `item` its column's alignment from the header; for rows that are
// not SortableListItem. Call it once the item is in its list.
void ApplyColumnAlignment(QTreeWidgetItem& item);

// Hides the list, clears its columns and rows, and makes one column per caption. An element
// of `captions` may itself be a QVariantList (a group of columns); `alignments` then holds a
// list of the same shape there. Alignments are ColumnAlignment values. Every column starts
// narrow: the caller sets the widths, fills the rows and shows the list. The alignments are
// kept on the header and reach the cells of the rows (see SortableListItem).
void ListViewSetColumns(QTreeWidget& listView, const QVariantList& captions,
                        const QVariantList& alignments);

// Sorts the rows by the 1-based `column` as `sortKind` asks, with the keys of CellSortKey. With
// `totalsSubItem` > 0 the row whose cell in that column (1 = tree column 1) reads "ИТОГО:" in any
// letter case comes last in ascending and first in descending order. Column 1 changes nothing; an
// unknown kind builds no keys but orders the rows by the keys they have in the given direction. A
// cell that gives no key (a number or weekday that does not read as one) keeps the key of the
// previous sort. The rows must be SortableListItem to sort by these keys. The rows stay in the list
// while they move, so the current row, the selection and widgets placed in cells are kept.
void ListViewSortKeys(QTreeWidget& listView, int column, bool descending, int sortKind,
                      int totalsSubItem = 0);

// A window's flat list of rows: no tree decoration, rows selected whole, several at once with
// Shift and Ctrl, and typing searching the `nameColumn` (see SearchOnColumn).
void SetUpRowList(QTreeWidget& list, int nameColumn);

// Typing letters in `view` jumps to the first row, from the current one on, whose cell in
// `column` (a model column) starts with them as a list box's type-ahead reads them: in any
// letter case, «ё» as «е», else as she reads a name (core/name_reading). A Space typed in a
// search is part of the name; one typed after her click or another key acts on the row she is
// on (its box, else its selection), and the toolkit's own search is never reached. Only Space
// ticks a box, and only on the highlighted row: Ctrl+Space turns the row's selection over, and
// a row merely framed is highlighted first. Ctrl with ↑, ↓, PgUp, PgDn, Home or End moves the
// highlight with the current row, as the key alone does. The search spends the keys it takes: a
// window's own key filter on the view must be installed after it to see them.
void SearchOnColumn(QAbstractItemView& view, int column);
// The same for a name the list shows across several columns (a surname, a first name and a
// patronymic apart): the row's cells in `columns`, in that order, read as one name with a blank
// between them, so that «Новикова С» finds Новикова София. The row found is current at the first
// of them.
void SearchOnColumns(QAbstractItemView& view, std::vector<int> columns);

// While it lives, a change of the view's current item scrolls nothing: the rows under her
// pointer stay, and the caller decides what comes into view.
class HoldStill {
  public:
    explicit HoldStill(QAbstractItemView& view) : view_(view), was_(view.hasAutoScroll()) {
        view.setAutoScroll(false);
    }
    ~HoldStill() { view_.setAutoScroll(was_); }
    HoldStill(const HoldStill&) = delete;
    HoldStill& operator=(const HoldStill&) = delete;

  private:
    QAbstractItemView& view_;
    bool was_;
};

}  // namespace kv::core

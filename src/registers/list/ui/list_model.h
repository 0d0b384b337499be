#pragma once

// The rows of a list window's list: a table model over the recordset of the list's query that
// gives each cell's text as it is painted, in the order of the last sort. The recordset is kept
// whole; nothing is copied per row.

#include <QAbstractTableModel>
#include <QSet>
#include <QVariant>
#include <optional>
#include <vector>

#include "core/list_sort.h"
#include "platform/dao/recordset.h"
#include "registers/list/list_definition.h"
#include "registers/list/list_rows.h"

namespace kv::registers::ui {

// How a fill orders its rows: by a layout column as Sort does (none when `column` < 0),
// then, where the reader took the query's ORDER BY over (DetachOrderBy), by its terms,
// selected as the last result columns, then as the rows were read.
struct FillOrder {
    int column = -1;
    SortKind kind = SortKind::Text;
    bool descending = false;
    std::vector<bool> queryTerms;  // per detached term: descending
};

class ListModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    ListModel(const ListLayout* layout, ListPart part, QObject* parent = nullptr);

    // The rows of `rows` in the fill's order; the marks and sort keys of earlier rows go. Rows
    // of an incremental recordset still being read are not shown: each piece read is ordered
    // as it comes, and the list shows every row at once when the last is in.
    void SetRows(kv::dao::Recordset rows, const CellContext& context, FillOrder order = {});
    void Clear();
    // Reads up to `rows` more of an incremental recordset; false once all are in (and shown).
    bool FetchMore(int rows);
    bool Complete() const { return !hidden_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The text of the cell at the shown row and the layout column.
    QString Text(int row, int column) const;
    std::optional<qint32> RowKey(int row) const;
    std::optional<qint32> MasterKey(int row) const;

    // Sorts by the layout column with the shared sort keys; rows move with their selection.
    void Sort(int column, SortKind kind, bool descending);
    // Red and bold for the given shown rows, the normal look for every other.
    void MarkRows(const QSet<int>& rows);

  private:
    bool seek(int row) const;
    QString currentText(int column) const;  // the cell's text in the recordset's current row
    // Keys of the rows read since the last call; the rows join the fill's order.
    void takeNewRows();
    bool fillLess(int a, int b) const;  // recordset rows in the fill's order
    void mergeRuns(size_t keep);        // merges the sorted runs until `keep` are left
    void reveal();                      // shows every row read, in the fill's order

    const ListLayout* layout_;
    ListPart part_;
    const std::vector<ListColumn>* columns_;
    mutable kv::dao::Recordset rows_;
    CellContext context_;
    std::vector<int> fields_;              // per layout column: its field index in rows_, -1 none
    std::vector<int> order_;               // shown row -> recordset row
    std::vector<kv::core::SortKey> keys_;  // per recordset row: its key of the last sort
    QSet<int> marked_;                     // recordset rows
    // The fill: rows read are kept in sorted runs, merged as a merge sort merges them, so no
    // piece costs more than a pass over the rows read so far.
    FillOrder fillOrder_;
    std::vector<QByteArray> orderKeys_;  // per recordset row: its key of the query's order
    std::vector<int> sorted_;            // recordset rows read, run after run
    std::vector<size_t> runs_;           // the runs' lengths
    int taken_ = 0;                      // recordset rows in sorted_
    bool hidden_ = false;                // rows are being read and not shown yet
};

}  // namespace kv::registers::ui

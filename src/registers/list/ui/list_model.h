#pragma once

// The rows of a list window's list: a table model over the recordset of the list's query that
// gives each cell's text as it is painted, in the order of the last sort. The recordset is kept
// whole; nothing is copied per row but its record key.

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

namespace detail {

// Rows read from one recordset, per recordset row.
struct ListRows {
    kv::dao::Recordset set;
    CellContext context;
    std::vector<int> fields;              // per layout column: its field index, -1 none
    int keyField = -1;                    // the record key's field, -1 none
    std::vector<kv::core::SortKey> keys;  // per recordset row: its key of the last sort
    std::vector<qint32> recordKeys;       // per recordset row: its record key, 0 none
};
// A load: its rows read so far are kept in sorted runs, merged as a merge sort merges them,
// so no piece costs more than a pass over the rows read so far.
struct ListLoad {
    ListRows rows;
    FillOrder order;
    std::vector<QByteArray> orderKeys;  // per recordset row: its key of the query's order
    std::vector<int> sorted;            // recordset rows read, run after run
    std::vector<size_t> runs;           // the runs' lengths
    int taken = 0;                      // recordset rows in sorted
    QString lastText;                   // the sort column's text in the last row read
    bool failed = false;                // reading stopped at an error
};

}  // namespace detail

class ListModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    ListModel(const ListLayout* layout, ListPart part, QObject* parent = nullptr);

    // Shows the rows of `rows` in the fill's order, read whole; the marks and sort keys of the
    // earlier rows go.
    void SetRows(kv::dao::Recordset rows, const CellContext& context, FillOrder order = {});
    void Clear();
    // Starts reading the rows of `rows` (an incremental recordset: in pieces) while the rows
    // shown stay, so that what she clicks meanwhile is the row she sees; each piece read is
    // ordered as it comes. A load not yet shown is dropped.
    void Load(kv::dao::Recordset rows, const CellContext& context, FillOrder order = {});
    // Reads up to `rows` more of the load; false once all are in (or reading failed: the rows
    // read so far are the load).
    bool FetchMore(int rows);
    bool Loading() const { return loading_.has_value(); }
    bool Loaded() const;  // every row of the load is read (or there is none)
    // Puts every row read in the fill's order; false when they were already (a step of its own
    // between events: it may take a while for a long list).
    bool OrderLoad();
    // Shows the rows of the load in place of the shown ones, reading and ordering the rest
    // first. The rows shown before are let go on the next turn of the event loop.
    void ShowLoad();
    void DropLoad() { loading_.reset(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The text of the cell at the shown row and the layout column.
    QString Text(int row, int column) const;
    std::optional<qint32> RowKey(int row) const;
    std::optional<qint32> MasterKey(int row) const;
    // The record keys of the shown rows in their order, kept as the rows were read.
    std::vector<std::optional<qint32>> RowKeys() const;

    // Sorts by the layout column with the shared sort keys; rows move with their selection.
    void Sort(int column, SortKind kind, bool descending);
    // Red and bold for the given shown rows, the normal look for every other.
    void MarkRows(const QSet<int>& rows);

  private:
    using Rows = detail::ListRows;
    using Pending = detail::ListLoad;
    Rows open(kv::dao::Recordset set, const CellContext& context) const;
    bool seek(int row) const;
    QString currentText(const Rows& rows, int column) const;  // in the current recordset row
    // Keys of the rows read since the last call; the rows join the load's order.
    void takeNewRows(Pending& load) const;
    bool fillLess(const Pending& load, int a, int b) const;  // recordset rows in the fill's order
    void mergeRuns(Pending& load,
                   size_t keep) const;  // merges the sorted runs until `keep` are left

    const ListLayout* layout_;
    ListPart part_;
    const std::vector<ListColumn>* columns_;
    mutable Rows shown_;
    std::vector<int> order_;  // shown row -> recordset row
    QSet<int> marked_;        // recordset rows
    std::optional<Pending> loading_;
};

}  // namespace kv::registers::ui

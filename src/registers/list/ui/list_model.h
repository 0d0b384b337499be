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

class ListModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    ListModel(const ListLayout* layout, ListPart part, QObject* parent = nullptr);

    // The rows of `rows` in the query's order; the marks and sort keys of earlier rows go.
    void SetRows(kv::dao::Recordset rows, const CellContext& context);
    void Clear();
    // Rows of an incremental recordset: reads up to `rows` more and shows every row read so far
    // (after the others, in the query's order); false once all are in.
    bool FetchMore(int rows);
    bool Complete() const;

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

    const ListLayout* layout_;
    ListPart part_;
    const std::vector<ListColumn>* columns_;
    mutable kv::dao::Recordset rows_;
    CellContext context_;
    std::vector<int> fields_;              // per layout column: its field index in rows_, -1 none
    std::vector<int> order_;               // shown row -> recordset row
    std::vector<kv::core::SortKey> keys_;  // per recordset row: its key of the last sort
    QSet<int> marked_;                     // recordset rows
};

}  // namespace kv::registers::ui

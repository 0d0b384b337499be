#include "core/ui/rows_view.h"

#include <QHeaderView>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <algorithm>
#include <cstdlib>

#include "core/ui/listview.h"

namespace kv::core {

namespace {

int RowAtHeight(const QTreeView& view, int y) {
    const QModelIndex at =
        view.indexAt(QPoint(view.header()->sectionViewportPosition(ShownColumn(view)) + 1, y));
    return at.isValid() ? at.row() : -1;
}

}  // namespace

RowKeys ItemKeys(const QTreeWidget& list,
                 const std::function<std::optional<qint32>(const QTreeWidgetItem&)>& key) {
    RowKeys keys;
    keys.reserve(std::size_t(list.topLevelItemCount()));
    for (int r = 0; r < list.topLevelItemCount(); ++r)
        keys.push_back(key(*list.topLevelItem(r)));
    return keys;
}

QRect RowRect(const QTreeView& view, int row) {
    return view.visualRect(view.model()->index(row, ShownColumn(view)));
}

QString OutOfViewText(const QTreeView& view, int row) {
    // A list not on the screen shows no rows to lie out of.
    if (row < 0 || !view.isVisible() || !view.model() || row >= view.model()->rowCount()) return {};
    const QRect at = RowRect(view, row);
    if (at.bottom() < 0) return QStringLiteral("Текущая строка выше видимых строк.");
    if (at.top() >= view.viewport()->height())
        return QStringLiteral("Текущая строка ниже видимых строк.");
    return {};
}

int ShownColumn(const QTreeView& view) {
    int column = 0;
    while (column + 1 < view.model()->columnCount() && view.isColumnHidden(column))
        ++column;
    return column;
}

SeenRows::SeenRows(const QTreeView& view, RowKeys keys, std::optional<QPoint> pointer)
    : keys_(std::move(keys)) {
    const int count = int(keys_.size());
    if (count == 0 || !view.model() || view.model()->rowCount() != count) return;
    if (const QModelIndex current = view.selectionModel()->currentIndex(); current.isValid()) {
        currentRow_ = current.row();
        std::vector<int> rows;
        for (const QModelIndex& i : view.selectionModel()->selectedRows())
            rows.push_back(i.row());
        rows.push_back(currentRow_);
        selected_ = RowMarks(keys_, rows);
        current_ = selected_.back();
        selected_.pop_back();
    }
    std::vector<int> rows;
    if (pointer)
        if (const int r = RowAtHeight(view, pointer->y()); r >= 0) rows.push_back(r);
    // The row just above the view first: a delete of the top row she sees closes up the rows
    // below it.
    const int height = view.viewport()->height();
    const int top = RowAtHeight(view, 0);
    for (int r = std::max(0, top - 1); top >= 0 && r < count; ++r) {
        if (RowRect(view, r).top() >= height) break;
        rows.push_back(r);
    }
    for (int r : rows)
        tops_.push_back(RowRect(view, r).top());
    shown_ = RowMarks(keys_, rows);
    shownRows_ = std::move(rows);
}

SeenRows::Found SeenRows::Select(QTreeView& view, const RowKeys& now, bool nearest) const {
    if (!current_ || now.empty()) return Found::None;
    std::vector<RowMark> marks = selected_;
    marks.push_back(*current_);
    const std::vector<int> rows = RowsOfMarks(now, marks);
    int current = rows.back();
    Found found = Found::Current;
    if (current < 0) {
        // Her current row gone, the one of her other rows still listed nearest to it takes its
        // place.
        const std::vector<int> was = RowsOfMarks(keys_, marks);
        std::optional<std::size_t> best;
        for (std::size_t i = 0; i + 1 < rows.size(); ++i)
            if (rows[i] >= 0 &&
                (!best || std::abs(was[i] - currentRow_) < std::abs(was[*best] - currentRow_)))
                best = i;
        if (best) {
            current = rows[*best];
            found = Found::Others;
        }
    }
    const QAbstractItemModel* model = view.model();
    QItemSelectionModel* selection = view.selectionModel();
    const HoldStill still(view);
    if (current < 0) {
        if (!nearest) return Found::None;
        // The row that came up into its place, else the one above it; none of the rows before
        // left, the first of the new ones.
        const std::vector<int> moved = RowsOfMarks(now, RowMarks(keys_));
        int row = -1;
        for (int r = currentRow_ + 1; r < int(moved.size()) && row < 0; ++r)
            row = moved[std::size_t(r)];
        for (int r = std::min(currentRow_, int(moved.size())) - 1; r >= 0 && row < 0; --r)
            row = moved[std::size_t(r)];
        selection->setCurrentIndex(model->index(std::max(row, 0), 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return Found::Nearest;
    }
    QItemSelection highlighted;
    for (std::size_t i = 0; i + 1 < rows.size(); ++i)
        if (rows[i] >= 0)
            highlighted.select(model->index(rows[i], 0),
                               model->index(rows[i], model->columnCount() - 1));
    selection->setCurrentIndex(model->index(current, 0), QItemSelectionModel::NoUpdate);
    selection->select(highlighted, QItemSelectionModel::ClearAndSelect);
    return found;
}

std::optional<int> SeenRows::ScrollValue(const QTreeView& view, const RowKeys& now) const {
    const std::vector<int> rows = RowsOfMarks(now, shown_);
    // A row that left its place in the order (her edit changed the value the list goes by) is
    // not followed: the rows she saw around it stay, as if it had been taken away there. Only
    // when every row she saw moved does the first of them still listed stay.
    std::vector<bool> kept;
    if (!rows.empty()) kept = KeptInOrder(keys_, now);
    std::optional<std::size_t> anchor;
    for (std::size_t i = 0; i < rows.size() && !anchor; ++i)
        if (rows[i] >= 0 && kept[std::size_t(shownRows_[i])]) anchor = i;
    for (std::size_t i = 0; i < rows.size() && !anchor; ++i)
        if (rows[i] >= 0) anchor = i;
    if (!anchor) return std::nullopt;
    const QRect at = RowRect(view, rows[*anchor]);
    const int shift = at.top() - tops_[*anchor];
    // Scrolled by rows, the bar counts rows (of one height: uniform row heights).
    return view.verticalScrollBar()->value() +
           (view.verticalScrollMode() == QAbstractItemView::ScrollPerItem
                ? shift / std::max(1, at.height())
                : shift);
}

}  // namespace kv::core

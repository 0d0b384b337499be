#include "registers/list/ui/list_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include "registers/list/list_window_rules.h"

namespace kv::registers::ui {

namespace {
const std::vector<ListColumn> kNoColumns;
static_assert(int(SortKind::Text) == kv::core::SortText &&
              int(SortKind::Number) == kv::core::SortNumber &&
              int(SortKind::Date) == kv::core::SortDate);
}  // namespace

ListModel::ListModel(const ListLayout* layout, ListPart part, QObject* parent)
    : QAbstractTableModel(parent),
      layout_(layout),
      part_(part),
      columns_(!layout                   ? &kNoColumns
               : part == ListPart::Upper ? &layout->upper
                                         : &layout->lower) {}

void ListModel::SetRows(kv::dao::Recordset rows, const CellContext& context) {
    beginResetModel();
    rows_ = std::move(rows);
    context_ = context;
    const int n = rows_.IsOpen() ? rows_.RecordCount() : 0;
    order_.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        order_[std::size_t(i)] = i;
    keys_.assign(std::size_t(n), kv::core::SortKey());
    fields_.assign(columns_->size(), -1);
    if (layout_ && rows_.IsOpen())
        for (std::size_t c = 0; c < columns_->size(); ++c)
            fields_[c] = CellField(*layout_, part_, int(c), rows_);
    marked_.clear();
    endResetModel();
}

void ListModel::Clear() {
    SetRows(kv::dao::Recordset(), context_);
}

bool ListModel::FetchMore(int rows) {
    if (!rows_.IsOpen()) return false;
    const bool more = rows_.FetchMore(rows);
    // Rows the data layer read on its own (another statement ran) come along too.
    const int have = int(order_.size());
    const int now = rows_.RecordCount();
    if (now > have) {
        beginInsertRows({}, have, now - 1);
        for (int i = have; i < now; ++i)
            order_.push_back(i);
        keys_.resize(std::size_t(now));
        endInsertRows();
    }
    return more;
}

bool ListModel::Complete() const {
    return !rows_.IsOpen() || rows_.Complete();
}

int ListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(order_.size());
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_->size());
}

bool ListModel::seek(int row) const {
    if (row < 0 || row >= int(order_.size())) return false;
    rows_.SetAbsolutePosition(order_[std::size_t(row)]);
    return true;
}

QString ListModel::Text(int row, int column) const {
    if (!layout_ || column < 0 || column >= int(columns_->size()) || !seek(row)) return {};
    return CellText(*layout_, part_, column, fields_[std::size_t(column)], rows_, context_);
}

std::optional<qint32> ListModel::RowKey(int row) const {
    if (!layout_ || !seek(row)) return std::nullopt;
    return kv::registers::RowKey(*layout_, part_, rows_);
}

std::optional<qint32> ListModel::MasterKey(int row) const {
    if (!layout_ || !seek(row)) return std::nullopt;
    return kv::registers::MasterKey(*layout_, rows_);
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const ListColumn& c = columns_->at(std::size_t(index.column()));
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return Text(index.row(), index.column());
        case Qt::TextAlignmentRole:
            return QVariant::fromValue((c.align == Align::Right    ? Qt::AlignRight
                                        : c.align == Align::Centre ? Qt::AlignHCenter
                                                                   : Qt::AlignLeft) |
                                       Qt::AlignVCenter);
        case Qt::ForegroundRole:
            if (marked_.contains(order_[std::size_t(index.row())]))
                return QBrush(QColor(255, 0, 0));
            return {};
        case Qt::FontRole:
            if (marked_.contains(order_[std::size_t(index.row())])) {
                QFont f;
                f.setBold(true);
                return f;
            }
            return {};
        default:
            return {};
    }
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns_->size())) return {};
    if (role == Qt::DisplayRole)
        return QString::fromUtf16(columns_->at(std::size_t(section)).header);
    return {};
}

void ListModel::Sort(int column, SortKind kind, bool descending) {
    if (column < 0 || column >= int(columns_->size())) return;
    const int n = int(order_.size());
    std::vector<kv::core::SortKey> keys(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        keys[std::size_t(i)] = std::move(keys_[std::size_t(order_[std::size_t(i)])]);
    const std::vector<int> sorted = kv::core::SortListRows(
        n, [&](int i) { return Text(i, column); }, int(kind), descending, keys);

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(static_cast<std::size_t>(n));
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int old = sorted[std::size_t(i)];
        newRowOf[std::size_t(old)] = i;
        order[std::size_t(i)] = order_[std::size_t(old)];
        keys_[std::size_t(order_[std::size_t(old)])] = std::move(keys[std::size_t(old)]);
    }
    order_ = std::move(order);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after << index(newRowOf[std::size_t(i.row())], i.column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ListModel::MarkRows(const QSet<int>& rows) {
    marked_.clear();
    for (int r : rows)
        if (r >= 0 && r < int(order_.size())) marked_.insert(order_[std::size_t(r)]);
    if (!order_.empty())
        emit dataChanged(index(0, 0), index(int(order_.size()) - 1, columnCount() - 1));
}

}  // namespace kv::registers::ui

#include "registers/list/ui/list_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <algorithm>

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

void ListModel::SetRows(kv::dao::Recordset rows, const CellContext& context, FillOrder order) {
    beginResetModel();
    rows_ = std::move(rows);
    context_ = context;
    fillOrder_ = std::move(order);
    if (fillOrder_.column >= int(columns_->size())) fillOrder_.column = -1;
    fields_.assign(columns_->size(), -1);
    if (layout_ && rows_.IsOpen())
        for (std::size_t c = 0; c < columns_->size(); ++c)
            fields_[c] = CellField(*layout_, part_, int(c), rows_);
    marked_.clear();
    order_.clear();
    keys_.clear();
    orderKeys_.clear();
    sorted_.clear();
    runs_.clear();
    taken_ = 0;
    takeNewRows();
    hidden_ = rows_.IsOpen() && !rows_.Complete();
    if (!hidden_) {
        mergeRuns(1);
        order_ = std::move(sorted_);
        sorted_.clear();
    }
    endResetModel();
}

void ListModel::Clear() {
    SetRows(kv::dao::Recordset(), context_);
}

bool ListModel::FetchMore(int rows) {
    if (!hidden_) return false;
    bool more = false;
    try {
        more = rows_.FetchMore(rows);
    } catch (const std::exception&) {
        reveal();  // the rows read so far are shown
        throw;
    }
    // Rows the data layer read on its own (another statement ran) come along too.
    takeNewRows();
    if (more) return true;
    reveal();
    return false;
}

void ListModel::reveal() {
    takeNewRows();
    mergeRuns(1);
    beginResetModel();
    order_ = std::move(sorted_);
    sorted_.clear();
    hidden_ = false;
    endResetModel();
}

void ListModel::takeNewRows() {
    const int n = rows_.IsOpen() ? rows_.RecordCount() : 0;
    if (n <= taken_) return;
    keys_.resize(std::size_t(n));
    const std::vector<bool>& terms = fillOrder_.queryTerms;
    if (!terms.empty()) orderKeys_.resize(std::size_t(n));
    const int firstTerm = rows_.FieldCount() - int(terms.size());
    const int column = fillOrder_.column;
    for (int i = taken_; i < n; ++i) {
        rows_.SetAbsolutePosition(i);
        if (column >= 0 && layout_)
            kv::core::UpdateSortKey(int(fillOrder_.kind), currentText(column),
                                    keys_[std::size_t(i)]);
        if (!terms.empty()) orderKeys_[std::size_t(i)] = rows_.OrderKey(firstTerm, terms);
    }
    const auto start = sorted_.size();
    for (int i = taken_; i < n; ++i)
        sorted_.push_back(i);
    std::sort(sorted_.begin() + qsizetype(start), sorted_.end(),
              [this](int a, int b) { return fillLess(a, b); });
    runs_.push_back(std::size_t(n - taken_));
    taken_ = n;
    // A run is merged once the one before it is no longer than twice its length.
    while (runs_.size() >= 2 && runs_[runs_.size() - 2] <= 2 * runs_.back())
        mergeRuns(runs_.size() - 1);
}

void ListModel::mergeRuns(size_t keep) {
    while (runs_.size() > std::max<size_t>(keep, 1)) {
        const size_t last = runs_.back();
        runs_.pop_back();
        const auto end = sorted_.end();
        std::inplace_merge(end - qsizetype(last + runs_.back()), end - qsizetype(last), end,
                           [this](int a, int b) { return fillLess(a, b); });
        runs_.back() += last;
    }
}

bool ListModel::fillLess(int a, int b) const {
    if (fillOrder_.column >= 0) {
        const int c = kv::core::CompareSortKeys(keys_[std::size_t(a)], keys_[std::size_t(b)]);
        if (c != 0) return fillOrder_.descending ? c > 0 : c < 0;
    }
    if (!orderKeys_.empty()) {
        const int c = orderKeys_[std::size_t(a)].compare(orderKeys_[std::size_t(b)]);
        if (c != 0) return c < 0;
    }
    return a < b;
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
    // The caption in a tooltip too: a column narrower than its caption shows it cut.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return QString::fromUtf16(columns_->at(std::size_t(section)).header);
    return {};
}

void ListModel::Sort(int column, SortKind kind, bool descending) {
    if (column < 0 || column >= int(columns_->size())) return;
    const int n = int(order_.size());
    // The keys in the recordset's order, which reads its rows one after the other.
    keys_.resize(std::size_t(n));
    for (int r = 0; r < n; ++r) {
        rows_.SetAbsolutePosition(r);
        kv::core::UpdateSortKey(int(kind), currentText(column), keys_[std::size_t(r)]);
    }
    std::vector<int> order = order_;
    kv::core::OrderBySortKeys(order, keys_, descending);

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> oldRowOf(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        oldRowOf[std::size_t(order_[std::size_t(i)])] = i;
    std::vector<int> newRowOf(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        newRowOf[std::size_t(oldRowOf[std::size_t(order[std::size_t(i)])])] = i;
    order_ = std::move(order);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after << index(newRowOf[std::size_t(i.row())], i.column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QString ListModel::currentText(int column) const {
    return CellText(*layout_, part_, column, fields_[std::size_t(column)], rows_, context_);
}

void ListModel::MarkRows(const QSet<int>& rows) {
    marked_.clear();
    for (int r : rows)
        if (r >= 0 && r < int(order_.size())) marked_.insert(order_[std::size_t(r)]);
    if (!order_.empty())
        emit dataChanged(index(0, 0), index(int(order_.size()) - 1, columnCount() - 1));
}

}  // namespace kv::registers::ui

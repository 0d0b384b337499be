/*
 * A table model over a recordset whose rows can arrive in pieces. Load starts a pending load,
 * FetchMore adds rows to it, and ShowLoad reads the rest, orders it and swaps it in as the shown
 * rows in one model reset. Each batch of new rows gets its sort key, query order key and record
 * key, is sorted as a run, and runs are merged so the pending order stays sorted. order_ maps each
 * view row to a recordset position, and Text, RowKey, MasterKey, data and the marks all go through
 * it, so the recordset's own order never changes. Sort reorders an already shown list and moves
 * persistent indexes with their rows.
 */
#include "registers/list/ui/list_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <memory>

#include "registers/list/list_query.h"
#include "registers/list/list_window_rules.h"

namespace kv::registers::ui {

namespace {
const std::vector<ListColumn> kNoColumns;
static_assert(int(SortKind::Text) == kv::core::SortText &&
              int(SortKind::Number) == kv::core::SortNumber &&
              int(SortKind::Date) == kv::core::SortDate);
}  // namespace

// With no layout, columns_ points at an empty list, so it is never null and such a model has no
// columns.
ListModel::ListModel(const ListLayout* layout, ListPart part, QObject* parent)
    : QAbstractTableModel(parent),
      layout_(layout),
      part_(part),
      columns_(!layout                   ? &kNoColumns
               : part == ListPart::Upper ? &layout->upper
                                         : &layout->lower) {}

// Every field index stays -1, and keyField keeps its default, when there is no layout or the set
// is not open.
ListModel::Rows ListModel::open(kv::dao::Recordset set, const CellContext& context) const {
    Rows rows;
    rows.set = std::move(set);
    rows.context = context;
    rows.fields.assign(columns_->size(), -1);
    if (layout_ && rows.set.IsOpen()) {
        for (std::size_t c = 0; c < columns_->size(); ++c)
            rows.fields[c] = CellField(*layout_, part_, int(c), rows.set);
        rows.keyField = RowKeyField(*layout_, part_, rows.set);
    }
    return rows;
}

// Reads every row at once: Load followed by ShowLoad, with no pieces in between.
void ListModel::SetRows(kv::dao::Recordset rows, const CellContext& context, FillOrder order) {
    Load(std::move(rows), context, std::move(order));
    ShowLoad();
}

// An empty recordset under the current context, which leaves the model with no rows.
void ListModel::Clear() {
    SetRows(kv::dao::Recordset(), shown_.context);
}

void ListModel::Load(kv::dao::Recordset rows, const CellContext& context, FillOrder order) {
    // The previous pending load is dropped before the new one is opened.
    loading_.reset();
    Pending& load = loading_.emplace();
    load.rows = open(std::move(rows), context);
    load.order = std::move(order);
    // An order column past the last column counts as no column order; fillLess then falls back to
    // the query order keys and the recordset position.
    if (load.order.column >= int(columns_->size())) load.order.column = -1;
    takeNewRows(load);
}

bool ListModel::Loaded() const {
    return !loading_ || loading_->failed || !loading_->rows.set.IsOpen() ||
           loading_->rows.set.Complete();
}

// Returns whether more rows wait; it does nothing once the load is read to its end or has failed.
bool ListModel::FetchMore(int rows) {
    if (!loading_ || Loaded()) return false;
    Pending& load = *loading_;
    bool more = false;
    try {
        more = load.rows.set.FetchMore(rows);
    } catch (const std::exception&) {
        // A failed load counts as read: the rows taken so far are sorted into runs before the
        // exception goes on to the caller.
        load.failed = true;  // the rows read so far are the load
        takeNewRows(load);
        throw;
    }
    // Rows the data layer read on its own (another statement ran) come along too.
    takeNewRows(load);
    return more;
}

void ListModel::ShowLoad() {
    if (!loading_) return;
    Pending& load = *loading_;
    try {
        // Reads in blocks of 1 << 20 rows until the set is complete; a read failure is only
        // logged, and the rows read so far are shown.
        while (!Loaded() && load.rows.set.FetchMore(1 << 20)) {
        }
    } catch (const std::exception& e) {
        qWarning("ListModel: the rows cannot be read to their end: %s", e.what());
    }
    OrderLoad();
    beginResetModel();
    // The old rows and keys go into a shared pointer held only by a zero-delay timer, so they are
    // freed in a later turn of the event loop, after endResetModel.
    auto old = std::make_shared<std::pair<Rows, std::vector<QByteArray>>>(
        std::exchange(shown_, std::move(load.rows)), std::move(load.orderKeys));
    order_ = std::move(load.sorted);
    // Marks name positions in the old recordset, so they cannot carry over.
    marked_.clear();
    loading_.reset();
    endResetModel();
    // The old rows and the order's keys are many small blocks: let go apart from this step.
    QTimer::singleShot(0, this, [old] {});
}

// Returns true only when more than one run had to be merged.
bool ListModel::OrderLoad() {
    if (!loading_) return false;
    takeNewRows(*loading_);
    if (loading_->runs.size() <= 1) return false;
    mergeRuns(*loading_, 1);
    return true;
}

void ListModel::takeNewRows(Pending& load) const {
    Rows& rows = load.rows;
    const int n = rows.set.IsOpen() ? rows.set.RecordCount() : 0;
    if (n <= load.taken) return;
    rows.keys.resize(std::size_t(n));
    rows.recordKeys.resize(std::size_t(n));
    const std::vector<bool>& terms = load.order.queryTerms;
    if (!terms.empty()) load.orderKeys.resize(std::size_t(n));
    // The query's order terms are the set's last fields, one per entry of queryTerms.
    const int firstTerm = rows.set.FieldCount() - int(terms.size());
    const int column = load.order.column;
    for (int i = load.taken; i < n; ++i) {
        rows.set.SetAbsolutePosition(i);
        if (column >= 0 && layout_) {
            // A text the row before had (a status, a day, a group) has its key: shared, not
            // made again.
            QString text = currentText(rows, column);
            if (i > 0 && text == load.lastText)
                rows.keys[std::size_t(i)] = rows.keys[std::size_t(i) - 1];
            else
                kv::core::UpdateSortKey(int(load.order.kind), text, rows.keys[std::size_t(i)]);
            load.lastText = std::move(text);
        }
        if (!terms.empty()) load.orderKeys[std::size_t(i)] = rows.set.OrderKey(firstTerm, terms);
        // A row without a key stores 0, which RowKey and RowKeys report as none.
        rows.recordKeys[std::size_t(i)] = RowKeyAt(rows.set, rows.keyField).value_or(0);
    }
    // Only the new positions are sorted, as one run appended at the end of sorted.
    const auto start = load.sorted.size();
    for (int i = load.taken; i < n; ++i)
        load.sorted.push_back(i);
    std::sort(load.sorted.begin() + qsizetype(start), load.sorted.end(),
              [&](int a, int b) { return fillLess(load, a, b); });
    load.runs.push_back(std::size_t(n - load.taken));
    load.taken = n;
    // A run is merged once the one before it is no longer than twice its length.
    while (load.runs.size() >= 2 && load.runs[load.runs.size() - 2] <= 2 * load.runs.back())
        mergeRuns(load, load.runs.size() - 1);
}

// Merges the last run into the one before it, both lying at the tail of sorted, until at most
// `keep` runs remain, and never fewer than one.
void ListModel::mergeRuns(Pending& load, size_t keep) const {
    while (load.runs.size() > std::max<size_t>(keep, 1)) {
        const size_t last = load.runs.back();
        load.runs.pop_back();
        const auto end = load.sorted.end();
        std::inplace_merge(end - qsizetype(last + load.runs.back()), end - qsizetype(last), end,
                           [&](int a, int b) { return fillLess(load, a, b); });
        load.runs.back() += last;
    }
}

namespace {

// Two byte keys as memcmp orders them, the shorter first where one begins the other: the
// comparison a fill makes for each pair, without a call into the library.
int compareBytes(const QByteArray& a, const QByteArray& b) {
    const qsizetype n = std::min(a.size(), b.size());
    const int c = n > 0 ? std::memcmp(a.constData(), b.constData(), std::size_t(n)) : 0;
    // "ab" against "abc": the first two bytes are equal, so the shorter sorts first and the result
    // is -1.
    return c != 0 ? c : (a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0);
}

}  // namespace

// Order: the column key (descending flips only this step), then the query order keys ascending,
// then the recordset position, so the comparison is strict and equal rows keep the order they were
// read in.
bool ListModel::fillLess(const Pending& load, int a, int b) const {
    if (load.order.column >= 0) {
        const kv::core::SortKey& x = load.rows.keys[std::size_t(a)];
        const kv::core::SortKey& y = load.rows.keys[std::size_t(b)];
        // A text column's keys are plain texts: the bytes decide.
        const int c = load.order.kind == SortKind::Text ? compareBytes(x.text, y.text)
                                                        : kv::core::CompareSortKeys(x, y);
        if (c != 0) return load.order.descending ? c > 0 : c < 0;
    }
    if (!load.orderKeys.empty()) {
        const int c = compareBytes(load.orderKeys[std::size_t(a)], load.orderKeys[std::size_t(b)]);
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

// Moves the shown recordset's cursor to the position behind view row `row`; Text and MasterKey
// then read at that cursor.
bool ListModel::seek(int row) const {
    if (row < 0 || row >= int(order_.size())) return false;
    shown_.set.SetAbsolutePosition(order_[std::size_t(row)]);
    return true;
}

QString ListModel::Text(int row, int column) const {
    if (!layout_ || column < 0 || column >= int(columns_->size()) || !seek(row)) return {};
    return currentText(shown_, column);
}

// Reads the stored record keys, so no cursor is moved; a key of 0 or below is none.
std::optional<qint32> ListModel::RowKey(int row) const {
    if (!layout_ || row < 0 || row >= int(order_.size())) return std::nullopt;
    const qint32 key = shown_.recordKeys[std::size_t(order_[std::size_t(row)])];
    return key > 0 ? std::optional<qint32>(key) : std::nullopt;
}

std::vector<std::optional<qint32>> ListModel::RowKeys() const {
    std::vector<std::optional<qint32>> keys(order_.size());
    for (std::size_t r = 0; r < order_.size(); ++r)
        if (const qint32 key = shown_.recordKeys[std::size_t(order_[r])]; key > 0) keys[r] = key;
    return keys;
}

std::optional<qint32> ListModel::MasterKey(int row) const {
    if (!layout_ || !seek(row)) return std::nullopt;
    return kv::registers::MasterKey(*layout_, shown_.set);
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const ListColumn& c = columns_->at(std::size_t(index.column()));
    switch (role) {
        case Qt::DisplayRole:
            return Text(index.row(), index.column());
        case Qt::ToolTipRole: {
            // A day that does not read is named where she finds its row, in every period.
            const QString text = Text(index.row(), index.column());
            // The note applies only to the upper list's period-day column, and only when
            // UnreadPeriodDayNote returns a text.
            if (part_ == ListPart::Upper && layout_ && index.column() == PeriodDayColumn(*layout_))
                if (const QString note = UnreadPeriodDayNote(text); !note.isEmpty()) return note;
            return text;
        }
        case Qt::TextAlignmentRole:
            return QVariant::fromValue((c.align == Align::Right    ? Qt::AlignRight
                                        : c.align == Align::Centre ? Qt::AlignHCenter
                                                                   : Qt::AlignLeft) |
                                       Qt::AlignVCenter);
        case Qt::ForegroundRole:
            // Marks are kept by recordset position, so a marked row stays marked after Sort.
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
    std::vector<kv::core::SortKey>& keys = shown_.keys;
    keys.resize(std::size_t(n));
    // The loop runs over recordset positions, not view rows, so keys[r] belongs to position r, the
    // same numbering order_ holds.
    for (int r = 0; r < n; ++r) {
        shown_.set.SetAbsolutePosition(r);
        kv::core::UpdateSortKey(int(kind), currentText(shown_, column), keys[std::size_t(r)]);
    }
    std::vector<int> order = order_;
    kv::core::OrderBySortKeys(order, keys, descending);

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // oldRowOf maps a position to its old view row, and newRowOf maps an old view row to its new
    // one; with order_ [2,0,1] sorted to [0,1,2], old row 0 (position 2) becomes row 2.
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
    // Persistent indexes, such as the current and selected rows, follow their rows to the new
    // places.
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Reads at the set's current cursor and needs a layout; the callers check layout_ and place the
// cursor first.
QString ListModel::currentText(const Rows& rows, int column) const {
    return CellText(*layout_, part_, column, rows.fields[std::size_t(column)], rows.set,
                    rows.context);
}

// Takes view rows and keeps them as recordset positions, skipping rows out of range; the whole
// table is repainted so that any earlier marks also lose their colour.
void ListModel::MarkRows(const QSet<int>& rows) {
    marked_.clear();
    for (int r : rows)
        if (r >= 0 && r < int(order_.size())) marked_.insert(order_[std::size_t(r)]);
    if (!order_.empty())
        emit dataChanged(index(0, 0), index(int(order_.size()) - 1, columnCount() - 1));
}

}  // namespace kv::registers::ui

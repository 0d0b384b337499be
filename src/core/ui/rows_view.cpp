#include "core/ui/rows_view.h"

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTimer>
#include <QToolTip>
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

bool SameMark(const RowMark& a, const RowMark& b) {
    return a.key == b.key && a.nth == b.nth;
}

// The record on the line of `view` at height `y`, of the rows whose keys are `keys`; none for an
// empty line.
std::optional<RowMark> MarkAtHeight(const QTreeView& view, const RowKeys& keys, int y) {
    const int row = RowAtHeight(view, y);
    if (row < 0 || row >= int(keys.size())) return std::nullopt;
    return RowMarks(keys, {row}).front();
}

// The lines of every list held by HoldChangedLines, watched before any window's own handling of
// its list's clicks (an application's filter comes before the list's own filters).
class LineHolds : public QObject {
  public:
    static LineHolds& Instance() {
        static QPointer<LineHolds> holds;
        if (!holds) {
            holds = new LineHolds(qApp);
            qApp->installEventFilter(holds);
        }
        return *holds;
    }

    void hold(QTreeView& view, const RowKeys& now, std::vector<SeenRows::Line> changed) {
        QWidget* viewport = view.viewport();
        Held held = held_.take(viewport);
        // A line held before stays held while its record is still on it.
        if (held.view == &view && held.scroll == view.verticalScrollBar()->value())
            for (const SeenRows::Line& line : held.lines)
                if (const std::optional<RowMark> there = MarkAtHeight(view, now, line.second);
                    there && SameMark(*there, line.first))
                    changed.push_back(line);
        // One hold a line, however she came to act on it.
        std::vector<SeenRows::Line> lines;
        std::vector<int> rows;
        for (const SeenRows::Line& line : changed)
            if (const int row = RowAtHeight(view, line.second);
                std::find(rows.cbegin(), rows.cend(), row) == rows.cend()) {
                rows.push_back(row);
                lines.push_back(line);
            }
        if (lines.empty()) return;
        held_.insert(viewport,
                     Held{&view, now, std::move(lines), view.verticalScrollBar()->value()});
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonRelease && word_.viewport == watched) {
            // The toolkit hides a tip as a button is let go: it is shown after.
            QTimer::singleShot(0, word_.viewport, [word = word_] {
                if (word.viewport) QToolTip::showText(word.at, Word(), word.viewport, word.line);
            });
            word_ = {};
            return false;
        }
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick) return false;
        const auto it = held_.find(watched);
        if (it == held_.end()) return false;
        Held& held = it.value();
        // Scrolled, she sees other rows on those lines; rows read since without her lines kept,
        // or a list gone, hold nothing.
        QTreeView* view = held.view;
        if (!view || view->viewport() != watched || !view->model() ||
            view->model()->rowCount() != int(held.keys.size()) ||
            view->verticalScrollBar()->value() != held.scroll) {
            held_.erase(it);
            return false;
        }
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        const int row = RowAtHeight(*view, at.y());
        const auto line =
            std::find_if(held.lines.begin(), held.lines.end(), [&](const SeenRows::Line& l) {
                const std::optional<RowMark> there = MarkAtHeight(*view, held.keys, l.second);
                return row >= 0 && RowAtHeight(*view, l.second) == row && there &&
                       SameMark(*there, l.first);
            });
        if (line == held.lines.end()) {
            // Another row chosen: she acts where she looks.
            if (type == QEvent::MouseButtonPress) held_.erase(it);
            return false;
        }
        // Choosing the row acts; opening it or its menu waits until she has seen it.
        if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) return false;
        // Told once, she looks at the list again: her next acts there are hers.
        held_.erase(it);
        // Said at her pointer, where she looks, for as long as it rests on the row.
        word_ = {view->viewport(), mouse->globalPosition().toPoint(),
                 view->visualRect(view->indexAt(at))};
        return true;
    }

  private:
    explicit LineHolds(QObject* parent) : QObject(parent) {}

    static QString Word() {
        return QStringLiteral(
            "На этой строке теперь другая запись: список прочитан заново. Чтобы открыть ее, "
            "щелкните еще раз.");
    }

    struct Held {
        QPointer<QTreeView> view;
        RowKeys keys;                       // of the rows as they were read
        std::vector<SeenRows::Line> lines;  // the records held, each on its line
        int scroll = 0;                     // the view's bar as the rows came
    };
    QHash<QObject*, Held> held_;  // by the list's viewport
    // The word for a click held, said once her button is up.
    struct Pending {
        QPointer<QWidget> viewport;
        QPoint at;
        QRect line;
    } word_;
};

}  // namespace

void HoldChangedLines(QTreeView& view, const RowKeys& now, std::vector<SeenRows::Line> changed) {
    if (!qApp) return;
    LineHolds::Instance().hold(view, now, std::move(changed));
}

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

SeenRows::SeenRows(const QTreeView& view, RowKeys keys, std::optional<QPoint> pointer,
                   bool ownDelete)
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
    // The lines her next double click or right click may be for: every line she sees.
    if (!ownDelete)
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const QRect at = RowRect(view, rows[i]);
            if (at.bottom() >= 0 && at.top() < height)
                lines_.emplace_back(shown_[i], at.center().y());
        }
    shownRows_ = std::move(rows);
}

std::vector<SeenRows::Line> SeenRows::ChangedLines(const QTreeView& view,
                                                   const RowKeys& now) const {
    std::vector<Line> changed;
    if (lines_.empty()) return changed;
    // Only a record that left its place in the order, the rows around it keeping theirs (her
    // edit changed the value the list goes by), moves rows she saw onto lines she has not seen
    // them on: other rows read, a list sorted anew or a record gone change what she is looking
    // at as a whole, or as a delete does.
    std::vector<RowMark> seen;
    for (const Line& line : lines_)
        seen.push_back(line.first);
    const std::vector<bool> kept = KeptInOrder(keys_, now);
    const std::vector<int> was = RowsOfMarks(keys_, seen);
    const std::vector<int> listed = RowsOfMarks(now, seen);
    bool moved = false;
    for (std::size_t i = 0; i < seen.size() && !moved; ++i)
        moved = was[i] >= 0 && !kept[std::size_t(was[i])] && listed[i] >= 0;
    if (!moved) return changed;
    // The records on those lines now, where they differ from what she saw, and where each was.
    std::vector<Line> slid;
    for (const auto& [mark, y] : lines_)
        if (const std::optional<RowMark> there = MarkAtHeight(view, now, y);
            there && !SameMark(*there, mark))
            slid.emplace_back(*there, y);
    std::vector<RowMark> theirs;
    for (const Line& line : slid)
        theirs.push_back(line.first);
    const std::vector<int> came = RowsOfMarks(keys_, theirs);
    for (std::size_t i = 0; i < slid.size(); ++i)
        if (came[i] >= 0 && kept[std::size_t(came[i])]) changed.push_back(slid[i]);
    return changed;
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

#pragma once

// A list whose rows stay where she saw them when rows near its end are taken away (her delete,
// a list read again): the view may then show empty lines below its last row, which close up as
// soon as she scrolls up or the window is resized. An ordinary view pulls every row down a line
// for each row gone at its end, so that a delete there moves the rows she was looking at.
//
// Every list read again (a reload, an activation, a card or an editor closed, a delete) keeps
// her rows by the one rule here: SeenRows takes what she has before the rows are read, and the
// view gives it back to her afterwards (RowsStay::Keep).

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPoint>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTreeView>
#include <QTreeWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/row_marks.h"
#include "core/ui/listview.h"

namespace kv::core {

// The record keys of a list's rows in their order, one a row; none for a row without a key.
using RowKeys = std::vector<std::optional<qint32>>;

// The keys of a column list's rows, each read from its item by `key`.
RowKeys ItemKeys(const QTreeWidget& list,
                 const std::function<std::optional<qint32>(const QTreeWidgetItem&)>& key);

// What she has of a list's rows before they are read again, each row told by its key
// (row_marks.h): the rows she highlighted and the current one, and the rows she sees with the
// height each lies at, the row under her pointer first, then from the row just above the view
// down.
class SeenRows {
  public:
    // Nothing seen: rows read come from their top, the first one current.
    SeenRows() = default;
    // `keys`: the key of each row of `view` now. `pointer`: where her pointer rests over the
    // rows, if it does; none after her own command took rows away, so that the rows above
    // those taken stay and the rows below close up, wherever her pointer rests. `ownDelete`:
    // her own command takes rows away, so that the rows that close up are what she asked for.
    SeenRows(const QTreeView& view, RowKeys keys, std::optional<QPoint> pointer,
             bool ownDelete = false);

    enum class Found {
        None,     // none of her rows: the selection is left as the fill left it
        Others,   // her current row is gone, another of her highlighted rows took its place
        Current,  // her current row
        Nearest,  // her rows are gone, the row nearest to her current one took its place
    };
    // Highlights her rows again among the rows read (`now`, the keys of the view's rows), the
    // current one current; hers gone, the one of her other highlighted rows nearest to it; with
    // `nearest` and none of hers listed, the row that came up into its place, else the one
    // above it. Nothing scrolls.
    Found Select(QTreeView& view, const RowKeys& now, bool nearest) const;
    // The value of the vertical bar that puts the first of the rows she saw that is still
    // listed, and in its place in the order, at the height it lay at; none when none of them is
    // listed.
    std::optional<int> ScrollValue(const QTreeView& view, const RowKeys& now) const;

    // A line of the view: the record on it, and a height within it.
    using Line = std::pair<RowMark, int>;
    // Of the lines she saw, each that now shows another record than she saw there, moved onto
    // it as a record she saw left its place in the order, with the record now on it. None after
    // her own delete.
    std::vector<Line> ChangedLines(const QTreeView& view, const RowKeys& now) const;

    // She had a current row.
    bool HadCurrent() const { return current_.has_value(); }
    // That row's place before.
    int CurrentRow() const { return currentRow_; }

  private:
    RowKeys keys_;
    std::vector<RowMark> selected_;
    std::optional<RowMark> current_;
    int currentRow_ = -1;
    std::vector<RowMark> shown_;  // the rows she saw, the one under her pointer first
    std::vector<int> shownRows_;  // their places then
    std::vector<int> tops_;       // and the height each lay at
    // The lines she was to act on next: the record she saw on each, and a height within it.
    std::vector<Line> lines_;
};

// `view`'s rows read again, whose keys are `now`: the records on `changed` came onto lines she
// saw in place of the records she saw there (the list moved one of those away). Her first double
// click or right click on such a record, while it is on that line and before she scrolls or
// clicks another row, is held, and a tip at her pointer says so; after it, nothing more is held
// there. A click that only selects the row acts at once. A line held before stays held while the
// same record is on it.
void HoldChangedLines(QTreeView& view, const RowKeys& now, std::vector<SeenRows::Line> changed);

// The first column the view shows; its cells tell the rows' places.
int ShownColumn(const QTreeView& view);
// The row's rectangle in the view's viewport, in that column; it may lie out of view.
QRect RowRect(const QTreeView& view, int row);
// What the status line says of the row `row` when none of it shows (her edited record moved
// out of view while the rows under her pointer stayed, or she scrolled away from it): that it
// lies above or below the rows she sees; empty while it shows or the list is off the screen.
QString OutOfViewText(const QTreeView& view, int row);

template <class View>
class RowsStay : public View {
  public:
    explicit RowsStay(QWidget* parent = nullptr) : View(parent) {
        QScrollBar* bar = this->verticalScrollBar();
        // Where her pointer rests over the rows, for the reads that keep the row under it.
        this->viewport()->setMouseTracking(true);
        // Whoever sets the bar's range (a layout, a resized column, rows read again), the empty
        // lines still keep the rows above where they are, and no more of them than that: the
        // range is widened before the bar bounds its value by it.
        QObject::connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int max) {
            if (widening_ && max == wideningTo_) return;
            // Any other range is the view's own, also one it sets while the bar is being widened
            // or narrowed (a value bounded by the new range makes it lay out rows still pending
            // and set the range for them): that is the end without the empty lines.
            end_ = max;
            if (widening_ || slack_ == 0) return;
            slack_ = bar->value() > end_ ? bar->value() - end_ : 0;
            widen();
        });
        QObject::connect(bar, &QScrollBar::valueChanged, this, [this](int value) {
            if (slack_ > 0 && value <= end_) dropSlack();
        });
    }

    // Scrolls to `value` of the vertical bar, past the last row if need be.
    void ScrollTo(int value) {
        // The bar's own range for the rows as they are now, a layout still pending included.
        slack_ = 0;
        widen();
        this->executeDelayedItemsLayout();
        View::updateGeometries();
        slack_ = value > end_ ? value - end_ : 0;
        widen();
        this->verticalScrollBar()->setValue(value);
    }
    // The empty lines shown below the last row.
    int Slack() const { return slack_; }

    // Where her pointer rests over the rows, in the viewport; none while it is elsewhere.
    std::optional<QPoint> Pointer() const { return pointer_; }
    // What she has of the rows whose keys are `keys` before they are read again; `ownDelete`:
    // her own command takes rows away (see SeenRows).
    SeenRows Seen(RowKeys keys, bool ownDelete = false) const {
        return SeenRows(*this, std::move(keys), ownDelete ? std::nullopt : pointer_, ownDelete);
    }
    // The rows read again (`now`) shown where she saw them, past the last row if need be; none
    // of them listed, from their top, as far down as the current row.
    // A line that now shows another record than she saw there holds her next act on it
    // (HoldChangedLines).
    void Show(const SeenRows& seen, const RowKeys& now) {
        if (const std::optional<int> value = seen.ScrollValue(*this, now)) {
            ScrollTo(*value);
        } else {
            ScrollTo(0);
            if (const QModelIndex current = this->currentIndex(); current.isValid())
                this->scrollTo(current);
        }
        HoldChangedLines(*this, now, seen.ChangedLines(*this, now));
    }
    // Makes `row` the current row and the only highlighted one where it lies: nothing scrolls,
    // so that the rows under her pointer stay (her edited record, wherever its edit moved it).
    void SelectInPlace(int row) {
        const HoldStill still(*this);
        this->selectionModel()->setCurrentIndex(
            this->model()->index(row, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Her rows highlighted again and shown where she saw them (SeenRows::Select with
    // `nearest`, then Show).
    SeenRows::Found Keep(const SeenRows& seen, const RowKeys& now, bool nearest = true) {
        const SeenRows::Found found = seen.Select(*this, now, nearest);
        Show(seen, now);
        return found;
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        dropSlack();
        View::resizeEvent(event);
    }
    bool viewportEvent(QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Enter:
                pointer_ = static_cast<QSinglePointEvent*>(event)->position().toPoint();
                break;
            case QEvent::Leave:
                pointer_.reset();
                break;
            default:
                break;
        }
        return View::viewportEvent(event);
    }

  private:
    void widen() {
        widening_ = true;
        wideningTo_ = end_ + slack_;
        this->verticalScrollBar()->setMaximum(wideningTo_);
        widening_ = false;
    }
    void dropSlack() {
        if (slack_ == 0) return;
        slack_ = 0;
        widen();
    }

    int slack_ = 0;
    int end_ = 0;  // the bar's own maximum, without the empty lines
    bool widening_ = false;
    int wideningTo_ = 0;
    std::optional<QPoint> pointer_;
};

using RowsView = RowsStay<QTreeView>;
using RowsWidget = RowsStay<QTreeWidget>;

}  // namespace kv::core

#pragma once

// A list whose rows stay where she saw them when rows near its end are taken away (her delete,
// a list read again): the view may then show empty lines below its last row, which close up as
// soon as she scrolls up or the window is resized. An ordinary view pulls every row down a line
// for each row gone at its end, so that a delete there moves the rows she was looking at.

#include <QResizeEvent>
#include <QScrollBar>
#include <QTreeView>
#include <QTreeWidget>

namespace kv::core {

template <class View>
class RowsStay : public View {
  public:
    explicit RowsStay(QWidget* parent = nullptr) : View(parent) {
        QScrollBar* bar = this->verticalScrollBar();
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

  protected:
    void resizeEvent(QResizeEvent* event) override {
        dropSlack();
        View::resizeEvent(event);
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
};

using RowsView = RowsStay<QTreeView>;
using RowsWidget = RowsStay<QTreeWidget>;

}  // namespace kv::core

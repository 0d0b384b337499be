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
        QObject::connect(this->verticalScrollBar(), &QScrollBar::valueChanged, this,
                         [this](int value) {
                             if (slack_ > 0 && value <= end_) dropSlack();
                         });
    }

    // Scrolls to `value` of the vertical bar, past the last row if need be.
    void ScrollTo(int value) {
        QScrollBar* bar = this->verticalScrollBar();
        slack_ = 0;
        View::updateGeometries();
        end_ = bar->maximum();
        if (value > end_) {
            slack_ = value - end_;
            bar->setMaximum(end_ + slack_);
        }
        bar->setValue(value);
    }
    // The empty lines shown below the last row.
    int Slack() const { return slack_; }

  protected:
    void updateGeometries() override {
        QScrollBar* bar = this->verticalScrollBar();
        const int value = bar->value();
        View::updateGeometries();
        end_ = bar->maximum();
        if (slack_ == 0) return;
        // Rows changed in number: the empty lines still keep the rows above where they were,
        // and no more of them than that.
        slack_ = value > end_ ? value - end_ : 0;
        if (slack_ == 0) return;
        bar->setMaximum(end_ + slack_);
        bar->setValue(value);
    }
    void resizeEvent(QResizeEvent* event) override {
        dropSlack();
        View::resizeEvent(event);
    }

  private:
    void dropSlack() {
        if (slack_ == 0) return;
        slack_ = 0;
        this->verticalScrollBar()->setMaximum(end_);
    }

    int slack_ = 0;
    int end_ = 0;  // the bar's own maximum, without the empty lines
};

using RowsView = RowsStay<QTreeView>;
using RowsWidget = RowsStay<QTreeWidget>;

}  // namespace kv::core

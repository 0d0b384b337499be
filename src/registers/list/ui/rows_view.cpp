#include "registers/list/ui/rows_view.h"

#include <QScrollBar>

namespace kv::registers::ui {

RowsView::RowsView(QWidget* parent) : QTreeView(parent) {
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (slack_ > 0 && value <= end_) dropSlack();
    });
}

void RowsView::ScrollTo(int value) {
    QScrollBar* bar = verticalScrollBar();
    slack_ = 0;
    QTreeView::updateGeometries();
    end_ = bar->maximum();
    if (value > end_) {
        slack_ = value - end_;
        bar->setMaximum(end_ + slack_);
    }
    bar->setValue(value);
}

void RowsView::updateGeometries() {
    QScrollBar* bar = verticalScrollBar();
    const int value = bar->value();
    QTreeView::updateGeometries();
    end_ = bar->maximum();
    if (slack_ == 0) return;
    // The rows read again or changed in number: the empty lines still keep the rows above
    // where they were, and no more of them than that.
    slack_ = value > end_ ? value - end_ : 0;
    if (slack_ == 0) return;
    bar->setMaximum(end_ + slack_);
    bar->setValue(value);
}

void RowsView::resizeEvent(QResizeEvent* event) {
    dropSlack();
    QTreeView::resizeEvent(event);
}

void RowsView::dropSlack() {
    if (slack_ == 0) return;
    slack_ = 0;
    verticalScrollBar()->setMaximum(end_);
}

}  // namespace kv::registers::ui

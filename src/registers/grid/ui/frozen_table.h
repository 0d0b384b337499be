#pragma once

// A table whose first rows and columns stay where they are while the rest scrolls under them,
// as a paper register keeps its heading and names in view: three panes over the table's own
// view (the rows across the top, the columns down the left, their corner) show the same cells
// of the same model with the same selection. A click, double click or press on a pane is the
// table's own, on the cell the pane shows. A press makes its cell current where it lies: the
// keys and the program bring a current cell into view, the mouse never scrolls the cells under
// the pointer.

#include <QTableWidget>
#include <array>

#include "core/ui/listview.h"

class QTableView;

namespace kv::registers::grid::ui {

class FrozenTable : public QTableWidget {
    Q_OBJECT

  public:
    explicit FrozenTable(QWidget* parent = nullptr);

    // Keeps the first `rows` rows and `columns` columns in place; 0 and 0 keep nothing.
    void SetFrozen(int rows, int columns);
    // Brings the panes in line with the table after its row or column count, sizes, hidden rows
    // or word wrap changed.
    void SyncFrozen();
    // The panes, for an owner that watches their viewports as it watches the table's own.
    const std::array<QTableView*, 3>& Panes() const { return panes_; }
    // The view, the table or one of its panes, whose viewport `viewport` is; nullptr for none.
    QTableView* ViewOf(const QObject* viewport) const;

    // The least size at which the kept rows and kv::core::kRowsInSight rows under them show.
    QSize minimumSizeHint() const override;

    // Whether any part of the cell shows, out from under the panes that do not hold it.
    bool InView(const QModelIndex& index) const;
    // Whether she sees the cell to act on it by a key: all of it, as much as the free part of
    // the view holds, and all of that on her screen (kv::core::SeenPart). A strip or a part of
    // it, left so by a scroll, where she clicked it, or by the edge of the child window, the
    // frame or the screen, may hide the mark the key changes.
    bool Readable(const QModelIndex& index) const;
    // Where the cell shows in the viewport: a kept row or column where its pane holds it,
    // whatever the scroll.
    QRect ShownRect(const QModelIndex& index) const;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // A letter, digit or sign typed on a cell moves nothing: the view's own search would carry
    // her cell to another person's mark that starts so, and her next Space or Delete there.
    void keyboardSearch(const QString&) override {}

    // While it lives, a cell made current is not scrolled to: held while a mouse button acts on
    // the table or a pane.
    using HoldStill = kv::core::HoldStill;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

  private:
    QTableView* makePane();
    void placePanes();
    int frozenWidth() const;
    int frozenHeight() const;
    // The part of the viewport where the cell may show, out from under the panes over it.
    QRect freeFor(const QModelIndex& index) const;

    // The rows across the top, the columns down the left, and their corner, which lies over both.
    std::array<QTableView*, 3> panes_{};
    int rows_ = 0;
    int columns_ = 0;
};

}  // namespace kv::registers::grid::ui

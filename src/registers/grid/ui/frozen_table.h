#pragma once

// A table whose first rows and columns stay where they are while the rest scrolls under them,
// as a paper register keeps its heading and names in view: three panes over the table's own
// view (the rows across the top, the columns down the left, their corner) show the same cells
// of the same model with the same selection. A click, double click or press on a pane is the
// table's own, on the cell the pane shows.

#include <QTableWidget>
#include <array>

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

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void updateGeometries() override;

  private:
    QTableView* makePane();
    void placePanes();
    int frozenWidth() const;
    int frozenHeight() const;

    // The rows across the top, the columns down the left, and their corner, which lies over both.
    std::array<QTableView*, 3> panes_{};
    int rows_ = 0;
    int columns_ = 0;
};

}  // namespace kv::registers::grid::ui

#include "registers/grid/ui/frozen_table.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include "core/placement.h"
#include "core/ui/sight.h"

namespace kv::registers::grid::ui {

namespace {

enum FrozenPane { PaneTop, PaneLeft, PaneCorner };

// Sends the wheel turned over a pane to the table, which scrolls and takes its panes along.
class WheelToTable : public QObject {
  public:
    WheelToTable(QWidget* table, QObject* parent) : QObject(parent), table_(table) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Wheel) return false;
        QCoreApplication::sendEvent(table_, event);
        return true;
    }

  private:
    QWidget* table_;
};

// A pane's presses make the table's current cell, through the selection they share: the table
// holds still for them as for its own.
class Pane : public QTableView {
  public:
    Pane(FrozenTable& table) : QTableView(&table), table_(table) {}

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        const FrozenTable::HoldStill still(table_);
        QTableView::mousePressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        const FrozenTable::HoldStill still(table_);
        QTableView::mouseDoubleClickEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const FrozenTable::HoldStill still(table_);
        QTableView::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const FrozenTable::HoldStill still(table_);
        QTableView::mouseReleaseEvent(event);
    }

  private:
    FrozenTable& table_;
};

}  // namespace

FrozenTable::FrozenTable(QWidget* parent) : QTableWidget(parent) {
    // Pixels, so that the panes scroll exactly as far as the cells beside them.
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    for (QTableView*& pane : panes_) {
        pane = makePane();
        pane->raise();  // over the cells, the corner over both other panes
    }
    QScrollBar* across = panes_[PaneTop]->horizontalScrollBar();
    QScrollBar* down = panes_[PaneLeft]->verticalScrollBar();
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, across, &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, down, &QScrollBar::setValue);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int size) {
                for (QTableView* pane : panes_)
                    pane->setColumnWidth(column, size);
                placePanes();
            });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int, int size) {
        for (QTableView* pane : panes_)
            pane->setRowHeight(row, size);
        placePanes();
        updateGeometry();  // the rows kept in sight have another height
    });
    connect(model(), &QAbstractItemModel::rowsInserted, this, &FrozenTable::SyncFrozen);
    connect(model(), &QAbstractItemModel::columnsInserted, this, &FrozenTable::SyncFrozen);
}

QTableView* FrozenTable::makePane() {
    auto* pane = new Pane(*this);
    pane->setModel(model());
    pane->setSelectionModel(selectionModel());
    // The table keeps the focus and the keys; a pane only shows and passes on the mouse.
    pane->setFocusPolicy(Qt::NoFocus);
    pane->setAutoScroll(false);
    pane->setEditTriggers(NoEditTriggers);
    pane->setFrameShape(QFrame::NoFrame);
    pane->horizontalHeader()->hide();
    pane->verticalHeader()->hide();
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->setHorizontalScrollMode(ScrollPerPixel);
    pane->setVerticalScrollMode(ScrollPerPixel);
    pane->viewport()->installEventFilter(new WheelToTable(viewport(), pane));
    pane->hide();
    connect(pane, &QTableView::pressed, this, [this](const QModelIndex& index) {
        setFocus(Qt::MouseFocusReason);
        emit cellPressed(index.row(), index.column());
    });
    connect(pane, &QTableView::clicked, this,
            [this](const QModelIndex& index) { emit cellClicked(index.row(), index.column()); });
    connect(pane, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        emit cellDoubleClicked(index.row(), index.column());
    });
    return pane;
}

void FrozenTable::SetFrozen(int rows, int columns) {
    rows_ = std::max(rows, 0);
    columns_ = std::max(columns, 0);
    SyncFrozen();
}

void FrozenTable::SyncFrozen() {
    const int rows = rowCount(), columns = columnCount();
    for (int p = PaneTop; p <= PaneCorner; ++p) {
        QTableView* pane = panes_[size_t(p)];
        pane->setWordWrap(wordWrap());
        pane->setShowGrid(showGrid());
        pane->setGridStyle(gridStyle());
        pane->setTextElideMode(textElideMode());
        pane->setSelectionMode(selectionMode());
        pane->setSelectionBehavior(selectionBehavior());
        // A pane's cells beyond its own edge never come into view: only those it shows follow.
        const int shownRows = p == PaneLeft ? rows : std::min(rows_, rows);
        const int shownColumns = p == PaneTop ? columns : std::min(columns_, columns);
        for (int c = 0; c < shownColumns; ++c) {
            pane->setColumnHidden(c, isColumnHidden(c));
            if (!isColumnHidden(c)) pane->setColumnWidth(c, columnWidth(c));
        }
        for (int r = 0; r < shownRows; ++r) {
            pane->setRowHidden(r, isRowHidden(r));
            if (!isRowHidden(r)) pane->setRowHeight(r, rowHeight(r));
        }
    }
    placePanes();
    updateGeometry();
}

QSize FrozenTable::minimumSizeHint() const {
    // A grid of its heading alone shows nothing to work on: the window that holds it keeps room
    // for the first rows under the heading, and for the scroll bar under them.
    int height = frozenHeight();
    for (int r = std::min(rows_, rowCount()), shown = 0;
         r < rowCount() && shown < kv::core::kRowsInSight; ++r)
        if (!isRowHidden(r)) {
            height += rowHeight(r);
            ++shown;
        }
    height += 2 * frameWidth() + horizontalScrollBar()->sizeHint().height();
    return QTableWidget::minimumSizeHint().expandedTo(QSize(0, height));
}

QTableView* FrozenTable::ViewOf(const QObject* port) const {
    if (!port) return nullptr;
    if (port == viewport()) return const_cast<FrozenTable*>(this);
    for (QTableView* pane : panes_)
        if (port == pane->viewport()) return pane;
    return nullptr;
}

int FrozenTable::frozenWidth() const {
    int width = 0;
    for (int c = 0; c < std::min(columns_, columnCount()); ++c)
        if (!isColumnHidden(c)) width += columnWidth(c);
    return width;
}

int FrozenTable::frozenHeight() const {
    int height = 0;
    for (int r = 0; r < std::min(rows_, rowCount()); ++r)
        if (!isRowHidden(r)) height += rowHeight(r);
    return height;
}

void FrozenTable::placePanes() {
    if (!panes_[PaneCorner]) return;  // still being built
    const QRect port = viewport()->geometry();
    const int width = std::min(frozenWidth(), port.width());
    const int height = std::min(frozenHeight(), port.height());
    const QRect places[] = {{port.left(), port.top(), port.width(), height},
                            {port.left(), port.top(), width, port.height()},
                            {port.left(), port.top(), width, height}};
    for (int p = PaneTop; p <= PaneCorner; ++p) {
        QTableView* pane = panes_[size_t(p)];
        pane->setGeometry(places[p]);
        pane->setVisible(places[p].width() > 0 && places[p].height() > 0);
        pane->horizontalScrollBar()->setValue(p == PaneTop ? horizontalScrollBar()->value() : 0);
        pane->verticalScrollBar()->setValue(p == PaneLeft ? verticalScrollBar()->value() : 0);
    }
}

// A cell half in view stays where she pressed it, now and after the double-click interval (the
// view's delayed scroll starts only while it scrolls to its current cell).
void FrozenTable::mousePressEvent(QMouseEvent* event) {
    const HoldStill still(*this);
    QTableWidget::mousePressEvent(event);
}

void FrozenTable::mouseDoubleClickEvent(QMouseEvent* event) {
    const HoldStill still(*this);
    QTableWidget::mouseDoubleClickEvent(event);
}

void FrozenTable::mouseMoveEvent(QMouseEvent* event) {
    const HoldStill still(*this);
    QTableWidget::mouseMoveEvent(event);
}

void FrozenTable::mouseReleaseEvent(QMouseEvent* event) {
    const HoldStill still(*this);
    QTableWidget::mouseReleaseEvent(event);
}

void FrozenTable::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    placePanes();
}

void FrozenTable::updateGeometries() {
    QTableWidget::updateGeometries();
    placePanes();
}

QRect FrozenTable::freeFor(const QModelIndex& index) const {
    QRect free = viewport()->rect();
    if (index.row() >= rows_) free.setTop(frozenHeight());
    if (index.column() >= columns_) free.setLeft(frozenWidth());
    return free;
}

bool FrozenTable::InView(const QModelIndex& index) const {
    return index.isValid() && visualRect(index).intersects(freeFor(index));
}

bool FrozenTable::Readable(const QModelIndex& index) const {
    if (!index.isValid()) return false;
    const QRect cell = visualRect(index), free = freeFor(index), shown = cell & free;
    if (shown.isEmpty() || shown.width() != std::min(cell.width(), free.width()) ||
        shown.height() != std::min(cell.height(), free.height()))
        return false;
    // Whole in the view is not yet whole before her: the child window's, the frame's and the
    // screen's edges, and a window over it, may still leave her a strip of it.
    const QRegion seen = kv::core::SeenPart(*viewport(), shown);
    return seen.rectCount() == 1 && seen.boundingRect().size() == shown.size();
}

QRect FrozenTable::ShownRect(const QModelIndex& index) const {
    QRect cell = visualRect(index);
    if (!index.isValid()) return cell;
    if (index.column() < columns_) cell.translate(horizontalOffset(), 0);
    if (index.row() < rows_) cell.translate(0, verticalOffset());
    return cell;
}

void FrozenTable::scrollTo(const QModelIndex& index, ScrollHint hint) {
    const int across = horizontalScrollBar()->value(), down = verticalScrollBar()->value();
    QTableWidget::scrollTo(index, hint);
    if (!index.isValid()) return;
    // A kept column or row is always in view: reaching it moves nothing that way. Any other
    // cell comes out from under the panes.
    const QRect cell = visualRect(index);
    if (index.column() < columns_)
        horizontalScrollBar()->setValue(across);
    else if (cell.left() < frozenWidth())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() -
                                        (frozenWidth() - cell.left()));
    if (index.row() < rows_)
        verticalScrollBar()->setValue(down);
    else if (cell.top() < frozenHeight())
        verticalScrollBar()->setValue(verticalScrollBar()->value() - (frozenHeight() - cell.top()));
}

}  // namespace kv::registers::grid::ui

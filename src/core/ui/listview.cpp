#include "core/ui/listview.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <vector>

#include "core/name_reading.h"
#include "core/ui/act_word.h"
#include "platform/ui/box_rules.h"

namespace kv::core {

namespace {

Qt::Alignment ToQtAlignment(int alignment) {
    switch (alignment) {
        case ColumnRight:
            return Qt::AlignRight | Qt::AlignVCenter;
        case ColumnCenter:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        default:
            return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Typing in a view searches its name column, as a list box's type-ahead reads what she types
// (letter case and «ё» aside, else as she reads a name): the letters typed in a run (no longer
// apart than the platform's keyboard interval) make one text, the first row from the current
// one on that begins with it becomes the current row, and one letter typed again steps on to
// the next row it begins; a text no row begins leaves the row where it is.
// A search she is typing takes all her keys: the Space between a surname and a name joins it,
// however long she paused before it, and never ticks, picks or drops the row just found. Her
// next key of another kind or her click ends the search; a Space then is the view's own, on the
// row she is on, and never the toolkit's search for a row beginning with a blank.
// A row made current by the program at a hidden column (a key column) has no cell on screen:
// the toolkit's next key would select the row under the view's top-left corner and leave its
// highlight there, and a range picked by Shift would start there. The current cell, and the
// start of a range, move to the row's first shown column; the selection is kept.
void CurrentInShownColumn(QAbstractItemView& view) {
    auto* tree = qobject_cast<QTreeView*>(&view);
    if (!tree || !tree->selectionModel()) return;
    const QModelIndex current = tree->currentIndex();
    if (!current.isValid() || !tree->isColumnHidden(current.column())) return;
    const QHeaderView& header = *tree->header();
    for (int visual = 0; visual < header.count(); ++visual) {
        const int column = header.logicalIndex(visual);
        if (tree->isColumnHidden(column)) continue;
        // The view's own setting of its current cell is what moves the start of a range too;
        // without a selection mode it selects nothing.
        const HoldStill still(*tree);
        const QAbstractItemView::SelectionMode mode = tree->selectionMode();
        tree->setSelectionMode(QAbstractItemView::NoSelection);
        tree->setCurrentIndex(current.siblingAtColumn(column));
        tree->setSelectionMode(mode);
        return;
    }
}

class ColumnSearch : public QObject {
  public:
    ColumnSearch(QAbstractItemView& view, std::vector<int> columns)
        : QObject(&view), view_(view), viewport_(view.viewport()), columns_(std::move(columns)) {
        view.installEventFilter(this);
        view.viewport()->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (watched == viewport_) {
            if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
                typed_.clear();
                CurrentInShownColumn(view_);
            }
            return false;
        }
        if (watched != &view_) return false;
        if (type == QEvent::FocusOut) typed_.clear();
        if (type != QEvent::KeyPress || !view_.model()) return false;
        CurrentInShownColumn(view_);
        auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        const bool printable = !key->text().isEmpty() && key->text().at(0).isPrint() && plain;
        if (printable && key->key() == Qt::Key_Space && !typed_.isEmpty()) {
            // The search goes on, the row found stays current.
            typedAt_.start();
            typed_ += u' ';
            search(QString(), false);
            return true;
        }
        // The select key some keyboards have is the toolkit's Space: taken over alike.
        if ((key->key() == Qt::Key_Space || key->key() == Qt::Key_Select) &&
            !(key->modifiers() & Qt::AltModifier)) {
            typed_.clear();
            spaceOnCurrent(key->modifiers() & Qt::ControlModifier);
            return true;
        }
        if (ControlMove(*key)) {
            // The row she moves to is the row she sees as hers: Ctrl moves the highlight with the
            // focus, as the key alone does. A focus frame apart from the highlight would take her
            // next Space to a row she does not take for hers.
            typed_.clear();
            QKeyEvent plain(QEvent::KeyPress, key->key(), key->modifiers() & ~Qt::ControlModifier,
                            key->text(), key->isAutoRepeat());
            QCoreApplication::sendEvent(&view_, &plain);
            return true;
        }
        const bool searched =
            printable && !key->text().at(0).isSpace() &&
            std::ranges::max(columns_) < view_.model()->columnCount(view_.rootIndex());
        if (!searched) {
            if (!kv::boxes::IsModifierOnly(*key)) typed_.clear();
            return false;
        }
        const bool fresh =
            !typedAt_.isValid() || typedAt_.elapsed() > QApplication::keyboardInputInterval();
        typedAt_.start();
        search(key->text(), fresh);
        event->accept();
        return true;
    }

  private:
    // A key that moves the current row, with Ctrl and without Shift.
    static bool ControlMove(const QKeyEvent& key) {
        if ((key.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) !=
            Qt::ControlModifier)
            return false;
        switch (key.key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Home:
            case Qt::Key_End:
                return true;
            default:
                return false;
        }
    }

    // The view's Space on the row she is on, without the toolkit's search for a row that begins
    // with a blank: the row's box ticked or unticked, else the row selected (with Ctrl, its
    // selection turned over). A box is ticked by Space alone, on a row she sees as hers (the
    // highlighted one): Ctrl+Space turns the row's selection over as in any list, and a row
    // only framed (her Ctrl+click took its highlight) is first highlighted.
    void spaceOnCurrent(bool control) {
        QModelIndex at = view_.currentIndex();
        if (!at.isValid()) return;
        // The row's box, whichever of its cells is current.
        for (int c = 0;
             !at.data(Qt::CheckStateRole).isValid() && c < view_.model()->columnCount(at.parent());
             ++c)
            if (const QModelIndex cell = at.siblingAtColumn(c);
                cell.data(Qt::CheckStateRole).isValid())
                at = cell;
        // On a row she sees, as in the month grids: one wheeled out of view only comes back,
        // and her next press acts on it. The columns stay where she sees them, so that a click
        // where a box was still finds that box.
        if (!view_.visualRect(at).intersects(view_.viewport()->rect())) {
            QScrollBar* across = view_.horizontalScrollBar();
            const int x = across->value();
            InSightForAct(view_, at, false);
            across->setValue(x);
            return;
        }
        if (!InSightForAct(view_, at, true)) return;
        const Qt::ItemFlags flags = at.flags();
        const QVariant state = at.data(Qt::CheckStateRole);
        QItemSelectionModel* selection = view_.selectionModel();
        const bool highlighted = !selection ||
                                 view_.selectionMode() == QAbstractItemView::NoSelection ||
                                 selection->isSelected(at);
        if (!control && highlighted && state.isValid() && (flags & Qt::ItemIsUserCheckable) &&
            (flags & Qt::ItemIsEnabled)) {
            view_.model()->setData(at, state.toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked,
                                   Qt::CheckStateRole);
            return;
        }
        if (!selection || view_.selectionMode() == QAbstractItemView::NoSelection) return;
        QItemSelectionModel::SelectionFlags how =
            control ? QItemSelectionModel::Toggle : QItemSelectionModel::Select;
        if (view_.selectionBehavior() == QAbstractItemView::SelectRows)
            how |= QItemSelectionModel::Rows;
        selection->select(at, how);
    }

    void search(const QString& text, bool fresh) {
        typed_ = fresh ? text : typed_ + text;
        const QAbstractItemModel& model = *view_.model();
        const QModelIndex root = view_.rootIndex();
        const int rows = model.rowCount(root);
        if (rows == 0) return;
        const QModelIndex current = view_.currentIndex();
        // A new search starts past the current row; so does the same letter typed again, which
        // looks for that letter alone.
        const bool sameLetter = typed_.size() > 1 && typed_.count(typed_.back()) == typed_.size();
        const QString wanted = sameLetter ? QString(typed_.back()) : typed_;
        int start = current.isValid() ? current.row() : 0;
        if (current.isValid() && (fresh || sameLetter)) start = (start + 1) % rows;
        for (const bool asRead : {false, true})
            for (int k = 0; k < rows; ++k) {
                const QModelIndex at = model.index((start + k) % rows, columns_.front(), root);
                if (!(model.flags(at) & Qt::ItemIsEnabled)) continue;
                const QString name = shownName(at);
                if ((asRead ? BeginsAsRead(name, wanted) : BeginsAsTyped(name, wanted)) < 0)
                    continue;
                // The row found comes into view; the columns stay where she sees them, so a
                // click where a box was still finds that box.
                QScrollBar* across = view_.horizontalScrollBar();
                const int x = across->value();
                view_.setCurrentIndex(at);
                across->setValue(x);
                return;
            }
    }

    // The row's name as she reads it across its columns: «Новикова» and «София» shown apart
    // read «Новикова София».
    QString shownName(const QModelIndex& at) const {
        QStringList parts;
        for (const int column : columns_)
            if (const QString part = at.siblingAtColumn(column).data(Qt::DisplayRole).toString();
                !part.trimmed().isEmpty())
                parts << part.trimmed();
        return parts.join(u' ');
    }

    QAbstractItemView& view_;
    const QObject* viewport_;   // compared only: it goes before the view does
    std::vector<int> columns_;  // the name's columns, in the order she reads them
    QString typed_;
    QElapsedTimer typedAt_;
};

}  // namespace

void SearchOnColumns(QAbstractItemView& view, std::vector<int> columns) {
    if (!columns.empty() && std::ranges::all_of(columns, [](int c) { return c >= 0; }))
        new ColumnSearch(view, std::move(columns));
}

void SearchOnColumn(QAbstractItemView& view, int column) {
    SearchOnColumns(view, {column});
}

void SetUpRowList(QTreeWidget& list, int nameColumn) {
    list.setRootIsDecorated(false);
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.setAllColumnsShowFocus(true);
    SearchOnColumn(list, nameColumn);
}

bool SortableListItem::operator<(const QTreeWidgetItem& other) const {
    return data(0, kSortRankRole).toInt() < other.data(0, kSortRankRole).toInt();
}

QVariant SortableListItem::data(int column, int role) const {
    const QVariant own = QTreeWidgetItem::data(column, role);
    if (role != Qt::TextAlignmentRole || own.isValid()) return own;
    const QTreeWidget* list = treeWidget();
    if (!list || list->headerItem() == this) return own;
    return list->headerItem()->data(column, Qt::TextAlignmentRole);
}

void ApplyColumnAlignment(QTreeWidgetItem& item) {
    const QTreeWidget* list = item.treeWidget();
    if (!list) return;
    const QTreeWidgetItem* header = list->headerItem();
    for (int c = 0; c < list->columnCount(); ++c) {
        const QVariant alignment = header->data(c, Qt::TextAlignmentRole);
        if (alignment.isValid()) item.setData(c, Qt::TextAlignmentRole, alignment);
    }
}

void ListViewSetColumns(QTreeWidget& listView, const QVariantList& captions,
                        const QVariantList& alignments) {
    listView.setVisible(false);
    listView.clear();

    QStringList texts;
    QList<int> aligns;
    for (int i = 0; i < captions.size(); ++i) {
        const QVariant& caption = captions.at(i);
        const QVariant alignment = alignments.value(i);
        if (caption.typeId() == QMetaType::QVariantList) {
            const QVariantList group = caption.toList();
            const QVariantList groupAlignments = alignment.toList();
            for (int j = 0; j < group.size(); ++j) {
                texts << group.at(j).toString();
                aligns << groupAlignments.value(j).toInt();
            }
        } else {
            texts << caption.toString();
            aligns << alignment.toInt();
        }
    }

    listView.setColumnCount(int(texts.size()));
    auto* header = new QTreeWidgetItem(texts);
    for (int c = 0; c < texts.size(); ++c)
        header->setTextAlignment(c, ToQtAlignment(aligns.at(c)));
    listView.setHeaderItem(header);
    for (int c = 0; c < texts.size(); ++c)
        listView.setColumnWidth(c, 10);
}

void ListViewSortKeys(QTreeWidget& listView, int column, bool descending, int sortKind,
                      int totalsSubItem) {
    if (column < 2) return;
    // Sorted on request only: with sorting enabled the view would re-sort by the shown text on
    // every header click and every change of a cell.
    listView.setSortingEnabled(false);

    const int count = listView.topLevelItemCount();
    std::vector<SortKey> keys(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const QVariant key = listView.topLevelItem(i)->data(0, kSortKeyRole);
        if (key.metaType() == QMetaType::fromType<SortKey>())
            keys[std::size_t(i)] = key.value<SortKey>();
    }
    std::function<bool(int)> isTotals;
    if (totalsSubItem > 0)
        isTotals = [&](int i) {
            return IsTotalsLabel(listView.topLevelItem(i)->text(totalsSubItem));
        };
    const std::vector<int> order = SortListRows(
        count, [&](int i) { return listView.topLevelItem(i)->text(column - 1); }, sortKind,
        descending, keys, isTotals);
    for (int rank = 0; rank < count; ++rank) {
        const int row = order[std::size_t(rank)];
        QTreeWidgetItem* item = listView.topLevelItem(row);
        item->setData(0, kSortKeyRole, QVariant::fromValue(keys[std::size_t(row)]));
        item->setData(0, kSortRankRole, rank);
    }

    // The ranks carry the direction; the indicator shows the one asked for.
    listView.header()->setSortIndicatorShown(true);
    listView.sortItems(column - 1, Qt::AscendingOrder);
    listView.header()->setSortIndicator(column - 1,
                                        descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

}  // namespace kv::core

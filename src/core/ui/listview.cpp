#include "core/ui/listview.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>

#include <functional>
#include <vector>

#include "core/name_reading.h"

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
// apart than the platform's keyboard interval, a space within them included) make one text, the
// first row from the current one on that begins with it becomes the current row, and one letter
// typed again steps on to the next row it begins; a text no row begins leaves the row where it is.
class ColumnSearch : public QObject {
  public:
    ColumnSearch(QAbstractItemView& view, int column)
        : QObject(&view), view_(view), column_(column) {
        view.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || watched != &view_ || !view_.model()) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        bool typed = !key->text().isEmpty() && key->text().at(0).isPrint() &&
                     !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        // A space within a run is part of the name («козлов ф»); alone it is the view's.
        if (typed && key->text().at(0).isSpace() && !running()) typed = false;
        if (!typed || column_ >= view_.model()->columnCount(view_.rootIndex())) return false;
        search(key->text());
        event->accept();
        return true;
    }

  private:
    // She is typing a name: a key came within the platform's keyboard interval of the last.
    bool running() const {
        return !typed_.isEmpty() && typedAt_.isValid() &&
               typedAt_.elapsed() <= QApplication::keyboardInputInterval();
    }

    void search(const QString& text) {
        const bool fresh = !running();
        typedAt_.start();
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
                const QModelIndex at = model.index((start + k) % rows, column_, root);
                if (!(model.flags(at) & Qt::ItemIsEnabled)) continue;
                const QString name = at.data(Qt::DisplayRole).toString();
                if ((asRead ? BeginsAsRead(name, wanted) : BeginsAsTyped(name, wanted)) < 0)
                    continue;
                view_.setCurrentIndex(at);
                return;
            }
    }

    QAbstractItemView& view_;
    int column_;
    QString typed_;
    QElapsedTimer typedAt_;
};

}  // namespace

void SearchOnColumn(QAbstractItemView& view, int column) {
    if (column >= 0) new ColumnSearch(view, column);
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

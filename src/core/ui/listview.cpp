#include "core/ui/listview.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "platform/convert.h"
#include "platform/dao/jet_sql.h"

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

const QStringList& WeekdayTexts() {
    static const QStringList days{QStringLiteral("Пн"), QStringLiteral("Вт"), QStringLiteral("Ср"),
                                  QStringLiteral("Чт"), QStringLiteral("Пт"), QStringLiteral("Сб"),
                                  QStringLiteral("Вс")};
    return days;
}

// The key of an item for the clicked cell text `v`; invalid when the cell gives none.
QVariant KeyFor(int sortKind, const QString& v) {
    switch (sortKind) {
        case SortText:
            return v;
        case SortNumber: {
            if (v.trimmed().isEmpty()) return 0.0;
            const std::optional<double> number = kv::convert::ParseNumber(v);
            return number ? QVariant(*number) : QVariant();
        }
        case SortDate: {
            // Week rows keep their own text, which orders after every date key.
            if (v.trimmed().startsWith(QStringLiteral("Нед"))) return v;
            const std::optional<QDate> date = kv::convert::ParseDate(v);
            return date ? QVariant(date->toString(QStringLiteral("yyyyMMdd"))) : QVariant();
        }
        case SortWeekday: {
            const int day = WeekdayTexts().indexOf(v);  // exact: "пн" is no weekday
            return day >= 0 ? QVariant(QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0')))
                            : QVariant();
        }
        default:
            return QVariant();
    }
}

bool IsNumber(const QVariant& v) {
    return v.typeId() == QMetaType::Double;
}

// -1, 0 or 1: totals rows after everything, then numbers before texts, numbers by value, texts
// as the database orders them.
int CompareKeys(const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
    const bool ta = a->data(0, kSortTotalsRole).toBool();
    const bool tb = b->data(0, kSortTotalsRole).toBool();
    if (ta != tb) return ta ? 1 : -1;
    const QVariant ka = a->data(0, kSortKeyRole);
    const QVariant kb = b->data(0, kSortKeyRole);
    if (IsNumber(ka) && IsNumber(kb)) {
        const double x = ka.toDouble();
        const double y = kb.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (IsNumber(ka) != IsNumber(kb)) return IsNumber(ka) ? -1 : 1;
    return kv::dao::CompareRussian(ka.toString(), kb.toString());
}

}  // namespace

bool SortableListItem::operator<(const QTreeWidgetItem& other) const {
    return CompareKeys(this, &other) < 0;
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

    // An unknown kind builds no keys: the rows are ordered again by the keys they have.
    const bool knownKind = sortKind >= SortText && sortKind <= SortWeekday;
    const int count = knownKind ? listView.topLevelItemCount() : 0;
    const QString totalsLabel = QString::fromUtf8(kTotalsLabel);
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* item = listView.topLevelItem(i);
        const bool totals = totalsSubItem > 0 && item->text(totalsSubItem).toUpper() == totalsLabel;
        item->setData(0, kSortTotalsRole, totals);
        if (totals) continue;
        const QVariant key = KeyFor(sortKind, item->text(column - 1));
        if (key.isValid()) item->setData(0, kSortKeyRole, key);
    }

    listView.header()->setSortIndicatorShown(true);
    listView.sortItems(column - 1, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

}  // namespace kv::core

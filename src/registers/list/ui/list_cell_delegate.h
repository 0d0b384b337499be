#pragma once

// Paints the cells of a list window's lists: the selection, the row's colour and weight, one line
// of text cut with an ellipsis. The style's own item painting lays every cell out as a wrapped
// paragraph, each time it is painted, which on a window full of rows costs more than reading
// the rows themselves.

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

namespace kv::registers::ui {

class ListCellDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

  private:
    struct Key {
        QString text;
        int width;
        bool bold;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed = 0) {
        return qHashMulti(seed, key.text, key.width, key.bold);
    }
    // The text shaped in `font`, cut to `width` pixels.
    const QStaticText& shaped(const QString& text, const QFont& font, int width) const;

    mutable QHash<Key, QStaticText> shaped_;
    mutable QFont plainFont_;
    mutable QFont boldFont_;
};

}  // namespace kv::registers::ui

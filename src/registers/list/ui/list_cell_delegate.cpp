/*
 * Paints a list cell by hand: the highlight when it is selected, then the display text as one
 * shaped line in the row's font and colour, placed by its alignment inside the cell less a margin,
 * then the focus frame. Shaped lines are cached by text, width and boldness. The cache holds one
 * plain and one bold font and is emptied whenever the font of either weight changes or the cache
 * reaches kShapedTextsKept lines, so a cached line always matches the font it is painted in.
 */
#include "registers/list/ui/list_cell_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace kv::registers::ui {

namespace {
// Shaped texts kept for the next paint, by text and width: a list read again shows mostly the
// texts it showed. A window full of rows holds some hundreds.
constexpr int kShapedTextsKept = 4096;
}  // namespace

const QStaticText& ListCellDelegate::shaped(const QString& text, const QFont& font,
                                            int width) const {
    const bool bold = font.bold();
    // The key records only boldness, so each weight may keep a single font: a different font of
    // that weight empties the whole cache and becomes the new one.
    if (font != (bold ? boldFont_ : plainFont_) || shaped_.size() >= kShapedTextsKept) {
        shaped_.clear();
        (bold ? boldFont_ : plainFont_) = font;
    }
    const Key key{text, width, bold};
    auto it = shaped_.find(key);
    if (it != shaped_.end()) return it.value();
    QStaticText prepared(text);
    prepared.setTextFormat(Qt::PlainText);
    prepared.prepare({}, font);
    // A line wider than the cell is cut by the font metrics with a trailing ellipsis and shaped
    // again; a text 300 pixels wide in a 120-pixel area keeps what fits before the ellipsis.
    if (prepared.size().width() > width) {
        prepared.setText(QFontMetrics(font).elidedText(text, Qt::ElideRight, width));
        prepared.prepare({}, font);
    }
    // The returned reference lives inside the hash, so use it before the next call to shaped,
    // which may clear or grow the hash.
    return shaped_.insert(key, prepared).value();
}

void ListCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // Disabled wins over active; an enabled cell in a window that is not active gets the inactive
    // colours.
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (option.state & QStyle::State_Active) ? QPalette::Normal
                                                                               : QPalette::Inactive;
    const bool selected = option.state & QStyle::State_Selected;
    if (selected) painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));

    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
        const QVariant fontValue = index.data(Qt::FontRole);
        const QFont font = fontValue.isValid() ? qvariant_cast<QFont>(fontValue) : option.font;
        QColor colour =
            option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
        // The model's foreground, such as the red of a marked row, applies only to an unselected
        // cell; a selected one keeps the highlighted-text colour.
        if (!selected) {
            const QVariant foreground = index.data(Qt::ForegroundRole);
            if (foreground.isValid()) colour = qvariant_cast<QBrush>(foreground).color();
        }
        // One pixel beyond the style's focus-frame margin on each side keeps the text clear of the
        // focus frame.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect area = option.rect.adjusted(margin, 0, -margin, 0);
        // One line shaped once and kept: no paragraph layout per cell and per paint.
        const QStaticText& line = shaped(text, font, area.width());
        const QSizeF size = line.size();
        const QVariant alignValue = index.data(Qt::TextAlignmentRole);
        const int align = alignValue.isValid() ? alignValue.toInt() : int(Qt::AlignLeft);
        // QRect::right() is left + width - 1, hence the + 1; for an area with left 4 and width 100
        // (right 103), a 40-pixel line starts at x = 64.
        const qreal x = (align & Qt::AlignRight) ? area.right() + 1 - size.width()
                        : (align & Qt::AlignHCenter)
                            ? area.left() + (area.width() - size.width()) / 2
                            : area.left();
        // The line is always centred vertically, whatever vertical flags the alignment holds.
        const qreal y = area.top() + (area.height() - size.height()) / 2;
        painter->save();
        painter->setFont(font);
        painter->setPen(colour);
        painter->drawStaticText(QPointF(x, y), line);
        painter->restore();
    }

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Only the base QStyleOption part is copied (rect, state, palette, direction), which is
        // what the focus-rect primitive reads.
        focus.QStyleOption::operator=(option);
        focus.backgroundColor =
            option.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}

}  // namespace kv::registers::ui

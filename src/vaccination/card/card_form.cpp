// The card's fields, grid, caption, marks and text rules.

#include <algorithm>

#include "platform/convert.h"
#include "platform/error.h"
#include "vaccination/card/vaccination_card.h"

namespace kv::vaccination::card {

using kv::registers::editor::Requirement;
using kv::registers::editor::StockVariant;

namespace {

// clang-format off
const VariantColumn kVariantColumns[] = {
    {"", 0, 0, 0, ""},
    {"Наименование вакцины", 3, 7000, 0, "mname"},
    {"IDM", 0, 0, 0, "IDM"},
};
// clang-format on

}  // namespace

// The type list must stay the second field: TypeField finds it by column, but Form_Load and
// BuildFieldControls address it as index 1. nameLocked changes only the name field, to 1 instead
// of 0.
std::vector<EditorField> CardFields(bool nameLocked) {
    using enum FieldKind;
    using enum CheckKind;
    using enum Requirement;
    const StockVariant any = StockVariant::AnyStock;
    // clang-format off
    return {
        {kCardCode, any, 0, "Наименование заболевания", Text, "pname", 255, 2, nameLocked ? 1 : 0, NoCheck, Unique},
        {kCardCode, any, 1, "Тип прививки", List, "type_priv", 36, 2, 0, NoCheck, Required},
        {kCardCode, any, 2, "Примечание", Memo, "comment", 0, 2, 0, NoCheck, Optional},
    };
    // clang-format on
}

// Fields go down one column, and a Memo takes two rows. For CardFields: the name goes at row 0 and
// the type at row 1, while the note's control is at row 2 with its label at row 3. No wrap
// happens, so deepestRow is 3 and frameHeight is 4 * kRowPitch + 340.
CardLayout LayOutCard(std::span<const EditorField> fields) {
    CardLayout out;
    int row = -1;
    int column = 0;
    int deepest = 0;
    for (int i = 0; i < int(fields.size()); ++i) {
        ++row;
        CardPlace place{column, row, row};
        if (fields[size_t(i)].kind == FieldKind::Memo) ++row;  // two rows; the label on the second
        place.labelRow = row;
        out.places.push_back(place);
        // A column wraps once row passes 10. From the twelfth field on, one extra row is allowed,
        // so wrapping happens only past row 11.
        if (row - (i > 10 ? 1 : 0) > 10) {
            deepest = std::max(deepest, row);
            row = -1;
            ++column;
        }
    }
    // A wrap on the last field would leave an empty column, which is dropped. With no wrap,
    // deepest is the last row used, or -1 when there are no fields.
    if (row == -1 && column > 0) --column;
    if (deepest == 0) deepest = row;
    out.lastColumn = column;
    out.deepestRow = deepest;
    // Sizes are in layout units and are converted with Px only when the window is placed.
    out.frameWidth = 2 * kSpanUnit + kLabelColumnWidth + 240 + column * kColumnPitch;
    out.frameHeight = (deepest + 1) * kRowPitch + 340;
    out.windowWidth = out.frameWidth + 200;
    out.windowHeight = kListHeight + out.frameHeight + 860;
    return out;
}

std::span<const VariantColumn> VariantColumns() {
    return kVariantColumns;
}

std::vector<int> VariantColumnWidths(int listWidth) {
    std::vector<int> widths;
    for (const VariantColumn& c : kVariantColumns) {
        // Each column takes listWidth / relativeWidth, but never less than minWidth. With
        // listWidth 9000 the name column gets 3000, which is raised to 7000. The first column and
        // IDM come out at 0, and LayOutWindow hides them.
        int width = c.relativeWidth > 0 ? listWidth / c.relativeWidth : 0;
        widths.push_back(std::max(width, c.minWidth));
    }
    return widths;
}

QString CardCaption(const QString& title, bool isNew, const QString& storedName) {
    // A new card's caption already ends in " *".
    return title +
           (isNew ? QStringLiteral(": Новая прививка *") : QStringLiteral(": ") + storedName);
}

QString NotFoundMessage(bool copyMode) {
    return QStringLiteral("Не найдена ") +
           (copyMode ? QStringLiteral("копируемая") : QStringLiteral("редактируемая")) +
           QStringLiteral(" запись. Обновите окно (F5), выделите другую строку.");
}

Marked MarkModified(const QString& caption, bool isModified) {
    // Unless the caption holds a '*' and the card is already modified, " *" is appended and
    // modified is reported as true. So "T: X" with false gives "T: X *" and true.
    if (!caption.contains(u'*') || !isModified) return {caption + QStringLiteral(" *"), true};
    return {caption, isModified};
}

QString UnmarkedCaption(const QString& caption) {
    // Drops the last two characters, assuming a " *" ending: "T: X *" becomes "T: X".
    return caption.endsWith(u'*') ? caption.left(caption.size() - 2) : caption;
}

QString DecimalNumberMessage() {
    return QStringLiteral(
        "Введите целое или дробное число. Здесь можно вводить только цифры, а целая часть от "
        "дробной отделяется запятой!");
}

// Only DecimalNumber fields are checked. Dots become commas, so "1.5" turns into "1,5", and the
// text is refused only when ParseTypedNumber yields no value.
TextLeave LeaveText(CheckKind check, const QString& text) {
    if (check != CheckKind::DecimalNumber) return {text, false};
    QString comma = text;
    comma.replace(u'.', u',');
    return {comma, !kv::convert::ParseTypedNumber(comma).has_value()};
}

QString CardRowQuery(qint32 recordId) {
    return QStringLiteral("SELECT * FROM priviv WHERE idpr=") + QString::number(recordId) + u';';
}

QString CaptionNameQuery(qint32 recordId) {
    return QStringLiteral("select * from priviv where idpr=") + QString::number(recordId) + u';';
}

QString VariantsQuery(qint32 recordId) {
    return QStringLiteral("SELECT mname,meds.idm from meds, med_priv where idpr=") +
           QString::number(recordId) + QStringLiteral(" and  med_priv.idm = meds.idm");
}

// The leading "0" turns empty text into "0", and "17" into "017", which gives 17. A negative
// value, one past the qint32 range or a throwing Val gives 0, and callers treat 0 as no key.
qint32 VariantKey(const QString& text) {
    try {
        const double key = kv::convert::Val(QStringLiteral("0") + text);
        return key >= 0 && key <= 2147483647.0 ? qint32(key) : 0;
    } catch (const kv::Error&) {
        return 0;
    }
}

QString DeleteStatement(qint32 vaccineKey, qint32 recordId) {
    // Matching both idm and idpr keeps the delete within this card's own lines.
    return QStringLiteral("DELETE med_priv.* From med_priv WHERE (med_priv.idm) =") +
           QString::number(vaccineKey) + QStringLiteral(" and idpr = ") +
           QString::number(recordId) + u';';
}

// firstDeletedIndex is 1-based. With 5 rows, deleting the second and third gives first 2; after
// the refill, rowCount is 3, so row 1 is selected, the one that moved into the first deleted
// place. If the list got shorter than that place, the last row is selected. An empty list gives
// -1, which selects nothing.
int RowAfterDelete(int rowCount, int firstDeletedIndex) {
    const int index = rowCount < firstDeletedIndex ? rowCount : firstDeletedIndex;
    return index > 0 ? index - 1 : -1;
}

}  // namespace kv::vaccination::card

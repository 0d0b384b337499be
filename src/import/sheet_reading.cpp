#include "import/sheet_reading.h"

namespace kv::import {

namespace {

const QString kGroupWord = QStringLiteral("Группа");
const QString kYearWords = QStringLiteral("год жизни");

// The text after the first colon, trimmed; "" without a colon.
QString afterColon(const QString& text) {
    const qsizetype colon = text.indexOf(u':');
    return colon < 0 ? QString() : text.mid(colon + 1).trimmed();
}

struct Headings {
    QString group;  // the children's "Группа", the staff's "Должность"
    QString kind;  // the diseases' "Вид заболевания", the medicines' "Вид средства"

    void readFrom(const QString& text) {
        if (text.contains(kGroupWord)) {
            group.clear();
            if (text.contains(u' ')) group = GroupFromHeading(text);
        }
        if (text.contains(QStringLiteral("Должность"))) group = afterColon(text);
        if (text.contains(QStringLiteral("Вид заболеваний"))) kind = afterColon(text);
        if (text.contains(QStringLiteral("Вид средств"))) kind = afterColon(text);
    }

    // The text of a column the sheet lacks: a heading stands in for a few of them.
    QString standIn(RegisterCode code, const QString& caption) const {
        using namespace core;
        if ((code == RegChildren && caption == QStringLiteral("Группа")) ||
            (code == RegStaff && caption == QStringLiteral("Должность")))
            return group.trimmed();
        if ((code == RegDiseases && caption == QStringLiteral("Вид заболевания")) ||
            (code == RegMedicines && caption == QStringLiteral("Вид средства")))
            return kind.trimmed();
        return QString();
    }
};

// The printed lists number their columns in the row under the captions: 1, 2, 3 … from the
// left, one number under every caption. Such a row is no data.
bool isColumnNumbersRow(const workbook::Sheet& sheet, int row, const std::vector<int>& columns) {
    int next = 1;
    for (int c = 1; c <= sheet.LastColumn(); ++c) {
        const QString text = sheet.Text(row, c).trimmed();
        if (text.isEmpty()) continue;
        if (text != QString::number(next)) return false;
        ++next;
    }
    // A lone 1 may as well be the value of a one-column sheet.
    if (next <= 2) return false;
    for (int c : columns)
        if (c > 0 && sheet.Text(row, c).trimmed().isEmpty()) return false;
    return true;
}

}  // namespace

QString GroupFromHeading(const QString& heading) {
    const qsizetype colon = heading.indexOf(u':');
    const qsizetype start = colon < 0 ? 0 : colon + 1;
    const qsizetype end = heading.indexOf(kYearWords, start);
    return heading.mid(start, end < 0 ? -1 : end - start).trimmed();
}

ImportRows ReadImportRows(const workbook::Sheet& sheet, RegisterCode code,
                          const ImportColumnSet& columns, const std::vector<FieldInfo>& types) {
    std::vector<int> sheetColumn(columns.size(), 0);
    int headerRow = 0;
    Headings headings;

    const int lastRow = sheet.LastRow();
    const int lastColumn = sheet.LastColumn();
    // Row by row: an empty cell outside merged areas holds no caption and is passed over.
    workbook::Sheet::Row cellsOfRow;
    for (int r = 1; r <= lastRow && headerRow == 0; ++r) {
        sheet.ReadRow(r, cellsOfRow);
        for (int c = 1; c <= lastColumn; ++c) {
            const size_t at = size_t(c - 1);
            if (!cellsOfRow.merged[at] && cellsOfRow.texts[at].isEmpty()) continue;
            QString text = cellsOfRow.texts[at].trimmed().toString();
            if (cellsOfRow.merged[at]) {
                text = cellsOfRow.values[at].toString();
                headings.readFrom(text);
            }
            // A two-row heading: the caption is the cell below it.
            if (text == QStringLiteral("Диагноз") || text == QStringLiteral("Выпустился")) {
                text = sheet.Text(r + 1, c).trimmed();
                headerRow = r + 1;
            }
            for (size_t k = 0; k < columns.size(); ++k) {
                if (columns[k].ImportCaption != text) continue;
                sheetColumn[k] = c;
                if (headerRow < r) headerRow = r;
            }
        }
    }
    // The row of column numbers is skipped only where it is there: a sheet without it keeps
    // its first data row.
    if (headerRow > 0 && headerRow < lastRow &&
        isColumnNumbersRow(sheet, headerRow + 1, sheetColumn))
        ++headerRow;

    ImportRows rows;
    rows.sheet_ = sheet;
    rows.firstRow_ = headerRow + 1;
    rows.count_ = lastRow > headerRow ? size_t(lastRow - headerRow) : 0;
    rows.sheetColumn_ = std::move(sheetColumn);
    rows.cutTo_.assign(columns.size(), std::nullopt);
    rows.blank_.reserve(qsizetype(columns.size()));
    for (size_t i = 0; i < columns.size(); ++i) {
        // A text column keeps what was typed: blanks around it go before it is cut.
        if (i < types.size() && types[i].type == dao::dbText) rows.cutTo_[i] = types[i].size;
        rows.blank_.append(rows.sheetColumn_[i] == 0
                               ? headings.standIn(code, columns[i].ImportCaption)
                               : QString());
    }
    return rows;
}

QStringList ImportRows::operator[](size_t row) const {
    const int r = firstRow_ + int(row);
    // A copy of the blank row, changed only where the sheet has a text: empty rows share it.
    QStringList cells = blank_;
    for (size_t i = 0; i < sheetColumn_.size(); ++i) {
        if (sheetColumn_[i] == 0) continue;
        QString text = sheet_.Value(r, sheetColumn_[i]);
        if (text.isEmpty()) continue;
        if (cutTo_[i]) {
            if (text.front().isSpace() || text.back().isSpace()) text = text.trimmed();
            if (text.size() > *cutTo_[i]) text.truncate(*cutTo_[i]);
            if (text.isEmpty()) continue;
        }
        cells[qsizetype(i)] = std::move(text);
    }
    return cells;
}

ImportRows::operator std::vector<QStringList>() const {
    std::vector<QStringList> rows;
    rows.reserve(count_);
    for (size_t i = 0; i < count_; ++i)
        rows.push_back((*this)[i]);
    return rows;
}

}  // namespace kv::import

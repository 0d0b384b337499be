#include "import/sheet_reading.h"

#include <algorithm>
#include <array>
#include <limits>

namespace kv::import {

namespace {

const QString kGroupWord = QStringLiteral("Группа");
const QString kEmptyCell;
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
    // Row by row, each cell and each merged area once: an area's text counts where the area
    // begins, for all the columns it covers there.
    workbook::Sheet::Walk walk(sheet);
    std::vector<workbook::Sheet::Part> parts;
    // The header row's cells with a text, read or not: those no column reads are named.
    std::vector<UnreadColumn> headerCells;
    std::vector<std::pair<int, int>> headerSpans;  // their first and last columns
    // Captions are read as she reads them: without letter case and blanks around.
    const auto same = [](const QString& text, const QString& caption) {
        return text.compare(caption, Qt::CaseInsensitive) == 0;
    };
    // A caption written twice is read where it stands first: the other is named, never read in
    // its place.
    const auto findCaption = [&](const QString& text, int column, int row) {
        for (size_t k = 0; k < columns.size(); ++k) {
            if (!same(text, columns[k].ImportCaption) || sheetColumn[k] != 0) continue;
            sheetColumn[k] = column;
            if (headerRow < row) headerRow = row;
        }
    };
    for (int r = walk.NextRow(parts); r > 0 && headerRow == 0; r = walk.NextRow(parts)) {
        std::vector<UnreadColumn> cells;
        std::vector<std::pair<int, int>> spans;
        for (const workbook::Sheet::Part& part : parts) {
            const QStringView shown = walk.Text(part);
            if (part.merged) headings.readFrom(shown.toString());
            const QString text = shown.trimmed().toString();
            const int last = std::min(part.lastColumn, lastColumn);
            // A two-row heading: the captions are the cells below it.
            if (same(text, QStringLiteral("Диагноз")) || same(text, QStringLiteral("Выпустился"))) {
                headerRow = r + 1;
                for (int c = part.firstColumn; c <= last; ++c) {
                    const QString below = sheet.Text(r + 1, c).trimmed();
                    findCaption(below, c, r);
                    if (!below.isEmpty()) {
                        cells.push_back({c, below});
                        spans.emplace_back(c, c);
                    }
                }
                continue;
            }
            if (text.isEmpty()) continue;
            findCaption(text, last, r);
            cells.push_back({part.firstColumn, text});
            spans.emplace_back(part.firstColumn, last);
        }
        if (headerRow > 0) {
            headerCells = std::move(cells);
            headerSpans = std::move(spans);
        }
    }
    // The row of column numbers is skipped only where it is there: a sheet without it keeps
    // its first data row.
    if (headerRow > 0 && headerRow < lastRow &&
        isColumnNumbersRow(sheet, headerRow + 1, sheetColumn))
        ++headerRow;

    ImportRows rows;
    for (size_t i = 0; i < headerCells.size(); ++i) {
        const int first = headerSpans[i].first, last = headerSpans[i].second;
        const bool read = std::any_of(sheetColumn.begin(), sheetColumn.end(),
                                      [&](int c) { return c >= first && c <= last; });
        if (!read) {
            UnreadColumn unread = headerCells[i];
            for (size_t k = 0; k < columns.size() && unread.readColumn == 0; ++k)
                if (same(unread.heading, columns[k].ImportCaption))
                    unread.readColumn = sheetColumn[k];
            rows.unreadHeadings_.push_back(unread);
        }
        for (int c = first; c <= last; ++c)
            rows.headed_.push_back(c);
    }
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

namespace {
// A text column's text: blanks around it go before it is cut, so the cut keeps what was typed.
// Only what is kept is copied.
QString cutText(const QString& text, int size) {
    const QStringView kept = QStringView(text).trimmed();
    if (kept.size() == text.size() && text.size() <= size) return text;
    return kept.first(std::min<qsizetype>(kept.size(), size)).toString();
}
}  // namespace

QString ImportRows::cut(size_t column, QString text, QString* source, QString* cut) const {
    if (text.isEmpty() || !cutTo_[column]) return text;
    const int size = *cutTo_[column];
    if (text.size() <= size && !HasBlankEnds(text)) return text;
    // A text longer than its column is cut once for all the cells that share it.
    const bool shared = source && text.size() > size;
    if (shared && text.size() == source->size() && text.constData() == source->constData())
        return *cut;
    QString kept = cutText(text, size);
    if (shared) {
        *source = text;
        *cut = kept;
    }
    return kept;
}

QStringList ImportRows::operator[](size_t row) const {
    // A copy of the blank row, changed only where the sheet has a text: empty rows share it.
    QStringList cells = blank_;
    const int r = firstRow_ + int(row);
    for (size_t i = 0; i < sheetColumn_.size(); ++i) {
        if (sheetColumn_[i] == 0) continue;
        QString text = cut(i, sheet_.Value(r, sheetColumn_[i]), nullptr, nullptr);
        if (!text.isEmpty()) cells[qsizetype(i)] = std::move(text);
    }
    return cells;
}

ImportRows::Reader::Reader(const ImportRows& rows, bool noteUnread, std::vector<Need> needs,
                           bool whole)
    : rows_(rows),
      columns_(rows.sheetColumn_.size()),
      firstColumn_(size_t(std::max(rows.sheet_.LastColumn(), 0)) + 1, -1),
      nextColumn_(rows.sheetColumn_.size(), -1),
      dataNotRead_(noteUnread ? firstColumn_.size() : 0, false),
      cells_(rows.blank_),
      dates_(rows.sheetColumn_.size()),
      needs_(std::move(needs)),
      whole_(whole) {
    if (noteUnread || needs_.size() != rows.sheetColumn_.size())
        needs_.assign(rows.sheetColumn_.size(), Need::Text);
    for (size_t i = rows.sheetColumn_.size(); i-- > 0;) {
        const int c = rows.sheetColumn_[i];
        if (c <= 0 || size_t(c) >= firstColumn_.size()) continue;
        if (needs_[i] == Need::Nothing) continue;
        nextColumn_[i] = firstColumn_[size_t(c)];
        firstColumn_[size_t(c)] = int(i);
    }
    // A column read for nothing is empty in every row.
    for (size_t i = 0; i < rows.sheetColumn_.size(); ++i) {
        if (rows.sheetColumn_[i] == 0) continue;
        if (needs_[i] == Need::Nothing)
            cells_[qsizetype(i)] = kEmptyCell;
        else
            read_.push_back(i);
    }
}

// The walk goes down to `row`: the areas that begin on the way cover their columns, and the
// cells of `row` itself give their columns' texts. The parts of a row further down wait until
// it is reached.
void ImportRows::Reader::walkTo(int row) {
    if (!walk_ || row < asked_) {  // the rows asked for out of order: the walk starts again
        walk_ = std::make_unique<workbook::Sheet::Walk>(rows_.sheet_);
        // The cells of columns nothing reads are no parts, unless those are looked at too.
        if (dataNotRead_.empty()) {
            std::array<quint64, 4> read{};
            for (size_t c = 1; c < firstColumn_.size() && c <= 256; ++c)
                if (firstColumn_[c] >= 0) read[(c - 1) / 64] |= quint64(1) << ((c - 1) % 64);
            walk_->ReadColumns(read);
        }
        walked_ = 0;
        taken_ = true;
        for (Column& c : columns_)
            c.areaLastRow = c.ownRow = 0;
    }
    asked_ = row;
    // Every cell of every row passes here: the tables are read through locals, which the calls
    // and the texts written cannot change, rather than loaded again for each cell.
    QString* const cells = cells_.data();
    workbook::Sheet::Walk& walk = *walk_;
    const int* const firstColumn = firstColumn_.data();
    const int* const nextColumn = nextColumn_.data();
    const Need* const needs = needs_.data();
    const std::optional<int>* const cutTo = rows_.cutTo_.data();
    Column* const columns = columns_.data();
    QDate* const dates = dates_.data();
    const bool noting = !dataNotRead_.empty();
    const bool whole = whole_;
    const int lastColumn = int(firstColumn_.size()) - 1;
    for (;;) {
        if (!taken_ && walked_ <= row) {
            const bool noteRow = noting && walked_ >= rows_.firstRow_;
            for (const workbook::Sheet::Part& part : parts_) {
                if (noteRow) noteUnread(part);
                if (!part.merged && walked_ != row) continue;
                const int last = std::min(part.lastColumn, lastColumn);
                for (int c = part.firstColumn; c <= last; ++c) {
                    for (int i = firstColumn[c]; i >= 0; i = nextColumn[i]) {
                        Column& column = columns[i];
                        // A text column's text may be cut: it shows no date.
                        const std::optional<int>& size = cutTo[i];
                        // A date cell's date alone where it stands for its text: no text made.
                        const bool dateAlone = needs[i] == Need::DateAlone && walk.IsDate(part);
                        if (part.merged) {
                            column.areaLastRow = part.lastRow;
                            column.areaDate = QDate();
                            if (dateAlone) column.areaDate = walk.Date(part);
                            if (column.areaDate.isValid())
                                column.areaText = QString();
                            else if (whole)
                                column.areaText =
                                    walk.String(part, size ? nullptr : &column.areaDate);
                            else
                                column.areaText = rows_.cut(
                                    size_t(i), walk.String(part, size ? nullptr : &column.areaDate),
                                    nullptr, nullptr);
                            if (size) column.areaDate = QDate();
                        } else {
                            column.ownRow = row;
                            QDate& date = dates[i];
                            if (dateAlone) {
                                date = walk.Date(part);
                                if (date.isValid()) {
                                    cells[i] = QString();
                                    continue;
                                }
                            }
                            // Most texts fit their column as they are: cut only where cut would
                            // change them.
                            QString text = walk.String(part, size ? nullptr : &date);
                            if (size) {
                                date = QDate();
                                if (!whole && (text.size() > *size || HasBlankEnds(text)))
                                    text = rows_.cut(size_t(i), std::move(text), &column.source,
                                                     &column.cut);
                            }
                            cells[i] = std::move(text);
                        }
                    }
                }
            }
            taken_ = true;
        }
        if (walked_ >= row) return;
        walked_ = walk.NextRow(parts_);
        if (walked_ == 0) walked_ = std::numeric_limits<int>::max();
        taken_ = false;
    }
}

// A part of a data row whose columns no column of the set reads, and that shows a text.
void ImportRows::Reader::noteUnread(const workbook::Sheet::Part& part) {
    const int last = std::min(part.lastColumn, int(firstColumn_.size()) - 1);
    for (int c = part.firstColumn; c <= last; ++c)
        if (firstColumn_[size_t(c)] >= 0) return;
    if (part.firstColumn <= last && !dataNotRead_[size_t(part.firstColumn)] &&
        !walk_->Text(part).trimmed().isEmpty())
        dataNotRead_[size_t(part.firstColumn)] = true;
}

std::vector<UnreadColumn> ImportRows::UnreadColumns(const Reader* reader) const {
    std::vector<UnreadColumn> unread = unreadHeadings_;
    if (reader)
        for (int c = 1; c <= sheet_.LastColumn(); ++c)
            if (reader->DataNotRead(c) &&
                std::find(headed_.begin(), headed_.end(), c) == headed_.end())
                unread.push_back({c, QString()});
    std::sort(unread.begin(), unread.end(),
              [](const UnreadColumn& a, const UnreadColumn& b) { return a.column < b.column; });
    return unread;
}

namespace {
// A column as the spreadsheet programs name it: A … Z, AA … IV.
QString columnLetters(int column) {
    QString letters;
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters;
}
}  // namespace

QString UnreadColumnsText(const std::vector<UnreadColumn>& columns) {
    QStringList named;
    for (const UnreadColumn& c : columns)
        named
            << (c.heading.isEmpty()
                    ? QStringLiteral("столбец %1 без заголовка").arg(columnLetters(c.column))
                : c.readColumn > 0
                    ? QStringLiteral("«%1» (столбец %2, заголовок повторяет столбец %3, "
                                     "который импорт читает)")
                          .arg(c.heading, columnLetters(c.column), columnLetters(c.readColumn))
                    : QStringLiteral("«%1» (столбец %2)").arg(c.heading, columnLetters(c.column)));
    return named.join(QStringLiteral(", "));
}

const QStringList& ImportRows::Reader::Row(size_t row) {
    const int r = rows_.firstRow_ + int(row);
    walkTo(r);
    QString* const cells = cells_.data();
    const Column* const columns = columns_.data();  // through locals, as in walkTo
    QDate* const dates = dates_.data();
    for (const size_t i : read_) {
        const Column& column = columns[i];
        if (column.ownRow == r) continue;
        const bool covered = column.areaLastRow >= r;
        const QString& text = covered ? column.areaText : kEmptyCell;
        QString& cell = cells[i];
        if (cell.constData() != text.constData() || cell.size() != text.size()) cell = text;
        dates[i] = covered ? column.areaDate : QDate();
    }
    return cells_;
}

}  // namespace kv::import

#include "platform/workbook/workbook.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <tuple>

#include "platform/dao/database.h"
#include "platform/error.h"
#include "platform/workbook/biff8.h"
#include "platform/workbook/compound_file.h"

namespace kv::workbook {

namespace {
// The largest sheet of the formats read: 65536 rows of 256 columns.
constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;

// An RK value: a packed double or a 30-bit integer, maybe divided by 100.
double rkValue(quint32 rk) {
    double value;
    if (rk & 2) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 1) ? value / 100 : value;
}
}  // namespace

quint32 CellTexts::Add(QStringView text) {
    const auto offset = quint32(buffer.size());
    buffer.append(text);
    buffer.append(QChar(u'\0'));
    spans.push_back(Span{offset, quint32(text.size())});
    return quint32(spans.size() - 1);
}

QString CellTexts::Text(quint32 number) const {
    if (number >= spans.size() || spans[number].length == 0) return QString();
    // A second reference to the buffer's block, pointing at the text: Qt strings may begin
    // anywhere in their block, and a shared block is copied before any change. Each text is
    // followed by '\0', so the string is terminated as every string is.
    const Span span = spans[number];
    QString::DataPointer part = buffer.data_ptr();
    part.ptr += span.offset;
    part.size = span.length;
    return QString(std::move(part));
}

Sheet::Sheet(QString name) : name_(std::move(name)), data_(empty()) {}

const std::shared_ptr<Sheet::Data>& Sheet::empty() {
    static const auto none = std::make_shared<Data>();
    return none;
}

Sheet::Data& Sheet::own() {
    if (data_ == empty()) data_ = std::make_shared<Data>();
    return *data_;
}

Sheet Sheet::Renamed(QString name) const {
    Sheet renamed(*this);
    renamed.name_ = std::move(name);
    return renamed;
}

const Sheet::Cell* Sheet::find(int row, int column) const {
    const Data& d = *data_;
    if (row < 1 || column < 1 || column > kMaxColumns || size_t(row) >= d.rowStarts.size())
        return nullptr;
    const Cell* begin = d.cells.data() + d.rowStarts[size_t(row - 1)];
    const Cell* end = d.cells.data() + d.rowStarts[size_t(row)];
    const quint32 at = quint32(row - 1) * kMaxColumns + quint32(column - 1);
    // A row filled from its first column holds the cell at its own place.
    if (end - begin >= column && begin[column - 1].at == at) return begin + column - 1;
    const Cell* found =
        std::lower_bound(begin, end, at, [](const Cell& c, quint32 key) { return c.at < key; });
    return found != end && found->at == at ? found : nullptr;
}

double Sheet::numberOf(const Cell& cell) const {
    if (cell.kind == kRkNumber || cell.kind == kRkDate) return rkValue(cell.value);
    return cell.value < data_->numbers.size() ? data_->numbers[cell.value] : 0;
}

qsizetype Sheet::numberText(const Cell& cell, char16_t* out, QDate* shown) const {
    const bool date = cell.kind == kDate || cell.kind == kRkDate;
    return CellNumberTextTo(numberOf(cell),
                            date ? NumberFormatKind::Date : NumberFormatKind::Number,
                            data_->date1904, out, shown);
}

QString Sheet::Text(int row, int column) const {
    const Cell* cell = find(row, column);
    if (!cell) return QString();
    if (cell->kind != kText) {
        char16_t text[kCellNumberChars];
        return QStringView(text, numberText(*cell, text)).toString();
    }
    return data_->texts ? data_->texts->Text(cell->value) : QString();
}

QStringView Sheet::cellView(const Cell* cell, std::vector<char16_t>& numbers) const {
    if (!cell) return {};
    if (cell->kind != kText) {
        // The buffer has room for every number of the row: the views stay where they are.
        const size_t at = numbers.size();
        numbers.resize(at + kCellNumberChars);
        const qsizetype length = numberText(*cell, numbers.data() + at);
        numbers.resize(at + size_t(length));
        return QStringView(numbers.data() + at, length);
    }
    if (!data_->texts || cell->value >= data_->texts->spans.size()) return {};
    const CellTexts::Span span = data_->texts->spans[cell->value];
    return QStringView(data_->texts->buffer).sliced(span.offset, span.length);
}

std::pair<const Sheet::Area*, const Sheet::Area*> Sheet::block(const Level& level, int level0,
                                                               int row0) const {
    const Area* areas = data_->merged.data();
    const quint32 b = quint32(row0) >> level0;
    if (!level.starts.empty()) {
        if (b + 1 >= level.starts.size()) return {nullptr, nullptr};
        return {areas + level.starts[b], areas + level.starts[b + 1]};
    }
    const auto blockOf = [level0](const Area& a) { return quint32(a.firstRow) >> level0; };
    const Area* first =
        std::lower_bound(areas + level.begin, areas + level.end, b,
                         [&](const Area& a, quint32 key) { return blockOf(a) < key; });
    const Area* last = std::upper_bound(
        first, areas + level.end, b, [&](quint32 key, const Area& a) { return key < blockOf(a); });
    return {first, last};
}

std::optional<CellArea> Sheet::MergeArea(int row, int column) const {
    if (row < 1 || column < 1 || row > kMaxRows || column > kMaxColumns) return std::nullopt;
    const int row0 = row - 1, column0 = column - 1;
    for (size_t l = 0; l < data_->levels.size(); ++l) {
        const Level& level = data_->levels[l];
        if (level.begin == level.end) continue;
        const auto [first, last] = block(level, int(l), row0);
        if (first == last) continue;
        // The areas of a block lie side by side: only the last one starting at or left of the
        // column can hold it.
        const Area* after = std::upper_bound(
            first, last, column0, [](int c, const Area& a) { return c < a.firstColumn; });
        if (after == first) continue;
        const Area& a = after[-1];
        if (a.lastColumn >= column0 && a.firstRow <= row0 && a.lastRow >= row0) return a.cellArea();
    }
    return std::nullopt;
}

QString Sheet::Value(int row, int column) const {
    if (const auto area = MergeArea(row, column)) return Text(area->firstRow, area->firstColumn);
    return Text(row, column);
}

std::vector<CellArea> Sheet::MergedAreas() const {
    std::vector<CellArea> areas;
    areas.reserve(data_->merged.size());
    for (const Area& a : data_->merged)
        areas.push_back(a.cellArea());
    return areas;
}

void Sheet::MarkUsed(int row, int column) {
    if (row < 1 || column < 1 || row > kMaxRows || column > kMaxColumns) return;
    Data& d = own();
    d.lastRow = std::max(d.lastRow, row);
    d.lastColumn = std::max(d.lastColumn, column);
}

void Sheet::set(int row, int column, Kind kind, quint32 value) {
    if (row < 1 || column < 1 || row > kMaxRows || column > kMaxColumns) return;
    MarkUsed(row, column);
    own().cells.push_back(Cell{quint32(row - 1) * kMaxColumns + quint32(column - 1), kind, value});
}

void Sheet::SetText(int row, int column, quint32 text) {
    set(row, column, kText, text);
}

void Sheet::SetNumber(int row, int column, double value, bool date) {
    if (row < 1 || column < 1 || row > kMaxRows || column > kMaxColumns) return;
    std::vector<double>& numbers = own().numbers;
    set(row, column, date ? kDate : kNumber, quint32(numbers.size()));
    numbers.push_back(value);
}

void Sheet::SetRk(int row, int column, quint32 rk, bool date) {
    set(row, column, date ? kRkDate : kRkNumber, rk);
}

void Sheet::AddMergedArea(const CellArea& area) {
    if (area.firstRow < 1 || area.firstColumn < 1 || area.lastRow < area.firstRow ||
        area.lastColumn < area.firstColumn || area.lastRow > kMaxRows ||
        area.lastColumn > kMaxColumns)
        return;
    own().merged.push_back(Area{quint16(area.firstRow - 1), quint16(area.lastRow - 1),
                                quint8(area.firstColumn - 1), quint8(area.lastColumn - 1)});
    MarkUsed(area.lastRow, area.lastColumn);
}

namespace {

// The columns of a row as bits, for telling whether areas overlap.
struct ColumnBits {
    std::array<quint64, kMaxColumns / 64> words{};
    template <typename Step>
    static void each(int first, int last, Step step) {
        for (int w = first / 64; w <= last / 64; ++w) {
            const int from = std::max(first, w * 64) - w * 64;
            const int to = std::min(last, w * 64 + 63) - w * 64;
            const quint64 mask = (to == 63 ? ~quint64(0) : (quint64(1) << (to + 1)) - 1) &
                                 ~((quint64(1) << from) - 1);
            step(size_t(w), mask);
        }
    }
    bool any(int first, int last) const {
        bool found = false;
        each(first, last, [&](size_t w, quint64 mask) { found = found || (words[w] & mask); });
        return found;
    }
    void set(int first, int last, bool on) {
        each(first, last,
             [&](size_t w, quint64 mask) { words[w] = on ? words[w] | mask : words[w] & ~mask; });
    }
};

int levelOf(int firstRow0, int lastRow0) {
    return int(std::bit_width(quint32(firstRow0 ^ lastRow0)));
}

}  // namespace

void Sheet::indexMergedAreas() {
    std::vector<Area>& merged = data_->merged;
    // Overlapping areas make no sense to the application: going down the sheet, an area that
    // overlaps one kept before it is left out. The areas kept across a row lie side by side.
    std::sort(merged.begin(), merged.end(), [](const Area& a, const Area& b) {
        return std::tie(a.firstRow, a.firstColumn, a.lastRow, a.lastColumn) <
               std::tie(b.firstRow, b.firstColumn, b.lastRow, b.lastColumn);
    });
    ColumnBits used;
    std::vector<std::pair<quint16, size_t>> open;  // the kept areas reaching down: last row, index
    const auto laterEnd = [](const auto& a, const auto& b) { return a.first > b.first; };
    size_t kept = 0;
    for (size_t i = 0; i < merged.size(); ++i) {
        const Area a = merged[i];
        while (!open.empty() && open.front().first < a.firstRow) {
            const Area& done = merged[open.front().second];
            used.set(done.firstColumn, done.lastColumn, false);
            std::pop_heap(open.begin(), open.end(), laterEnd);
            open.pop_back();
        }
        if (used.any(a.firstColumn, a.lastColumn)) continue;
        used.set(a.firstColumn, a.lastColumn, true);
        merged[kept] = a;
        open.emplace_back(a.lastRow, kept);
        std::push_heap(open.begin(), open.end(), laterEnd);
        ++kept;
    }
    merged.resize(kept);
    if (merged.capacity() > kept + kept / 2) merged.shrink_to_fit();

    const auto key = [](const Area& a) {
        const int level = levelOf(a.firstRow, a.lastRow);
        return std::make_tuple(level, quint32(a.firstRow) >> level, a.firstColumn);
    };
    std::sort(merged.begin(), merged.end(),
              [&](const Area& a, const Area& b) { return key(a) < key(b); });
    constexpr int kLevels = 17;  // blocks of 1 to 65536 rows
    data_->levels.assign(merged.empty() ? 0 : kLevels, Level());
    size_t i = 0;
    for (int l = 0; l < int(data_->levels.size()); ++l) {
        Level& level = data_->levels[size_t(l)];
        level.begin = quint32(i);
        while (i < merged.size() && levelOf(merged[i].firstRow, merged[i].lastRow) == l)
            ++i;
        level.end = quint32(i);
        if (level.begin == level.end) continue;
        // Where the level has areas in most of its blocks, each block's start is kept: a
        // lookup then takes its block at once. Else the blocks are found by searching.
        const quint32 blocks = (quint32(merged[i - 1].firstRow) >> l) + 1;
        if (blocks > 4 * (level.end - level.begin) + 64) continue;
        level.starts.assign(blocks + 1, level.end);
        for (quint32 a = level.end; a-- > level.begin;)
            level.starts[quint32(merged[a].firstRow) >> l] = a;
        for (quint32 b = blocks; b-- > 0;)
            if (level.starts[b] > level.starts[b + 1]) level.starts[b] = level.starts[b + 1];
    }
}

Sheet::Walk::Walk(const Sheet& sheet) : sheet_(sheet) {
    const Data& d = *sheet.data_;
    // The areas by first row (counted out row by row), then by first column: the areas that
    // begin in one row lie side by side, at most one per column.
    // The counts span only the rows where areas begin.
    int top = kMaxRows, bottom = -1;
    for (const Area& a : d.merged) {
        top = std::min<int>(top, a.firstRow);
        bottom = std::max<int>(bottom, a.firstRow);
    }
    std::vector<quint32> perRow(size_t(std::max(bottom - top + 2, 0)), 0);
    for (const Area& a : d.merged)
        ++perRow[size_t(a.firstRow - top) + 1];
    for (size_t r = 1; r < perRow.size(); ++r)
        perRow[r] += perRow[r - 1];
    starts_.resize(d.merged.size());
    for (quint32 i = 0; i < d.merged.size(); ++i)
        starts_[perRow[size_t(d.merged[i].firstRow - top)]++] = i;
    const auto byColumn = [&d](quint32 a, quint32 b) {
        return d.merged[a].firstColumn < d.merged[b].firstColumn;
    };
    for (size_t begin = 0; begin < starts_.size();) {
        size_t end = begin + 1;
        while (end < starts_.size() &&
               d.merged[starts_[end]].firstRow == d.merged[starts_[begin]].firstRow)
            ++end;
        std::sort(starts_.begin() + qsizetype(begin), starts_.begin() + qsizetype(end), byColumn);
        begin = end;
    }
    // Each cell and each area's first cell writes at most one number in a row.
    numbers_.reserve(2 * size_t(kMaxColumns) * kCellNumberChars);
}

QStringView Sheet::Walk::Text(const Part& part) {
    return sheet_.cellView(part.cell, numbers_);
}

QString Sheet::Walk::String(const Part& part, QDate* date) const {
    if (date) *date = QDate();
    if (!part.cell) return QString();
    if (part.cell->kind != kText) {
        char16_t text[kCellNumberChars];
        return QStringView(text, sheet_.numberText(*part.cell, text, date)).toString();
    }
    const Data& d = *sheet_.data_;
    return d.texts ? d.texts->Text(part.cell->value) : QString();
}

bool Sheet::Walk::IsDate(const Part& part) const {
    return part.cell && (part.cell->kind == kDate || part.cell->kind == kRkDate);
}

QDate Sheet::Walk::Date(const Part& part) const {
    return IsDate(part) ? CellDate(sheet_.numberOf(*part.cell), sheet_.data_->date1904) : QDate();
}

int Sheet::Walk::NextRow(std::vector<Part>& parts) {
    const Data& d = *sheet_.data_;
    parts.clear();
    numbers_.clear();
    // The next row with a cell of its own or the first row of an area.
    int row = row_ + 1;
    const auto rowsWithCells = int(d.rowStarts.size()) - 1;
    while (row <= rowsWithCells && d.rowStarts[size_t(row - 1)] == d.rowStarts[size_t(row)])
        ++row;
    if (row > rowsWithCells) row = kMaxRows + 1;
    if (nextArea_ < starts_.size())
        row = std::min(row, int(d.merged[starts_[nextArea_]].firstRow) + 1);
    if (row > kMaxRows) {
        row_ = kMaxRows;
        return 0;
    }
    row_ = row;
    const int row0 = row - 1;

    // The areas that ended above the row uncover their columns; those that begin in it cover.
    ColumnBits covered;
    covered.words = covered_;
    const auto laterEnd = [](const auto& a, const auto& b) { return a.first > b.first; };
    while (!open_.empty() && open_.front().first < row0) {
        const Area& done = d.merged[open_.front().second];
        covered.set(done.firstColumn, done.lastColumn, false);
        std::pop_heap(open_.begin(), open_.end(), laterEnd);
        open_.pop_back();
    }
    const size_t firstArea = nextArea_;
    while (nextArea_ < starts_.size() && d.merged[starts_[nextArea_]].firstRow == row0) {
        const Area& a = d.merged[starts_[nextArea_]];
        covered.set(a.firstColumn, a.lastColumn, true);
        open_.emplace_back(a.lastRow, starts_[nextArea_]);
        std::push_heap(open_.begin(), open_.end(), laterEnd);
        ++nextArea_;
    }
    covered_ = covered.words;

    // The row's own cells outside the areas and the areas that begin in it, by column.
    const Cell* cell = nullptr;
    const Cell* cellsEnd = nullptr;
    if (row <= rowsWithCells) {
        cell = d.cells.data() + d.rowStarts[size_t(row0)];
        cellsEnd = d.cells.data() + d.rowStarts[size_t(row)];
    }
    // Written in place, in room for every part the row may give: every row of a sheet is walked.
    parts.resize(size_t(cellsEnd - cell) + (nextArea_ - firstArea));
    Part* out = parts.data();
    size_t area = firstArea;
    while (cell != cellsEnd || area != nextArea_) {
        const int cellColumn = cell != cellsEnd ? int(cell->at % kMaxColumns) : kMaxColumns;
        const Area* a = area != nextArea_ ? &d.merged[starts_[area]] : nullptr;
        if (a && a->firstColumn <= cellColumn) {
            *out++ = Part{a->firstColumn + 1, a->lastColumn + 1, a->lastRow + 1, true,
                          sheet_.find(a->firstRow + 1, a->firstColumn + 1)};
            ++area;
            continue;
        }
        const size_t word = size_t(cellColumn) / 64;
        if (!((covered.words[word] | leftOut_[word]) >> (cellColumn % 64) & 1))
            *out++ = Part{cellColumn + 1, cellColumn + 1, row, false, cell};
        ++cell;
    }
    parts.resize(size_t(out - parts.data()));
    return row;
}

void Sheet::Finish(std::shared_ptr<const CellTexts> texts, bool date1904) {
    if (data_ == empty()) return;  // nothing to order
    Data& d = *data_;
    d.texts = std::move(texts);
    d.date1904 = date1904;
    if (d.numbers.capacity() > d.numbers.size() + d.numbers.size() / 2) d.numbers.shrink_to_fit();
    // Cells come in order but for odd files; of a cell given twice the later value stays.
    const auto byPlace = [](const Cell& a, const Cell& b) { return a.at < b.at; };
    if (!std::is_sorted(d.cells.begin(), d.cells.end(), byPlace))
        std::stable_sort(d.cells.begin(), d.cells.end(), byPlace);
    size_t kept = 0;
    for (size_t i = 0; i < d.cells.size(); ++i) {
        if (kept > 0 && d.cells[kept - 1].at == d.cells[i].at)
            d.cells[kept - 1] = d.cells[i];
        else
            d.cells[kept++] = d.cells[i];
    }
    d.cells.resize(kept);
    if (d.cells.capacity() > kept + kept / 2) d.cells.shrink_to_fit();  // a guess far too high
    const size_t rows = d.cells.empty() ? 0 : d.cells.back().at / kMaxColumns + 1;
    d.rowStarts.assign(rows + 1, 0);
    for (const Cell& c : d.cells)
        ++d.rowStarts[c.at / kMaxColumns + 1];
    for (size_t r = 1; r <= rows; ++r)
        d.rowStarts[r] += d.rowStarts[r - 1];
    indexMergedAreas();
}

Workbook ReadWorkbook(const QByteArray& content) {
    if (IsCompoundFile(content)) return ReadBiff8Workbook(CompoundFile(content));
    throw Error(kUnreadableWorkbook,
                QStringLiteral("Файл не является книгой Microsoft Excel (*.xls)."));
}

Workbook OpenWorkbook(const QString& path) {
    if (!QFileInfo(path).isFile())
        throw Error(err::FileNotFound, QStringLiteral("Файл не найден: ") + path);
    // Read as the data layer reads a file: the database in use, chosen by mistake, keeps its
    // lock.
    QByteArray content;
    QString why;
    if (!dao::ReadWholeFile(path, &content, &why))
        throw Error(kUnreadableWorkbook, QStringLiteral("Файл не удалось открыть: ") + why);
    return ReadWorkbook(content);
}

}  // namespace kv::workbook

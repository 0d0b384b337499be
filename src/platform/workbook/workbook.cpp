#include "platform/workbook/workbook.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "platform/error.h"
#include "platform/workbook/biff8.h"
#include "platform/workbook/compound_file.h"

namespace kv::workbook {

namespace {
// The largest sheet of the formats read: 65536 rows of 256 columns.
constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;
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

const Sheet::Cell* Sheet::find(int row, int column) const {
    if (row < 1 || column < 1 || column > kMaxColumns || size_t(row) >= rowStarts_.size())
        return nullptr;
    const Cell* begin = cells_.data() + rowStarts_[size_t(row - 1)];
    const Cell* end = cells_.data() + rowStarts_[size_t(row)];
    const quint32 at = quint32(row - 1) * kMaxColumns + quint32(column - 1);
    // A row filled from its first column holds the cell at its own place.
    if (end - begin >= column && begin[column - 1].at == at) return begin + column - 1;
    const Cell* found =
        std::lower_bound(begin, end, at, [](const Cell& c, quint32 key) { return c.at < key; });
    return found != end && found->at == at ? found : nullptr;
}

QString Sheet::Text(int row, int column) const {
    const Cell* cell = find(row, column);
    return cell && texts_ ? texts_->Text(cell->text) : QString();
}

std::optional<CellArea> Sheet::MergeArea(int row, int column) const {
    // Areas before the first whose reach comes down to the row all end above it.
    auto i = size_t(std::lower_bound(mergedReach_.begin(), mergedReach_.end(), row) -
                    mergedReach_.begin());
    for (; i < merged_.size() && merged_[i].firstRow <= row; ++i)
        if (merged_[i].contains(row, column)) return merged_[i];
    return std::nullopt;
}

QString Sheet::Value(int row, int column) const {
    if (const auto area = MergeArea(row, column)) return Text(area->firstRow, area->firstColumn);
    return Text(row, column);
}

void Sheet::MarkUsed(int row, int column) {
    if (row < 1 || column < 1 || row > kMaxRows || column > kMaxColumns) return;
    lastRow_ = std::max(lastRow_, row);
    lastColumn_ = std::max(lastColumn_, column);
}

void Sheet::SetText(int row, int column, quint32 text) {
    if (row < 1 || column < 1 || row > kMaxRows || column > kMaxColumns) return;
    MarkUsed(row, column);
    cells_.push_back(Cell{quint32(row - 1) * kMaxColumns + quint32(column - 1), text});
}

void Sheet::AddMergedArea(const CellArea& area) {
    if (area.firstRow < 1 || area.firstColumn < 1 || area.lastRow < area.firstRow ||
        area.lastColumn < area.firstColumn || area.lastRow > kMaxRows ||
        area.lastColumn > kMaxColumns)
        return;
    merged_.push_back(area);
    MarkUsed(area.lastRow, area.lastColumn);
}

void Sheet::Finish(std::shared_ptr<const CellTexts> texts) {
    texts_ = std::move(texts);
    // Cells come in order but for odd files; of a cell given twice the later value stays.
    const auto byPlace = [](const Cell& a, const Cell& b) { return a.at < b.at; };
    if (!std::is_sorted(cells_.begin(), cells_.end(), byPlace))
        std::stable_sort(cells_.begin(), cells_.end(), byPlace);
    size_t kept = 0;
    for (size_t i = 0; i < cells_.size(); ++i) {
        if (kept > 0 && cells_[kept - 1].at == cells_[i].at)
            cells_[kept - 1] = cells_[i];
        else
            cells_[kept++] = cells_[i];
    }
    cells_.resize(kept);
    if (cells_.capacity() > kept + kept / 2) cells_.shrink_to_fit();  // a guess far too high
    const size_t rows = cells_.empty() ? 0 : cells_.back().at / kMaxColumns + 1;
    rowStarts_.assign(rows + 1, 0);
    for (const Cell& c : cells_)
        ++rowStarts_[c.at / kMaxColumns + 1];
    for (size_t r = 1; r <= rows; ++r)
        rowStarts_[r] += rowStarts_[r - 1];

    std::stable_sort(merged_.begin(), merged_.end(),
                     [](const CellArea& a, const CellArea& b) { return a.firstRow < b.firstRow; });
    mergedReach_.resize(merged_.size());
    int reach = 0;
    for (size_t i = 0; i < merged_.size(); ++i)
        mergedReach_[i] = reach = std::max(reach, merged_[i].lastRow);
}

Workbook ReadWorkbook(const QByteArray& content) {
    if (IsCompoundFile(content)) return ReadBiff8Workbook(CompoundFile(content));
    throw Error(kUnreadableWorkbook,
                QStringLiteral("Файл не является книгой Microsoft Excel (*.xls)."));
}

Workbook OpenWorkbook(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile())
        throw Error(err::FileNotFound, QStringLiteral("Файл не найден: ") + path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(kUnreadableWorkbook,
                    QStringLiteral("Файл не удалось открыть: ") + file.errorString());
    return ReadWorkbook(file.readAll());
}

}  // namespace kv::workbook

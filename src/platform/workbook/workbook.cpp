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

QString Sheet::Text(int row, int column) const {
    if (row < 1 || column < 1 || size_t(row) > rows_.size()) return QString();
    const auto& cells = rows_[size_t(row - 1)];
    if (size_t(column) > cells.size()) return QString();
    return cells[size_t(column - 1)];
}

std::optional<CellArea> Sheet::MergeArea(int row, int column) const {
    for (const CellArea& area : merged_) {
        if (area.firstRow > row) break;
        if (area.contains(row, column)) return area;
    }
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

void Sheet::SetText(int row, int column, QString text) {
    if (row < 1 || column < 1 || row > kMaxRows || column > kMaxColumns) return;
    MarkUsed(row, column);
    if (size_t(row) > rows_.size()) rows_.resize(size_t(row));
    auto& cells = rows_[size_t(row - 1)];
    if (size_t(column) > cells.size()) cells.resize(size_t(column));
    cells[size_t(column - 1)] = std::move(text);
}

void Sheet::AddMergedArea(const CellArea& area) {
    if (area.firstRow < 1 || area.firstColumn < 1 || area.lastRow < area.firstRow ||
        area.lastColumn < area.firstColumn || area.lastRow > kMaxRows ||
        area.lastColumn > kMaxColumns)
        return;
    merged_.push_back(area);
    MarkUsed(area.lastRow, area.lastColumn);
}

void Sheet::Finish() {
    std::stable_sort(merged_.begin(), merged_.end(),
                     [](const CellArea& a, const CellArea& b) { return a.firstRow < b.firstRow; });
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

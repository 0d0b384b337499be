#pragma once

// A spreadsheet workbook as the import reads it: its sheets, the active one, each sheet's last
// used cell, every cell's value as text and the merged areas. Nothing here depends on the file
// format; OpenWorkbook picks the reader by the file's content.

#include <QString>
#include <optional>
#include <vector>

namespace kv::workbook {

// The error number of a file that cannot be read as a workbook (kv::Error); a missing file
// gives kv::err::FileNotFound.
inline constexpr long kUnreadableWorkbook = 1004;

// A rectangle of cells, rows and columns counted from 1.
struct CellArea {
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;
    bool contains(int row, int column) const {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
};

class Sheet {
  public:
    explicit Sheet(QString name = QString()) : name_(std::move(name)) {}

    const QString& Name() const { return name_; }
    // The last used cell: the last row and the last column that hold a value, a format or a
    // merged area; 0 for an empty sheet.
    int LastRow() const { return lastRow_; }
    int LastColumn() const { return lastColumn_; }
    // The cell's own value as text ("" for an empty cell or one outside the sheet): dates as
    // "dd.MM.yyyy", numbers with a decimal comma, Booleans "True"/"False".
    QString Text(int row, int column) const;
    // The merged area the cell belongs to, if any.
    std::optional<CellArea> MergeArea(int row, int column) const;
    // The value shown in the cell: that of the top-left cell of its merged area, else its own.
    QString Value(int row, int column) const;
    const std::vector<CellArea>& MergedAreas() const { return merged_; }

    // Filling, for the format readers.
    void SetText(int row, int column, QString text);
    void MarkUsed(int row, int column);
    void AddMergedArea(const CellArea& area);
    void Finish();  // after the last cell: orders the merged areas for lookups

  private:
    QString name_;
    int lastRow_ = 0;
    int lastColumn_ = 0;
    std::vector<std::vector<QString>> rows_;  // [row - 1][column - 1]
    std::vector<CellArea> merged_;            // ordered by first row once finished
};

struct Workbook {
    std::vector<Sheet> sheets;
    int activeSheet = 0;  // index into sheets
    const Sheet& ActiveSheet() const { return sheets.at(size_t(activeSheet)); }
};

// Reads the whole workbook at `path`. Throws kv::Error with a message for the user when the
// file is missing, is no workbook, is protected or damaged; never reads past what the file holds.
Workbook OpenWorkbook(const QString& path);
// The same from bytes already read.
Workbook ReadWorkbook(const QByteArray& content);

}  // namespace kv::workbook

#pragma once

// A spreadsheet workbook as the import reads it: its sheets, the active one, each sheet's last
// used cell, every cell's value as text and the merged areas. Nothing here depends on the file
// format; OpenWorkbook picks the reader by the file's content.

#include <QString>
#include <memory>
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

// The texts of a workbook's cells in one buffer, each text followed by '\0', and where each
// lies; a cell refers to its text by number. Shared by the sheets of one workbook.
struct CellTexts {
    struct Span {
        quint32 offset = 0;
        quint32 length = 0;
    };
    QString buffer;
    std::vector<Span> spans;  // by text number

    // Adds a text at the end of the buffer; returns its number.
    quint32 Add(QStringView text);
    // The text of that number as a string that shares the buffer (no copy is made; the string
    // keeps the buffer alive and copies itself only when changed).
    QString Text(quint32 number) const;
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

    // Filling, for the format readers: `text` is a number in the workbook's texts, handed over
    // by Finish. A later value of the same cell replaces the earlier one. `cells`, a guess of
    // how many cells follow, saves growing the storage.
    void Reserve(size_t cells) { cells_.reserve(cells); }
    void SetText(int row, int column, quint32 text);
    void MarkUsed(int row, int column);
    void AddMergedArea(const CellArea& area);
    // After the last cell: orders the cells and merged areas for lookups.
    void Finish(std::shared_ptr<const CellTexts> texts);

  private:
    struct Cell {
        quint32 at;    // (row - 1) * 256 + column - 1
        quint32 text;  // number in texts_
    };
    const Cell* find(int row, int column) const;

    QString name_;
    int lastRow_ = 0;
    int lastColumn_ = 0;
    std::shared_ptr<const CellTexts> texts_;
    std::vector<Cell> cells_;         // by row and column once finished
    std::vector<quint32> rowStarts_;  // per row, from 0: its first cell in cells_; one more
    std::vector<CellArea> merged_;    // ordered by first row once finished
    std::vector<int> mergedReach_;    // per area: the last row of it and every area before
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

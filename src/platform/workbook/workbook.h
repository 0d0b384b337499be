#pragma once

// A spreadsheet workbook as the import reads it: its sheets, the active one, each sheet's last
// used cell, every cell's value as text and the merged areas. Nothing here depends on the file
// format; OpenWorkbook picks the reader by the file's content.

#include <QDate>
#include <QString>
#include <array>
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

// A sheet's cells and merged areas. Copies share them: a sheet is filled once, then only read.
class Sheet {
    struct Cell;

  public:
    explicit Sheet(QString name = QString());

    const QString& Name() const { return name_; }
    // The same cells under another name: sheet entries that point at one sheet share it.
    Sheet Renamed(QString name) const;
    // The last used cell: the last row and the last column that hold a value, a format or a
    // merged area; 0 for an empty sheet.
    int LastRow() const { return data_->lastRow; }
    int LastColumn() const { return data_->lastColumn; }
    // The cell's own value as text ("" for an empty cell or one outside the sheet): dates as
    // "dd.MM.yyyy", numbers with a decimal comma, Booleans "True"/"False".
    QString Text(int row, int column) const;
    // The merged area the cell belongs to, if any. Areas do not overlap: of areas that would,
    // the one that starts higher (then further left) stays and the others are left out.
    std::optional<CellArea> MergeArea(int row, int column) const;
    // The value shown in the cell: that of the top-left cell of its merged area, else its own.
    QString Value(int row, int column) const;
    std::vector<CellArea> MergedAreas() const;

    // A walk over the whole sheet, row by row, for passes over all its cells: each row gives
    // its stored cells outside merged areas and the merged areas that begin in it, in column
    // order. An area is met once, at its first row, with the value of its top-left cell: a walk
    // costs what the sheet holds, never the cells its areas cover.
    struct Part {
        int firstColumn = 0;
        int lastColumn = 0;  // an area's last column; firstColumn for a cell
        int lastRow = 0;     // an area's last row; the row for a cell
        bool merged = false;
        const Cell* cell = nullptr;  // its value, read by the walk's Text and String
    };
    class Walk {
      public:
        explicit Walk(const Sheet& sheet);
        // The next row that holds a part (0 after the last), its parts written to `parts`.
        int NextRow(std::vector<Part>& parts);
        // The cells of the columns `read` lacks (bits of 0-based columns) are left out of the
        // parts from the next row on; the areas stay, for they cover the columns they reach.
        // For a pass that reads some columns only.
        void ReadColumns(const std::array<quint64, 4>& read) {
            leftOut_ = {~read[0], ~read[1], ~read[2], ~read[3]};
        }
        // A part's text, written when asked: valid until the next row is read, while a copy of
        // the sheet lives.
        QStringView Text(const Part& part);
        // The same as a string: a text shares the sheet's texts, a number is written anew.
        // `date`, where given, takes the date a date cell shows, which its text reads as (a
        // date and time: its day), and is invalid for any other part.
        QString String(const Part& part, QDate* date = nullptr) const;
        // Whether the part is a date cell, and the date it shows as String gives it, with no
        // text made.
        bool IsDate(const Part& part) const;
        QDate Date(const Part& part) const;

      private:
        const Sheet& sheet_;
        std::vector<quint32> starts_;  // the areas by first row, then first column
        size_t nextArea_ = 0;
        std::vector<std::pair<quint16, quint32>> open_;  // areas reaching down: last row, area
        std::array<quint64, 4> covered_{};               // the columns under them, as bits
        std::array<quint64, 4> leftOut_{};               // the columns whose cells are no parts
        std::vector<char16_t> numbers_;                  // the texts of the row's numbers
        int row_ = 0;
    };

    // Filling, for the format readers: `text` is a number in the workbook's texts, handed over
    // by Finish; a number is kept as the file holds it (a double, or an RK value), `date` when
    // its format shows a date or time, and written as text when read. A later value of the
    // same cell replaces the earlier one. `cells` and `areas`, guesses of how many follow, save
    // growing the storage.
    void Reserve(size_t cells) { own().cells.reserve(cells); }
    void ReserveMergedAreas(size_t areas) { own().merged.reserve(areas); }
    void SetText(int row, int column, quint32 text);
    void SetNumber(int row, int column, double value, bool date);
    void SetRk(int row, int column, quint32 rk, bool date);
    void MarkUsed(int row, int column);
    void AddMergedArea(const CellArea& area);
    // After the last cell: orders the cells and merged areas for lookups. `date1904` for
    // workbooks that count their dates from 1904.
    void Finish(std::shared_ptr<const CellTexts> texts, bool date1904 = false);

  private:
    enum Kind : quint8 { kText, kNumber, kDate, kRkNumber, kRkDate };
    struct Cell {
        quint32 at : 24;   // (row - 1) * 256 + column - 1
        quint32 kind : 8;  // what value is
        quint32 value;     // a number in texts; an index in numbers; an RK value
    };
    // A merged area as the file holds it, rows and columns from 0.
    struct Area {
        quint16 firstRow, lastRow;
        quint8 firstColumn, lastColumn;
        CellArea cellArea() const {
            return {firstRow + 1, firstColumn + 1, lastRow + 1, lastColumn + 1};
        }
    };
    // The merged areas by the rows they span: an area belongs to the smallest aligned block of
    // 2^level rows that holds it, so the areas of a block all cross its middle, lie side by
    // side and are found by their first column. A lookup visits one block per level.
    struct Level {
        quint32 begin = 0, end = 0;   // its areas in merged, by block and first column
        std::vector<quint32> starts;  // per block (and one more): its first area; empty when
                                      // the level has few areas for its blocks
    };
    struct Data {
        int lastRow = 0;
        int lastColumn = 0;
        std::shared_ptr<const CellTexts> texts;
        bool date1904 = false;
        std::vector<Cell> cells;  // by row and column once finished
        std::vector<double> numbers;
        std::vector<quint32> rowStarts;  // per row, from 0: its first cell in cells; one more
        std::vector<Area> merged;        // by level, block and first column once finished
        std::vector<Level> levels;
    };
    // The sheet's own data to fill: a sheet starts with the data every empty sheet shares.
    Data& own();
    static const std::shared_ptr<Data>& empty();
    const Cell* find(int row, int column) const;
    void set(int row, int column, Kind kind, quint32 value);
    // A number cell's value.
    double numberOf(const Cell& cell) const;
    // A number cell's text, written to `out` (kCellNumberChars); returns its length. `date` as
    // in CellNumberTextTo.
    qsizetype numberText(const Cell& cell, char16_t* out, QDate* date = nullptr) const;
    // The cell's text; a number's is written to the end of `numbers`.
    QStringView cellView(const Cell* cell, std::vector<char16_t>& numbers) const;
    // The areas of the block of `level` that holds the 0-based row.
    std::pair<const Area*, const Area*> block(const Level& level, int level0, int row0) const;
    void indexMergedAreas();

    QString name_;
    std::shared_ptr<Data> data_;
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

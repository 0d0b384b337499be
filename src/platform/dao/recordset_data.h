#pragma once

// Inside of a Recordset; known to Database, which makes them.

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/dao/recordset.h"
#include "platform/dao/sqlite_util.h"

namespace kv::dao {

class Database;

struct Recordset::Data final : detail::PendingFetch {
    Data() = default;
    ~Data();
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;

    struct Column {
        QString name;         // as the engine names the result column
        QString qualified;    // alias.column
        QString originTable;  // base table of a plain column reference, "" for expressions
        QString originColumn;
        bool dateColumn = false;
        // Texts compare as the text collation orders them: a text column's or an expression's;
        // those of other columns (dates, numbers) by their bytes.
        bool textCollation = true;
    };
    // What editing needs to know of one column of the base table.
    struct BaseColumn {
        QString declared;  // upper-case declared type
        int textSize = 0;  // VARCHAR(n): n; 0 = no limit
    };

    Database* db = nullptr;
    // The statement while rows are still to be read (an incremental open); null once all are in.
    std::unique_ptr<detail::Statement> reading;
    // Reads up to `max` more rows (all with -1); returns how many. The last one finalises the
    // statement and learns what editing needs; an error ends the reading and is thrown.
    int fetch(int max);
    void fetchAll() { fetch(-1); }
    void FinishFetch() override;
    std::vector<Column> columns;
    QHash<QString, int> lookup;  // lower-case name -> column
    // The SQL text whose FROM clause has not been read yet for alias.column names; "" once read.
    QString unqualifiedSql;
    // Adds alias.column and table.column names to the lookup.
    // `selectQualifiers` (SelectListQualifiers of the text) names the alias of the columns the
    // select list qualifies; the others take their table's aliases in FROM order.
    void qualifyNames(const QVector<QPair<QString, QString>>& fromTables,
                      const QStringList& selectQualifiers = {});
    // A lookup that reads the FROM clause first when a qualified name is not known yet.
    QHash<QString, int>::const_iterator find(const QString& key);
    // One stored value in eight bytes. A double is kept as it is, unless it is a quiet NaN with
    // the sign set: those bit patterns carry a tag and 48 bits instead. Texts point into the
    // store's text blocks; dates, date-times and times were parsed at open.
    struct Cell {
        enum Tag : quint8 { Null, Int, Text, Date, DateTime, Time, Extra, Real = 0xFF };
        static constexpr quint64 kBoxed = 0xFFF8'0000'0000'0000ull;
        static constexpr quint64 kPayload = (quint64(1) << 48) - 1;
        static constexpr qint64 kIntLimit = qint64(1) << 47;
        quint64 bits = kBoxed;  // Null

        Tag tag() const { return (bits & kBoxed) == kBoxed ? Tag((bits >> 48) & 7) : Real; }
        quint64 payload() const { return bits & kPayload; }
        qint64 integer() const { return qint64(bits << 16) >> 16; }
        double real() const {
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
        static Cell make(Tag tag, quint64 payload) {
            return Cell{kBoxed | quint64(tag) << 48 | (payload & kPayload)};
        }
        static Cell fromReal(double d) {
            Cell c;
            if (std::isnan(d)) d = std::numeric_limits<double>::quiet_NaN();  // sign clear
            std::memcpy(&c.bits, &d, sizeof d);
            return c;
        }
    };
    // What a cell of tag Extra stands for: what does not fit in 48 bits.
    struct Extra {
        enum Kind : quint8 { LongText, Blob, BigInt } kind = LongText;
        qint64 integer = 0;
        QString text;
        QByteArray blob;
    };
    // Cells, row after row, and texts as UTF-16, in blocks of one size that never move once filled:
    // row n is found by arithmetic, and a text read hands out a QString that shares its block.
    // Blocks freed while other recordsets are open go to a small pool for the next one.
    class Store {
      public:
        static constexpr int kCellShift = 15;  // cells per block, as a power of two
        static constexpr int kTextShift = 17;  // UTF-16 units per text block, as a power of two
        static constexpr qsizetype kShortText = 8192;  // longer texts get their own QString
        Store();
        ~Store();
        Store(const Store&) = delete;
        Store& operator=(const Store&) = delete;
        // Rows never straddle two blocks, so the cells of a row lie side by side (a block holds
        // a row of the most columns the engine allows, 32767).
        void setWidth(int cellsPerRow) {
            width_ = size_t(cellsPerRow);
            rowsPerBlock_ = width_ > 0 ? kCells / width_ : kCells;
            lastRows_ = rowsPerBlock_;
        }
        // Room for the cells of a new row, to be filled by the caller.
        Cell* appendRow() {
            if (lastRows_ == rowsPerBlock_) {
                cellBlocks_.push_back(take());
                lastRows_ = 0;
            }
            return reinterpret_cast<Cell*>(cellBlocks_.back().data) + lastRows_++ * width_;
        }
        Cell* row(size_t index) {
            return reinterpret_cast<Cell*>(cellBlocks_[index / rowsPerBlock_].data) +
                   index % rowsPerBlock_ * width_;
        }
        const Cell* row(size_t index) const { return const_cast<Store*>(this)->row(index); }
        // A text cell for UTF-8 bytes, decoded once here.
        Cell addText(const char* utf8, qsizetype size);
        Cell addText(QStringView text);
        Cell addExtra(Extra extra);
        QString text(Cell c) const;  // shares the block: no copy, no allocation
        const Extra& extra(Cell c) const { return extras_[size_t(c.payload())]; }

      private:
        static constexpr size_t kCells = size_t(1) << kCellShift;
        static constexpr quint64 kTextMask = (quint64(1) << kTextShift) - 1;
        struct Block {
            QTypedArrayData<char16_t>* header = nullptr;
            char16_t* data = nullptr;
        };
        static Block take();
        static void give(Block block);
        // Room for `units` more UTF-16 units (and the terminator) in the last text block.
        char16_t* textRoom(qsizetype units);
        Cell textCell(qsizetype units);
        std::vector<Block> cellBlocks_;
        std::vector<Block> textBlocks_;
        std::vector<Extra> extras_;
        size_t width_ = 0;
        size_t rowsPerBlock_ = kCells;
        size_t lastRows_ = kCells;                     // rows in the last cell block
        quint64 textUsed_ = quint64(1) << kTextShift;  // units used in the last text block
    };
    Store store;
    int rows = 0;            // rows stored, deleted ones included
    int live = 0;            // rows not deleted
    std::vector<int> order;  // live position -> stored row, once a row is deleted
    // Position among the live rows: -1 before the first, `live` after the last. After Delete it
    // names the row after the deleted one, and `onDeleted` says there is no current row.
    int position = -1;
    bool onDeleted = false;
    int row(int livePosition) const {
        return live == rows ? livePosition : order[size_t(livePosition)];
    }
    // The stored row of the current row; throws NoCurrentRecord when there is none.
    int currentRow() const {
        if (onDeleted || unsigned(position) >= unsigned(live)) [[unlikely]]
            throwNoCurrentRecord();
        return row(position);
    }
    [[noreturn]] static void throwNoCurrentRecord();
    [[noreturn]] static void throwItemNotFound();
    // The cell `index` of the current row, for the reads; null while a new or edited row is in
    // the buffer. Throws as Value does.
    const Cell* currentCell(int index) const {
        if (unsigned(index) >= unsigned(columns.size())) [[unlikely]]
            throwItemNotFound();
        if (mode != Mode::None) [[unlikely]]
            return nullptr;
        const int r = currentRow();
        if (r != cachedRow_) {
            // Cells never move once stored, so the address stays good for that row.
            cachedCells_ = store.row(size_t(r));
            cachedRow_ = r;
        }
        return cachedCells_ + index;
    }

    // Editing a single table.
    QString table;
    int keyColumn = -1;
    std::vector<BaseColumn> baseColumns;  // parallel to columns
    enum class Mode { None, Add, Edit } mode = Mode::None;
    std::vector<QVariant> buffer;
    std::vector<char> changed;

    Cell& cell(int row, int column) { return store.row(size_t(row))[column]; }
    QVariant at(int row, int column) const { return variant(store.row(size_t(row))[column]); }
    QVariant variant(Cell c) const;
    // Value of the current row, from the buffer while a row is edited.
    QVariant value(int index) const {
        const Cell* c = currentCell(index);
        return c ? variant(*c) : buffer[size_t(index)];
    }
    Cell toCell(const QVariant& value);
    // A column of the statement's current row as a cell.
    Cell fromColumn(sqlite3_stmt* stmt, int column);

  private:
    mutable int cachedRow_ = -1;
    mutable const Cell* cachedCells_ = nullptr;
};

namespace detail {
// `fromTables`, when given, stands for the FROM clause of `sqliteSql` (a bare table read).
// `firstRows` -1 reads every row; otherwise that many (at least one) are read and the rest
// wait for FetchMore, or for the next statement on the connection.
std::unique_ptr<Recordset::Data> ReadRecordset(
    Database& db, const QString& sqliteSql, const QVariantList& params,
    const QVector<QPair<QString, QString>>* fromTables = nullptr, int firstRows = -1);
}  // namespace detail

}  // namespace kv::dao

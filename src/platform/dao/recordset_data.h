#pragma once

// Inside of a Recordset; known to Database, which makes them.

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <string>
#include <vector>

#include "platform/dao/recordset.h"

namespace kv::dao {

class Database;

struct Recordset::Data {
    struct Column {
        QString name;         // as the engine names the result column
        QString qualified;    // alias.column
        QString originTable;  // base table of a plain column reference, "" for expressions
        QString originColumn;
        bool dateColumn = false;
    };
    // What editing needs to know of one column of the base table.
    struct BaseColumn {
        QString declared;  // upper-case declared type
        int textSize = 0;  // VARCHAR(n): n; 0 = no limit
    };

    Database* db = nullptr;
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
    // One stored value; texts and blobs point into the store's blocks (UTF-8). Values become
    // QVariants only when read, which keeps opening a large recordset cheap.
    struct Cell {
        enum Type : quint8 { Null, Int, Real, Text, Blob };
        union {
            qint64 i;
            double d;
            const char* p;
        };
        quint32 size = 0;
        Type type = Null;
        Cell() : i(0) {}
    };
    // Cells and the bytes of texts in blocks of one size that never move once filled, so cells
    // can point into them. Freed blocks go back to a pool for the next recordset: faulting fresh
    // pages in for every large recordset would cost more than reading its rows.
    class Store {
      public:
        static constexpr size_t kBlockSize = size_t(1) << 20;
        static constexpr size_t kCellsPerBlock = kBlockSize / sizeof(Cell);
        Store() = default;
        ~Store();
        Store(const Store&) = delete;
        Store& operator=(const Store&) = delete;
        void append(const Cell& c) {
            if (count_ % kCellsPerBlock == 0) cellBlocks_.push_back(take());
            reinterpret_cast<Cell*>(cellBlocks_.back().get())[count_ % kCellsPerBlock] = c;
            ++count_;
        }
        Cell& at(size_t index) {
            return reinterpret_cast<Cell*>(
                cellBlocks_[index / kCellsPerBlock].get())[index % kCellsPerBlock];
        }
        const Cell& at(size_t index) const {
            return reinterpret_cast<const Cell*>(
                cellBlocks_[index / kCellsPerBlock].get())[index % kCellsPerBlock];
        }
        const char* addBytes(const char* data, size_t size);

      private:
        static std::unique_ptr<char[]> take();
        static void give(std::unique_ptr<char[]> block);
        std::vector<std::unique_ptr<char[]>> cellBlocks_;
        std::vector<std::unique_ptr<char[]>> byteBlocks_;   // pooled, kBlockSize each
        std::vector<std::unique_ptr<char[]>> largeBlocks_;  // one long text or blob each
        size_t count_ = 0;
        size_t used_ = kBlockSize;
    };
    Store store;
    std::vector<char> deleted;
    int rows = 0;
    int live = 0;
    int position = -1;  // -1 before the first row, rows after the last

    // Editing a single table.
    QString table;
    int keyColumn = -1;
    std::vector<BaseColumn> baseColumns;  // parallel to columns
    enum class Mode { None, Add, Edit } mode = Mode::None;
    std::vector<QVariant> buffer;
    std::vector<char> changed;

    Cell& cell(int row, int column) {
        return store.at(size_t(row) * columns.size() + size_t(column));
    }
    const Cell& cell(int row, int column) const {
        return store.at(size_t(row) * columns.size() + size_t(column));
    }
    QVariant at(int row, int column) const;
    Cell toCell(const QVariant& value);
};

namespace detail {
// `fromTables`, when given, stands for the FROM clause of `sqliteSql` (a bare table read).
std::unique_ptr<Recordset::Data> ReadRecordset(
    Database& db, const QString& sqliteSql, const QVariantList& params,
    const QVector<QPair<QString, QString>>* fromTables = nullptr);
}  // namespace detail

}  // namespace kv::dao

#pragma once

// Inside of a Recordset; known to Database, which makes them.

#include <QHash>
#include <QString>
#include <QVariant>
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
    // One stored value; texts and blobs point into `arena` (UTF-8). Values become QVariants
    // only when read, which keeps opening a large recordset cheap.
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
    // Blocks that never move once filled, so cells can point into them.
    class Arena {
      public:
        const char* add(const char* data, size_t size);

      private:
        std::vector<std::unique_ptr<char[]>> blocks_;
        size_t used_ = 0;
        size_t capacity_ = 0;
    };
    static constexpr int kRowsPerBlock = 1024;
    std::vector<std::vector<Cell>> cellBlocks;  // rows in blocks of kRowsPerBlock, row-major
    Arena arena;
    void appendCell(const Cell& c) {
        const size_t perBlock = size_t(kRowsPerBlock) * columns.size();
        if (cellBlocks.empty() || cellBlocks.back().size() == perBlock) {
            cellBlocks.emplace_back();
            cellBlocks.back().reserve(perBlock);
        }
        cellBlocks.back().push_back(c);
    }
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
        return cellBlocks[size_t(row / kRowsPerBlock)]
                         [size_t(row % kRowsPerBlock) * columns.size() + size_t(column)];
    }
    const Cell& cell(int row, int column) const {
        return cellBlocks[size_t(row / kRowsPerBlock)]
                         [size_t(row % kRowsPerBlock) * columns.size() + size_t(column)];
    }
    QVariant at(int row, int column) const;
    Cell toCell(const QVariant& value);
};

namespace detail {
std::unique_ptr<Recordset::Data> ReadRecordset(Database& db, const QString& sqliteSql,
                                               const QVariantList& params);
}

}  // namespace kv::dao

#pragma once

// Inside of a Recordset; known to Database, which makes them.

#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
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
    QHash<QString, int> lookup;    // lower-case name -> column
    std::vector<QVariant> values;  // row-major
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

    const QVariant& at(int row, int column) const {
        return values[size_t(row) * columns.size() + size_t(column)];
    }
};

namespace detail {
std::unique_ptr<Recordset::Data> ReadRecordset(Database& db, const QString& sqliteSql,
                                               const QVariantList& params);
}

}  // namespace kv::dao

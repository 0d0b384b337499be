#pragma once

// The program's own description of the base tables of the database file.

#include <QString>
#include <QStringList>
#include <QVector>

namespace kv::database {

struct TableSchema {
    QString name;
    QStringList fieldNames;
    QVector<short> fieldTypes;  // DAO type numbers (kv::dao::FieldType)
    QVector<short> fieldSizes;
    QVector<short> fieldAttributes;  // DAO attribute bits: 17 key, 1 fixed, 2 text
    QStringList indexNames;          // " " = no index
    QStringList indexFields;         // "+IDTG"
};

constexpr int kSchemaTableCount = 43;   // described
constexpr int kCheckedTableCount = 35;  // created and verified

// The name of table number 1..43, with its description put into `description`. For any other
// number the empty text, and `description` is left as it was.
QString GetTableSchema(int tableNumber, TableSchema& description);

}  // namespace kv::database

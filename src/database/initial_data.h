#pragma once

// The reference rows every new database file receives: kinds of illness, vaccinations and
// medicines. Other windows recognise them by their keys (they refuse to delete them as base
// rows), so they must be written in list order into empty tables to get the keys 1, 2, 3...

#include <QString>
#include <QVector>

namespace kv::dao {
class Database;
}

namespace kv::database {

enum class SeedKind { Text, Number };

struct SeedField {
    QString name;
    SeedKind kind = SeedKind::Text;
};

// One table's rows as one text: every value of every row, row after row and within a row in
// the order of `fields`, separated by apostrophes. An empty value leaves its field Null.
struct SeedTable {
    QString table;
    QVector<SeedField> fields;
    QString rows;
};

// type_ill, priviv and meds, in the order they are written.
const QVector<SeedTable>& InitialReferenceData();

// The values of a seed text, split at every apostrophe (blanks are kept).
QStringList SeedValues(const QString& rows);

// Appends the rows of `seed` to its table through a recordset, in list order. Throws kv::Error
// on the first failure; the rows saved before it stay.
void WriteSeedRows(kv::dao::Database& db, const SeedTable& seed);

// All of InitialReferenceData in order; throws on the first failure.
void WriteInitialReferenceData(kv::dao::Database& db);

}  // namespace kv::database

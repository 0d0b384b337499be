#pragma once

// Which columns of the database file hold the key of another table's row, read from the file's
// own structure so that a table or column added later is known without a list kept by hand. A
// column refers to a table when its name is that table's key ("IDCH" for child), that key with
// a number after it ("IDG1", "IDI3"), or ends in "id_" and the table's name ("id_storage",
// "P_ID_ZAVOD"); the keys named "id" alone are found by the last rule only.

#include <QString>
#include <vector>

namespace kv::dao {
class Database;
}

namespace kv::database {

// Table and column names compare as the file's names do: without regard to case.
inline bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

struct TableKey {
    QString table;
    QString key;
};

struct ColumnRef {
    QString table;
    QString column;
};

// The file's tables with their auto-numbered keys.
std::vector<TableKey> TableKeys(const kv::dao::Database& db);

// The table whose key `column` holds by the naming rules; empty when none of `keys` fits.
QString ReferencedTable(const std::vector<TableKey>& keys, const QString& column);

// Every whole-number column of the file that holds the key of `table`, in the file's order.
std::vector<ColumnRef> ReferencesTo(const kv::dao::Database& db, const QString& table);

// Whether the rows of `ref` belong to the row they refer to and go with it (a child's group
// history and place in the group entry's list, a group's age-group history, the control visits
// of a dispensary record, the vaccines allowed for a vaccination, the lines of a document).
bool IsOwnedBy(const ColumnRef& ref, const QString& table);

}  // namespace kv::database

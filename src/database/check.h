#pragma once

// Making a database file fit for this program version: create mode builds a new file, check
// mode verifies an existing one against the schema and upgrades it.

#include <QString>
#include <QStringList>

#include "core/program_info.h"
#include "database/schema.h"

namespace kv::dao {
class Database;
}

namespace kv::database {

constexpr int kProgramMajor = kv::core::kVersionMajor;
constexpr int kProgramMinor = kv::core::kVersionMinor;
constexpr int kProgramRevision = kv::core::kVersionRevision;

// Shows its own messages; true when the file is ready, closed, and can be opened at once.
// `displayPath` is the name the messages give the file (empty: `path`), for a file that is
// made under a work name and placed later.
bool CheckDatabase(const QString& path, bool create, const QString& displayPath = QString());

// The Jet statements that make one base table in a new file: CREATE TABLE with the Jet type
// words, then CREATE INDEX ... WITH PRIMARY for its "PrimaryKey" (none for INF).
QStringList BaseTableStatements(const TableSchema& table);

// Upgrade steps, each on an open database; each throws kv::Error after showing its message.
void AddKeyedTables(kv::dao::Database& db);
void AddPlainTables(kv::dao::Database& db);
// A file newer than the program passes `runDataFixes` false: its columns are only added, its
// data is left as the newer program wrote it.
void AddMissingColumns(kv::dao::Database& db, bool runDataFixes = true);
// Missing columns are always added; a file newer than the program passes `resizeExisting`
// false, so that the sizes its own program chose stay.
void RebuildTextColumns(kv::dao::Database& db, bool resizeExisting = true);

}  // namespace kv::database

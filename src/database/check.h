#pragma once

// Making a database file fit for this program version: create mode builds a new file, check
// mode verifies an existing one against the schema and upgrades it.

#include <QString>

namespace kv::dao {
class Database;
}

namespace kv::database {

constexpr int kProgramMajor = 6;
constexpr int kProgramMinor = 1;
constexpr int kProgramRevision = 10;

// Shows its own messages; true when the file is ready, closed, and can be opened at once.
bool CheckDatabase(const QString& path, bool create);

// Upgrade steps, each on an open database; each throws kv::Error after showing its message.
void AddKeyedTables(kv::dao::Database& db);
void AddPlainTables(kv::dao::Database& db);
void AddMissingColumns(kv::dao::Database& db);
void RebuildTextColumns(kv::dao::Database& db);

}  // namespace kv::database

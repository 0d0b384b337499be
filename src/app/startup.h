#pragma once

// The program's entry procedure: program state, splash, start-up password, the database made
// ready and the main window.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "core/child_history.h"

namespace kv::dao {
class Database;
}

namespace kv::app {

// True when "/m" stands anywhere in the command line (letter case counts).
bool HasExclusiveSwitch(const QStringList& arguments);

// Opens the user's database file named by DbPath (structure and integrity check, then exclusive
// open as AppDb), or makes it there when no file was ever opened; the file opened is named in the
// setting "User"/"DB" from then on. False, after a message, when the file opened before has gone
// or is refused (damaged, no database, read-only, held by another program): the program then
// runs without a database.
bool PrepareDatabase();

// How the database step opens a checked file; tests put a failing one in its place.
using DatabaseOpener = std::function<std::unique_ptr<kv::dao::Database>(const QString& path)>;
DatabaseOpener SetDatabaseOpener(DatabaseOpener opener);

// Connects the main window's commands, and the database windows the database logic asks for,
// to the subsystems that carry them out.
void ConnectMainWindow();

// The registers that record a day of a person, from their definitions: the record editor's
// screens and the documents' headers (kv::core::PersonDaysSource, which ConnectMainWindow sets).
std::vector<kv::core::PersonDayColumns> PersonDaysOfRegisters();

// Runs start-up. `arguments` are the command-line arguments after the program's name. Returns
// false when the program is to end at once (the start-up password was not given, or no main
// window could be shown).
bool Main(const QStringList& arguments);

}  // namespace kv::app

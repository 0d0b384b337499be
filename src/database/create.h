#pragma once

// A new database file with its parameters and reference rows.

#include <QString>

namespace kv::database {

// Makes the file at `path` (asking its parameters in frmSpros unless `askParameters` is false,
// in which case the defaults are kept), checks it and opens it exclusively as AppDb. Touches
// neither DbPath nor DbOpen. The database open before is closed whatever the outcome, but only
// once the new one is open or the making has failed. False after a message, with no half-made
// file left at the path.
bool CreateDatabaseFile(const QString& path, bool askParameters = true);

}  // namespace kv::database

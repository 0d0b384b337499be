#pragma once

// The action log: one line per user action in the file "logger" of the program folder, kept
// below about 15 MB by moving it to "logger_backup".

#include <QDateTime>
#include <QString>

namespace kv::core {

inline constexpr char kLogFileName[] = "logger";
inline constexpr char kLogBackupName[] = "logger_backup";

// Appends one entry and rotates the file when it has grown too large. The log must not get in
// the way of the work it records: a log that cannot be written is said once (again only after
// it was written meanwhile), and the work goes on.
void WriteLog(const QString& text);

// One entry as written: date, " (", time, "): ", the text, then LF and the text writer's CR LF.
QString LogLine(const QString& text, const QDateTime& when);

// True for a log of `size` bytes that is to be moved to the backup: its size in megabytes,
// rounded to two decimals, is above 15 (from 15,733,883 bytes on).
bool LogNeedsRotation(qint64 size);

}  // namespace kv::core

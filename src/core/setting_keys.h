#pragma once

// Section and key names of the settings store that several parts of the program share.

#include <QLatin1String>

namespace kv::core {

inline constexpr QLatin1String kSettingsSection("Settings");
inline constexpr QLatin1String kUserSection("User");
// "User"/"DB": the path of the database file last opened.
inline constexpr QLatin1String kDbKey("DB");
// "User"/"NoGroupTold": the file and the children without a group at the last start, all of whom
// she was told of, so that she is told once of each ("path|3,17").
inline constexpr QLatin1String kNoGroupToldKey("NoGroupTold");
// "User"/"WorkCopies": the copies of the database being written beside their targets, one a line
// ("process id<tab>path"), so that a start removes those that a killed copy of the program left.
inline constexpr QLatin1String kWorkCopiesKey("WorkCopies");

}  // namespace kv::core

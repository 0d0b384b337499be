#pragma once

// The program's name and version in one place: the windows, the maker's service and the
// database check all read them from here. Header-only, so that any library may include it.

namespace kv::core {

inline constexpr char kProductName[] = "Кварион";  // UTF-8
inline constexpr int kVersionMajor = 6;
inline constexpr int kVersionMinor = 1;
inline constexpr int kVersionRevision = 10;

}  // namespace kv::core

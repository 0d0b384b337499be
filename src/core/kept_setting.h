#pragma once

// Writing a setting whose loss or half-done change matters (the start-up password, the
// encryption pass phrase).

#include <QString>

namespace kv::core {

// Saves the value and makes sure the store's file took it. When the file refused it, the value
// the key had before is put back (or the key removed again), so that the refused value neither
// reads back in this run nor reaches the file with some later save that succeeds. True when the
// value was written.
bool SaveSettingKept(const QString& section, const QString& key, const QString& value);

}  // namespace kv::core

#pragma once

// The per-user settings store: text values addressed by section ("User", "Settings") and key,
// kept under the application's name (the executable's name). Every value is stored and read as
// text. As in the store this one replaces, names are found without regard to letter case.

#include <QSettings>
#include <QString>
#include <memory>
#include <optional>

namespace kv::settings {

// The store's QSettings object. Every access goes through here so that all of the program
// reads and writes the same file: "<user configuration folder>/<application name>.conf".
std::unique_ptr<QSettings> OpenStore();

// The stored text, or no value when the key is missing (an empty stored value is "").
std::optional<QString> FindSetting(const QString& section, const QString& key);
// The stored text, or `defaultValue` when the key is missing (an empty stored value is "").
QString GetSetting(const QString& section, const QString& key,
                   const QString& defaultValue = QString());
void SaveSetting(const QString& section, const QString& key, const QString& value);
// Removes the key; a missing key is no error.
void DeleteSetting(const QString& section, const QString& key);

// The stored text read as a Boolean ("True"/"False" in any letter case, or a number); a missing
// key or a text that is no Boolean gives no value.
std::optional<bool> GetBoolSetting(const QString& section, const QString& key);
// Writes "True" or "False".
void SaveBoolSetting(const QString& section, const QString& key, bool value);

// Saves the value and makes sure the store's file took it. When the file refused it, the value
// the key had before is put back (or the key removed again), so that the refused value neither
// reads back in this run nor reaches the file with some later save that succeeds. True when the
// value was written. For settings whose loss matters (the start-up password, a pass phrase).
bool SaveSettingKept(const QString& section, const QString& key, const QString& value);

}  // namespace kv::settings

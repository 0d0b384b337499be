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

}  // namespace kv::settings

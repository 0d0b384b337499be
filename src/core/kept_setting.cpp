#include "core/kept_setting.h"

#include <QSettings>
#include <optional>

#include "platform/settings.h"

namespace kv::core {

namespace {

// A write the file refused stays pending in the process-wide cache behind every store object
// and reads back as if stored; a fresh object's sync tries it again and reports the refusal.
bool StoreFileWritten() {
    const auto store = kv::settings::OpenStore();
    store->sync();
    return store->status() == QSettings::NoError;
}

// The stored text, or no value for a missing key: a stored text cannot equal both defaults.
std::optional<QString> StoredValue(const QString& section, const QString& key) {
    const QString zero = QStringLiteral("0");
    const QString one = QStringLiteral("1");
    const QString value = kv::settings::GetSetting(section, key, zero);
    if (value == zero && kv::settings::GetSetting(section, key, one) == one) return std::nullopt;
    return value;
}

}  // namespace

bool SaveSettingKept(const QString& section, const QString& key, const QString& value) {
    const std::optional<QString> before = StoredValue(section, key);
    kv::settings::SaveSetting(section, key, value);
    if (StoreFileWritten() && StoredValue(section, key) == value) return true;
    if (before) {
        kv::settings::SaveSetting(section, key, *before);
    } else {
        kv::settings::DeleteSetting(section, key);
    }
    // The file is most likely still unwritable; what matters is that only the old value waits.
    StoreFileWritten();
    if (StoredValue(section, key) != before) {
        qWarning("Setting %s/%s could not be put back", qPrintable(section), qPrintable(key));
    }
    return false;
}

}  // namespace kv::core

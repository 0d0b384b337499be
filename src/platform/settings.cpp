#include "platform/settings.h"

#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include "platform/convert.h"

namespace kv::settings {

namespace {

// A name as it is already stored when one differs only in letter case, else the name itself:
// the program reads and writes one value whatever case a caller spells the key in.
QString StoredName(const QStringList& names, const QString& name) {
    if (names.contains(name)) return name;
    for (const QString& candidate : names) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0) return candidate;
    }
    return name;
}

// Opens the section's group and returns the stored spelling of the key.
QString EnterKey(QSettings& store, const QString& section, const QString& key) {
    store.beginGroup(StoredName(store.childGroups(), section));
    return StoredName(store.childKeys(), key);
}

// The store holds the encrypted service password and the start-up password's hash: only its
// owner may read it. A missing file is made owner-only before the first write (the store's
// writes keep the permissions of the file they replace); a file others could read loses those
// rights. Other bits stay, so that a file its owner made read-only remains so.
void KeepToOwner(const QString& file) {
    QFile f(file);
    if (!f.exists()) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return;
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return;
    }
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions permissions = f.permissions();
    if (permissions & others) f.setPermissions(permissions & ~others);
}

// The store, made ready for a write.
std::unique_ptr<QSettings> OpenStoreToWrite() {
    auto store = OpenStore();
    KeepToOwner(store->fileName());
    return store;
}

void Flush(QSettings& store) {
    store.sync();
    if (store.status() != QSettings::NoError) {
        qWarning("Settings store %s could not be written", qPrintable(store.fileName()));
    }
}

}  // namespace

std::unique_ptr<QSettings> OpenStore() {
    // A QSettings made with an empty organisation lands in a folder "Unknown Organization" and
    // reports an access error forever, so the file is addressed by the application name alone.
    QString application = QCoreApplication::applicationName();
    if (application.isEmpty()) application = QStringLiteral("kvarion");
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return std::make_unique<QSettings>(
        folder + QLatin1Char('/') + application + QStringLiteral(".conf"), QSettings::IniFormat);
}

std::optional<QString> FindSetting(const QString& section, const QString& key) {
    if (key.isEmpty()) return std::nullopt;
    const auto store = OpenStore();
    const QString name = EnterKey(*store, section, key);
    if (!store->contains(name)) return std::nullopt;
    const QVariant value = store->value(name);
    // A hand-edited value with a comma is read back as a list; it is still one text.
    if (value.typeId() == QMetaType::QStringList) {
        return value.toStringList().join(QStringLiteral(", "));
    }
    return value.toString();
}

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue) {
    return FindSetting(section, key).value_or(defaultValue);
}

void SaveSetting(const QString& section, const QString& key, const QString& value) {
    if (key.isEmpty()) return;
    const auto store = OpenStoreToWrite();
    store->setValue(EnterKey(*store, section, key), value);
    store->endGroup();
    Flush(*store);
}

void DeleteSetting(const QString& section, const QString& key) {
    if (key.isEmpty()) return;
    const auto store = OpenStoreToWrite();
    store->remove(EnterKey(*store, section, key));
    store->endGroup();
    Flush(*store);
}

std::optional<bool> GetBoolSetting(const QString& section, const QString& key) {
    // A missing key reads as "", which is no Boolean.
    return kv::convert::ToBool(GetSetting(section, key));
}

void SaveBoolSetting(const QString& section, const QString& key, bool value) {
    SaveSetting(section, key, kv::convert::FromBool(value));
}

namespace {

// A write the file refused stays pending in the process-wide cache behind every store object
// and reads back as if stored; a fresh object's sync tries it again and reports the refusal.
bool StoreFileWritten() {
    const auto store = OpenStore();
    store->sync();
    return store->status() == QSettings::NoError;
}

}  // namespace

bool SaveSettingKept(const QString& section, const QString& key, const QString& value) {
    const std::optional<QString> before = FindSetting(section, key);
    SaveSetting(section, key, value);
    if (StoreFileWritten() && FindSetting(section, key) == value) return true;
    if (before) {
        SaveSetting(section, key, *before);
    } else {
        DeleteSetting(section, key);
    }
    // The file is most likely still unwritable; what matters is that only the old value waits.
    StoreFileWritten();
    if (FindSetting(section, key) != before) {
        qWarning("Setting %s/%s could not be put back", qPrintable(section), qPrintable(key));
    }
    return false;
}

}  // namespace kv::settings

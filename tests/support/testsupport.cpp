#include "testsupport.h"

#include <QDir>
#include <QSettings>

namespace kv::test {

TestEnvironment::TestEnvironment() {
    qputenv("KVARION_HOME", dir_.path().toUtf8());
    const QString settingsDir = dir_.filePath(QStringLiteral("settings"));
    QDir().mkpath(settingsDir);
    qputenv("XDG_CONFIG_HOME", settingsDir.toUtf8());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir);
}

}  // namespace kv::test

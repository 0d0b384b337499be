/*
 * Holds one process-wide set of replaceable hooks, plus free functions that call a hook when it is
 * set and fall back to a default when it is not. SetStatus then does nothing. StartDetached then
 * uses QProcess, laying the NAME=value entries over the system environment.
 */
#include "online/online_seams.h"

#include <QProcess>
#include <QProcessEnvironment>

#include "core/setting_keys.h"
#include "platform/settings.h"

namespace kv::online {

OnlineSeams& Online() {
    // A function-local static is built on first use, so the program and its tests all read and set
    // the same instance.
    static OnlineSeams seams;
    return seams;
}

void SetStatus(const QString& text) {
    if (Online().SetStatus) Online().SetStatus(text);
}

bool StartDetached(const QString& program, const QStringList& arguments,
                   const QStringList& environment) {
    if (Online().StartDetached) return Online().StartDetached(program, arguments, environment);
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : environment) {
        // An entry with no '=' or with '=' first (an empty name) is skipped; "A=b=c" sets A to
        // "b=c", since only the first '=' splits.
        const qsizetype eq = entry.indexOf(u'=');
        if (eq > 0) env.insert(entry.left(eq), entry.mid(eq + 1));
    }
    process.setProcessEnvironment(env);
    return process.startDetached();
}

QString MakerSetting(const char* key) {
    return kv::settings::GetSetting(kv::core::kSettingsSection, QString::fromLatin1(key)).trimmed();
}

}  // namespace kv::online

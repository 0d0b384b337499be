#include "core/log.h"

#include <QDir>

#include "platform/convert.h"
#include "platform/files.h"
#include "platform/messages.h"

namespace kv::core {

QString LogLine(const QString& text, const QDateTime& when) {
    return kv::convert::FormatDate(when.date()) + QStringLiteral(" (") +
           kv::convert::FormatTime(when.time()) + QStringLiteral("): ") + text +
           QStringLiteral("\n\r\n");
}

bool LogNeedsRotation(qint64 size) {
    return kv::convert::RoundHalfEven(double(size) / (1024.0 * 1024.0), 2) > 15.0;
}

namespace {
// The user has been told that the log cannot be written, and it has not been written since.
bool g_unwrittenToldOf = false;
}  // namespace

void WriteLog(const QString& text) {
    const QString log = kv::files::ProgramFile(QString::fromLatin1(kLogFileName));
    QString why;
    if (!kv::files::AppendText(log, LogLine(text, QDateTime::currentDateTime()), &why)) {
        // Said once, not at every action: the work goes on without the log.
        if (!g_unwrittenToldOf) {
            g_unwrittenToldOf = true;
            kv::messages::Show(QStringLiteral("Не удается записать журнал действий в файл ") +
                                   QDir::toNativeSeparators(log) + QStringLiteral(": ") + why +
                                   QStringLiteral(". Работа продолжается без записи в журнал."),
                               kv::messages::Icon::Exclamation);
        }
        return;
    }
    g_unwrittenToldOf = false;
    if (!LogNeedsRotation(kv::files::FileSize(log))) return;
    // The log goes only once its copy is safe: a failed copy must not lose the entries.
    if (kv::files::CopyFileOverwrite(log,
                                     kv::files::ProgramFile(QString::fromLatin1(kLogBackupName)))) {
        kv::files::DeleteFile(log);
    }
}

}  // namespace kv::core

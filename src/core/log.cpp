#include "core/log.h"

#include "platform/convert.h"
#include "platform/files.h"

namespace kv::core {

QString LogLine(const QString& text, const QDateTime& when) {
    return kv::convert::FormatDate(when.date()) + QStringLiteral(" (") +
           kv::convert::FormatTime(when.time()) + QStringLiteral("): ") + text +
           QStringLiteral("\n\r\n");
}

bool LogNeedsRotation(qint64 size) {
    return kv::convert::RoundHalfEven(double(size) / (1024.0 * 1024.0), 2) > 15.0;
}

void WriteLog(const QString& text) {
    const QString log = kv::files::ProgramFile(QString::fromLatin1(kLogFileName));
    kv::files::AppendText(log, LogLine(text, QDateTime::currentDateTime()));
    if (!LogNeedsRotation(kv::files::FileSize(log))) return;
    // The log goes only once its copy is safe: a failed copy must not lose the entries.
    if (kv::files::CopyFileOverwrite(log,
                                     kv::files::ProgramFile(QString::fromLatin1(kLogBackupName)))) {
        kv::files::DeleteFile(log);
    }
}

}  // namespace kv::core

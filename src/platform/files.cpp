/*
 * Finds the program folder and wraps the file operations the program needs. The folders and files
 * it creates are made owner-only. A replacing write goes to a file beside the target, which is
 * renamed over it only once complete, so a failure leaves the old file. Failures come back as
 * false, -1 or an empty value. The reasons shown to the user are built from errno by
 * SystemErrorText and from AccessError, whose answer tests can replace through SetAccessProbe.
 */
#include "platform/files.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cerrno>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace kv::files {

namespace {

// The program's files hold health records: what it creates is readable by its owner only.
constexpr QFile::Permissions kOwnerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner |
                                                QFile::ExeOwner | QFile::ReadUser |
                                                QFile::WriteUser | QFile::ExeUser;

}  // namespace

QString ProgramFolder() {
    QString folder = qEnvironmentVariable("KVARION_HOME");
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }
    // Absolute, so that a change of the working folder does not move it.
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    // The result of CreateFolder is not checked: the path is returned whether or not the folder
    // could be made.
    CreateFolder(folder);
    return folder;
}

QString ProgramFile(const QString& name) {
    return ProgramFolder() + QLatin1Char('/') + name;
}

QString ResourcePath(const QString& name) {
    const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
    // A resource beside the executable is found before a copy in the program folder.
    if (QFileInfo::exists(beside)) return beside;
    return ProgramFile(name);
}

QString FileNameFromTitle(const QString& title) {
    static const QString refused = QStringLiteral("\\/:*?\"<>|");
    QString name;
    name.reserve(title.size());
    for (const QChar c : title) {
        if (c.unicode() < 0x20)
            name += u' ';  // a line break or tab parts words
        else if (!refused.contains(c))
            name += c;
    }
    // Example: "a:b\tc. " loses ':', its tab becomes a space, simplified gives "ab c.", and the
    // loop below chops the dot: "ab c".
    name = name.simplified();
    while (name.endsWith(u'.') || name.endsWith(u' '))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("Документ") : name;
}

bool FileExists(const QString& path) {
    // isFile is false both for a folder and for a missing path.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool FolderExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool CreateFolder(const QString& path) {
    if (path.isEmpty()) return false;
    const QString folder = QDir::cleanPath(QDir(path).absolutePath());
    // The missing levels, from the top down, each made owner-only; those there stay as they are.
    QStringList missing;
    // Walks up until a level exists; at the root absolutePath returns the path itself, which ends
    // the walk. Example: "/a/b/c" with only "/a" present gives "/a/b", then "/a/b/c".
    for (QString at = folder; !QFileInfo::exists(at);) {
        missing.prepend(at);
        const QString up = QFileInfo(at).absolutePath();
        if (up == at) break;
        at = up;
    }
    for (const QString& level : missing)
        QDir().mkdir(level, kOwnerOnlyFolder);
    // A failed mkdir is judged only here: false when the folder is not there afterwards, also when
    // a file stands at that path.
    return QFileInfo(folder).isDir();
}

bool CopyFileOverwrite(const QString& from, const QString& to) {
    if (!FileExists(from) || to.isEmpty() || FolderExists(to)) return false;
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) return false;
    // QSaveFile writes beside the target and renames over it only when everything was written;
    // it keeps the permissions of a target it replaces, a new one gets those of the source.
    const bool replaces = QFileInfo::exists(to);
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly)) return false;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 got = source.read(buffer, sizeof buffer);
        if (got < 0) {
            // After cancelWriting the commit below fails and discards the temporary, so a read or
            // write error leaves the target untouched.
            target.cancelWriting();
            break;
        }
        if (got == 0) break;
        if (target.write(buffer, got) != got) {
            target.cancelWriting();
            break;
        }
    }
    if (!target.commit()) return false;
    if (!replaces) QFile::setPermissions(to, QFile::permissions(from));
    return true;
}

bool WriteOwnerOnlyFile(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty() || FolderExists(path)) return false;
    const QString folder = QFileInfo(path).absolutePath();
    // The temporary is made in the target's folder, so the rename stays on one file system.
    if (!CreateFolder(folder)) return false;
    // A temporary file is made owner-only from the start: the secret is never readable to others.
    QTemporaryFile temp(folder + QStringLiteral("/.") + QFileInfo(path).fileName() +
                        QStringLiteral(".XXXXXX"));
    // On any failure the temporary is deleted as temp leaves scope, and the old file stays.
    if (!temp.open() || temp.write(bytes) != bytes.size() || !temp.flush()) return false;
    temp.close();
    std::error_code ec;
    // std::filesystem::rename replaces an existing target, which QFile::rename would refuse.
    std::filesystem::rename(QFile::encodeName(temp.fileName()).toStdString(),
                            QFile::encodeName(path).toStdString(), ec);
    if (ec) return false;
    // The content now lives under the target's name; with auto-remove off, the destructor leaves
    // alone the name the temporary was made under.
    temp.setAutoRemove(false);
    return true;
}

bool DeleteFile(const QString& path) {
    return FileExists(path) && QFile::remove(path);
}

qint64 FileSize(const QString& path) {
    const QFileInfo info(path);
    // -1 also for a folder or an empty path.
    return !path.isEmpty() && info.isFile() ? info.size() : -1;
}

bool AppendText(const QString& path, const QString& text, QString* error) {
    QFile file(path);
    const auto fail = [&] {
        const int number = errno;
        if (error) *error = SystemErrorText(number, file.errorString());
        return false;
    };
    // Cleared so that fail reads the errno of the call that failed. When a failure sets none, the
    // number is 0 and SystemErrorText returns Qt's error string.
    errno = 0;
    // A new file is made owner-only; an existing one keeps its mode.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, QFile::ReadOwner | QFile::WriteOwner))
        return fail();
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush()) return fail();
    return true;
}

QString SystemErrorText(int number, const QString& fallback) {
    // Example: a write onto a full disk sets ENOSPC and gives "на диске нет места"; a number
    // without a case, such as EIO, gives the fallback.
    switch (number) {
        case ENOSPC:
        case EDQUOT:
            return QStringLiteral("на диске нет места");
        case EACCES:
        case EPERM:
            return QStringLiteral("нет права записи");
        case EROFS:
            return QStringLiteral("диск доступен только для чтения");
        case EISDIR:
            return QStringLiteral("на месте файла находится папка");
        case ENOENT:
        case ENOTDIR:
            return QStringLiteral("папка не найдена");
        default:
            return fallback;
    }
}

namespace {

AccessProbe& Probe() {
    static AccessProbe probe;
    return probe;
}

}  // namespace

int AccessError(const QString& path, int mode) {
    // An installed probe answers in place of the system.
    if (Probe()) return Probe()(path, mode);
    // AT_EACCESS checks by the effective user and group, as opening the file would; on refusal
    // errno holds the reason.
    if (::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0) return 0;
    return errno;
}

AccessProbe SetAccessProbe(AccessProbe probe) {
    return std::exchange(Probe(), std::move(probe));
}

QString ClosedFolderOnPath(const QString& path) {
    // From the root down: the first folder she may not open hides all below it.
    QString folder = QStringLiteral("/");
    if (AccessError(folder, X_OK) == EACCES) return folder;
    // The folders checked are those holding the file, not the file itself. For "/home/u/db" they
    // are "/", "/home" and "/home/u". Only EACCES counts as closed; a missing folder is passed
    // over.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absolutePath());
    for (const QString& part : absolute.split(u'/', Qt::SkipEmptyParts)) {
        // No separator is added after the root, so "/" and "home" give "/home".
        folder += (folder.endsWith(u'/') ? QString() : QStringLiteral("/")) + part;
        if (AccessError(folder, X_OK) == EACCES) return folder;
    }
    return QString();
}

QString ClosedFolderReason(const QString& path) {
    const QString folder = ClosedFolderOnPath(path);
    if (folder.isEmpty()) return QString();
    return QStringLiteral("нет доступа к папке ") + QDir::toNativeSeparators(folder) +
           QStringLiteral(" (ваша учетная запись не может ее открыть)");
}

bool MarkedUnchangeable(const QString& path) {
    // Writing is refused as not permitted, not as denied, only for such a file.
    return AccessError(path, W_OK) == EPERM;
}

QString UnchangeableReason(const QString& path) {
    return QStringLiteral("файл ") + QDir::toNativeSeparators(path) +
           QStringLiteral(
               " защищен от изменений атрибутом файловой системы («неизменяемый» или «только "
               "добавление»), и права доступа тут ни при чем: снять атрибут может только "
               "администратор компьютера");
}

QByteArray FileSha256(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads the whole file, and a read error gives the empty result. The hash is the 32
    // raw bytes of the digest, not hex text.
    if (!hash.addData(&file)) return QByteArray();
    return hash.result();
}

void MakeExecutable(const QString& path) {
    // Sets the whole mode, so the group and others lose every right the file had.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

}  // namespace kv::files

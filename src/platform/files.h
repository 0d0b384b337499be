#pragma once

// The program folder and the few file operations the program needs.
// The program folder holds the database, the log and the folders "Экспорт", "Архив",
// "Документы". It is a writable data folder: $KVARION_HOME when set, else the user's
// application data folder.

#include <QByteArray>
#include <QString>
#include <functional>

namespace kv::files {

// The program folder as an absolute path without a trailing separator; created when missing.
QString ProgramFolder();
// A file or folder of the program folder.
QString ProgramFile(const QString& name);
// A read-only resource ("Помощник", the manual): beside the executable when it is there, else
// in the program folder; the program-folder path when it is in neither.
QString ResourcePath(const QString& name);

// A file name proposed from a title ("Расход: документ № 2 от 10.12.2026" gives "Расход документ
// № 2 от 10.12.2026"): without the characters FAT and NTFS refuse (\ / : * ? " < > |; a control
// character becomes a space), the spaces this leaves doubled, and the spaces and dots they drop
// at the end; "Документ" when nothing is left. Without a suffix.
QString FileNameFromTitle(const QString& title);

// True for an existing file (not a folder).
bool FileExists(const QString& path);
// True for an existing folder.
bool FolderExists(const QString& path);
// Creates the folder and its missing parents, each readable by its owner only; true when the
// folder exists afterwards.
bool CreateFolder(const QString& path);
// Copies `from` over `to`, replacing it. The copy is written under a temporary name in the
// target folder and renamed over the target, so a failed copy leaves the old target intact.
bool CopyFileOverwrite(const QString& from, const QString& to);
// Writes `bytes` into `path`, readable and writable by its owner only (a secret). The file is
// built beside the target and renamed over it, so a failed write leaves the old file as it was.
bool WriteOwnerOnlyFile(const QString& path, const QByteArray& bytes);
// Deletes a file; false when it is missing or cannot be deleted.
bool DeleteFile(const QString& path);
// Size in bytes; -1 when the file is missing.
qint64 FileSize(const QString& path);
// Appends `text` as UTF-8 (no line break is added) and closes the file at once; the file is
// created when missing, readable by its owner only. On failure `error`, when given, says why in
// the user's words.
bool AppendText(const QString& path, const QString& text, QString* error = nullptr);

// Why a file operation failed, from the system's error number, in the user's words; `fallback`
// (the system's own text) for a number without such words.
QString SystemErrorText(int number, const QString& fallback);

// What the system answers this user (by her effective rights, as an opening of the file is
// judged) for `path` and `mode` (F_OK, R_OK, W_OK, X_OK): 0, or the error number it gives.
int AccessError(const QString& path, int mode);
// Replaces the system's answer of AccessError (tests: an administrator passes every permission
// check); nullptr gives the system's back. Returns the one it replaces.
using AccessProbe = std::function<int(const QString& path, int mode)>;
AccessProbe SetAccessProbe(AccessProbe probe);

// The first folder on the way to `path` that this user may not open (no right to search it), as
// an absolute path; "" when every folder lets her through.
QString ClosedFolderOnPath(const QString& path);
// "нет доступа к папке X (ваша учетная запись не может ее открыть)" for a path behind a closed
// folder (ClosedFolderOnPath); "" when there is none.
QString ClosedFolderReason(const QString& path);
// The file system refuses every change of the file at `path` whatever its permissions, to an
// administrator too: its attribute "immutable" or "append only" is set.
bool MarkedUnchangeable(const QString& path);
// "файл X защищен от изменений атрибутом файловой системы ..." for such a file.
QString UnchangeableReason(const QString& path);

// The SHA-256 of a file's content; empty when the file cannot be read.
QByteArray FileSha256(const QString& path);
// Lets the user (only) run the file.
void MakeExecutable(const QString& path);

}  // namespace kv::files

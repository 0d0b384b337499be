#pragma once

// The commands of the main window that work on the database file as a whole. Each logs its
// menu caption, shows its own dialogs and messages, changes nothing when it cannot complete, and
// returns whether the database in use changed (another file, or its content replaced), so the
// main window knows to reload.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace kv::dao {
class Database;
}

namespace kv::database {

// ---- The commands (one per menu item) ---------------------------------------------------------

bool CreateDatabaseCommand();  // "&Создать базу данных..."
bool OpenDatabaseCommand();    // "&Открыть базу данных..."
bool ShowDatabaseLocationCommand();  // "&Открыть расположение базы данных..."
bool ExportXmlCommand();             // "Выгрузить в XML"
bool SaveDatabaseAsCommand();       // "Сохранить базу данных &как..."
bool CompactDatabaseCommand();      // "&Сжать базу данных"
bool ArchiveDatabaseCommand();      // "&Архивировать базу данных"
bool MailDatabaseCommand();         // "&Вложить в письмо базу данных"
bool SwitchToNewDatabaseCommand();  // "Переход на новую &базу данных"

// The two drive commands without their window: `chooseDrive` gives the chosen drive's root
// folder, "" when none was chosen (the commands themselves, with the drive-choice window, are
// CopyToDriveCommand and RestoreFromDriveCommand in database/ui/drive_commands.h).
bool CopyDatabaseToDrive(
    const std::function<QString()>& chooseDrive);  // "Скопировать на съемный &диск"
bool RestoreDatabaseFromDrive(
    const std::function<QString()>& chooseDrive);  // "Восстановить cо съем&ного дискa"

// ---- Shared procedures ------------------------------------------------------------------------

// Puts the file at `path` in use: closes AppDb, opens `path` exclusively and remembers it in
// DbPath, DbOpen and the setting "User"/"DB". When it cannot be opened, a message says why and
// the file in use before is opened again; false then. Every command switches through here.
bool SwitchDatabase(const QString& path);

// Whether another connection (another copy of the program, another program, or this one)
// holds the database at `path`. A file that is no database is held by none. When it is free,
// `lock` (if given) receives the exclusive connection the test opened.
bool HeldByAnother(const QString& path, std::unique_ptr<kv::dao::Database>* lock = nullptr);

// Writes a consistent copy of `source` to `target` through the engine's backup, replacing
// `target` only once the copy is complete. False (and `error` says why, a full disk named as the
// disk of `target`) when it failed; the target is then as it was.
bool BackupDatabase(kv::dao::Database& source, const QString& target, QString* error = nullptr);

// The engine's integrity check of the file at `path` (opened read-only): "" when it is sound,
// else what is wrong.
QString IntegrityProblem(const QString& path);

// Removes the half-written copies that a killed "Сохранить как", "Восстановить" or other copy of
// the database left beside their targets: only those the program noted while writing them, by
// their exact names, and none that a running copy of the program may still be writing. Run at
// start.
void RemoveLeftoverCopies();

// Writes every table of `db` into one XML file at `path`.
bool ExportTablesToXml(kv::dao::Database& db, const QString& path, QString* error = nullptr);

// The archive copy of the database in use: a dated copy in the folder "Архив" of the program
// folder. `quiet` leaves out the message that names the copy (failures are always reported).
// The path of the copy; "" when none was made.
QString АрхивироватьБазу(bool quiet = false);

// A letter to technical support with a copy of the database attached: the copy is made in the
// folder "Экспорт" and handed to the main window's support letter (MainSeams()).
void СоздатьПисьмо();

}  // namespace kv::database

#pragma once

// The database file commands that choose a drive in the window "Выбор диска".

namespace kv::database {

bool CopyToDriveCommand();       // "Скопировать на съемный &диск"
bool RestoreFromDriveCommand();  // "Восстановить cо съем&ного дискa"

// Shows frmSpros for the database being made (the seam DatabaseSeams::AskNewDatabaseParameters).
void AskNewDatabaseParameters();

}  // namespace kv::database

/*
 * Binds the drive commands to the drive-choice window, and shows frmSpros modally for a new
 * database's parameters.
 */
#include "database/ui/drive_commands.h"

#include "database/file_commands.h"
#include "database/ui/frm_drive.h"
#include "database/ui/frm_spros.h"
#include "platform/messages.h"

namespace kv::database {

bool CopyToDriveCommand() {
    return CopyDatabaseToDrive(ChooseDrive);
}

bool RestoreFromDriveCommand() {
    return RestoreDatabaseFromDrive(ChooseDrive);
}

// frmSpros writes the chosen parameters through AppDb itself, so nothing is returned here.
void AskNewDatabaseParameters() {
    frmSpros window;
    kv::messages::Exec(window);
}

}  // namespace kv::database

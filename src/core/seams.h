#pragma once

// What the main window asks of the later subsystems, and the database file commands of the
// support letter: settable functions that the program wires at start (src/app). Logic reaches
// them here without including a window.

#include <QString>
#include <QStringList>
#include <functional>

namespace kv::core {

// Work of the later subsystems that the main window starts. Each is one settable function,
// wired by the program at start; while one is unset its command ends after its log line, but
// remote access, and a waiting updater at load, say that the function is not available.
// None of them writes the command's log line again, the main window has written it; the
// database-file commands are the exception and log their own caption.
struct MainWindowSeams {
    // The record editor, shown modally on CurrentRegisterCode, CurrentRecordId and CopyMode;
    // it leaves its outcome in CancelledFlag and, for the report-variant dialog, ReportVariant.
    std::function<void()> OpenRecordEditor;
    // Starts a report by its title; `variant` is the report variant 0 to 3 of the two variant
    // reports and -1 for the others.
    std::function<void(const QString& title, int variant)> StartReport;
    // A database-file command by its menu item's name ("mnuFileCr", "mnuToolsArh", ...). It
    // logs its caption itself and returns true when the database in use changed (another
    // file, or its content replaced).
    std::function<bool(const QString& item)> RunFileCommand;
    // The program update: the request to the maker's service and the updater.
    std::function<void()> RunProgramUpdate;
    // Copies an updater that waits in the program folder into place; first thing at load.
    std::function<void()> ApplyPendingUpdaterUpdate;
    // The letter to technical support, shown modally, with the files to attach (none from the
    // help menu; a copy of the database from the letter command).
    std::function<void(const QStringList& attachments)> ShowSupportLetter;
    // Remote access by its menu item's name ("mnuAnyDesk", "mnuAA", "mnuSpravUD").
    std::function<void(const QString& item)> RunRemoteAccess;
};
MainWindowSeams& MainSeams();

// Tells the user that a command's work is not in this build, rather than ending silently.
void ShowNotAvailable();

}  // namespace kv::core

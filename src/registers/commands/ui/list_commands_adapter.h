#pragma once

// The list window's record commands joined to the row-command logic: each reads the window's
// state, runs the command on the application's database and applies its outcome to the window
// (messages, filters, period, one reload, the reselected row, the lower list, status, focus).

#include <functional>

#include "registers/commands/command_types.h"
#include "registers/list/list_command_seams.h"

namespace kv::registers::commands {

// The modal entry windows, each shown on the hand-over variables of App(). One left unset
// tells the user that the function is not available yet.
struct EntryWindows {
    std::function<void()> recordEditor;     // frmSD1
    std::function<void()> documentsWindow;  // stock documents 23 to 26, dispensary register 61
    std::function<void()> vaccinationCard;  // register 18
};

// The window's state at the moment of a command acting on `list`.
ListState ReadListState(ListWindow& window, ListPart list);

// Opens the entry window that `request` names through the hand-over variables.
EditorResult OpenEntryWindow(const EntryWindows& windows, const EditorRequest& request);

// Fills ListCommands(); the commands choose through ChooseItem.
void ConnectListCommands(EntryWindows windows);

}  // namespace kv::registers::commands

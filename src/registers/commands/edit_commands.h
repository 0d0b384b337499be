#pragma once

// Add, edit and copy from a list window, and the opening of the entry window they end in: the
// refusals and questions of each register, the presets handed to the entry window, the receipt
// made from an open order, and what the window does once the entry window has closed.

#include <QDate>
#include <QtGlobal>

#include "platform/dao/database.h"
#include "registers/commands/command_types.h"

namespace kv::registers::commands {

// Presets the entry window of `state.code` from the window's filters, shows it through
// `env.editor` and works out the follow-up. `request` holds what the command set: the record
// (0 = new), the copy mode and source, and its own presets. Register 66 refuses a thirteenth
// evaluation period of a group.
CommandOutcome OpenRecordEditor(kv::dao::Database& db, const ListState& state,
                                const CommandEnv& env, EditorRequest request);

// The commands. Each acts on `state.list`; the caller passes the lower list for register 27's
// upper toolbar, as the window's toolbar does.
CommandOutcome AddRecord(kv::dao::Database& db, const ListState& state, const CommandEnv& env);
CommandOutcome EditRecord(kv::dao::Database& db, const ListState& state, const CommandEnv& env);
CommandOutcome CopyRecord(kv::dao::Database& db, const ListState& state, const CommandEnv& env);
// The lower list's double click: edit its row, or add one when it is empty.
CommandOutcome LowerListDblClick(kv::dao::Database& db, const ListState& state,
                                 const CommandEnv& env);

// The expiry of a batch received on `received` from the medicine's shelf life: `timeStorage`
// hours (rounded half to even to whole days), days, weeks, months or years by `timePeriod` 1 to
// 5; a null date for any other unit.
QDate ExpiryDate(const QDate& received, qint32 timeStorage, qint32 timePeriod);

// Makes a receipt from the open order `orderId`, dated `today`: one batch per order line, the
// order marked executed; all in one transaction. The new receipt's key, or a problem and nothing
// written.
struct ReceiptResult {
    qint32 receiptId = 0;
    std::optional<Problem> problem;
};
ReceiptResult MakeReceiptFromOrder(kv::dao::Database& db, qint32 orderId, const QDate& today);

}  // namespace kv::registers::commands

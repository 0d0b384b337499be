#pragma once

// The delete command of a list window: one question for the whole selection, then row by row
// the refusals (protected base rows, rows other tables still refer to, receipts whose batches
// are in use) and the deletion of each row with the rows that belong to it, in one transaction
// per row.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

#include "platform/dao/database.h"
#include "registers/commands/command_types.h"

namespace kv::registers::commands {

// One row of the list the command acts on.
struct DeleteRow {
    std::optional<qint32> key;  // the record key; a row without one is never deleted
    QString column1;            // the texts of the first two data columns, for the messages
    QString column2;
    bool selected = false;
    QString title;  // what names the row to her; the question names a single selected row by it
};

struct DeleteRequest {
    RegisterCode code = 0;            // the window's own register code
    ListPart list = ListPart::Upper;  // the list the command acts on
    std::vector<DeleteRow> rows;      // that list's rows in their order
    std::optional<qint32> upperKey;   // 18, lower list: the vaccination type selected above
    // The status line while the command runs ("Идет удаление строк...").
    std::function<void(const QString&)> setStatus;
};

// What the window does afterwards. With `reload`, it reloads (the lower list alone when
// `refillLowerOnly`), brings `position` within the rows of the list worked on, sorts that list
// again by its own sort settings and selects the row at `position` as the only one; it then
// shows `statusText` and, with `activate`, runs its activation routine.
struct DeleteOutcome {
    bool asked = false;  // false: the command did nothing (and shows nothing but `problem`)
    int deleted = 0;
    int position = 0;  // 1-based position of the first selected row; 0: none
    bool reload = false;
    bool refillLowerOnly = false;
    bool activate = false;
    QString statusText;
    std::optional<Problem> problem;
};

DeleteOutcome DeleteSelectedRows(kv::dao::Database& db, const DeleteRequest& request);

// The name a refusal shows for a table whose rows refer to a row of `code`.
QString DependentTitle(RegisterCode code, const QString& table);

}  // namespace kv::registers::commands

#pragma once

// The group entry's OK without a window: the refusals of what was entered, then one record per
// child in the register of the window (a plan row or the fact of a planned vaccination in 19; a
// new row in 20, 44, 49, 52), and what is handed back to the list window that opened it. The
// whole posting is one transaction: the file keeps every child's record or none.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>
#include <vector>

#include "registers/editor/editor_field.h"
#include "registers/editor/editor_save.h"
#include "vaccination/group_entry/children_list.h"
#include "vaccination/group_entry/entry_screens.h"

namespace kv::dao {
class Database;
}

namespace kv::vaccination::group_entry {

using kv::registers::editor::FieldState;

// What the window holds when OK is pressed.
struct EntryTask {
    RegisterCode code = 0;
    bool listMode = false;  // GroupEntryFactMode: the children are the rows of `fakt`
    bool vaccinationFactMode = false;
    bool stockKeeping = false;
    std::vector<EditorField> fields;
    std::vector<FieldState> values;  // one per field
    ChildSelection selection;
    int listRowCount = 0;  // rows shown in the children list
    QDate today;
};

// A refusal: its message (exclamation icon) and where the focus goes; `field` for a field.
struct Refusal {
    QString text;
    FocusTarget focus = FocusTarget::None;
    int field = -1;
};

// The checks before the posting, in their order; the first that fails refuses.
std::optional<Refusal> CheckEntry(kv::dao::Database& db, const EntryTask& task);

// What the posting hands back. Unset values stay as the window's load left them.
struct PostingOutcome {
    std::optional<QDate> documentDate;
    std::optional<QDate> periodEndDate;
    std::optional<qint32> secondRecordId;
    std::optional<qint32> secondFilterId;
    std::optional<QDate> periodDate;  // the date the list window's saved period must include
    int rowsWritten = 0;              // rows added or executed
    int skipped = 0;                  // children planned or recorded already, left out
    // A plan: those of them planned already, each named with the open plan row that keeps him
    // out (its date among them).
    QStringList skippedNames;
    int skippedDone = 0;           // register 19: children vaccinated on the day already, left out
    QDate doneDay;                 // that day: the plan's, or the fact's
    bool nothingExecuted = false;  // plan execution found no planned vaccination
    // Selection mode, a year of life: the children of no year, by a birth day that does not
    // read, left out and named with it as stored.
    QStringList unreadBirth;
};

// Writes the records of an entry that CheckEntry accepted, in one transaction. Throws kv::Error
// when a write fails; nothing is kept then.
PostingOutcome PostEntry(kv::dao::Database& db, const EntryTask& task);

// Widens the list window's saved period of `code` ("DTP" code "_1"/"_2" of section "User") to
// include `date`: the first day moves back to it, or else the last day forward; a missing value
// counts as 30.12.1899.
void WidenSavedPeriod(RegisterCode code, const QDate& date);

}  // namespace kv::vaccination::group_entry

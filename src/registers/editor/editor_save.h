#pragma once

// The record editor's save, without a window: the checks of the entries, the row written with
// its lines, follow-up writes and history rows, and what is handed back to the opener. The
// window gives a snapshot of its fields (FieldState) and the hand-over values (SaveTask); the
// save answers with an outcome. Every write of one save happens in one transaction: the file
// keeps all of it or none of it.

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/child_history.h"
#include "core/unread_records.h"
#include "registers/editor/editor_field.h"

namespace kv::dao {
class Database;
class Recordset;
}  // namespace kv::dao

namespace kv::registers::editor {

// What one field shows when the save runs.
struct FieldState {
    bool exists = false;  // the field has a control
    bool enabled = true;
    QString text;       // a text, memo or year box; the text a list shows
    int position = -1;  // a list's chosen item, -1 for none
    qint32 key = 0;     // the item data of the chosen item
    int checked = 0;    // a check box: 0, 1 or 2 (grayed)
    QDate date;         // a date field; null when empty
    QTime time;         // a time field
    // A list shows the choice the editor opened the record with (none, when it opened with none),
    // or a date box is still empty over a stored day that names no day: she left it as it was.
    bool asOpened = false;
    // A date box opened over a stored day that names no day (a text with a zone, another form):
    // the day she gives is written in the file's own form, also where it reads as the same day.
    bool unreadStored = false;
    // A status or tick that switches fields off, on a stored row, unchanged since it opened: the
    // fields it switches off show what the row holds, and keep it.
    bool headUntouched = false;
    // A date box of a new record still shows the day the program proposed, not one she typed or
    // picked.
    bool proposed = false;
};

// A refusal: the message and the field the focus goes to (-1: the focus stays).
struct Problem {
    QString text;
    int field = -1;
    bool selectAll = false;  // the field's whole text is selected
    // The records whose day does not read that the refusal names, for her to open and give a
    // day.
    std::vector<kv::core::NamedRecord> named = {};
};

// The questions the save asks; true for "Да".
enum class Question {
    DateAfterToday,  // question icon, Yes by default
    Remainder,       // exclamation icon, No by default
    Attendance,      // question icon, Yes by default
    ProposedDate,    // question icon, No by default: "Да" stores a day she did not choose
};
using Asker = std::function<bool(Question, const QString& text)>;

// A child moved to another group: from which day it is in the new one. The answer is that day,
// none when the user gave up the save.
struct MoveQuestion {
    QString child;               // "Иванов Петя"
    QString fromGroup, toGroup;  // the groups' names
    QDate proposed;              // today, or `earliest` when that is later
    QDate earliest;              // the child's arrival or latest move: no move before it
    QDate latest;                // the child's leaving: no move after it (invalid: none)
    QDate groupStart;            // the first day of `toGroup`: no move before it (invalid: none)
};
using MoveDateAsker = std::function<std::optional<QDate>(const MoveQuestion&)>;

struct SaveTask {
    RegisterCode code = 0;
    std::vector<EditorField> fields;  // the save may raise requirements (series of a medicine)
    std::vector<FieldState> values;   // one per field
    QString recordQuery;              // the SQL text of the opened row
    qint32 recordId = 0;              // CurrentRecordId: 0 new, else the row (or a copy's source)
    bool copyMode = false;
    qint32 parentId = 0;  // the document of a line, the vaccination type of an allowed vaccine
    qint32 secondRecordId = 0;
    qint32 secondFilterId = 0;
    bool isModified = false;
    bool stockKeeping = false;
    qint32 openedOwnerId = 0;  // groups and children: the owner stored when the editor opened
    QDate openedArrivalDate;   // children: the arrival date shown when the editor opened
    QDate documentDate;        // the working date
    QDate today;
    MoveDateAsker askMoveDate;  // none: a move counts from the proposed day
};

struct SaveOutcome {
    enum class Kind {
        Refused,    // the editor stays open with its entries
        Completed,  // the editor closes as confirmed
    };
    Kind kind = Kind::Refused;
    Problem problem;             // for a refusal (text empty: refused without a message)
    bool storeFailed = false;    // the write was refused by the file; nothing stored
    bool clearModified = false;  // a refusal after the record was published (code 51)
    // Hand-back.
    qint32 recordId = 0;
    int refreshAfterSave = 0;  // -1 after a written save (and the dialogs 34, 51)
    std::optional<qint32> secondRecordId;
    std::optional<qint32> secondFilterId;
    std::optional<QDate> documentDate;
    std::optional<QDate> periodEndDate;
    // Parameter dialogs.
    std::optional<int> reportVariant;
    std::optional<QDate> periodFrom, periodTo;
    std::optional<qint32> quartzRoomId, quartzWorkId;
    std::optional<int> quartzRoomPosition, quartzWorkPosition;  // settings User/Cm51_r, Cm51_w
    std::optional<QDate> fillDate;
    std::optional<qint32> fillWorkId;
    std::optional<QString> fillTime, fillNote;
};

// The fields a status or a tick empties. The window empties them on screen as it is set so, and a
// status or tick set back gives them back as they were: the window shows what the save stores.
// A stored row that opens with them switched off and filled shows them as stored, and keeps them
// while she leaves the status or tick as it opened (FieldState::headUntouched). Field indexes of
// `fields`.
struct EmptiedFields {
    int controller = -1;  // the status list or the check box
    std::vector<int> fields;
};
// Every status and tick of the screen of `code` that empties fields, with those fields.
std::vector<EmptiedFields> FieldsEmptiedByChoice(RegisterCode code,
                                                 std::span<const EditorField> fields);
// Whether the controller's state in `value` empties its fields now: a check box unticked, a
// status list on its emptying status.
bool ChoiceEmpties(RegisterCode code, std::span<const EditorField> fields, int controller,
                   const FieldState& value);
// Per field of `values`: whether a status or tick empties it now. A controller emptied by an
// earlier one (a tick under a tick) empties its own fields too. `untouchedKeeps`: a controller
// left as the row opened (headUntouched) empties nothing.
std::vector<bool> FieldsHiddenByChoice(RegisterCode code, std::span<const EditorField> fields,
                                       std::span<const FieldState> values,
                                       bool untouchedKeeps = false);
// The fields of the task that its statuses and ticks empty now, made empty in the task; every
// save applies it first, so the checks and the write see what will be stored. Fields under a
// status or tick left as the row opened keep what they show.
void EmptyFieldsHiddenByChoice(SaveTask& task);

// A row of a child's register (a screen whose fields write the child, IDCH, and a date column of
// `table`) must name its child and its day, the first such date of the screen: the refusal names
// the field to fill. None for any other screen, or a row that names both.
std::optional<Problem> MissingChildOrDay(kv::dao::Database& db, const QString& table,
                                         std::span<const EditorField> fields,
                                         const kv::dao::Recordset& row);

// The whole save. `ask` answers its questions. Throws nothing.
SaveOutcome RunSave(kv::dao::Database& db, SaveTask& task, const Asker& ask);

// A receipt line or a stock batch of a medicine kept by series requires its series and
// manufacturer (a batch its delivery date too): those fields raised to required, or back to
// their description's optional for another medicine. Nothing for another register.
void RequireSeriesFields(kv::dao::Database& db, RegisterCode code, qint32 medicine,
                         std::vector<EditorField>& fields);

// The message of a save the file refused: the error's number and description after a hint that
// names the record's place (a reference book, a journal or a document) as the window shows it.
QString SaveFailureText(RegisterCode code, int number, const QString& description);

// A book's row that a list window's filter offers only while the row's kind or flag allows (a
// vaccination while it is no reaction test) keeps the rows listed under it within reach: a save
// that takes it out of such a filter while rows of that list use it is refused. Read what the
// filters offer before the row is written; after the write, inside the save's transaction, the
// refusal names how many rows of which list it would leave out.
struct FilterOffers {
    struct Offer {
        RegisterCode list;  // the list window whose filter it is
        int kind;           // the filter's list
        QString text;       // the row as the filter offers it; empty when it does not
    };
    RegisterCode book = 0;
    qint32 key = 0;
    std::vector<Offer> offers;
};
FilterOffers ReadFilterOffers(kv::dao::Database& db, RegisterCode book, qint32 key);
std::optional<Problem> FilterRefusal(kv::dao::Database& db, const FilterOffers& before);

// ---- Steps, open for tests -----------------------------------------------------------------

// The generic rules of every field (required, number, unique) and the register rules tied to
// them (account number of a child, allowed vaccine, evaluation month).
std::optional<Problem> CheckFieldRules(kv::dao::Database& db, const SaveTask& task);
// A record of a person's day within his stay (kv::core::DayOutsideStayRefusal): every day of
// the record (RecordDayFields) she changed (all of a new row, a copy or another person's), on
// every screen that names a person (PersonFieldOf).
std::optional<Problem> CheckPersonDays(kv::dao::Database& db, const SaveTask& task);

// Writes every field into `row` (added or in edit mode). A value the column cannot take is
// refused with a message naming the field; `row` may then hold some of the values.
std::optional<Problem> WriteFieldsToRow(kv::dao::Database& db, const SaveTask& task,
                                        kv::dao::Recordset& row);

// The remainder of batch `batch` at `cutOff` from the received quantity; none when the batch
// does not count at that date, or when it cannot be read (a failure that fails the caller's
// transaction goes on to it).
std::optional<double> BatchRemainder(kv::dao::Database& db, qint32 batch, const QDate& cutOff);

// The refusal of a move dated before the child's arrival or latest move (`earliest`).
using kv::core::MoveTooEarlyMessage;

// The number a text field holds with the decimal comma ("1,5"; a "." is taken as the comma).
std::optional<double> FieldNumber(const QString& text);

// The refusal of a negative number in a field that must not hold one (a line's or batch's price,
// a child's percentage of the day's fixed cost), checked on leaving the field and at the save;
// none for any other field, text or number.
std::optional<Problem> NegativeNumberRefusal(RegisterCode code, const EditorField& field, int index,
                                             const QString& text);

// Why a vaccination done on `fact` does not fit its plan of `plan`: it is done on the planned day
// or after it. Empty when it fits (or a date is missing). The record editor and the group entry
// refuse with it, so that no record is stored that its editor would refuse to save again.
QString FactBeforePlanRefusal(const QString& caption, const QDate& plan, const QDate& fact);

// Why a record drawn on `day` (the field `caption`) from stock batch `batch` could not have been:
// the batch came into the stock after that day. `shownAs` is the batch as the screen shows it;
// empty where the screen shows none, and the refusal names the batch in full. Empty when it
// fits. The record editor and the group entry refuse with it. Throws kv::Error when the
// database cannot be read.
QString BeforeDeliveryRefusal(kv::dao::Database& db, const QString& caption, qint32 batch,
                              const QString& shownAs, const QDate& day);

}  // namespace kv::registers::editor

#pragma once

// What the record editor works out while it opens, without a window: the SQL text of the opened
// row, the caption, the grid of the fields, the order in which Enter walks the fields, the first
// focus, the dates a new record proposes and the values read from the database for presets.
// Every input comes in explicitly (today's date included), so each rule can be checked alone.

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QtGlobal>
#include <optional>
#include <span>
#include <vector>

#include "registers/editor/editor_field.h"

namespace kv::dao {
class Database;
class Recordset;
}  // namespace kv::dao

namespace kv::registers::editor {

// ---- The opened row ---------------------------------------------------------------------------

// The SQL text that opens the row `id` of `code`'s table (document lines and the allowed vaccines
// of a vaccination type use their related register's table, control visits their own, the child
// choice the whole work table). A vaccine (18) is allowed per vaccination type, so the row is
// narrowed to `vaccinationType` when one is given: the vaccine's key alone may name the row of
// another type. The users' row is read without its password column.
QString RecordQueryText(RegisterCode code, qint32 id, qint32 vaccinationType = 0);

// Puts the current row of `record` into edit mode. Throws kv::Error when the row cannot be
// written: a database opened for reading only, or a file the program may not write.
void PutInEditMode(kv::dao::Database& db, kv::dao::Recordset& record);

// The editor's caption: the register's item name, ": " and "Новая" for a new row or a copy,
// else `recordName` (`diseaseKindName` for code 7); fixed texts for the two dialogs 58 and 101
// (58: "Выполнение плана" in a group entry that executes the vaccination plan, "Заполнение
// журнала" in one that fills a register), nothing after ": " for the report-variant dialog.
QString EditorCaption(RegisterCode code, bool isNew, const QString& recordName,
                      const QString& diseaseKindName = {}, bool executingVaccinationPlan = false);

// The parameter dialogs close without the save question.
bool NeverAsksToSave(RegisterCode code);

// ---- Layout (twips) -------------------------------------------------------------------------

inline constexpr int kSpanUnit = 2200;
inline constexpr int kColumnPitch = 6700;
inline constexpr int kRowPitch = 360;

struct FieldPlace {
    int row = 0;
    int column = 0;
};

struct ScreenLayout {
    int labelColumnWidth = 2000;
    std::vector<FieldPlace> places;  // one per field: the row of its label (a memo's second row)
    std::vector<int> controlRows;    // the row of its control
    int lastRowOfFirstColumn = 0;
    int finalColumn = 0;
    int frameWidth = 0;
    int frameHeight = 0;
};

// One field per row, a memo on two; the second column starts after row 16 (19 for the
// vaccination register and the parasite screening), once.
ScreenLayout LayOutScreen(RegisterCode code, std::span<const EditorField> fields);

// ---- Keyboard ---------------------------------------------------------------------------------

// The field Enter moves to from field `i`: the next one, skipping one heading or password field;
// fields.size() stands for the OK button.
int NextFieldIndex(std::span<const EditorField> fields, int i);

// The control that takes the focus first: its kind (List or Text) and field index.
struct FocusTarget {
    FieldKind kind;
    int index;
};
std::optional<FocusTarget> FirstFocus(RegisterCode code, bool isNew);

// ---- Values -------------------------------------------------------------------------------------

// A key as the list builder reads a stored value: Val("0" & value), so Null, "" and negative
// numbers are 0.
qint32 StoredKey(const QVariant& value);
// A stored value as the editor shows it in a text box: Russian forms whatever the locale.
QString StoredText(const QVariant& value);
// A stored Boolean: non-zero is true, Null and "" false.
bool StoredTrue(const QVariant& value);
// A stored date (or date and time); null when empty or unreadable.
QDate StoredDate(const QVariant& value);
// A stored time of day; null when empty or unreadable.
QTime StoredTime(const QVariant& value);

// ---- Date presets -------------------------------------------------------------------------------

// Today's day and month `years` later (negative: earlier), rolling over as the runtime does:
// 29 February into a year without it is 1 March.
QDate YearsFrom(const QDate& today, int years);

struct NewDateInputs {
    QDate today;
    QDate presetDate;                  // the month grid's cell
    QDate documentDate;                // as the opener handed it over
    bool copyMode = false;             // a copy of a reaction keeps its own control date
    std::optional<int> ageGroupYears;  // `yj` of the filter group's age group (children)
};

// The date a new record shows in date field `index` of `code`. A child's birth date without an
// age group (no group chosen, or one without an age-group row) is today.
QDate NewRecordDate(RegisterCode code, std::span<const EditorField> fields, int index,
                    const NewDateInputs& inputs);

// Staff examinations: the date of the next examination when it was never stored: the date
// passed plus 365 days, or today plus 365 days when that is empty too.
QDate NextExaminationDate(const QDate& passed, const QDate& today);

// The field whose date is the working date at the end of the opening (the child lists and batch
// lists are built for it); none for codes without one.
std::optional<int> WorkingDateField(RegisterCode code);

// The opener's working date stays for the illness grid and the stock document lines, whose
// batch lists and remainders belong to the document's date, and for the group entry's child
// dialog, which offers the children on the roll on the entry's date.
bool KeepsOpenersDate(RegisterCode code);

// ---- Reads for presets ----------------------------------------------------------------------

// `yj` of the age group of group `groupId`; none when the group or its age group has no row.
std::optional<int> AgeGroupYears(kv::dao::Database& db, qint32 groupId);
// The next group number: the largest plus one, "1" with no groups.
QString NextGroupNumber(kv::dao::Database& db);
// The time stored most often in the register (13 sanitary works, 71 storeroom climate);
// 08:00 when none is stored.
QTime MostFrequentTime(kv::dao::Database& db, RegisterCode code);
// Storeroom climate: the value of `column` ("temp", "tempS", "vlj") stored most often for the
// room; "20", "20" and "60" when none is.
QString MostFrequentMeasurement(kv::dao::Database& db, qint32 roomId, const QString& column);
// Medicines: the shelf-life unit used most often; none without medicines.
std::optional<qint32> MostFrequentShelfLifeUnit(kv::dao::Database& db);
// Groups: the first and the last date of the group's age-group history.
struct GroupHistoryDates {
    QDate first;
    QDate last;
};
GroupHistoryDates GroupHistoryDatesOf(kv::dao::Database& db, qint32 groupId);
// The stored value `column` of the first row of `sql` (with `params`); Null when none.
QVariant FirstValue(kv::dao::Database& db, const QString& sql, const QString& column,
                    const QVariantList& params = {});

// The batch a new issue line opens with, of the batches its list offers (`offered`, in the
// list's order): `preferred` (the batch of the line selected in the document) when it is offered
// and not past its use-by date at `workingDate`, else the first offered batch that is not; none
// when every offered batch is past it.
std::optional<qint32> PreselectedBatch(kv::dao::Database& db, const std::vector<qint32>& offered,
                                       qint32 preferred, const QDate& workingDate);

}  // namespace kv::registers::editor

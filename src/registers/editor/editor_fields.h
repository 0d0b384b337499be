#pragma once

// What the record editor's fields show as other fields change, without a window: the children
// of a group at a date, a child's birth date and age, the batches of a medicine in stock, a
// batch's maker and use-by date, a proposed use-by date, an issue line's remainder, the sex a
// name suggests, a disease chosen twice, and the number check on leaving a text field.

#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/child_history.h"
#include "core/lookup_lists.h"
#include "registers/editor/editor_field.h"
#include "registers/editor/editor_save.h"

namespace kv::dao {
class Database;
}

namespace kv::registers::editor {

// The person a screen's record names: its list field of a person kind (the staff of the day;
// the children of a group at a date, of a group, or with a group), and whether a staff member or
// a child. None on a screen that names nobody.
struct PersonField {
    int field = -1;
    kv::core::PersonKind kind = kv::core::PersonKind::Child;
};
std::optional<PersonField> PersonFieldOf(std::span<const EditorField> fields);
// The record's day: its screen's first date field, the one its staff list follows; -1 for none.
int RecordDayField(std::span<const EditorField> fields);
// The days a record is made on: its day and a vaccination's day done. Not the days it plans
// ahead (a next examination, a control reading), which a stay need not hold.
std::vector<int> RecordDayFields(std::span<const EditorField> fields);
// The days of a person's stay a record of the screen of `code` keeps, for the registers that
// record a day of a person (kv::core::PersonDaysSource): its record days (RecordDayFields),
// where a day done is kept the day planned aside (a plan ahead is due for nobody once the person
// left, as the plan prints have it). None for a screen that names nobody or has no table.
std::vector<kv::core::PersonDayColumns> PersonDaysOf(RegisterCode code,
                                                     std::span<const EditorField> fields,
                                                     const QString& table);
// The same over every screen of the editor, in both stock variants.
std::vector<kv::core::PersonDayColumns> ScreenPersonDays();
// The columns the editor shows as time boxes, (table, column), over every screen: the columns
// of times of day (kv::core::TimeOfDayColumnsSource).
std::vector<std::pair<QString, QString>> ScreenTimeColumns();

// INF.VestSkl as it stands now; Null and a failed read count as off.
bool StockKeeping(kv::dao::Database& db);

// The child's birth date as text; "" without one.
QString ChildBirthDateText(kv::dao::Database& db, qint32 child);
// The child's age at `at` in whole years and months ("3 года 6 мес."); "" without a birth date.
QString ChildAgeText(kv::dao::Database& db, qint32 child, const QDate& at, const QDate& today);

// The batches of `medicine` with stock left at `date`, the smallest remainder first; the text
// is the series, the key the batch.
QList<kv::core::LookupItem> BatchesInStockAt(kv::dao::Database& db, qint32 medicine,
                                             const QDate& date);

struct BatchDetails {
    QString maker;  // short name of the manufacturer
    QString useBy;  // use-by date as text
};
BatchDetails BatchDetailsOf(kv::dao::Database& db, qint32 batch);

// The use-by date proposed for a receipt or stock line: the date of receipt `receipt` (today
// when it is not stored) plus the medicine's shelf life. Without a medicine, or for one that is
// missing, the base date itself; none when the medicine's shelf-life unit is none of hours,
// days, weeks, months, years (the date stays as it is).
std::optional<QDate> ProposedUseByDate(kv::dao::Database& db, qint32 receipt,
                                       std::optional<qint32> medicine, const QDate& today);

// The remainder of `batch` in stock today as text; "" when no batch is chosen or the batch is
// not in stock by today.
QString StockRemainderText(kv::dao::Database& db, std::optional<qint32> batch, const QDate& today);

// The sex suggested by a name: the first non-empty of patronymic, surname, first name decides;
// 0 (female) when it ends in "А" or "а", 1 otherwise; -1 when all three are empty.
int ОпределитьПол(const QString& surname, const QString& name, const QString& patronymic);

// The first pair of lists, in the order (0,1), (0,2), (1,2), that chose the same key; none when
// no pair did. A list without a choice pairs with nothing.
std::optional<std::pair<int, int>> RepeatedChoice(std::span<const std::optional<qint32>> keys);
// The message for a disease chosen twice.
QString RepeatedIllnessMessage(const QString& disease);

// Leaving a single-line text field: the texts the fields get, in order, and the refusal of a
// number that does not convert or is negative where it may not be (its field gets the focus with
// the text as typed, selected).
struct TextLeaveOutcome {
    std::vector<std::pair<int, QString>> texts;
    std::optional<Problem> problem;
};
// `texts` holds every field's text ("" for fields without one); `index` is the field left.
TextLeaveOutcome LeaveTextField(RegisterCode code, std::span<const EditorField> fields,
                                std::vector<QString> texts, int index);

}  // namespace kv::registers::editor

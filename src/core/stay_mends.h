#pragma once

// Files of earlier versions: stays, group starts and dates that disagree with the records they
// bound. The start-up pass (InitGroupHistory) puts them in step so that every stored record of a
// person is in the grid and the prints of its day: dates read in every form they were stored in
// and written in the stored one, two marks of one person on one day made one, a stay widened to
// its records, a group's start to its marks and children. Each step returns what it changed.

#include <QDate>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/unread_records.h"

namespace kv::dao {
class Database;
class Recordset;
}  // namespace kv::dao

namespace kv::core {

// The steps below read every record of the file: the pass runs them once a file. INF keeps
// that it did (INF.RecordsInStep at this level); a file restored from a copy made before, or one
// without that column, is put in step again, and so is one put in step by a version that knew
// fewer of the steps or of the forms a day is read in (a lower level).
inline constexpr int kRecordsInStepLevel = 6;
bool RecordsInStep(kv::dao::Database& db);
void KeepRecordsInStep(kv::dao::Database& db);

// The columns of times of day, (table, column): the date columns her windows show as time
// boxes. Every other date column of the file holds days. The registers' screens know them;
// wired at start, unset none.
using TimeColumns = std::function<std::vector<std::pair<QString, QString>>()>;
TimeColumns& TimeOfDayColumnsSource();

// Every date column of the file whose value is not in the stored form gets the stored form of
// what it reads as: in a column of days its day (a text "30.09.2024", "17/11/2026",
// "2026-11-16T08:30:00.000Z", a date with a time of day, a day number with or without its
// fraction), in a column of times of day its time. A value that reads as neither (a text in the
// stored form that names no day, "2026-11-31", and a day and a month that may change places,
// "05/11/2026", among them) stays as it is, where no grid shows it and no report counts it:
// those are named, with their register and whose record they are. The children whose history
// or marks changed go into `children`.
struct StoredDates {
    int written = 0;
    std::vector<UnreadRecord> unreadable;
};
StoredDates RewriteStoredDates(kv::dao::Database& db, QSet<qint32>& children);
// The day a value of a column of days reads as, as RewriteStoredDates reads it; none for a
// value that names no day.
std::optional<QDate> StoredDayOf(const QVariant& value);

// Two marks of one person on one day in a month grid's register (attendance, staff hygiene): the
// grid shows the last written of those it can show (an attendance status 1 to 3, a hygiene value
// of the book of values), which stays; what only the others hold (a temperature, a note) fills
// its empty fields. Returns the rows taken away.
int MergeSameDayMarks(kv::dao::Database& db);

// A child's illness with a day missing or its days in the wrong order (today's editor refuses
// both): the grid shows an illness from its first to its last day, so it showed none of them,
// while the analysis counted it. An end after the start changes places with it; a missing day
// is the last (the first) of the child's «Б» and «НБ» marks that run on from the day stored,
// only days off between them, and before any other illness of his; without such marks it is
// the day stored. An illness without either day is left as it is.
struct IllnessDays {
    QSet<qint32> dated;     // children an illness of whom was given its missing day
    QSet<qint32> reversed;  // children an illness of whom had its days change places
};
IllnessDays DateIllnessDays(kv::dao::Database& db);

// The children with an illness whose disease the book of diseases does not hold (none stored,
// or one no longer there). The illness grid shows such an illness as «?» on its days
// (kUnknownDiseaseMark, record_names.h); she opens it there and chooses the disease.
QSet<qint32> IllnessesOfUnknownDisease(kv::dao::Database& db);

// The staff with a hygiene mark of a value the book of values does not hold (none stored, one
// no longer there, or one without a short text). The staff hygiene grid shows such a mark as
// «?» (HygieneMarkText, record_names.h); she opens it there and chooses the value. With `day`,
// only the marks of that day.
QSet<qint32> StaffWithUnknownHygieneMarks(kv::dao::Database& db,
                                          const std::optional<QDate>& day = std::nullopt);

// A child's illnesses over the same days (today's editor refuses them): the grid shows one
// illness a day, so one of them showed on fewer days than it holds, or on none. The same
// illness written twice (same kind, same days) is made one, as two marks of a day are; the
// others, in the order of their first days (the shorter first), each end the day before the
// next begins, the last on the last day any of them held: every day ill stays ill, and each
// illness has days of its own.
struct IllnessSeparation {
    int merged = 0;         // illnesses written twice, the second taken away
    QSet<qint32> children;  // whose illnesses changed days or were made one
};
IllnessSeparation SeparateIllnesses(kv::dao::Database& db);

// A person's stay widened to his records (PersonDayTables): an arrival or a hiring later than
// his first record of a day of the stay is moved back to it, a leaving or a dismissal earlier
// than his last record is moved on to it (a mark's last day: an illness's end).
struct StayWidening {
    QSet<qint32> arrivals;    // children whose arrival moved
    QSet<qint32> leavings;    // children whose leaving moved
    QSet<qint32> hirings;     // staff whose hiring moved
    QSet<qint32> dismissals;  // staff whose dismissal moved
};
StayWidening WidenStays(kv::dao::Database& db);

// A child's moves dated before his arrival (today's card refuses them): the history put him in
// the group he moved into only until his arrival's row, so his grid and his marks went back to
// the group he had left. He arrives in the group those moves lead to; where his marks show him
// in the group he left after his arrival, the last move is dated on his first mark in the group
// he moved into instead. Returns the children whose history changed.
QSet<qint32> DateMovesBeforeArrivals(kv::dao::Database& db);

// A group's first day (its earliest age-group row) later than its first record is moved back to
// it: its first mark, or the first day a child's stay puts him in it (his arrival, his move into
// it). Returns the groups changed.
QSet<qint32> WidenGroupStarts(kv::dao::Database& db);

// The marks and records of persons no longer in the file (a child's register row without a
// child too): no grid, list, print or count shows them. By register, its title: how many, and
// the first and last day among them.
struct RecordsOfNobody {
    struct Register {
        QString title;
        int count = 0;
        QDate first, last;
    };
    int count = 0;
    QList<Register> registers;
};
RecordsOfNobody RecordsOfPersonsGone(kv::dao::Database& db);

// The persons or groups `keys` as she is told of them, in the order of their names: a child
// "Фамилия Имя Отчество (dd.MM.yyyy)" with the birth date when stored, a staff member as her
// windows tell her apart (StaffMemberApart), a group by its name.
enum class Named { Children, Staff, Groups };
QStringList NamesOf(kv::dao::Database& db, Named what, const QSet<qint32>& keys);
// A child of the children's table as NamesOf names him, from the current row of `rs` (columns
// fam, name_sh, otch, date_ofbirth, where present).
QString ChildNameOf(const kv::dao::Recordset& rs);

}  // namespace kv::core

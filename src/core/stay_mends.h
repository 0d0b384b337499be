#pragma once

// Files of earlier versions: stays, group starts and dates that disagree with the records they
// bound. The start-up pass (InitGroupHistory) puts them in step so that every stored record of a
// person is in the grid and the prints of its day: dates read in every form they were stored in
// and written in the stored one, two marks of one person on one day made one, a stay widened to
// its records, a group's start to its marks and children. Each step returns what it changed.

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QtGlobal>

namespace kv::dao {
class Database;
}

namespace kv::core {

// The steps below read every record of the file: the pass runs them once a file. INF keeps
// that it did (INF.RecordsInStep at this level); a file restored from a copy made before, or one
// without that column, is put in step again.
inline constexpr int kRecordsInStepLevel = 1;
bool RecordsInStep(kv::dao::Database& db);
void KeepRecordsInStep(kv::dao::Database& db);

// Every date column of the file whose value is not in the stored form (a text "30.09.2024", a
// date with a time of midnight "2026-11-30 00:00:00", any time in a column of days, a day
// number) gets the stored form of the day it reads as; a value that reads as no day stays.
// Returns the values written; the children whose history or marks changed so go into
// `children`.
int RewriteStoredDates(kv::dao::Database& db, QSet<qint32>& children);

// Two marks of one person on one day in a month grid's register (attendance, staff hygiene): the
// grid shows the last written, which stays; what only the others hold (a temperature, a note)
// fills its empty fields. Returns the rows taken away.
int MergeSameDayMarks(kv::dao::Database& db);

// A person's stay widened to his records (PersonDayTables): an arrival or a hiring later than
// his first record of a day of the stay is moved back to it, a leaving or a dismissal earlier
// than his last record is moved on to it (a mark's last day: an illness's end).
struct StayWidening {
    int arrivals = 0;
    int leavings = 0;
    int hirings = 0;
    int dismissals = 0;
    QSet<qint32> children;  // whose arrival moved
};
StayWidening WidenStays(kv::dao::Database& db);

// A group's first day (its earliest age-group row) later than its first mark is moved back to
// that mark's day. Returns the groups changed.
int WidenGroupStarts(kv::dao::Database& db);

// The marks and records of persons no longer in the file: no grid, print or count shows them.
// Their number in each register that holds them, by its title.
struct RecordsOfNobody {
    int count = 0;
    QList<QPair<QString, int>> registers;
};
RecordsOfNobody RecordsOfPersonsGone(kv::dao::Database& db);

}  // namespace kv::core

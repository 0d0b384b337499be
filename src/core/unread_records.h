#pragma once

// Records whose day or mark a stored value hides from every view: a day that names no day
// ("2026-11-31", "весна"), none at all, an attendance mark the grid does not know ("x"). The
// start-up pass and the reports name them one way: the register, whose record it is, and the
// value as stored; no mend writes over them.

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <span>
#include <vector>

#include "core/registers.h"

namespace kv::dao {
class Database;
}

namespace kv::core {

// A register whose rows are records of a day: the day's column (RecordOwner tells whose).
struct DayRegister {
    RegisterCode code;
    const char* day;
    const char* last;  // the row's other day, when it has one: a row without both has none
};

// Whose record a row of a table is, as the start-up pass and the reports name it, from the
// table's columns: the child or staff member the row is or names (IDCH, IDP), the child of the
// record it belongs to (a control visit's dispensary record), else the fridge or room it is of;
// nobody else.
struct RecordOwner {
    enum class Kind { None, Child, Staff, ChildVia, Fridge, Room };
    Kind kind = Kind::None;
    QString column = QStringLiteral("Null");  // the row's column that names him, for a SELECT
    QString via, viaKey;  // Kind::ChildVia: the table whose key the column holds, and that key

    static RecordOwner Of(kv::dao::Database& db, const QString& table);
    // As NamesOf names a child or staff member, a fridge or room by its name; "" for none.
    QString NameOf(kv::dao::Database& db, const QVariant& value) const;
    bool Child() const { return kind == Kind::Child || kind == Kind::ChildVia; }
};
// A day as yyyymmdd, so that days compare as numbers.
int DayOrder(const QDate& day);

// The day at the start of a stored text, in every form a tool may have written it: the year
// first ("2026-11-17", "2026/11/17", "2026.11.17"), or last ("17.11.2026", "17.11.26",
// "17/11/2026", "17-11-2026", and "11/17/2026", where only the month can come first); whatever
// follows that is no figure ("2026-11-16 утром", "17/11/2026 08:30"). Read by its figures, a
// month of 1 to 12 and a day of 1 to 31, whether or not the month has the day ("31.11.2026").
// A day and a month with "/" or "-" that may change places ("05/11/2026": 5 November, or 11 May
// as a tool of another country writes it) are read both ways, never as a guess; with "." the
// day comes first. No reading for a text of no day ("весна", "2026-13-45", "01.13.2026").
struct WrittenDay {
    struct Reading {
        int year = 0, month = 0, day = 0;
    };
    std::vector<Reading> readings;  // none, one, or the two of a day and month that may swap
    qsizetype end = 0;              // where the day's figures end in the text
};
WrittenDay ReadWrittenDay(const QString& text);
// The days (as DayOrder) a stored text may have been written as: one, two for a day and month
// that may change places, none for a text of no day.
std::vector<int> WrittenDayOrders(const QString& text);
// The one day a stored text was written as; none for a text of no day or of two readings.
std::optional<int> WrittenDayOrder(const QString& text);
// The days (as DayOrder) a stored value of a column of days may be written as, as every grid,
// fill and report names a record by it: a text as WrittenDayOrders reads it, a day in figures
// alone as the year, month and day (20261124, stored as a number or a text), another number as
// the start-up pass reads a day number (StoredDayOf: 2461363.5, 46345), a day of the stored form
// its own. None for a value of no day.
std::vector<int> StoredDayOrders(const QVariant& value);
// The one day a stored value of a column of days is written as; none for a value of no day or
// of two readings.
std::optional<int> StoredDayOrder(const QVariant& value);

// The month grids' registers.
std::span<const DayRegister> GridDayRegisters();
// The month grid register of `code`; none for another register.
const DayRegister* GridDayRegisterOf(RegisterCode code);
// The registers whose records hold a person's day in the month grid of `code`: its own, and for
// a child's attendance his illnesses too. None for another register.
std::vector<const DayRegister*> DayRegistersOfGrid(RegisterCode code);

struct UnreadRecord {
    enum class Kind { Day, NoDay, Mark, Time };  // Time: a time of day that does not read
    QString title;   // the register's title (the table's name for a table of none)
    QString person;  // as NamesOf names him; "" for a record of nobody
    Kind kind = Kind::Day;
    QString value;     // as stored
    QStringList also;  // the record's other values that do not read, as stored
    bool operator==(const UnreadRecord&) const = default;
};

// The register title of a table, in whatever letter case the file has it; the table's name for
// a table of no register.
QString TableTitle(const QString& table);

// The child (IDCH) or staff member (IDP) of a record as NamesOf names him; "" for none.
QString ChildOfRecord(kv::dao::Database& db, const QVariant& id);
QString StaffOfRecord(kv::dao::Database& db, const QVariant& id);

// Whether a stored attendance status is one the grid does not know: not empty (Null, 0 stand
// for a day without a mark) and not 1 to 3.
bool UnknownAttendanceStatus(const QVariant& status);

// The marks of the month grids that no grid can place: without their day (an illness without
// either day), and the attendance marks of a status the grid does not know (from `from` to `to`
// when both are valid). For the children's reports, the marks of the children's grids only (of
// the illness register for the reports of illnesses alone), and among them those whose day,
// stored in whatever form, names no day ("2026-11-31", "31.11.2026", "весна"; the start-up pass
// names every such value of the file, RewriteStoredDates): those whose day as written falls from
// `from` to `to`, and those of a text that writes no day, as a mark without a day, in every
// period. In register order.
enum class MarkScope { Grids, ChildReports, ChildIllnessReports };
std::vector<UnreadRecord> UnshownMarks(kv::dao::Database& db, MarkScope scope,
                                       const QDate& from = {}, const QDate& to = {});

// The records of `reg` stored without their day (Null or a blank text; of a row of two days,
// without either), which no grid places on any day: named under every month's grid and its
// print. `where`, of the register's own columns with `params`: which of its records.
std::vector<UnreadRecord> NoDayRecords(kv::dao::Database& db, const DayRegister& reg,
                                       const QString& where = {}, const QVariantList& params = {});
// The same records by the key of whose record each is (the first of each), with its own key:
// it may be his record of any day, so a fill leaves his days as they are.
QHash<qint32, qint32> NoDayRecordsByOwner(kv::dao::Database& db, const DayRegister& reg);

// The records of `reg` a report of the days from `from` to `to` leaves out, their day (either
// day, of a row of two) stored in a form that names no day: those whose day as written falls in
// the period, and those of a text that writes no day. `where`, of the register's own columns
// with `params`: which of its records the report reads.
std::vector<UnreadRecord> UnreadDays(kv::dao::Database& db, const DayRegister& reg,
                                     const QDate& from, const QDate& to, const QString& where = {},
                                     const QVariantList& params = {});

// A stored day as every grid, fill and report reads it: the stored form of a day, with or
// without a time of day ("2026-11-17" and "2026-11-17 00:00:00" are one day), through the index
// of days. DaysSql holds where `column` stores a day from `from` to `to`, given the two values
// of DaysBetween; OnDay is the one day. Any other form ("17.11.2026") is no day of them: it is
// named (UnreadDays), never read as another.
QString DaysSql(const QString& column);
QVariantList DaysBetween(const QDate& from, const QDate& to);
inline QVariantList OnDay(const QDate& day) {
    return DaysBetween(day, day);
}

// A record of a month grid's register whose day is stored in a form no grid reads: whose record
// it is (the key of the column RecordOwner names; none for a register of nobody's records, the
// days off, or a row without him), its day as stored and the days it may be written as
// (WrittenDayOrders), or may hold.
struct UnreadDayRecord {
    std::optional<qint32> who;
    QString stored;
    std::vector<int> days;
    qint32 id = 0;              // the row's own key
    std::vector<int> readings;  // the days its day that does not read may be written as
};
// Those of `reg` that are, or may be, written as a day from `from` to `to` (StoredDayOrders; one
// written past a month's last, "31.11", before the next day); of a register of two days a row (an
// illness), those that hold such a day between their days as written, either read every way it
// may be (the one day that reads, where the other names none), their day that does not read as
// stored. The notes under the grids (UnreadDays) name the same records in that period. `where`,
// `params`: as UnreadRecordsOfDay's.
std::vector<UnreadDayRecord> UnreadRecordsBetween(kv::dao::Database& db, const DayRegister& reg,
                                                  const QDate& from, const QDate& to,
                                                  const QString& where = {},
                                                  const QVariantList& params = {});

// The same records by each day they may be written as (DayOrder), each as UnreadRecordLines
// names it, without whose record it is: a write of a person's day (or of a day off) leaves the
// day as it is and names them.
QHash<int, QStringList> UnreadLinesByDay(kv::dao::Database& db, const DayRegister& reg,
                                         const QDate& from, const QDate& to,
                                         const QString& where = {},
                                         const QVariantList& params = {});

// The records of `reg` whose day is stored in a form no grid reads and is, or may be, written
// as `day` ("17.11.2026", "17/11/2026", "2026-11-17 утром"; "05/11/2026" on 5 November and on 11
// May), or that may hold it (an illness of "12/03/2024" to "2024-03-15"), by the key of whose
// record it is (IDCH, IDP, IDFRG, IDR), the first of each: a fill leaves that person's day as it
// is. `where`, of the register's own columns with `params`: which of its records.
QHash<qint32, UnreadDayRecord> UnreadRecordsOfDay(kv::dao::Database& db, const DayRegister& reg,
                                                  const QDate& day, const QString& where = {},
                                                  const QVariantList& params = {});

// A record whose day does not read, named where it stops a write: its register and its key, for
// her to open it and give it a day.
struct NamedRecord {
    RegisterCode code = 0;
    qint32 id = 0;
    bool operator==(const NamedRecord&) const = default;
};

// A write stopped beside records whose day does not read: what she is told, and the records it
// names. Empty (no text) when nothing stops the write.
struct UnreadRefusal {
    QString text;
    std::vector<NamedRecord> records;
    bool isEmpty() const { return text.isEmpty(); }
};

// The days a stored day that does not read may be, as she reads them: "12.11.2026 или
// 11.12.2026" for a day and month that may change places, one day for a form of one reading
// ("24.11.26", a day number); "" for a text of no day.
QString PossibleDaysText(const QVariant& stored);
// A line of UnreadRecordLines with the days its day may be, when it may be any.
QString WithPossibleDays(const QString& line, const QVariant& stored);

// A write compared with a record whose day does not read cannot tell whether the two meet: she
// learns which record it is (`line`, as UnreadRecordLines names it), to mend its day, rather than
// a guess or a second record of the day being stored. `what`: the write ("Отметку за ...").
QString UnreadDayRefusal(const QString& what, const QString& line);
// The refusal of `what` on `day` of `who` (the key of whose record it is) in `reg`, where one of
// his records is stored with a day no grid reads written as that day (UnreadRecordsOfDay), naming
// it; empty when none. `where`, `params`: as there.
UnreadRefusal UnreadDayOfRefusal(kv::dao::Database& db, const DayRegister& reg, const QDate& day,
                                 qint32 who, const QString& what, const QString& where = {},
                                 const QVariantList& params = {});

// The refusal of `what` on `day` beside a day off stored with a day no grid reads that may be
// that day (UnreadRecordsBetween): what a day off refuses is not written beside one that may be
// the day, and she learns which records they are. Empty when none.
UnreadRefusal UnreadDayOffRefusal(kv::dao::Database& db, const QDate& day, const QString& what);

// SQL that holds where `column` stores a day no grid reads: not empty, and no day
// ("2026-02-30") or not in the stored form ("17.11.2026").
QString UnreadDaySql(const QString& column);

// The condition that `column` holds a day in the file's own form, as every grid reads it: a day
// in another tool's form ("12.11.26") is never compared as if it were one, as text.
QString ReadDaySql(const QString& column);

// One record a line: «Журнал…»: Фамилия Имя (dd.MM.yyyy) — дата «2026-11-31». The first
// `named`, then how many more.
QStringList UnreadRecordLines(const std::vector<UnreadRecord>& records, int named = 10);

}  // namespace kv::core

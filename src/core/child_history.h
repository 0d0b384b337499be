#pragma once

// A child's history of groups (J_GCHILD): which group the child is in on a given day, the rows
// a move, a changed arrival or a new child write, and the marks that store the group of their
// day (an attendance day, an illness), kept in step with it. The record editor, the start-up
// pass, the month grids and the reports read and write the history through here only, so that
// every count puts a child's day into the same group.

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kv::dao {
class Database;
class Recordset;
}  // namespace kv::dao

namespace kv::core {

// One row of a child's history: from `date` on the child is in `to`, having come from `from`
// (0: from no group, the arrival's row).
struct ChildHistoryRow {
    qint32 key = 0;
    qint32 from = 0;
    qint32 to = 0;
    QDate date;  // invalid for a row stored without a date
};
// Oldest first; of one day, the later written after the earlier.
using ChildHistory = std::vector<ChildHistoryRow>;

// A whole-number key as the engine compares it in "idch=5"; none for Null, text or a fraction,
// which such a comparison with a child's number never matches.
std::optional<qint64> WholeKeyOf(const QVariant& value);

// A history row read from the columns IDJGC, IDG1, IDG2, jgcdate of `rs`, from `first` on.
ChildHistoryRow HistoryRowAt(const kv::dao::Recordset& rs, int first);

// A child's history.
ChildHistory ReadChildHistory(kv::dao::Database& db, qint32 child);
// Every child's history, by child, in one query.
QHash<qint32, ChildHistory> ReadChildHistories(kv::dao::Database& db);

// The child's group on `day`: that of its latest row dated by then (of one date, the later
// written); before its first dated row, the group that row came from (0 when it is the
// arrival's). 0 without any dated row. The stay (arrival, leaving) is the caller's to bound.
qint32 GroupOn(const ChildHistory& history, const QDate& day);

// Whether the oldest row is the arrival's: it comes from no group or is dated on the arrival
// the editor showed (`openedArrival`). Otherwise the history starts with a move.
bool StartsWithArrival(const ChildHistory& history, const QDate& openedArrival);

// The first row of a child's history: in `group` from `arrival` on, from no group. Prepared
// once for a pass that writes many (the structure check, the start-up pass, the import).
class FirstRowWriter {
  public:
    explicit FirstRowWriter(kv::dao::Database& db);
    ~FirstRowWriter();
    FirstRowWriter(const FirstRowWriter&) = delete;
    FirstRowWriter& operator=(const FirstRowWriter&) = delete;
    void Add(const QVariant& child, const QVariant& group, const QVariant& arrival);
    // Makes the row `key`, there already, the first row in `group` from `arrival` on.
    void Set(qint64 key, const QVariant& group, const QVariant& arrival);

  private:
    struct Statement;
    std::unique_ptr<Statement> statement_;
};

// ---- A child's stay ------------------------------------------------------------------------

// The day a child left, the last day of its stay: the leaving date of a child marked as left
// (status -1). None while it stays, and none for one marked as left without a date: he counts
// as staying, as the lists of children at a date count him.
std::optional<QDate> LeavingDay(const QVariant& status, const QVariant& leaving);
// The same rule as a condition on the child's `status` and `date_direction` (of `alias` when
// given): the child is still there on the day bound to its one parameter.
QString StillThereOnSql(const QString& alias = {});
// The other bound of the stay: the child has arrived by that day. A child without an arrival
// date (the import makes such children, old files hold them) is there from his first day in a
// group on, so that the grids show him and every count has him.
QString ArrivedBySql(const QString& alias = {});

// The first day each group is listed in the month windows at all: its earliest dated history
// row (J_TGROUP). A group without one has no bound.
using GroupStarts = QHash<qint32, QDate>;
GroupStarts ReadGroupStarts(kv::dao::Database& db);

// What every count of a child's days reads: the month grid's rows, the analysis roll, the
// immunity and vaccination plan reports. One rule, so that a child is counted on the days, and
// in the groups, where the grid shows him.
struct ChildStayDays {
    qint32 group = 0;  // his present group (child.IDG): his group where his history gives none
    QDate arrival;     // invalid: none stored, no bound
    std::optional<QDate> leaving;  // his last day (LeavingDay): marks may be on it
    ChildHistory history;
};
// A stay, its history aside, read from the columns IDG, date_arrival, status, date_direction of
// `rs`, from `first` on: every reader of the child table reads it so.
ChildStayDays StayAt(const kv::dao::Recordset& rs, int first);
// His group on `day`: none outside his stay; else the group his history gives (GroupOn), his
// present group where it gives none; none while that group is not yet listed in the month
// windows (its first day is in a later month).
qint32 StayGroupOn(const ChildStayDays& child, const GroupStarts& starts, const QDate& day);
// His days from `from` to `to` as spans of one group each, oldest first; days of no group left
// out.
struct StaySpan {
    qint32 group = 0;
    QDate first, last;
};
std::vector<StaySpan> StaySpans(const ChildStayDays& child, const GroupStarts& starts,
                                const QDate& from, const QDate& to);
// The group a report of the days `from` to `to` counts a record of the child's days `first` to
// `last` in (invalid bounds: open): his group on the first of the record's days in the period on
// which he is on the roll (StaySpans); for a record dated before his first day on the roll in the
// period (a plan made before his arrival), his group of that day. None for a record dated after
// he left, and when he is on the roll on no day of the period.
qint32 RecordGroupIn(const ChildStayDays& child, const GroupStarts& starts, const QDate& first,
                     const QDate& last, const QDate& from, const QDate& to);
// Every child's stay, by child, with his history: two queries.
QHash<qint32, ChildStayDays> ReadChildStays(kv::dao::Database& db);
// The group each child is in on `day` (StayGroupOn), of the children in a group that day: whom
// the children's lists of the records offer for that day.
QHash<qint32, qint32> GroupsOnDay(kv::dao::Database& db, const QDate& day);

// A group's first day, its first history row's (the month windows list the group from it on),
// and its name. A child's history may put him in the group only from that day: his marks of the
// days before would be counted by the reports yet shown in no month window.
struct GroupStart {
    QDate day;  // invalid: the group's history has no dated row, no bound
    QString name;
};
// "dd.MM.yyyy - дня, с которого существует группа "X"": the words every refusal names it by.
QString GroupStartText(const GroupStart& group);
// Whether a child's days in the group may not begin on `day`: the group does not exist yet.
bool BeforeGroupStart(const GroupStart& group, const QDate& day);
QString ArrivalBeforeGroupMessage(const GroupStart& group);
QString MoveBeforeGroupMessage(const GroupStart& group);

// The days a move may be dated on: not before the arrival or the latest move after it, nor
// before the start of the group moved into, not after the leaving (invalid: no bound).
struct MoveDays {
    QDate earliest;
    QDate latest;
    GroupStart group;  // the group moved into
    // The day a move is proposed on: `today`, brought within the days.
    QDate Proposed(const QDate& today) const;
};
MoveDays MoveDaysOf(const ChildHistory& history, const QDate& openedArrival, const QDate& arrival,
                    const std::optional<QDate>& leaving);
QString MoveTooEarlyMessage(const QDate& earliest);
QString MoveTooLateMessage(const QDate& latest);
// Why a move may not be dated on `day`; empty when it may.
QString MoveDayRefusal(const MoveDays& days, const QDate& day);

// A save of a child's arrival and leaving, checked against its history and its marks. Only a
// date moved toward them is looked at (a later arrival, a new or earlier leaving), so that a
// record stored as it is saves again.
struct ChildStay {
    QDate openedArrival, arrival;
    std::optional<QDate> storedLeaving, leaving;
};
struct StayProblem {
    bool leaving = false;  // the leaving date's; else the arrival's
    QString text;
};
std::optional<StayProblem> CheckChildStay(kv::dao::Database& db, qint32 child,
                                          const ChildHistory& history, const ChildStay& stay);

// ---- A person's stay, seen from a record of one of his days ----------------------------------

// The person a record names: a child (IDCH) or a staff member (IDP).
enum class PersonKind { Child, Staff };
// His stay: a child's arrival and leaving day (LeavingDay), a staff member's hiring date and
// his dismissal date, the last day he worked. An unset start has no bound.
struct PersonStay {
    QDate start;
    std::optional<QDate> end;
};
// None for a key with no row. Throws kv::Error when the database cannot be read.
std::optional<PersonStay> ReadPersonStay(kv::dao::Database& db, PersonKind kind, qint32 id);
// The registers whose records may be dated before the person came: they keep what was done
// before (a vaccination, a reaction test, a dispensary record, a staff member's examination or
// vaccination before his hiring). Every other register records a day of the stay.
bool KeepsHistoryFromBefore(qint16 registerCode);
// Why a record of `person` (his name as the record shows it) may not be dated `day` in its field
// `caption`: after the end of his stay, or before its start in a register that does not keep
// history from before. Empty when it may.
QString DayOutsideStayRefusal(PersonKind kind, const QString& person, const PersonStay& stay,
                              const QString& caption, const QDate& day, bool fromBefore);
// The condition on `personal` of the staff employed on at least one day between two dates, as
// the staff grid lists them: hired by the last day (or with no hiring date stored) and not
// dismissed before the first (the day of dismissal is still worked). Its parameters are the last
// day, then the first.
QString StaffEmployedBetween();
// The same for one day, the day written into the text: whom a record of that day may name. With
// `fromBefore` (a register that keeps what was done before the hiring) the staff hired later
// too.
QString StaffOnDaySql(const QDate& day, bool fromBefore);

// An illness of the child from `first` to `last` outside its stay (begun before the arrival,
// going on after the leaving); none when the stay holds it.
std::optional<StayProblem> IllnessOutsideStay(kv::dao::Database& db, qint32 child,
                                              const QDate& first, const QDate& last);

// Writes a saved child's history. A child without history gets its first row (0, `newGroup`,
// `arrival`). The first row (the one from 0, or the one dated `openedArrival`) is kept dated on
// `arrival`. A move (`moveDate`) adds the row (`previousGroup` as the history has it,
// `newGroup`, the day), so the days before keep their group; a day keeps one row: a second move
// on the day of the latest row changes that row (on the arrival day: the group the child came
// to), and one back to where the day began takes it away. Without a move, a child stored
// without a group gets the new one in its latest row. The marks of the days whose group
// changed take the new group (KeepMarkGroups).
void WriteChildHistory(kv::dao::Database& db, qint32 child, qint32 previousGroup, qint32 newGroup,
                       const QDate& openedArrival, const QDate& arrival,
                       std::optional<QDate> moveDate = {});

// ---- Marks: rows of a child's day that store the group of that day ---------------------------

// A table of such rows, found in the file's structure: every table whose rows name a child
// (IDCH, not their own key) and a group (IDG) and have a date, but J_KAR, whose IDG is the
// quarantined group chosen in its own window. The row's day is its first date column (an
// illness's first day).
struct MarkTable {
    QString table;
    QString key;  // the table's own key column
    QString day;
    QString last;  // the row's last day: its second date column (an illness's), else `day`
    // The register keeps records from before the person came (KeepsHistoryFromBefore): only
    // the end of a stay bounds them.
    bool fromBefore = false;
};
std::vector<MarkTable> MarkTables(kv::dao::Database& db);
// The table `name` as a mark table; none when it is none.
std::optional<MarkTable> MarkTableOf(kv::dao::Database& db, const QString& name);

// The group a mark of the child's `day` stores: the child's group that day by its history;
// where that gives none (before the arrival, without history), the child's group.
qint32 ChildGroupOn(kv::dao::Database& db, qint32 child, const QDate& day);

// After the child's history changed from `before` to `after`: every mark of a day whose group
// changed takes the new group (a day left without a group keeps what it stores). The marks of
// the other days are in step already (the upgrade and the start-up pass put them so,
// PutMarksInStep), and are not read. Returns the rows changed.
int KeepMarkGroups(kv::dao::Database& db, qint32 child, const ChildHistory& before,
                   const ChildHistory& after);

// Puts the group each mark stores in step with its child's history: a mark of a day the
// history puts in a group takes that group (one of a day without, before the arrival, keeps
// what it stores). For the children `only`, or every child. Returns the rows changed.
int PutMarksInStep(kv::dao::Database& db, const std::optional<QSet<qint32>>& only = {});

// A child's marks outside a day: how many, and the first day of theirs outside it.
struct ChildMarks {
    int count = 0;
    QDate first;
    QString firstTitle;  // the title of the register that holds the first
};
using MarksBefore = ChildMarks;
// The marks dated before `day`.
ChildMarks ChildMarksBefore(kv::dao::Database& db, qint32 child, const QDate& day);

// The refusal of an arrival date after the child's first marks, and of a leaving date before
// its last.
QString ArrivalAfterMarksMessage(const ChildMarks& marks);
QString LeavingBeforeMarksMessage(const ChildMarks& marks);
// The marks dated before `day` whose `column` is `id`: a child's (IDCH) or a group's (IDG).
ChildMarks MarksDatedBefore(kv::dao::Database& db, const QString& column, qint32 id,
                            const QDate& day);
// The same over `tables`: dated before `day`, and of days after `day`.
ChildMarks MarksBeforeIn(kv::dao::Database& db, const std::vector<MarkTable>& tables,
                         const QString& column, qint32 id, const QDate& day);
ChildMarks MarksAfterIn(kv::dao::Database& db, const std::vector<MarkTable>& tables,
                        const QString& column, qint32 id, const QDate& day);

// One rule for a child's stay and a staff member's employment: a start moved later or an end
// set or moved earlier may leave no mark outside them (the grids would no longer show it).
// `tables` hold the records (PersonDayTables), `column` names the person (IDCH, IDP); `stay`
// gives the bounds as stored and as saved. The records left outside, by the end (`leaving`) or
// by the start (the registers that keep records from before aside); none when the new bounds
// keep them all.
struct StayMarks {
    bool leaving = false;
    ChildMarks marks;
};
std::optional<StayMarks> MarksOutsideStay(kv::dao::Database& db,
                                          const std::vector<MarkTable>& tables,
                                          const QString& column, qint32 id, const ChildStay& stay);
// ---- The registers that record a day of a person -----------------------------------------

// One register's records of a person's days, as the register's definitions give them: its
// table, the column that names the person, the record's day and its last day (a dispensary
// record's end; else the day).
struct PersonDayColumns {
    qint16 code = 0;
    PersonKind kind = PersonKind::Child;
    QString table, person, day, last;
};
// The registers' definitions: the screens of the record editor and of the documents' headers
// know which of their fields name a person and which date a day of his (the days their saves
// refuse after his stay). Wired at start; unset, only the structure's mark tables are known.
using PersonDaysDefinitions = std::function<std::vector<PersonDayColumns>()>;
PersonDaysDefinitions& PersonDaysSource();
// The registers of the file that record days of a `kind` person, by table and day column: those
// PersonDaysSource gives whose table and columns the file has, and for a child every mark table
// (an illness with its last day). What a stay's bounds are checked against, and what the
// start-up pass widens an old file's stays to.
std::vector<MarkTable> PersonDayTables(kv::dao::Database& db, PersonKind kind);
// The column that names a `kind` person in his records: IDCH, IDP.
QString PersonColumn(PersonKind kind);
// The refusal of a hiring date after a staff member's first marks, or of a dismissal date
// before the last.
QString StaffDateOutsideMarksMessage(const StayMarks& outside);
// The twin of the arrival's refusal for a group's date (`caption`: "Существует с", ...) after the
// group's first marks.
QString GroupDateAfterMarksMessage(const QString& caption, const ChildMarks& marks);

}  // namespace kv::core

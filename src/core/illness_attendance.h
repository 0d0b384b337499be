#pragma once

// What an illness gives the attendance journal (J_ATTEND) of its child: the mark «Б» on each
// day of its period («НБ», not counted, on its first day), none on a day off (the days-off
// register), and no illness mark any more on a day it leaves. Only the days whose mark changes
// are written; a row keeps what it holds besides its mark (temperature, examination ticks,
// note). The mark an illness replaced is stored nowhere (a day's row has one mark, and a new
// row the grid makes holds the same temperature and ticks whatever its mark), so a day it leaves
// is left without a mark, which the question says; a row it made alone goes. Used by every save
// and delete of an illness that asks «Внести изменения в журнал посещаемости?».

#include <QDate>
#include <QSet>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

namespace kv::dao {
class Database;
}

namespace kv::core {

// A day's mark in the attendance journal: status 1 present, 2 absent ill, 3 absent otherwise,
// 0 no mark; `counted` is the absence's statusUch.
struct AttendanceMark {
    int status = 0;
    bool counted = false;
    bool operator==(const AttendanceMark&) const = default;
};

// The grid's text of a mark: "+", "Б", "НБ", "П", "НП"; "" for none.
QString AttendanceMarkText(const AttendanceMark& mark);

// One day whose mark the illness changes.
struct AttendanceDayChange {
    QDate day;
    qint32 row = 0;  // the day's row (its first, IDJA); 0 for a day without one
    AttendanceMark before;
    AttendanceMark after;
    bool onlyMark = false;  // the row holds nothing she entered besides its mark
    bool dayOff = false;    // a day of the days-off register
    // The child's attendance records and the days off stored with a day no grid reads that may
    // be of this day, as UnreadRecordLines names them: the day is left as it is, and named.
    QString unread;
};
using IllnessAttendance = std::vector<AttendanceDayChange>;

// The days of `child` whose mark changes when his illness of `oldFrom`-`oldTo` (invalid dates:
// a new illness) becomes one of `newFrom`-`newTo` (invalid dates: the illness is deleted), in
// date order. Empty when nothing would change. A day of either period that holds a record of his
// attendance, or a day off, stored with a day no grid reads (AttendanceDayChange::unread) may
// hold its mark already: no mark is written beside it, and the day is named.
IllnessAttendance PlanIllnessAttendance(kv::dao::Database& db, qint32 child, const QDate& oldFrom,
                                        const QDate& oldTo, const QDate& newFrom,
                                        const QDate& newTo);

// What the month grid writes into a day's new row besides its mark, whatever the mark: this
// temperature and both examination ticks. They tell nothing of the day.
constexpr double kNewDayTemperature = 36.6;

// Whether the attendance row `row` holds what she entered besides its mark: a temperature or
// ticks other than a new row's, an examination finding, a note. Throws kv::Error when the row
// cannot be read.
bool AttendanceRowHoldsMore(kv::dao::Database& db, qint32 row);

// A child's days in a save (an illness given to another child changes the days of both).
struct ChildAttendance {
    qint32 child = 0;
    QString name;  // as the question names him
    IllnessAttendance plan;
};
// The child's surname and first name.
QString ChildShortName(kv::dao::Database& db, qint32 child);

// The question before the plans are written: «Внести изменения в журнал посещаемости?» with
// each child's days and the marks replaced, runs of days alike in one line.
QString IllnessAttendanceQuestion(const std::vector<ChildAttendance>& plans);

// A day an illness marks: one its period holds that is no day off. Its mark is the illness's:
// the month grid writes no other there, nor takes it away, unless she says so after a question
// that names the illness and the day. So the illness grid, the attendance grid and the
// analysis count that day alike.
struct IllnessOfDay {
    qint32 illness = 0;
    QString name;  // «Иванов Петя: «ОРВИ», с 28.02.2024 по 03.03.2024»
};
// The illness of `child` that marks `day`; none when no illness does (an illness without its
// last day marks none, as the illness grid shows none).
std::optional<IllnessOfDay> IllnessMarking(kv::dao::Database& db, qint32 child, const QDate& day);
// The children whose illness marks `day`.
QSet<qint32> ChildrenMarkedIll(kv::dao::Database& db, const QDate& day);

// Her word on a question: true for yes. An unset one is no.
using AskWord = std::function<bool(const QString& question)>;

// The question before a day an illness marks takes another mark than an illness's (`after`),
// or loses its mark (`after` none): the mark, the day, the illness and its days. `wholeRow`
// names the day's row when it goes whole, with what she entered besides the mark.
QString IllnessDayQuestion(const QDate& day, const IllnessOfDay& illness,
                           const AttendanceMark& before, const AttendanceMark& after,
                           const QString& wholeRow = {});

// The days `days` after they became days off or working days again (the days-off register as it
// is now): on a day an illness holds, its mark goes from a day off and comes back to a working
// day without a mark; every other mark stays as she left it. So the illness grid, the attendance
// grid and the analysis, which count the illness's marks, count its days alike. Children by
// name; empty when no illness holds those days.
std::vector<ChildAttendance> IllnessAttendanceOfDays(kv::dao::Database& db,
                                                     const QSet<QDate>& days);
// The question before days off change the marks of illnesses: `heading` says what changes,
// the children's days follow as in IllnessAttendanceQuestion, `question` asks her to go on.
QString DaysOffQuestion(const QString& heading, const std::vector<ChildAttendance>& plans,
                        const QString& question);

// Writes the plan: a day without a row gets one in the child's group of that day; a row keeps
// its other values and takes the new mark; a row whose mark goes and that holds nothing she
// entered is deleted; a day beside a record no grid reads stays as it is. The caller owns the
// transaction.
void WriteIllnessAttendance(kv::dao::Database& db, qint32 child, const IllnessAttendance& plan);

}  // namespace kv::core

#pragma once

// The history of groups: from which date a child is in which group (J_GCHILD) and from which
// date a group has which age group (J_TGROUP), so that both can be known for any past date.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>
#include <vector>

#include "core/child_history.h"
#include "core/stay_mends.h"

namespace kv::dao {
class Database;
}

namespace kv::core {

// Gives every child and every group without history its first row (a child's dated on its
// arrival, its marks then taking the group the history gives their day, PutMarksInStep; a
// group's on its first record, its first mark or the first day a child's stay puts him in it,
// today without either) and keeps each child's first row dated
// on its arrival date, the marks of the days between the two dates taking the group of their day
// (KeepMarkGroups). Run at every load of the main window; on complete history it changes nothing.
// Uses App().AppDb and does nothing without it. The pass is written whole or not at all: a full
// disk (or another failure of its transaction, its commit included) stops it with the file as it
// was, and the error goes to the caller (kv::Error, DiskFull for a full disk).
//
// Files of earlier versions are put in step by the same pass: a child stored without a group
// takes the group of his latest history row, else the group his latest mark was stored with; a
// group whose history starts with a row without a date has that row dated on its first day
// (its first mark, or the first day a child's stay puts him in it; today without either).
// Returns the children for whom no group could be found, by name: the children's list shows
// them under kChildrenWithoutGroupText, where she opens their cards and chooses one.
//
// Records that their bounds leave out are brought within them (stay_mends.h), once a file:
// dates stored in another form are written in the stored one, a person's two marks of a day
// made one, an illness's missing day read from its marks and days in the wrong order put right,
// a child's illnesses over the same days separated, a stay widened to its records, a child's
// moves dated before his arrival brought within his stay, and a group's start widened to its
// records; she is told of the illnesses of a disease the book does not hold. Every child whose
// group or marks a mend moves is named.
//
// Histories out of step with themselves are put in step too, the marks following the history:
// a child's dated row into a group no longer in the book takes the group the marks of its days
// were stored with (else the group the next row says he left, his present group for his latest
// row, the group he came from); a child's rows of one day keep the last written, from the
// group the first came from; a child's group (child.IDG) is his latest row's; a group's age-group
// rows of one day keep the one of its present age group on its latest day (MendSameDayGroupRows),
// and a group's age group (groupp.IDTG) is its latest row's. What was mended is counted, so that
// she is told once.
struct ChildWithoutGroup {
    qint32 id = 0;
    QString name;  // "Фамилия Имя Отчество (dd.MM.yyyy)", the birth date when stored
};
struct HistoryMends {
    int rowsToMissingGroups = 0;       // a child's rows into a group no longer in the book
    int marksOfThoseRows = 0;          // the marks of their days, which no month window showed
    int sameDayChildRows = 0;          // a child's rows of one day taken away
    QStringList missingGroupChildren;  // theirs, by name (NamesOf): their marks may move
    QStringList childGroups;           // children whose group was not their latest row's
    int sameDayGroupRows = 0;          // a group's age-group rows of one day taken away
    int groupTypes = 0;                // groups whose age group was not their latest row's
    // Records and their bounds (stay_mends.h); whose were changed, by name (NamesOf), so that
    // she can look them over.
    int storedDates = 0;  // dates stored in another form, written in the stored one
    // Records whose day or mark no view reads (a day that names none, none, a mark the grid
    // does not know): left as they are, named.
    std::vector<UnreadRecord> unreadRecords;
    int sameDayMarks = 0;      // a person's second marks of a day taken away
    int sameIllnesses = 0;     // illnesses written twice, the second taken away
    QStringList illnesses;     // children whose illnesses over the same days were separated
    QStringList illnessDays;   // children whose illness was given its missing first or last day
    QStringList illnessOrder;  // children whose illness's days changed places
    QStringList movesBeforeArrival;  // children with moves dated before their arrival
    QStringList unknownDiseases;     // children with an illness of a disease not in the book
    QStringList unknownHygiene;      // staff with a hygiene mark of a value not in the book
    QStringList arrivals;            // children whose arrival moved back to their first records
    QStringList leavings;            // children whose leaving moved on to their last records
    QStringList hirings;             // staff whose hiring moved back to their first records
    QStringList dismissals;          // staff whose dismissal moved on to their last records
    QStringList groupStarts;         // groups whose first day moved back to their first records
    bool Any() const {
        return rowsToMissingGroups + sameDayChildRows + int(childGroups.size()) + sameDayGroupRows +
                       groupTypes + storedDates + sameDayMarks + sameIllnesses >
                   0 ||
               !illnesses.isEmpty() || !illnessDays.isEmpty() || !illnessOrder.isEmpty() ||
               !movesBeforeArrival.isEmpty() || !unreadRecords.empty() ||
               !unknownDiseases.isEmpty() || !unknownHygiene.isEmpty() || !arrivals.isEmpty() ||
               !leavings.isEmpty() || !hirings.isEmpty() || !dismissals.isEmpty() ||
               !groupStarts.isEmpty();
    }
};
struct GroupHistoryPass {
    std::vector<ChildWithoutGroup> withoutGroup;
    HistoryMends mended;
    // Marks and records of persons no longer in the file, found with the records' mends: no
    // reader counts them; she is told.
    RecordsOfNobody gone;
    // Why steps of the pass failed, each cause once: those steps were skipped, and the pass
    // runs them again at the next start (PassFailuresMessage).
    QStringList failures;
};
GroupHistoryPass InitGroupHistory(const QDate& today = QDate::currentDate());
// The entry of the children's list's group filter that shows the children without a group.
inline constexpr char16_t kChildrenWithoutGroupText[] = u"Без группы";
// The message that names them.
QString ChildrenWithoutGroupMessage(const std::vector<ChildWithoutGroup>& children);
// The message that tells what the pass mended, each kind with its count; "" when nothing was.
QString HistoryMendsMessage(const HistoryMends& mends);
// Every record the message names only the first of, one a line, for her to open from the
// message; "" when it names them all.
QString HistoryMendsDetails(const HistoryMends& mends);
// The message that names the records of persons no longer in the file; "" when there are none.
QString RecordsOfNobodyMessage(const RecordsOfNobody& gone);
// The message that tells her steps of the pass failed, and why; "" when none did.
QString PassFailuresMessage(const QStringList& failures);

// Records that the group `groupId` moves today from the age group `oldType` to `newType` and
// sets the group's age group to `newType`. A group keeps one row per day: a second move on the
// same day keeps the age group it had before today, and a day whose moves come back to where
// they started leaves no row. Both are written in one transaction: a failure (kv::Error, DiskFull
// for a full disk) leaves the file as it was and goes to the caller.
void GroupAgeTypeToday(qint32 groupId, qint32 oldType, qint32 newType);

// ---- A group's history as its editor saves it --------------------------------------------------

// One row of a group's history (J_TGROUP): from `date` on the group has the age group `to`,
// having had `from` (0 in its first row).
struct GroupHistoryRow {
    qint32 key = 0;  // 0: a row still to be written
    qint32 from = 0;
    qint32 to = 0;
    QDate date;  // invalid for a row stored without a date
};
// In the order the rows were written.
using GroupAgeHistory = std::vector<GroupHistoryRow>;

GroupAgeHistory ReadGroupHistory(kv::dao::Database& db, qint32 group);

// What a save of the group's editor gives its history.
struct GroupSave {
    qint32 openedType = 0;     // the age group stored when the editor opened
    qint32 newType = 0;        // the age group saved
    QDate existsFrom;          // "Существует с"
    QDate typeFrom;            // "Существует в возрастной группе с"
    bool datesEdited = false;  // an existing group saved with changes
};

// The history after the save. A group without history gets its first row (and a second, of
// the same age groups, when its two dates differ). Otherwise the first row takes "Существует
// с" and, the age group unchanged, the last row the other date; a new age group adds a row
// from that date, and the latest row keeps up with it. A group of one row showed that row's
// date in both fields: the row takes the one she changed, and when she changed both to two
// dates, a second row of the same age group keeps "Существует в возрастной группе с".
GroupAgeHistory GroupHistoryAfterSave(const GroupAgeHistory& before, const GroupSave& save);
// Writes that history, with the lines of the action log.
void WriteGroupHistory(kv::dao::Database& db, qint32 group, const GroupSave& save);

// A save that would start the group's history later, past marks stored with the group or past
// the day a child's history puts him in it: their count, the first one, and the date to mend.
// The month windows list a group from its first row's month on, so the marks and the days before
// it could no longer be reached.
enum class GroupDate { ExistsFrom, TypeFrom };
// The children whose days in a group begin before a day: how many, and the first to begin.
struct ChildrenBefore {
    int count = 0;
    QString firstName;
    QDate first;
};
struct GroupDateRefusal {
    GroupDate date;
    MarksBefore marks;        // the marks' refusal, when it has any
    ChildrenBefore children;  // else the children's
};
std::optional<GroupDateRefusal> GroupDatesRefusal(kv::dao::Database& db, qint32 group,
                                                  const GroupSave& save);
// The children's refusal, twin of GroupDateAfterMarksMessage.
QString GroupDateAfterChildrenMessage(const QString& caption, const ChildrenBefore& children);

// A save that would give the group two age groups on one day or a history out of order: a row
// it dates on or past another row's date (the first row: on or after it). A new age type needs a
// date after the latest row's; on that row's own date it corrects the row. Rows whose dates the
// save keeps are not looked at, so that a stored history saves again as it is.
struct GroupOrderRefusal {
    GroupDate date = GroupDate::TypeFrom;  // the field to mend
    QDate other;                           // the date of the row it meets
    qint32 otherType = 0;                  // that row's age group
    bool before = false;                   // the date must come before `other` (else after it)
    bool typeChanged = false;              // the save gives the group another age group
};
std::optional<GroupOrderRefusal> GroupOrderRefusalOf(const GroupAgeHistory& before,
                                                     const GroupSave& save);
QString GroupOrderMessage(const QString& caption, const GroupOrderRefusal& refusal,
                          const QString& otherType);

// Mends a history that gives a group two age groups on one day, as saves of the group editor
// once stored it: of a group's rows of one date the last written stays, taking the age group
// the first of them came from, and the others go; on the group's latest day the last written of
// its present age group (groupp.IDTG) stays, where one is. Returns the rows removed; 0 changes
// nothing. One transaction: a failure (kv::Error) leaves the file as it was.
int MendSameDayGroupRows(kv::dao::Database& db);

// Why a group may not move to another age group today: a change of its age group is dated
// after today (from then on the month windows would keep that age group while the list of
// groups showed the new one). Names that date and age group; none when the move may go.
std::optional<QString> AgeGroupMoveRefusal(kv::dao::Database& db, qint32 group,
                                           const QDate& today = QDate::currentDate());

// ---- A child's days in a group ------------------------------------------------------------

// The group's first day and name (GroupStart); none for no group.
GroupStart GroupStartOf(kv::dao::Database& db, qint32 group);

// Why a save of a child may not date his arrival on `arrival`: it would put him in his first
// group (`newGroup` for a child without history) before the group's start. Only an arrival
// moved earlier, or a new child's, is looked at, so that a record stored as it is saves again.
std::optional<QString> ArrivalBeforeGroup(kv::dao::Database& db, const ChildHistory& history,
                                          const QDate& openedArrival, const QDate& arrival,
                                          qint32 newGroup);

}  // namespace kv::core

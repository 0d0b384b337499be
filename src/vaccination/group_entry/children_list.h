#pragma once

// The children a group entry is posted for. In list mode they are the rows of the work table
// `fakt`, built from the selection ("Все по плану", a year of life, a group) and changed by hand;
// in selection mode (making a plan) the posting asks the selection itself. For the vaccination
// register a list holds only children with an open plan row of the vaccination at the plan date.

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>
#include <vector>

#include "core/registers.h"

namespace kv::dao {
class Database;
}

namespace kv::vaccination::group_entry {

using kv::core::RegisterCode;

// The option chosen in the frame "Выборка детей" and the choice of its companion list.
enum class ChildOption { None, AllByPlan, YearOfLife, Group };
struct ChildSelection {
    ChildOption option = ChildOption::None;
    std::optional<int> years;     // completed years, 0 to 8 (the item data of Cm2(0))
    std::optional<qint32> group;  // the group key (the item data of Cm2(1))
};

// Where the focus goes after a refusal.
enum class FocusTarget { None, AgeList, GroupList, Field, List };

struct ListProblem {
    QString text;
    FocusTarget focus = FocusTarget::None;
};

// Birth dates of the children who have completed `years` years on `base`: after `after` and up
// to `upTo`, both `base` moved back by whole years (29 February of a year without it is 1 March).
struct BirthBounds {
    QDate after;
    QDate upTo;
};
BirthBounds YearOfLifeBounds(const QDate& base, int years);

// The name as lists show it: the surname, then the first name and, after it, the patronymic.
QString FioExpression();

// The refusal of an option whose companion list has no choice, or of no option at all.
std::optional<ListProblem> SelectionProblem(const ChildSelection& selection);

// What a build of the list reads from the window.
struct BuildInputs {
    RegisterCode code = 0;
    ChildSelection selection;
    QDate base;                         // the value of the screen's date field
    std::optional<qint32> vaccination;  // register 19: the choice of "Заболевание"
    std::optional<QDate> planDate;      // register 19: the choice of "Дата плана"
};

// The query of a build's candidates (fio, idch), by name; empty where nothing can be selected
// (register 19 without a vaccination or a plan date, an option without its choice).
QString ChildrenListSql(const BuildInputs& in);
// The same candidates of a year of life whose birth day does not read ("2020-02-30"), of no
// year; empty for another selection.
QString UnreadBirthSql(const BuildInputs& in);
// What she is told of such children, named with their day as stored: kept out of a list
// (`list`), or not selected; empty for none.
QString UnreadBirthWord(const QStringList& children, bool list);

struct FaktRow {
    qint32 idch = 0;
    QString fio;
    QString gname;
    QDate born;  // read with the list, to tell namesakes apart
};

// The candidates of `candidatesSql` (fio, idch) on the roll on `day`, in the group each is in
// that day (kv::core::StayGroupOn: from his arrival to his leaving day, in the group his
// history gives, never in a group before its first day), in the chosen group only when the
// selection is by group; by group name, then in the query's order. An entry dated back lists
// the children of that day, not those of today.
std::vector<FaktRow> ChildrenOnRoll(kv::dao::Database& db, const QString& candidatesSql,
                                    const ChildSelection& selection, const QDate& day);

// The plan a list of register 19 executes: its vaccination and plan date. The lists of the
// other registers have none.
struct ListPlan {
    std::optional<qint32> vaccination;
    std::optional<QDate> planDate;
    bool operator==(const ListPlan&) const = default;
};
ListPlan PlanOf(const BuildInputs& in);

// Her own changes to the list, which every rebuild keeps (another date, another choice of
// children): the children she took out, and those she put in by hand, in her order (added
// through the child dialog, or left out by a medical exemption and included). A child put into
// the list of one plan belongs to the lists of the plans of that vaccination that plan him (her
// tick of an exempt child stays as she changes the plan date): in another's OK would record him
// vaccinated under a plan he was never in, and leave his own plan row open.
struct ListEdits {
    QSet<qint32> removed;
    std::vector<qint32> added;
    QHash<qint32, ListPlan> addedTo;  // the plan of the list each was put into

    void Remove(qint32 child);
    void Add(qint32 child, const ListPlan& plan);
    // Takes an addition back: the child is listed as the selection lists him.
    void TakeBack(qint32 child);
    // She put him into the list of this plan.
    bool AddedTo(qint32 child, const ListPlan& plan) const;
    // She put him into the list of a plan of this vaccination, on whichever plan date.
    bool AddedToVaccination(qint32 child, const std::optional<qint32>& vaccination) const;
};

// What a build gives the window besides the rows it stores.
struct BuiltList {
    std::optional<ListProblem> problem;
    // Register 19: the children whose open plan row holds a medical exemption, with its text.
    QHash<qint32, QString> exemptions;
    // Of them, those left out of `fakt` until she includes them, in the list's order.
    std::vector<FaktRow> leftOut;
    // The children listed before the build whom it would list but for its day, off the roll
    // then: they left the list, and she is told so by name.
    QStringList offRoll;
    QSet<qint32> offRollChildren;  // their keys
    // The children the selection lists whom she took out earlier and who stay out, in the
    // list's order: told of by name when a list leaves them out that the list before did not.
    std::vector<FaktRow> removed;
    // The children she put into the list of another plan whom this one does not select, on the
    // roll, in her order: told of as those she took out are.
    std::vector<FaktRow> addedElsewhere;
    // The children this list holds because she put them into this plan's list (added by hand,
    // or left out by an exemption and included), in the list's order: one that a list she saw
    // had left out comes back with a word.
    std::vector<FaktRow> addedHere;
    // A year of life: the children on the roll whose birth day does not read ("2020-02-30"),
    // of no year, each named with the day as stored; none she took out or added.
    QStringList unreadBirth;
};

// Empties `fakt` and fills it with the selected children on the roll on the base date, one row
// each (ChildrenOnRoll), with her edits: none she took out, those she added while they are on
// the roll that day (after the selection's, in her order). A child whose open plan row holds a
// medical exemption is left out unless she included him. A refusal leaves `fakt` empty; so does
// an empty result, which only registers other than 19 report.
// `listed`: the rows the window showed before, those it names in `offRoll`.
BuiltList BuildChildrenList(kv::dao::Database& db, const BuildInputs& in,
                            const ListEdits& edits = {}, const std::vector<FaktRow>& listed = {});

// The rows of `fakt` in their order, with each child's birth date.
std::vector<FaktRow> ReadFakt(kv::dao::Database& db);

// Adds the row of this child to the end of `fakt`, as a build writes it.
void AddToFakt(kv::dao::Database& db, const FaktRow& row);

// Removes the rows of these children from `fakt`, all in one transaction; the number of rows
// deleted. A failure (kv::Error) leaves the list as it was.
int DeleteFromFakt(kv::dao::Database& db, const std::vector<qint32>& children);

// Selection mode: the children the selection describes (a year of life completed by `today`),
// on the roll on `day` (ChildrenOnRoll).
// `unreadBirth`, when given, takes the children on the roll of no year of life, by a birth day
// that does not read, named with it as stored (a year of life only).
std::vector<qint32> SelectedChildren(kv::dao::Database& db, const ChildSelection& selection,
                                     const QDate& today, const QDate& day,
                                     QStringList* unreadBirth = nullptr);

}  // namespace kv::vaccination::group_entry

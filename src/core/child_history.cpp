/*
 * Works out which group a child is in on any day from the j_gchild history rows (arrival row, then
 * moves), and splits a stay into runs of days in one group. Those answers drive the writing of the
 * history on a save, the updating of the IDG of dated marks in tables that carry both IDCH and
 * IDG, and the search for marks lying outside a child's or staff member's stay. It also builds the
 * SQL bounds of stays and the Russian refusal texts. Group starts come from j_tgroup and always
 * round down to the first of their month.
 */
#include "core/child_history.h"

#include <QStringList>
#include <algorithm>

#include "core/registers.h"
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/dao/jet_sql.h"

namespace kv::core {

namespace {

using kv::dao::Database;
using kv::dao::Recordset;

// A key or group as stored: a whole number, 0 for Null or anything else.
qint32 StoredNumber(const Recordset& rs, int i) {
    // Null gives 0; any other value is turned to text, read by Val and cut to 32 bits.
    return rs.IsNull(i) ? 0 : qint32(kv::convert::Val(kv::convert::ToText(rs.Value(i))));
}

// The date of the latest move: a dated row after the arrival's.
QDate LatestMove(const ChildHistory& rows, const QDate& openedArrival) {
    QDate latest;
    // The arrival's own row is skipped, so a child never moved gets an invalid date. The maximum
    // is taken, so the rows' order does not matter; undated rows are ignored.
    for (size_t i = StartsWithArrival(rows, openedArrival) ? 1 : 0; i < rows.size(); ++i)
        if (rows[i].date.isValid() && (!latest.isValid() || rows[i].date > latest))
            latest = rows[i].date;
    return latest;
}

// The title of the register kept in `table`.
QString RegisterTitleOf(const QString& table) {
    // Looks through register codes 0 to RegisterTableSize-1, comparing table names without regard
    // to case; an empty title when no register keeps the table.
    for (int code = 0; code < RegisterTableSize; ++code)
        if (RegisterTables(RegisterCode(code)).compare(table, Qt::CaseInsensitive) == 0)
            return RegisterTitles(RegisterCode(code));
    return {};
}

// Adds the marks a query of one table found (their count and first day) to `marks`.
void AddMarks(ChildMarks& marks, const MarkTable& t, int count, const QDate& first) {
    if (count == 0) return;
    marks.count += count;
    // The title follows the earliest first day; on a tie the table counted first keeps it.
    if (marks.first.isValid() && first >= marks.first) return;
    marks.first = first;
    marks.firstTitle = RegisterTitleOf(t.table);
}

// "(отметок до нее: 2, первая - 04.03.2024, "Журнал …")".
QString MarksPart(const QString& where, const ChildMarks& marks) {
    QString title;
    // With no title, the comma and the quoted register name are left out.
    if (!marks.firstTitle.isEmpty()) title = QStringLiteral(", \"") + marks.firstTitle + u'"';
    return QStringLiteral(" (отметок ") + where + QStringLiteral(": ") +
           QString::number(marks.count) + QStringLiteral(", первая - ") +
           kv::convert::FormatDate(marks.first) + title + QStringLiteral(").");
}

// The arrival row: IDG1 0 means coming from no group. FirstRowWriter and WriteChildHistory both
// write it.
const QString kFirstRowInsert =
    QStringLiteral("INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (?, 0, ?, ?)");

}  // namespace

struct FirstRowWriter::Statement {
    // The insert is prepared once, for the writer's whole life.
    explicit Statement(Database& db) : db(db), insert(db, kFirstRowInsert) {}
    Database& db;
    kv::dao::PreparedStatement insert;
    // One list of values for every row: a pass over many children makes none per child.
    QVariantList values{QVariant(), QVariant(), QVariant()};
};

FirstRowWriter::FirstRowWriter(Database& db) : statement_(std::make_unique<Statement>(db)) {}
FirstRowWriter::~FirstRowWriter() = default;

void FirstRowWriter::Add(const QVariant& child, const QVariant& group, const QVariant& arrival) {
    // The one value list is overwritten in placeholder order (child, group, arrival) before each
    // run.
    QVariantList& v = statement_->values;
    v[0] = child;
    v[1] = group;
    v[2] = arrival;
    statement_->insert.Execute(v);
}

void FirstRowWriter::Set(qint64 key, const QVariant& group, const QVariant& arrival) {
    // Turns the existing row `key` into an arrival row: from group 0, into `group`, on `arrival`.
    statement_->db.Execute(
        QStringLiteral("UPDATE j_gchild SET IDG1 = 0, IDG2 = ?, jgcdate = ? WHERE IDJGC = ?"),
        {group, arrival, key});
}

std::optional<qint64> WholeKeyOf(const QVariant& value) {
    // Whole-number types are taken as they are; a double only when it has no fraction (3.0 gives
    // 3, 3.5 gives none); any other type gives none.
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return value.toLongLong();
    if (value.typeId() == QMetaType::Double) {
        const double d = value.toDouble();
        if (d == double(qint64(d))) return qint64(d);
    }
    return std::nullopt;
}

ChildHistoryRow HistoryRowAt(const Recordset& rs, int first) {
    // Reads four columns from `first`: the row's key, its from and to groups, and its date; a Null
    // date gives an invalid QDate.
    return {StoredNumber(rs, first), StoredNumber(rs, first + 1), StoredNumber(rs, first + 2),
            rs.IsNull(first + 3) ? QDate() : rs.Date(first + 3)};
}

ChildStayDays StayAt(const Recordset& rs, int first) {
    // Columns from `first`: group, arrival, status and leaving day. The history is left empty for
    // the caller to fill.
    return {StoredNumber(rs, first),
            rs.IsNull(first + 1) ? QDate() : rs.Date(first + 1),
            LeavingDay(rs.Value(first + 2), rs.Value(first + 3)),
            {}};
}

std::optional<QDate> LeavingDay(const QVariant& status, const QVariant& leaving) {
    // Only status -1 marks a child who has left. The leaving value, a date or a date-time, then
    // gives the day: status -1 with 2024-05-31 gives 31.05.2024. Status 0 or Null, or a Null or
    // invalid day, gives none.
    if (!status.isValid() || status.isNull() || status.toLongLong() != -1) return std::nullopt;
    if (!leaving.isValid() || leaving.isNull()) return std::nullopt;
    const QDate day =
        leaving.typeId() == QMetaType::QDateTime ? leaving.toDateTime().date() : leaving.toDate();
    if (!day.isValid()) return std::nullopt;
    return day;
}

// A stored day that names no day ("2024-04-31") bounds no stay, as StayAt reads it: it is not
// compared as text, which would put the child out of the months on one side of it.
QString StillThereOnSql(const QString& alias) {
    // With an empty alias the columns are bare, else prefixed "alias.". The one ? is the day
    // checked: the child is still there unless status is -1 and date_direction is a real day
    // before it.
    const QString p = alias.isEmpty() ? QString() : alias + u'.';
    return u'(' + p + QStringLiteral("status IS NULL OR ") + p + QStringLiteral("status<>-1 OR ") +
           p + QStringLiteral("date_direction IS NULL OR NOT IsDate(") + p +
           QStringLiteral("date_direction) OR ") + p + QStringLiteral("date_direction>=?)");
}

QString ArrivedBySql(const QString& alias) {
    const QString p = alias.isEmpty() ? QString() : alias + u'.';
    // Same form with one ? for the day. A child with no arrival day, or one that is not a date,
    // counts as arrived.
    return u'(' + p + QStringLiteral("date_arrival IS NULL OR NOT IsDate(") + p +
           QStringLiteral("date_arrival) OR ") + p + QStringLiteral("date_arrival<=?)");
}

GroupStarts ReadGroupStarts(Database& db) {
    GroupStarts starts;
    // Each group's earliest jtgdate, skipping Null and non-date values. A group with no such row
    // has no entry and so no lower bound.
    Recordset rs = db.OpenRecordset(
        QStringLiteral("SELECT IDG, min(jtgdate) FROM j_tgroup WHERE IDG IS NOT NULL AND jtgdate "
                       "IS NOT NULL AND IsDate(jtgdate) GROUP BY IDG"));
    for (; !rs.Eof(); rs.MoveNext())
        starts.insert(StoredNumber(rs, 0), rs.Date(1));
    return starts;
}

namespace {

// The first day of the month from which the month windows list `group`; invalid: no bound.
QDate ListedFrom(const GroupStarts& starts, qint32 group) {
    const auto start = starts.constFind(group);
    if (start == starts.constEnd() || !start->isValid()) return {};
    // A group started on 17.03.2024 is listed from 01.03.2024.
    return QDate(start->year(), start->month(), 1);
}

bool AnyDatedRow(const ChildHistory& history) {
    return std::any_of(history.begin(), history.end(),
                       [](const ChildHistoryRow& row) { return row.date.isValid(); });
}

}  // namespace

qint32 StayGroupOn(const ChildStayDays& child, const GroupStarts& starts, const QDate& day) {
    // The arrival day and the leaving day both count as days of the stay.
    if (!day.isValid() || (child.arrival.isValid() && day < child.arrival) ||
        (child.leaving && day > *child.leaving))
        return 0;
    // Before an arrival's row he is in no group; only a history without dates leaves him in
    // his present one.
    const qint32 group = AnyDatedRow(child.history) ? GroupOn(child.history, day) : child.group;
    if (group == 0) return 0;
    const QDate listed = ListedFrom(starts, group);
    // A day before the group is listed gives no group: day 10.02 with the group listed from 01.03
    // gives 0.
    return listed.isValid() && day < listed ? 0 : group;
}

std::vector<StaySpan> StaySpans(const ChildStayDays& child, const GroupStarts& starts,
                                const QDate& from, const QDate& to) {
    std::vector<StaySpan> spans;
    // Invalid or reversed bounds give no spans.
    if (!from.isValid() || !to.isValid() || from > to) return spans;
    // The days on which the group may change: between two of them it is one.
    std::vector<QDate> changes{from};
    const auto change = [&](const QDate& day) {
        if (day.isValid() && day > from && day <= to) changes.push_back(day);
    };
    change(child.arrival);
    // The day after leaving opens the days outside the stay.
    if (child.leaving) change(child.leaving->addDays(1));
    // The present group's listing start may split the period too, for a child without dated
    // history.
    change(ListedFrom(starts, child.group));
    for (const ChildHistoryRow& row : child.history) {
        change(row.date);
        change(ListedFrom(starts, row.from));
        change(ListedFrom(starts, row.to));
    }
    std::sort(changes.begin(), changes.end());
    // Duplicate days are removed, so each piece is at least one day long.
    changes.erase(std::unique(changes.begin(), changes.end()), changes.end());
    // Each change day opens a piece that runs to the day before the next change, and the last
    // piece runs to `to`. No change falls inside a piece, so its first day's group holds for all
    // of it. Example: period 01.09–30.09, arrival 05.09 into group 3, move to 4 on 15.09 gives
    // changes 01.09, 05.09 and 15.09. 01.09 has group 0 and is skipped, leaving spans {3,
    // 05.09–14.09} and {4, 15.09–30.09}.
    for (size_t i = 0; i < changes.size(); ++i) {
        const QDate last = i + 1 < changes.size() ? changes[i + 1].addDays(-1) : to;
        const qint32 group = StayGroupOn(child, starts, changes[i]);
        if (group == 0) continue;
        // A piece in the same group that starts the day after the previous span lengthens that
        // span. After a skipped piece the days are not adjacent, so a new span starts.
        if (!spans.empty() && spans.back().group == group &&
            spans.back().last.addDays(1) == changes[i])
            spans.back().last = last;
        else
            spans.push_back({group, changes[i], last});
    }
    return spans;
}

qint32 RecordGroupIn(const ChildStayDays& child, const GroupStarts& starts, const QDate& first,
                     const QDate& last, const QDate& from, const QDate& to) {
    // The record's days are clamped to the period; an unset first or last day takes the period's
    // bound.
    const QDate a = first.isValid() && first > from ? first : from;
    const QDate b = last.isValid() && last < to ? last : to;
    if (const std::vector<StaySpan> own = StaySpans(child, starts, a, b); !own.empty())
        return own.front().group;
    // Only a record from before his first day on the roll (a plan made before he came) is due in
    // his group of that day; one dated after he left is no record of his stay.
    const std::vector<StaySpan> period = StaySpans(child, starts, from, to);
    // Example: period 01.09–30.09, child in group 3 from 10.09. A record of 02.09–03.09 ends
    // before that span and gets 3. One of 25.09, after a leaving on 20.09, or one inside a gap
    // between spans, gets 0.
    if (period.empty() || b >= period.front().first) return 0;
    return period.front().group;
}

QHash<qint32, ChildStayDays> ReadChildStays(Database& db) {
    // All histories are read in one query and moved into the stays by child key; a history whose
    // child has no row in child is dropped.
    QHash<qint32, ChildHistory> histories = ReadChildHistories(db);
    QHash<qint32, ChildStayDays> stays;
    Recordset rs = db.OpenRecordset(
        QStringLiteral("SELECT IDCH, IDG, date_arrival, status, date_direction FROM child"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const qint32 child = StoredNumber(rs, 0);
        ChildStayDays& stay = stays[child] = StayAt(rs, 1);
        stay.history = histories.take(child);
    }
    return stays;
}

QHash<qint32, qint32> GroupsOnDay(Database& db, const QDate& day) {
    // One read of starts, stays and histories for all children. A child in no group on `day` is
    // absent from the result.
    const GroupStarts starts = ReadGroupStarts(db);
    const QHash<qint32, ChildStayDays> stays = ReadChildStays(db);
    QHash<qint32, qint32> groups;
    for (auto it = stays.cbegin(); it != stays.cend(); ++it)
        // A stored group below 1 is none.
        if (const qint32 group = StayGroupOn(*it, starts, day); group > 0)
            groups.insert(it.key(), group);
    return groups;
}

MoveDays MoveDaysOf(const ChildHistory& history, const QDate& openedArrival, const QDate& arrival,
                    const std::optional<QDate>& leaving) {
    // Earliest is the arrival, raised to the latest move when that is later; latest is the leaving
    // day or unset. The group bound is left empty for the caller.
    MoveDays days{arrival, leaving.value_or(QDate()), {}};
    const QDate move = LatestMove(history, openedArrival);
    if (move.isValid() && (!days.earliest.isValid() || move > days.earliest)) days.earliest = move;
    return days;
}

QDate MoveDays::Proposed(const QDate& today) const {
    // Starts from today, is raised to earliest, then to the group's first day, then capped at
    // latest, so latest wins when the bounds cross. Example: today 10.01, earliest 15.01, group
    // from 01.02, latest 20.01 gives 20.01.
    QDate day = earliest.isValid() && earliest > today ? earliest : today;
    if (BeforeGroupStart(group, day)) day = group.day;
    if (latest.isValid() && day > latest) day = latest;
    return day;
}

QString MoveTooEarlyMessage(const QDate& earliest) {
    return QStringLiteral("Дата перевода не может быть раньше ") +
           kv::convert::FormatDate(earliest) +
           QStringLiteral(" - дня зачисления ребенка или его последнего перевода.");
}

QString MoveTooLateMessage(const QDate& latest) {
    return QStringLiteral("Дата перевода не может быть позже ") + kv::convert::FormatDate(latest) +
           QStringLiteral(" - дня выпуска ребенка.");
}

QString GroupStartText(const GroupStart& group) {
    // Example: "01.02.2024 - дня, с которого существует группа "Ромашка"".
    return kv::convert::FormatDate(group.day) +
           QStringLiteral(" - дня, с которого существует группа \"") + group.name + u'"';
}

bool BeforeGroupStart(const GroupStart& group, const QDate& day) {
    // False when either day is unset, so an unknown group start refuses nothing.
    return group.day.isValid() && day.isValid() && day < group.day;
}

namespace {
QString BeforeGroupMessage(const QString& date, const GroupStart& group) {
    return QStringLiteral("Дата ") + date + QStringLiteral(" не может быть раньше ") +
           GroupStartText(group) + u'.';
}
}  // namespace

QString ArrivalBeforeGroupMessage(const GroupStart& group) {
    return BeforeGroupMessage(QStringLiteral("зачисления"), group);
}

QString MoveBeforeGroupMessage(const GroupStart& group) {
    return BeforeGroupMessage(QStringLiteral("перевода"), group);
}

QString MoveDayRefusal(const MoveDays& days, const QDate& day) {
    // Of the two lower bounds, the later names the first day she may give.
    const bool groupLater =
        days.group.day.isValid() && (!days.earliest.isValid() || days.group.day > days.earliest);
    // An empty result means the day is allowed. Example: earliest 15.01, group from 01.02, day
    // 20.01 gets the group's message; day 10.01 with no group bound gets the too-early one.
    if (groupLater && (!day.isValid() || BeforeGroupStart(days.group, day)))
        return MoveBeforeGroupMessage(days.group);
    if (!day.isValid() || (days.earliest.isValid() && day < days.earliest))
        return MoveTooEarlyMessage(days.earliest);
    // Only a set leaving day caps the move.
    if (days.latest.isValid() && day > days.latest) return MoveTooLateMessage(days.latest);
    return {};
}

std::optional<StayProblem> CheckChildStay(Database& db, qint32 child, const ChildHistory& history,
                                          const ChildStay& stay) {
    // The history's rows stay within the stay: no move before the arrival nor after the leaving.
    if (StartsWithArrival(history, stay.openedArrival) && history.size() > 1 &&
        stay.arrival.isValid() && history[1].date.isValid() && stay.arrival > history[1].date)
        return StayProblem{false, QStringLiteral("Дата зачисления не может быть позже перевода "
                                                 "ребенка в другую группу (") +
                                      kv::convert::FormatDate(history[1].date) +
                                      QStringLiteral(").")};
    const QDate move = LatestMove(history, stay.openedArrival);
    if (stay.leaving && move.isValid() && *stay.leaving < move)
        return StayProblem{true, QStringLiteral("Дата выпуска не может быть раньше перевода "
                                                "ребенка в другую группу (") +
                                     kv::convert::FormatDate(move) + QStringLiteral(").")};
    // A child not yet saved (key 0) has no marks to look for.
    if (child == 0) return std::nullopt;
    const std::optional<StayMarks> outside = MarksOutsideStay(
        db, PersonDayTables(db, PersonKind::Child), QStringLiteral("IDCH"), child, stay);
    if (!outside) return std::nullopt;
    return StayProblem{outside->leaving, outside->leaving
                                             ? LeavingBeforeMarksMessage(outside->marks)
                                             : ArrivalAfterMarksMessage(outside->marks)};
}

std::optional<StayMarks> MarksOutsideStay(Database& db, const std::vector<MarkTable>& tables,
                                          const QString& column, qint32 id, const ChildStay& stay) {
    // A stay that no longer covers a mark would leave it unseen in the grids and the
    // timesheets, yet counted by the reports. Only a bound moved inwards is looked at, so that
    // a record stored as it is saves again.
    if (stay.arrival.isValid() &&
        (!stay.openedArrival.isValid() || stay.arrival > stay.openedArrival))
        if (const ChildMarks marks = MarksBeforeIn(db, tables, column, id, stay.arrival);
            marks.count > 0)
            return StayMarks{false, marks};
    // A leaving day newly set, or set earlier than the stored one.
    if (stay.leaving && (!stay.storedLeaving || *stay.leaving < *stay.storedLeaving))
        if (const ChildMarks marks = MarksAfterIn(db, tables, column, id, *stay.leaving);
            marks.count > 0)
            return StayMarks{true, marks};
    return std::nullopt;
}

ChildHistory ReadChildHistory(Database& db, qint32 child) {
    ChildHistory rows;
    // Ordered by date, and by key among rows of one day.
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT IDJGC, IDG1, IDG2, jgcdate FROM "
                                                   "j_gchild WHERE IDCH=? ORDER BY jgcdate, "
                                                   "IDJGC;"),
                                    {child});
    for (; !rs.Eof(); rs.MoveNext())
        rows.push_back(HistoryRowAt(rs, 0));
    return rows;
}

QHash<qint32, ChildHistory> ReadChildHistories(Database& db) {
    QHash<qint32, ChildHistory> all;
    // Rows of all children in one query, grouped by child and in ReadChildHistory's order; rows
    // with a Null IDCH are skipped.
    Recordset rs = db.OpenRecordset(
        QStringLiteral("SELECT IDCH, IDJGC, IDG1, IDG2, jgcdate FROM j_gchild WHERE IDCH IS NOT "
                       "NULL ORDER BY IDCH, jgcdate, IDJGC"));
    for (; !rs.Eof(); rs.MoveNext())
        all[StoredNumber(rs, 0)].push_back(HistoryRowAt(rs, 1));
    return all;
}

qint32 GroupOn(const ChildHistory& history, const QDate& day) {
    const ChildHistoryRow* first = nullptr;
    qint32 group = 0;
    bool reached = false;
    // Undated rows are ignored. The `to` group of the last dated row, in list order, on or before
    // `day` wins. Before every dated row the first dated row's `from` group applies, and 0 with no
    // dated row. Example: rows (0→3, 01.09) and (3→4, 15.01): 10.08 gives 0, 20.09 gives 3, 15.01
    // gives 4.
    for (const ChildHistoryRow& row : history) {
        if (!row.date.isValid()) continue;
        if (!first) first = &row;
        if (row.date <= day) {
            group = row.to;
            reached = true;
        }
    }
    if (reached) return group;
    return first ? first->from : 0;
}

bool StartsWithArrival(const ChildHistory& rows, const QDate& openedArrival) {
    // The first row is the arrival's when it comes from group 0, or when it is dated on the
    // arrival day the record had when opened.
    return !rows.empty() && (rows.front().from == 0 ||
                             (openedArrival.isValid() && rows.front().date == openedArrival));
}

std::optional<PersonStay> ReadPersonStay(Database& db, PersonKind kind, qint32 id) {
    const bool child = kind == PersonKind::Child;
    Recordset rs = db.OpenRecordset(
        child
            ? QStringLiteral("SELECT date_arrival, status, date_direction FROM child WHERE IDCH=?")
            : QStringLiteral("SELECT pdate, status, pdate2 FROM personal WHERE IDP=?"),
        {id});
    if (rs.Eof()) return std::nullopt;
    PersonStay stay;
    // A Null start stays an invalid date and bounds nothing.
    if (!rs.IsNull(0)) stay.start = rs.Date(0);
    // A dismissal day that names no day ends no stay, as a child's leaving day does not: read as
    // no day, it would refuse every day as after it.
    if (child)
        stay.end = LeavingDay(rs.Value(1), rs.Value(2));
    else if (rs.Bool(1) && !rs.IsNull(2) && rs.Date(2).isValid())
        stay.end = rs.Date(2);
    return stay;
}

// These five registers may hold records dated before the person's start: DayOutsideStayRefusal
// then checks only the end, and MarksBeyond skips them when looking before the arrival.
bool KeepsHistoryFromBefore(qint16 registerCode) {
    switch (registerCode) {
        case RegVaccinationRegister:
        case RegReactionRegister:
        case RegDispensaryRegister:
        case RegStaffMedicalExams:
        case RegStaffVaccinations:
            return true;
        default:
            return false;
    }
}

QString DayOutsideStayRefusal(PersonKind kind, const QString& person, const PersonStay& stay,
                              const QString& caption, const QDate& day, bool fromBefore) {
    // An unset day is never refused, and an empty result means the day is allowed. Example: a
    // child who left on 31.05.2024 and a day of 03.06.2024 get a refusal naming the caption, the
    // trimmed name and 31.05.2024.
    if (!day.isValid()) return {};
    const bool child = kind == PersonKind::Child;
    const QString whose =
        (child ? QStringLiteral(" ребенка \"") : QStringLiteral(" сотрудника \"")) +
        person.trimmed() + QStringLiteral("\" (");
    const QString field =
        QStringLiteral("Значение поля \"") + caption + QStringLiteral("\" не может быть ");
    if (stay.end && day > *stay.end)
        return field +
               (child ? QStringLiteral("позже даты выпуска")
                      : QStringLiteral("позже даты увольнения")) +
               whose + kv::convert::FormatDate(*stay.end) + QStringLiteral(").");
    if (!fromBefore && stay.start.isValid() && day < stay.start)
        return field +
               (child ? QStringLiteral("раньше даты зачисления")
                      : QStringLiteral("раньше даты приема на работу")) +
               whose + kv::convert::FormatDate(stay.start) + QStringLiteral(").");
    return {};
}

namespace {

// A hiring or dismissal day that names no day bounds no stay, as the staff grid reads it.
QString HiredBy(const QString& day) {
    // `day` is pasted in as SQL text: a ? placeholder or a Jet date literal.
    return QStringLiteral("(pdate IS NULL OR NOT IsDate(pdate) OR pdate<=") + day + u')';
}
QString NotDismissedBefore(const QString& day) {
    // Not dismissed before the day: status is not -1, or pdate2 is set but is not a date, or the
    // dismissal falls on or after the day.
    return QStringLiteral(
               "(status IS NULL OR status<>-1 OR (pdate2 IS NOT NULL AND NOT IsDate(pdate2)) OR "
               "pdate2>=") +
           day + u')';
}

}  // namespace

QString StaffEmployedBetween() {
    // Two placeholders, bound in this order: the day hired by, then the day not dismissed before.
    // Given a period's last and then first day, this keeps anyone employed on some day of it.
    return u'(' + HiredBy(QStringLiteral("?")) + QStringLiteral(" AND ") +
           NotDismissedBefore(QStringLiteral("?")) + u')';
}

QString StaffOnDaySql(const QDate& day, bool fromBefore) {
    // The day is pasted in as a Jet literal. With fromBefore only the dismissal bound applies, as
    // for registers that keep records from before the hiring.
    const QString d = kv::dao::JetDate(day);
    if (fromBefore) return NotDismissedBefore(d);
    return u'(' + HiredBy(d) + QStringLiteral(" AND ") + NotDismissedBefore(d) + u')';
}

std::optional<StayProblem> IllnessOutsideStay(Database& db, qint32 child, const QDate& first,
                                              const QDate& last) {
    Recordset rs = db.OpenRecordset(
        QStringLiteral("SELECT date_arrival, status, date_direction FROM child WHERE IDCH=?"),
        {child});
    // No child row gives no problem. The first day is checked against the arrival (flag false)
    // before the last day against the leaving (flag true).
    if (rs.Eof()) return std::nullopt;
    if (!rs.IsNull(0) && first.isValid() && first < rs.Date(0))
        return StayProblem{false, QStringLiteral("Период болезни не может начинаться раньше даты "
                                                 "зачисления ребенка (") +
                                      kv::convert::FormatDate(rs.Date(0)) + QStringLiteral(").")};
    const std::optional<QDate> left = LeavingDay(rs.Value(1), rs.Value(2));
    if (left && last.isValid() && last > *left)
        return StayProblem{true, QStringLiteral("Период болезни не может заканчиваться позже "
                                                "даты выпуска ребенка (") +
                                     kv::convert::FormatDate(*left) + QStringLiteral(").")};
    return std::nullopt;
}

// Brings j_gchild in line with a save of the child. Without a move day only the arrival row is
// fixed; with one the latest row is added to, rewritten or removed. Afterwards the marks whose day
// changed group are moved, by comparing the history read before the write with the one read after
// it.
void WriteChildHistory(Database& db, qint32 child, qint32 previousGroup, qint32 newGroup,
                       const QDate& openedArrival, const QDate& arrival,
                       std::optional<QDate> moveDate) {
    const QString insert =
        QStringLiteral("INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (?, ?, ?, ?)");
    // An unset arrival is written as Null.
    const QVariant arrivalValue = arrival.isValid() ? QVariant(arrival) : QVariant();
    const ChildHistory before = ReadChildHistory(db, child);
    // A lambda, so that every early return inside it still reaches KeepMarkGroups.
    const auto write = [&] {
        ChildHistory rows = before;
        // With no rows, an arrival row into the group being left (on a move) or joined is written.
        // Without a move that row is all; with one, the rows are read back so that the move is
        // built on it.
        if (rows.empty()) {
            // Moved before it had history: it was in the group it leaves from its arrival on.
            db.Execute(kFirstRowInsert, {child, moveDate ? previousGroup : newGroup, arrivalValue});
            if (!moveDate) return;
            rows = ReadChildHistory(db, child);
            if (rows.empty()) return;
        } else if (StartsWithArrival(rows, openedArrival) && arrival.isValid() &&
                   rows.front().date != arrival) {
            db.Execute(QStringLiteral("UPDATE j_gchild SET jgcdate=? WHERE IDJGC=?"),
                       {arrival, rows.front().key});
            rows.front().date = arrival;
        }
        ChildHistoryRow& latest = rows.back();
        const QString setGroup = QStringLiteral("UPDATE j_gchild SET IDG2=? WHERE IDJGC=?");
        if (!moveDate) {
            // Without a move, only a child given a first group, whose latest row still leads into
            // no group, has that row pointed at the new group.
            if (previousGroup == 0 && newGroup != 0 && latest.to == 0)
                db.Execute(setGroup, {newGroup, latest.key});
            return;
        }
        // A move on a day other than the latest row's adds a row from that row's group. Example:
        // latest 0→3 on 01.09 and a move to 4 on 15.01 adds 3→4 on 15.01.
        if (latest.date != *moveDate) {
            db.Execute(insert, {child, latest.to, newGroup, *moveDate});
            return;
        }
        // A move on the latest row's own day rewrites that row. A move back to the group it came
        // from removes the row, except a lone arrival row, which is kept and pointed at the new
        // group.
        const bool arrivalRow = rows.size() == 1 && StartsWithArrival(rows, openedArrival);
        if (!arrivalRow && latest.from == newGroup)
            db.Execute(QStringLiteral("DELETE FROM j_gchild WHERE IDJGC=?"), {latest.key});
        else
            db.Execute(setGroup, {newGroup, latest.key});
    };
    write();
    KeepMarkGroups(db, child, before, ReadChildHistory(db, child));
}

std::vector<MarkTable> MarkTables(Database& db) {
    std::vector<MarkTable> tables;
    // Every table TableNames lists that MarkTableOf accepts, in that order.
    for (const QString& name : db.TableNames())
        if (std::optional<MarkTable> t = MarkTableOf(db, name)) tables.push_back(*t);
    return tables;
}

std::optional<MarkTable> MarkTableOf(Database& db, const QString& name) {
    // A quarantine is its group's, whatever child it names.
    if (name.compare(QStringLiteral("J_KAR"), Qt::CaseInsensitive) == 0) return std::nullopt;
    const std::optional<kv::dao::TableDef> def = db.TableDefinition(name);
    // A mark table has both IDCH and IDG fields.
    if (!def || !def->field(QStringLiteral("IDCH")) || !def->field(QStringLiteral("IDG")))
        return std::nullopt;
    MarkTable t{def->name.isEmpty() ? name : def->name, {}, {}, {}};
    for (const kv::dao::FieldDef& f : def->fields) {
        // The key is the first autoincrement field, or else the first field. The day is the first
        // date field, and the last day the second date field.
        if (t.key.isEmpty() && (f.attributes & kv::dao::dbAutoIncrField)) t.key = f.name;
        if (f.type != kv::dao::dbDate) continue;
        if (t.day.isEmpty())
            t.day = f.name;
        else if (t.last.isEmpty())
            t.last = f.name;
    }
    // A table with one date field holds one-day records.
    if (t.last.isEmpty()) t.last = t.day;
    if (t.key.isEmpty() && !def->fields.isEmpty()) t.key = def->fields.front().name;
    // The children's own table names a child's group, not a day's.
    if (t.key.isEmpty() || t.day.isEmpty() ||
        t.key.compare(QStringLiteral("IDCH"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return t;
}

qint32 ChildGroupOn(Database& db, qint32 child, const QDate& day) {
    // The history's group on the day, or, when that is 0, the group stored with the child; 0 when
    // the child is missing.
    if (const qint32 group = GroupOn(ReadChildHistory(db, child), day)) return group;
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT IDG FROM child WHERE IDCH=?"), {child});
    return rs.Eof() ? 0 : StoredNumber(rs, 0);
}

int KeepMarkGroups(Database& db, qint32 child, const ChildHistory& before,
                   const ChildHistory& after) {
    // A save that left the history as it was (most saves of a child) changes no day.
    const auto same = [](const ChildHistoryRow& a, const ChildHistoryRow& b) {
        return a.from == b.from && a.to == b.to && a.date == b.date;
    };
    // Returns the number of marks moved.
    if (std::equal(before.begin(), before.end(), after.begin(), after.end(), same)) return 0;
    int changed = 0;
    for (const MarkTable& t : MarkTables(db)) {
        Recordset rs = db.OpenRecordset(QStringLiteral("SELECT ") + t.key + QStringLiteral(", ") +
                                            t.day + QStringLiteral(", IDG FROM ") + t.table +
                                            QStringLiteral(" WHERE IDCH=?"),
                                        {child});
        const QString update = QStringLiteral("UPDATE ") + t.table +
                               QStringLiteral(" SET IDG=? WHERE ") + t.key + QStringLiteral("=?");
        for (; !rs.Eof(); rs.MoveNext()) {
            // Undated marks keep their group.
            if (rs.IsNull(1)) continue;
            const QDate day = rs.Date(1);
            const qint32 group = GroupOn(after, day);
            // Only days whose group the save changed are touched, and only towards a nonzero
            // group; a mark already in that group is left as it is.
            if (group == 0 || group == GroupOn(before, day)) continue;
            if (!rs.IsNull(2) && StoredNumber(rs, 2) == group) continue;
            db.Execute(update, {group, rs.Value(0)});
            ++changed;
        }
    }
    return changed;
}

int PutMarksInStep(Database& db, const std::optional<QSet<qint32>>& only) {
    // An empty set changes nothing; no set means every child.
    if (only && only->isEmpty()) return 0;
    QString which;
    if (only) {
        QStringList keys;
        for (qint32 child : *only)
            keys << QString::number(child);
        // Example: the set {5, 9} adds " AND IDCH IN (5,9)", keys in the set's order, to each
        // table's query.
        which = QStringLiteral(" AND IDCH IN (") + keys.join(u',') + u')';
    }
    const QHash<qint32, ChildHistory> histories = ReadChildHistories(db);
    int changed = 0;
    for (const MarkTable& t : MarkTables(db)) {
        Recordset rs =
            db.OpenRecordset(QStringLiteral("SELECT ") + t.key + QStringLiteral(", IDCH, ") +
                             t.day + QStringLiteral(", IDG FROM ") + t.table +
                             QStringLiteral(" WHERE IDCH IS NOT NULL AND ") + t.day +
                             QStringLiteral(" IS NOT NULL") + which);
        // Prepared once per table, for all its rows.
        kv::dao::PreparedStatement update(db, QStringLiteral("UPDATE ") + t.table +
                                                  QStringLiteral(" SET IDG=? WHERE ") + t.key +
                                                  QStringLiteral("=?"));
        for (; !rs.Eof(); rs.MoveNext()) {
            const auto history = histories.constFind(StoredNumber(rs, 1));
            // A child without history rows keeps his marks' groups.
            if (history == histories.constEnd()) continue;
            const qint32 group = GroupOn(*history, rs.Date(2));
            // Gives every dated mark its child's history group on its day, unless that is 0 or
            // already stored. Returns the count of marks changed.
            if (group == 0 || (!rs.IsNull(3) && StoredNumber(rs, 3) == group)) continue;
            update.Execute({group, rs.Value(0)});
            ++changed;
        }
    }
    return changed;
}

namespace {

// The marks of `tables` whose `column` is `id`: dated before `day`, or with days after it.
ChildMarks MarksBeyond(Database& db, const std::vector<MarkTable>& tables, const QString& column,
                       qint32 id, const QDate& day, bool after) {
    ChildMarks marks;
    // An unset day finds no marks.
    if (!day.isValid()) return marks;
    for (const MarkTable& t : tables) {
        // Records from before the stay are history the person brings.
        if (!after && t.fromBefore) continue;
        // A record of many days is past a day by its last, or by its first where it has no last.
        const bool span = after && t.last.compare(t.day, Qt::CaseInsensitive) != 0;
        // Before the day: count and min(day) where day<?. After the day in a one-date table:
        // last>?. After the day in a span table: (last>? OR day>?), with the day bound twice.
        Recordset rs = db.OpenRecordset(
            QStringLiteral("SELECT count(*), min(") + t.day + QStringLiteral(") FROM ") + t.table +
                QStringLiteral(" WHERE ") + column + QStringLiteral("=? AND ") +
                (span    ? QStringLiteral("(%1>? OR %2>?)").arg(t.last, t.day)
                 : after ? t.last + QStringLiteral(">?")
                         : t.day + QStringLiteral("<?")),
            span ? kv::dao::Params{id, day, day} : kv::dao::Params{id, day});
        if (rs.Eof() || rs.Int(0) == 0) continue;
        // An illness begun by then is out of the stay from the next day.
        AddMarks(marks, t, int(rs.Int(0)),
                 after ? std::max(rs.Date(1), day.addDays(1)) : rs.Date(1));
    }
    return marks;
}

}  // namespace

ChildMarks MarksBeforeIn(Database& db, const std::vector<MarkTable>& tables, const QString& column,
                         qint32 id, const QDate& day) {
    return MarksBeyond(db, tables, column, id, day, false);
}

ChildMarks MarksAfterIn(Database& db, const std::vector<MarkTable>& tables, const QString& column,
                        qint32 id, const QDate& day) {
    return MarksBeyond(db, tables, column, id, day, true);
}

ChildMarks MarksDatedBefore(Database& db, const QString& column, qint32 id, const QDate& day) {
    // Across every mark table of the database.
    return MarksBeforeIn(db, MarkTables(db), column, id, day);
}

ChildMarks ChildMarksBefore(Database& db, qint32 child, const QDate& day) {
    // A child's marks, found by IDCH.
    return MarksDatedBefore(db, QStringLiteral("IDCH"), child, day);
}

PersonDaysDefinitions& PersonDaysSource() {
    // A function-local static, empty until assigned; while it is empty PersonDayTables uses the
    // mark tables alone.
    static PersonDaysDefinitions source;
    return source;
}

QString PersonColumn(PersonKind kind) {
    return kind == PersonKind::Child ? QStringLiteral("IDCH") : QStringLiteral("IDP");
}

std::vector<MarkTable> PersonDayTables(Database& db, PersonKind kind) {
    std::vector<MarkTable> tables;
    // One entry a table and day: a register read by two screens, or an illness known as a
    // mark table too, keeps the longest span.
    const auto add = [&](const MarkTable& t) {
        for (MarkTable& known : tables) {
            if (known.table.compare(t.table, Qt::CaseInsensitive) != 0 ||
                known.day.compare(t.day, Qt::CaseInsensitive) != 0)
                continue;
            // A one-day entry takes the other entry's last field; an entry with a span keeps its
            // own.
            if (known.last.compare(known.day, Qt::CaseInsensitive) == 0) known.last = t.last;
            // The merged entry keeps records from before the stay only when both entries do.
            known.fromBefore = known.fromBefore && t.fromBefore;
            return;
        }
        tables.push_back(t);
    };
    // For a child, every mark table is taken first; register definitions of this kind and person
    // column follow.
    if (kind == PersonKind::Child)
        for (const MarkTable& t : MarkTables(db))
            add(t);
    if (!PersonDaysSource()) return tables;
    const QString person = PersonColumn(kind);
    for (const PersonDayColumns& c : PersonDaysSource()()) {
        if (c.kind != kind || c.person.compare(person, Qt::CaseInsensitive) != 0) continue;
        const std::optional<kv::dao::TableDef> def = db.TableDefinition(c.table);
        // A definition whose table lacks the person or day field is skipped.
        if (!def || !def->field(c.person) || !def->field(c.day)) continue;
        // A last field that is unset or not in the table falls back to the day.
        const QString last = c.last.isEmpty() || !def->field(c.last) ? c.day : c.last;
        QString key;
        // The key is chosen as in MarkTableOf.
        for (const kv::dao::FieldDef& f : def->fields)
            if (key.isEmpty() && (f.attributes & kv::dao::dbAutoIncrField)) key = f.name;
        if (key.isEmpty() && !def->fields.isEmpty()) key = def->fields.front().name;
        add({def->name.isEmpty() ? c.table : def->name, key, c.day, last,
             KeepsHistoryFromBefore(c.code)});
    }
    return tables;
}

QString ArrivalAfterMarksMessage(const ChildMarks& marks) {
    // Example ending: " (отметок до нее: 2, первая - 04.03.2024, "Журнал …")."
    return QStringLiteral("Дата зачисления не может быть позже отметок ребенка в журналах") +
           MarksPart(QStringLiteral("до нее"), marks);
}

QString LeavingBeforeMarksMessage(const ChildMarks& marks) {
    return QStringLiteral("Дата выпуска не может быть раньше отметок ребенка в журналах") +
           MarksPart(QStringLiteral("после нее"), marks);
}

QString StaffDateOutsideMarksMessage(const StayMarks& outside) {
    // The flag picks the dismissal message (marks after it) or the hiring message (marks before
    // it).
    return (outside.leaving
                ? QStringLiteral("Дата увольнения не может быть раньше отметок сотрудника в "
                                 "журналах") +
                      MarksPart(QStringLiteral("после нее"), outside.marks)
                : QStringLiteral("Дата приема на работу не может быть позже отметок сотрудника "
                                 "в журналах") +
                      MarksPart(QStringLiteral("до нее"), outside.marks));
}

// `caption` names the group's date field being refused.
QString GroupDateAfterMarksMessage(const QString& caption, const ChildMarks& marks) {
    return QStringLiteral("Дата \"") + caption +
           QStringLiteral("\" не может быть позже отметок группы в журналах") +
           MarksPart(QStringLiteral("до нее"), marks);
}

}  // namespace kv::core

#include "reports/health_reports.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "core/child_history.h"
#include "core/unread_records.h"
#include "platform/convert.h"
#include "platform/dao/jet_sql.h"
#include "reports/form_support.h"

namespace kv::reports {

namespace {

using kv::dao::Database;
using kv::dao::Params;
using kv::dao::Recordset;

const char* const kMonths[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                               "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};

QString MonthName(int month) {
    return QString::fromUtf8(kMonths[month - 1]);
}

// Every report query goes through here, so that the benchmark can count and time them.
template <typename Read>
auto Counted(Read read) {
    QElapsedTimer timer;
    timer.start();
    auto result = read();
    ReportQueryStats().count += 1;
    ReportQueryStats().nanoseconds += timer.nsecsElapsed();
    return result;
}

Recordset Query(Database& db, const QString& sql, const Params& params = {}) {
    return Counted([&] { return db.OpenRecordset(sql, params); });
}

// Every child's stay with his history of groups, and the groups' first days: what places a
// child in a group on a day as the month grid does (kv::core::StayGroupOn). Three queries. The
// grids list the groups of the file, from their first days: a day the stay puts in another group
// (a child's group no longer in the file) is in no grid, and on no roll.
struct Roll {
    QHash<qint32, kv::core::ChildStayDays> children;
    kv::core::GroupStarts starts;
    QSet<qint32> groups;  // the groups of the file

    qint32 listed(qint32 group) const { return groups.contains(group) ? group : 0; }
    qint32 groupOn(qint32 child, const QDate& day) const {
        return listed(kv::core::StayGroupOn(children.value(child), starts, day));
    }
    // The group a record of the child's days `first` to `last` counts in, in a report of `from`
    // to `to` (kv::core::RecordGroupIn); 0: he is not on the roll in the period.
    qint32 recordGroup(qint32 child, const QDate& first, const QDate& last, const QDate& from,
                       const QDate& to) const {
        return listed(
            kv::core::RecordGroupIn(children.value(child), starts, first, last, from, to));
    }
};

QHash<qint32, QString> ReadGroupNames(Database& db) {
    QHash<qint32, QString> names;
    for (Recordset g = Query(db, QStringLiteral("select IDG, gname from groupp")); !g.Eof();
         g.MoveNext())
        names.insert(qint32(g.Int(0)), g.Text(1).trimmed());
    return names;
}

Roll ReadRoll(Database& db) {
    Roll roll;
    roll.children = Counted([&] { return kv::core::ReadChildStays(db); });
    ReportQueryStats().count += 1;  // ReadChildStays runs two
    // The groups of the file with their first days (kv::core::ReadGroupStarts), in one query.
    // A row whose day does not read starts nothing, as in the grids.
    Recordset rs = Query(db, QStringLiteral("select g.IDG, min(t.jtgdate) from groupp as g left "
                                            "join j_tgroup as t on (t.IDG = g.IDG and "
                                            "IsDate(t.jtgdate)) group by g.IDG"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const qint32 group = qint32(rs.Int(0));
        roll.groups.insert(group);
        if (!rs.IsNull(1)) roll.starts.insert(group, rs.Date(1));
    }
    return roll;
}

QString Text(const Recordset& rs, int i) {
    return rs.Text(i).trimmed();
}

QString DateText(const Recordset& rs, int i) {
    return rs.IsNull(i) ? QString() : kv::convert::FormatDate(rs.Date(i));
}

QString FullName(const Recordset& rs, int fam, int name, int otch = -1) {
    QStringList parts{Text(rs, fam), Text(rs, name)};
    if (otch >= 0) parts << Text(rs, otch);
    parts.removeAll(QString());
    return parts.join(u' ');
}

// A figure with one decimal, comma as the separator; empty when there is nothing to divide by.
QString Ratio(double numerator, double denominator, double scale = 1) {
    if (denominator <= 0) return QString();
    return QString::number(kv::convert::RoundHalfEven(numerator * scale / denominator, 1), 'f', 1)
        .replace(u'.', u',');
}

Report HealthBase(Database& db, const QString& title, QPageLayout::Orientation orientation,
                  Organisation* read = nullptr) {
    Report r;
    r.title = title;
    const Organisation org = Counted([&] { return ReadOrganisation(db); });
    if (read) *read = org;
    r.institution = org.name;
    r.orientation = orientation;
    r.signatures = {NurseSignature(org), {QStringLiteral("Заведующий"), org.head}};
    return r;
}

// A report whose selection found nothing: the reason in place of the table.
Report Empty(Report r, const QString& what) {
    r.columns.clear();
    r.groups.clear();
    r.rows.clear();
    r.subtotals.clear();
    r.totals.clear();
    r.numbered = false;
    r.notes = {what};
    return r;
}

QString PeriodLine(const QDate& from, const QDate& to) {
    return QStringLiteral("за период с %1 по %2")
        .arg(kv::convert::FormatDate(from), kv::convert::FormatDate(to));
}

QString NoDataText(const QDate& from, const QDate& to) {
    return QStringLiteral("За период с %1 по %2 данных нет.")
        .arg(kv::convert::FormatDate(from), kv::convert::FormatDate(to));
}

// ---- groups and their categories --------------------------------------------------------

constexpr qint32 kNurseries = -1;
constexpr qint32 kKindergarten = 0;
// The category of a group not in the file (by groups: 0, which no group has): none of the
// report's units. The readers count no record of such a group (no grid shows it).
constexpr qint32 kNoGroup = 1;

struct GroupInfo {
    QString name;
    bool nursery = false;  // its age group now
    // From which date the group's age group is a nursery one or not, by date (J_TGROUP).
    std::vector<std::pair<QDate, bool>> history;

    // The kind of its age group on `day`: the history's, the first known before any of it, its
    // present one without history.
    bool NurseryOn(const QDate& day) const {
        if (history.empty()) return nursery;
        bool kind = history.front().second;
        for (const auto& [from, nurseryFrom] : history)
            if (from <= day) kind = nurseryFrom;
        return kind;
    }
};

struct Groups {
    std::vector<qint32> order;  // by name
    QHash<qint32, GroupInfo> info;
};

// Every group with the kind of its age group, now and through its history: groups move up
// from the nurseries to the kindergarten as the years pass.
Groups ReadGroups(Database& db) {
    Groups g;
    Recordset rs = Query(
        db, QStringLiteral(
                "select g.IDG, g.gname, t.status, h.jtgdate, th.status from ((groupp as g left "
                "join type_group as t on t.IDTG = g.IDTG) left join j_tgroup as h on h.IDG = "
                "g.IDG) left join type_group as th on th.IDTG = h.IDTG2 order by g.gname, g.IDG, "
                "h.jtgdate"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const qint32 id = qint32(rs.Int(0));
        auto it = g.info.find(id);
        if (it == g.info.end()) {
            g.order.push_back(id);
            it = g.info.insert(id, GroupInfo{Text(rs, 1), !rs.IsNull(2) && rs.Int(2) == -1, {}});
        }
        // A change on a day that does not read moves the group nowhere.
        if (!rs.IsNull(3) && rs.Date(3).isValid())
            it->history.emplace_back(rs.Date(3), !rs.IsNull(4) && rs.Int(4) == -1);
    }
    return g;
}

// A unit of a report's rows: a category of groups or one group.
struct Unit {
    qint32 key;
    QString label;
};

class UnitScheme {
  public:
    UnitScheme(const Groups& groups, bool byGroups) : groups_(groups), byGroups_(byGroups) {}

    // The unit of `group` on `day`.
    qint32 KeyOf(qint32 group, const QDate& day) const {
        const auto it = groups_.info.constFind(group);
        if (byGroups_) return it == groups_.info.cend() ? 0 : group;
        if (it == groups_.info.cend()) return kNoGroup;
        return it->NurseryOn(day) ? kNurseries : kKindergarten;
    }
    // Every unit in the order of the report.
    std::vector<Unit> Units() const {
        std::vector<Unit> units;
        if (byGroups_) {
            for (qint32 id : groups_.order)
                if (id != 0) units.push_back({id, groups_.info.value(id).name});
        } else {
            units = {{kNurseries, QStringLiteral("Ясли")},
                     {kKindergarten, QStringLiteral("Детский сад")}};
        }
        return units;
    }
    QString Heading() const {
        return byGroups_ ? QStringLiteral("Группа") : QStringLiteral("Категория групп");
    }

  private:
    const Groups& groups_;
    bool byGroups_;
};

// The last day of a fact's month: a month's facts are its groups' at its end, so that a group
// that moved up during the month counts with its new age group.
QDate MonthEnd(int year, int month) {
    return QDate(year, month, 1).addMonths(1).addDays(-1);
}

// ---- facts per child, group and month -----------------------------------------------------

struct Fact {
    qint32 child = 0;
    qint32 group = 0;
    int year = 0;
    int month = 0;
    qint64 present = 0;
    qint64 ill = 0;
    qint64 other = 0;
    qint64 cases = 0;
};

// The attendance marks and the illness cases from `from` to `to`, summed per child, group and
// month, each in the group the child was in on its day, as the month grids place them
// (kv::core::StayGroupOn): the group stored with a record (older files, other tools) may be
// another. A record of a day the child was in no group of the file is in no grid, and counts
// nowhere. Two grouped queries, and one more for each child's month whose marks fall in more
// than one group.
std::vector<Fact> ReadFacts(Database& db, const Roll& roll, const QDate& from, const QDate& to,
                            bool attendance) {
    std::vector<Fact> facts;
    if (attendance) {
        // Days present (status 1), missed by illness (2) and for other reasons (3), per child,
        // year and month, with the month's first and last day marked.
        Recordset rs = Query(
            db,
            QStringLiteral(
                "select a.IDCH, Year(a.jdate), Month(a.jdate), min(a.jdate), max(a.jdate), "
                "sum(iif(a.status = 1, 1, 0)), sum(iif(a.status = 2, 1, 0)), sum(iif(a.status = "
                "3, 1, 0)) from j_attend as a inner join child as c on c.IDCH = a.IDCH where "
                "a.jdate >= ? and a.jdate <= ? and IsDate(a.jdate) group by a.IDCH, "
                "Year(a.jdate), Month(a.jdate)"),
            {from, to});
        for (; !rs.Eof(); rs.MoveNext()) {
            const qint32 child = qint32(rs.Int(0));
            const int year = int(rs.Int(1)), month = int(rs.Int(2));
            const QDate first = rs.Date(3), last = rs.Date(4);
            // The marks of a month spent in one group are that group's, as they stand.
            const std::vector<kv::core::StaySpan> spans =
                kv::core::StaySpans(roll.children.value(child), roll.starts, first, last);
            if (spans.size() == 1 && spans.front().first == first && spans.front().last == last) {
                if (const qint32 group = roll.listed(spans.front().group))
                    facts.push_back(
                        {child, group, year, month, rs.Int(5), rs.Int(6), rs.Int(7), 0});
                continue;
            }
            // Otherwise each mark goes to the group of its own day.
            QHash<qint32, Fact> byGroup;
            Recordset marks = Query(
                db,
                QStringLiteral("select jdate, status from j_attend where IDCH = ? and jdate >= ? "
                               "and jdate <= ? and IsDate(jdate)"),
                {child, std::max(from, QDate(year, month, 1)),
                 std::min(to, MonthEnd(year, month))});
            for (; !marks.Eof(); marks.MoveNext()) {
                const qint32 group = roll.groupOn(child, marks.Date(0));
                if (group == 0 || marks.IsNull(1)) continue;
                Fact& f = byGroup[group];
                f = {child, group, year, month, f.present, f.ill, f.other, 0};
                const qint64 status = marks.Int(1);
                f.present += status == 1 ? 1 : 0;
                f.ill += status == 2 ? 1 : 0;
                f.other += status == 3 ? 1 : 0;
            }
            for (const Fact& f : std::as_const(byGroup))
                facts.push_back(f);
        }
    }
    // Illness cases by the month of their first day, in the child's group of that day. A case
    // or mark whose day names no day is in no grid: it is named (NoteUnread), not counted.
    Recordset rs = Query(
        db,
        QStringLiteral("select j.IDCH, j.date1 from j_ill as j inner join child as c on c.IDCH = "
                       "j.IDCH where j.date1 >= ? and j.date1 <= ? and IsDate(j.date1) and "
                       "(j.date2 is null or IsDate(j.date2))"),
        {from, to});
    for (; !rs.Eof(); rs.MoveNext()) {
        const qint32 child = qint32(rs.Int(0));
        const QDate day = rs.Date(1);
        const qint32 group = roll.groupOn(child, day);
        if (group == 0) continue;
        Fact f;
        f.child = child;
        f.group = group;
        f.year = day.year();
        f.month = day.month();
        f.cases = 1;
        facts.push_back(f);
    }
    return facts;
}

struct Tally {
    qint64 present = 0, ill = 0, other = 0, cases = 0;
    QSet<qint32> roll, sick;

    void Add(const Fact& f) {
        present += f.present;
        ill += f.ill;
        other += f.other;
        cases += f.cases;
        roll.insert(f.child);
        if (f.cases > 0) sick.insert(f.child);
    }
    bool Empty() const { return roll.isEmpty(); }
    // No attendance mark and no illness yet: a roll alone gives no figures.
    bool NoMarks() const { return present + ill + other + cases == 0; }
};

// Period keys: the year over five years, the month over one.
struct Periods {
    bool byYear;
    int year;
    QDate From() const { return QDate(byYear ? year - 4 : year, 1, 1); }
    QDate To() const { return QDate(year, 12, 31); }
    std::vector<int> Keys() const {
        std::vector<int> keys;
        if (byYear)
            for (int y = year - 4; y <= year; ++y)
                keys.push_back(y);
        else
            for (int m = 1; m <= 12; ++m)
                keys.push_back(m);
        return keys;
    }
    int KeyOf(const Fact& f) const { return byYear ? f.year : f.month; }
    QString Label(int key) const { return byYear ? QString::number(key) : MonthName(key); }
    QString Line() const {
        return byYear ? QStringLiteral("за %1–%2 годы").arg(year - 4).arg(year)
                      : QStringLiteral("за %1 год").arg(year);
    }
};

constexpr int kWholePeriod = 0;

// Tallies per unit and period key, and per unit over the whole range (key kWholePeriod).
using Tallies = QHash<qint32, QHash<int, Tally>>;

// The unit of a group on a day.
using UnitOf = std::function<qint32(qint32 group, const QDate& day)>;

Tallies TallyFacts(const std::vector<Fact>& facts, const UnitOf& unitOf, const Periods& periods,
                   Tally* overall) {
    Tallies t;
    for (const Fact& f : facts) {
        QHash<int, Tally>& unit = t[unitOf(f.group, MonthEnd(f.year, f.month))];
        unit[periods.KeyOf(f)].Add(f);
        unit[kWholePeriod].Add(f);
        overall->Add(f);
    }
    return t;
}

// ---- the roll ------------------------------------------------------------------------------

// A child's stay in one group, from `first` to `last`, both included.
struct Stay {
    qint32 child = 0;
    qint32 group = 0;
    QDate first;
    QDate last;
};

// The children on the roll from `from` to `to`: each child's stays in its groups within the
// range, on the days and in the groups where the month grid shows him (kv::core::StaySpans:
// from his arrival, any day without one, to his day of leaving, in the group his history gives
// each day), from the roll.
std::vector<Stay> ReadStays(const Roll& roll, const QDate& from, const QDate& to) {
    std::vector<Stay> stays;
    for (auto it = roll.children.cbegin(); it != roll.children.cend(); ++it)
        for (const kv::core::StaySpan& span : kv::core::StaySpans(*it, roll.starts, from, to))
            if (roll.listed(span.group) != 0)
                stays.push_back({it.key(), span.group, span.first, span.last});
    return stays;
}

// Puts each child on the roll of every unit and period its stays touch: a child counts once
// in a group's month when it belonged to the group on at least one of the month's days.
void TallyRoll(const std::vector<Stay>& stays, const UnitOf& unitOf, const Periods& periods,
               Tallies* t, Tally* overall) {
    for (const Stay& stay : stays) {
        for (QDate month(stay.first.year(), stay.first.month(), 1); month <= stay.last;
             month = month.addMonths(1)) {
            Fact f;
            f.year = month.year();
            f.month = month.month();
            QHash<int, Tally>& unit = (*t)[unitOf(stay.group, MonthEnd(f.year, f.month))];
            unit[periods.KeyOf(f)].roll.insert(stay.child);
            unit[kWholePeriod].roll.insert(stay.child);
            overall->roll.insert(stay.child);
        }
    }
}

// The attendance and illness figures of one tally, as the analysis columns give them.
QStringList AnalysisFigures(const Tally& t, double casesScale) {
    const double roll = double(t.roll.size());
    // A month not marked yet, or a year without children: a health index of 100 over its roll,
    // or noughts, would be made up.
    if (t.NoMarks()) {
        QStringList figures(9);
        figures[0] = QString::number(t.roll.size());
        figures[1] = QStringLiteral("данных нет");
        return figures;
    }
    return {QString::number(t.roll.size()),
            QString::number(t.present),
            QString::number(t.ill + t.other),
            QString::number(t.ill),
            QString::number(t.other),
            Ratio(double(t.ill), roll),
            QString::number(t.cases),
            Ratio(double(t.cases), roll, casesScale),
            Ratio(roll - double(t.sick.size()), roll, 100)};
}

QVector<Column> AnalysisColumns(const QString& per) {
    return {{QStringLiteral("Списочный состав, детей"), 6, Right},
            {QStringLiteral("Дней посещения"), 6, Right},
            {QStringLiteral("Пропущено дней, всего"), 6, Right},
            {QStringLiteral("в т.ч. по болезни"), 6, Right},
            {QStringLiteral("по другим причинам"), 6, Right},
            {QStringLiteral("Пропущено по болезни на 1 ребенка"), 6, Right},
            {QStringLiteral("Случаев заболевания"), 6, Right},
            {QStringLiteral("Случаев на %1 детей").arg(per), 6, Right},
            {QStringLiteral("Индекс здоровья, %"), 6, Right}};
}

struct VariantTallies {
    Groups groups;
    Tallies byUnit;
    Tally overall;
};

// The lines under a variant report's title, and its facts tallied by unit and period; with
// `attendance`, the attendance marks and the roll too.
VariantTallies TallyVariant(Database& db, Report& r, const ReportVariantChoice& choice,
                            const Periods& periods, bool attendance) {
    r.lines << periods.Line()
            << (choice.byGroups ? QStringLiteral("по группам")
                                : QStringLiteral("по категориям групп"));
    VariantTallies v;
    v.groups = ReadGroups(db);
    const UnitScheme units(v.groups, choice.byGroups);
    const UnitOf unitOf = [&](qint32 group, const QDate& day) { return units.KeyOf(group, day); };
    const Roll roll = ReadRoll(db);
    v.byUnit = TallyFacts(ReadFacts(db, roll, periods.From(), periods.To(), attendance), unitOf,
                          periods, &v.overall);
    if (attendance)
        TallyRoll(ReadStays(roll, periods.From(), periods.To()), unitOf, periods, &v.byUnit,
                  &v.overall);
    return v;
}

// The children's marks the figures leave out (a day that names no day, none, a mark the grid
// does not know). The reports of illnesses alone name the illnesses only.
void NoteUnread(Database& db, Report& r, const QDate& from, const QDate& to,
                kv::core::MarkScope scope = kv::core::MarkScope::ChildReports) {
    NoteUnreadRecords(r, Counted([&] { return kv::core::UnshownMarks(db, scope, from, to); }));
}

// The records of another register a report reads by their day (kv::core::UnreadDays).
std::vector<kv::core::UnreadRecord> UnreadDaysOf(Database& db, const kv::core::DayRegister& reg,
                                                 const QDate& from, const QDate& to,
                                                 const QString& where = {},
                                                 const Params& params = {}) {
    return Counted([&] { return kv::core::UnreadDays(db, reg, from, to, where, params); });
}

// A report of one group names the records of the children in it now: a day that does not read
// places a record in no group of the period. `where` with its `params`, and the group's test.
const char* const kChildOfGroup = "IDCH in (select IDCH from child where IDG = ?)";
const char* const kVisitOfGroup =
    "IDJD in (select IDJD from J_DISP where IDCH in (select IDCH from child where IDG = ?))";
QString OfGroup(const QString& where, const char* test, qint32 groupId, Params& params) {
    if (groupId == 0) return where;
    params << groupId;
    const QString group = QString::fromLatin1(test);
    return where.isEmpty() ? group : QStringLiteral("(%1) and %2").arg(where, group);
}

// The days the children's other registers are read by: a vaccination planned, a vaccination
// done (its second day, else its first), a dispensary record, its control visits, a day present.
constexpr kv::core::DayRegister kPlannedDay{kv::core::RegVaccinationRegister, "jpdate1", nullptr};
constexpr kv::core::DayRegister kVaccinationDays{kv::core::RegVaccinationRegister, "jpdate1",
                                                 "jpdate2"};
constexpr kv::core::DayRegister kDispensaryDays{kv::core::RegDispensaryRegister, "DateBeg",
                                                "DateEnd"};
constexpr kv::core::DayRegister kVisitYears{kv::core::RegControlVisits, "Years", nullptr};
constexpr kv::core::DayRegister kAttendanceDay{kv::core::RegAttendance, "jdate", nullptr};

// A dispensary record whose days both read (or are empty): the others are named, not printed.
const char* const kDispensaryDaysRead =
    "(d.DateBeg is null or IsDate(d.DateBeg)) and (d.DateEnd is null or IsDate(d.DateEnd))";

// The dispensary records and control visits a print of the years `first` to `last` leaves out.
void NoteUnreadDispensary(Database& db, Report& r, int first, int last, qint32 groupId) {
    const QDate from(first, 1, 1), to(last, 12, 31);
    Params records, visits;
    const QString ofRecords = OfGroup({}, kChildOfGroup, groupId, records);
    const QString ofVisits = OfGroup({}, kVisitOfGroup, groupId, visits);
    std::vector<kv::core::UnreadRecord> unread =
        UnreadDaysOf(db, kDispensaryDays, from, to, ofRecords, records);
    for (kv::core::UnreadRecord& v : UnreadDaysOf(db, kVisitYears, from, to, ofVisits, visits))
        unread.push_back(std::move(v));
    NoteUnreadRecords(r, unread);
}

// What the roll column counts, under the table of a report that prints it.
const char* const kRollNote =
    "Списочный состав — дети, числившиеся в группе хотя бы один день периода (по истории групп).";

}  // namespace

QueryStats& ReportQueryStats() {
    static QueryStats stats;
    return stats;
}

// ---- illness cases by kind -----------------------------------------------------------------

Report IllnessCasesReport(Database& db, const QDate& from, const QDate& to) {
    Report r =
        HealthBase(db, QStringLiteral("Учет случаев болезни и травм детей"), QPageLayout::Portrait);
    r.lines << PeriodLine(from, to);
    r.numbered = true;
    r.columns = {{QStringLiteral("Наименование заболевания"), 30},
                 {QStringLiteral("Случаев"), 8, Right},
                 {QStringLiteral("Дней"), 8, Right},
                 {QStringLiteral("Случаев"), 8, Right},
                 {QStringLiteral("Дней"), 8, Right},
                 {QStringLiteral("Случаев"), 8, Right},
                 {QStringLiteral("Дней"), 8, Right}};
    r.groups = {{QString(), 1},
                {QStringLiteral("Ясли"), 2},
                {QStringLiteral("Детский сад"), 2},
                {QStringLiteral("Всего"), 2}};

    const Groups groups = ReadGroups(db);
    // Every case that began in the period with its kind of illness, its child and its days:
    // from its first to its last day (an open case: to the period's end), not after the period;
    // in the child's group of its first day, where the grid shows it (the group stored with it
    // may be another), a group of the file. A case or mark whose day names no day is in no
    // grid: it is named (NoteUnread), not counted.
    const Roll roll = ReadRoll(db);
    Recordset rs = Query(
        db,
        QStringLiteral(
            "select i.IDTI, t.tiname, j.IDCH, j.date1, iif(j.date2 is null or j.date2 > ?, ?, "
            "j.date2) from ((j_ill as j inner join child as c on c.IDCH = j.IDCH) left join ill as "
            "i on i.IDI = j.IDI) left join type_ill as t on t.IDTI = i.IDTI where j.date1 >= ? "
            "and j.date1 <= ? and IsDate(j.date1) and (j.date2 is null or IsDate(j.date2)) order "
            "by i.IDTI"),
        {to, to, from, to});
    const auto noCases = [&] {
        r = Empty(r, NoDataText(from, to));
        NoteUnread(db, r, from, to);
        return r;
    };
    if (rs.Eof()) return noCases();
    // The days missed by illness (marks of status 2) in the period, per child in date order; a
    // case's days are the child's marks within it.
    QHash<qint32, std::vector<QDate>> illDays;
    Recordset marks = Query(db,
                            QStringLiteral("select IDCH, jdate from j_attend where status = 2 and "
                                           "jdate >= ? and jdate <= ? and IsDate(jdate) order "
                                           "by IDCH, jdate"),
                            {from, to});
    for (; !marks.Eof(); marks.MoveNext())
        illDays[qint32(marks.Int(0))].push_back(marks.Date(1));
    auto daysWithin = [&](qint32 child, const QDate& first, const QDate& last) {
        const std::vector<QDate>& days = illDays[child];
        return qint64(std::upper_bound(days.begin(), days.end(), last) -
                      std::lower_bound(days.begin(), days.end(), first));
    };

    const UnitScheme categories(groups, false);
    struct Line {
        QString name;
        qint64 cases[2] = {0, 0};
        qint64 days[2] = {0, 0};
    };
    QMap<qint64, Line> lines;  // by kind, unknown kinds (0) together
    for (; !rs.Eof(); rs.MoveNext()) {
        const qint32 child = qint32(rs.Int(2));
        const QDate first = rs.Date(3);
        const qint32 group = roll.groupOn(child, first);
        if (group == 0) continue;
        const QString name = Text(rs, 1);
        const qint64 kind = name.isEmpty() ? std::numeric_limits<qint64>::max() : rs.Int(0);
        Line& line = lines[kind];
        line.name = name.isEmpty() ? QStringLiteral("Вид заболевания не указан") : name;
        const int k = categories.KeyOf(group, first) == kNurseries ? 0 : 1;
        line.cases[k] += 1;
        line.days[k] += daysWithin(child, first, rs.Date(4));
    }
    if (lines.isEmpty()) return noCases();
    std::vector<qint64> total(6, 0);
    for (const Line& line : lines) {
        const std::vector<qint64> v{line.cases[0],
                                    line.days[0],
                                    line.cases[1],
                                    line.days[1],
                                    line.cases[0] + line.cases[1],
                                    line.days[0] + line.days[1]};
        QStringList row{line.name};
        for (size_t i = 0; i < v.size(); ++i) {
            row << QString::number(v[i]);
            total[i] += v[i];
        }
        r.rows << row;
    }
    r.totals << QStringLiteral("Всего");
    for (qint64 v : total)
        r.totals << QString::number(v);
    // Its days are the attendance marks': those it cannot read are named with the cases.
    NoteUnread(db, r, from, to);
    return r;
}

// ---- the variant reports -------------------------------------------------------------------

Report IllnessCountReport(Database& db, int variant, int year) {
    const ReportVariantChoice choice = ReportVariantChoice::FromIndex(variant);
    const Periods periods{choice.fiveYears, year};
    Report r = HealthBase(db, QStringLiteral("Число случаев заболевания детей"),
                          choice.fiveYears ? QPageLayout::Portrait : QPageLayout::Landscape);
    const VariantTallies v = TallyVariant(db, r, choice, periods, false);
    const UnitScheme units(v.groups, choice.byGroups);
    const Tallies& t = v.byUnit;
    if (v.overall.Empty()) {
        r = Empty(r, NoDataText(periods.From(), periods.To()));
        NoteUnread(db, r, periods.From(), periods.To(), kv::core::MarkScope::ChildIllnessReports);
        return r;
    }

    const std::vector<int> keys = periods.Keys();
    r.columns << Column{units.Heading(), choice.fiveYears ? 30 : 20};
    for (int k : keys)
        r.columns << Column{choice.fiveYears ? periods.Label(k) : periods.Label(k).left(3), 6,
                            Right};
    r.columns << Column{QStringLiteral("Всего"), 7, Right};
    r.groups = {
        {QString(), 1},
        {choice.fiveYears ? QStringLiteral("Годы") : QStringLiteral("Месяцы"), int(keys.size())},
        {QString(), 1}};

    std::vector<qint64> totals(keys.size() + 1, 0);
    for (const Unit& u : units.Units()) {
        const auto it = t.constFind(u.key);
        if (it == t.cend()) continue;
        QStringList row{u.label};
        for (size_t i = 0; i <= keys.size(); ++i) {
            const int key = i < keys.size() ? keys[i] : kWholePeriod;
            const qint64 n = it->value(key).cases;
            row << QString::number(n);
            totals[i] += n;
        }
        r.rows << row;
    }
    r.totals << QStringLiteral("Всего");
    for (qint64 n : totals)
        r.totals << QString::number(n);
    NoteUnread(db, r, periods.From(), periods.To(), kv::core::MarkScope::ChildIllnessReports);
    return r;
}

Report MorbidityAnalysisReport(Database& db, int variant, int year) {
    const ReportVariantChoice choice = ReportVariantChoice::FromIndex(variant);
    const Periods periods{choice.fiveYears, year};
    Report r = HealthBase(db, QStringLiteral("Анализ заболеваемости и посещаемости детей"),
                          QPageLayout::Landscape);
    const VariantTallies v = TallyVariant(db, r, choice, periods, true);
    const UnitScheme units(v.groups, choice.byGroups);
    const Tallies& t = v.byUnit;
    if (v.overall.Empty() || v.overall.NoMarks()) {
        r = Empty(r, NoDataText(periods.From(), periods.To()));
        NoteUnread(db, r, periods.From(), periods.To());
        return r;
    }

    r.columns = {{units.Heading(), 14},
                 {choice.fiveYears ? QStringLiteral("Год") : QStringLiteral("Месяц"), 8}};
    r.columns << AnalysisColumns(QStringLiteral("100"));
    for (const Unit& u : units.Units()) {
        const auto it = t.constFind(u.key);
        if (it == t.cend()) continue;
        for (int key : periods.Keys())
            r.rows << (QStringList{u.label, periods.Label(key)} +
                       AnalysisFigures(it->value(key), 100));
        r.rows << (QStringList{u.label, QStringLiteral("Итого")} +
                   AnalysisFigures(it->value(kWholePeriod), 100));
    }
    r.totals = QStringList{QStringLiteral("Всего"), QString()} + AnalysisFigures(v.overall, 100);
    r.notes << QString::fromUtf8(kRollNote);
    NoteUnread(db, r, periods.From(), periods.To());
    return r;
}

Report AnnualAttendanceReport(Database& db, int year) {
    const Periods periods{false, year};
    Report r = HealthBase(db, QStringLiteral("Ежегодный отчет посещаемости и заболеваемости детей"),
                          QPageLayout::Landscape);
    r.lines << periods.Line();
    const Roll roll = ReadRoll(db);
    const std::vector<Fact> facts = ReadFacts(db, roll, periods.From(), periods.To(), true);
    Tally overall;
    const UnitOf all = [](qint32, const QDate&) { return 0; };
    Tallies t = TallyFacts(facts, all, periods, &overall);
    TallyRoll(ReadStays(roll, periods.From(), periods.To()), all, periods, &t, &overall);
    if (overall.Empty() || overall.NoMarks()) {
        r = Empty(r, NoDataText(periods.From(), periods.To()));
        NoteUnread(db, r, periods.From(), periods.To());
        return r;
    }

    r.columns = {{QStringLiteral("Месяц"), 10}};
    r.columns << AnalysisColumns(QStringLiteral("1000"));
    for (int key : periods.Keys())
        r.rows << (QStringList{periods.Label(key)} + AnalysisFigures(t[0].value(key), 1000));
    r.totals = QStringList{QStringLiteral("За год")} + AnalysisFigures(overall, 1000);
    r.notes << QString::fromUtf8(kRollNote);
    NoteUnread(db, r, periods.From(), periods.To());
    return r;
}

// ---- vaccinations --------------------------------------------------------------------------

namespace {

QString AgeLabel(int age) {
    if (age == 0) return QStringLiteral("до 1 года");
    const int last = age % 10;
    const int lastTwo = age % 100;
    if (last == 1 && lastTwo != 11) return QStringLiteral("%1 год").arg(age);
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return QStringLiteral("%1 года").arg(age);
    return QStringLiteral("%1 лет").arg(age);
}

int FullYears(const QDate& birth, const QDate& on) {
    int age = on.year() - birth.year();
    if (QDate(on.year(), birth.month(), 1).addDays(birth.day() - 1) > on) --age;
    return std::max(age, 0);
}

QString GroupLine(Database& db, qint32 groupId) {
    if (groupId == 0) return QStringLiteral("Все группы");
    Recordset rs = Query(db, QStringLiteral("select gname from groupp where IDG = ?"), {groupId});
    return QStringLiteral("Группа: ") + (rs.Eof() ? QString() : Text(rs, 0));
}

}  // namespace

Report ImmunityLayerReport(Database& db, const QDate& date, qint32 groupId) {
    Report r =
        HealthBase(db, QStringLiteral("Отчет по иммунной прослойке"), QPageLayout::Landscape);
    r.lines << QStringLiteral("на %1").arg(kv::convert::FormatDate(date)) << GroupLine(db, groupId);
    r.fontSize = 8;

    // The children on the roll that day, as the month grid shows them (kv::core::StayGroupOn);
    // when a group is chosen, those in it that day.
    const Roll roll = ReadRoll(db);
    QMap<int, QSet<qint32>> byAge;
    QHash<qint32, int> ageOf;
    // A birth day that names no day ("2020-02-30") gives no age: the child is named under the
    // table, where the day written is not after the report's day.
    std::vector<kv::core::UnreadRecord> unreadBirths;
    Recordset children =
        Query(db,
              QStringLiteral("select IDCH, date_ofbirth, IsDate(date_ofbirth) from child where "
                             "date_ofbirth is not null and ((IsDate(date_ofbirth) and date_ofbirth "
                             "<= ?) or not IsDate(date_ofbirth))"),
              {date});
    for (; !children.Eof(); children.MoveNext()) {
        const qint32 child = qint32(children.Int(0));
        const qint32 group = roll.groupOn(child, date);
        if (group == 0 || (groupId != 0 && group != groupId)) continue;
        if (children.Int(2) == 0) {
            const QString birth = kv::convert::ToText(children.Value(1));
            const std::optional<int> written = kv::core::WrittenDayOrder(birth);
            if (birth.trimmed().isEmpty() || (written && *written > kv::core::DayOrder(date)))
                continue;
            unreadBirths.push_back({kv::core::TableTitle(QStringLiteral("child")),
                                    Counted([&] { return kv::core::ChildOfRecord(db, child); }),
                                    kv::core::UnreadRecord::Kind::Day,
                                    birth,
                                    {}});
            continue;
        }
        const int age = FullYears(children.Date(1), date);
        byAge[age].insert(child);
        ageOf.insert(child, age);
    }
    if (ageOf.isEmpty()) {
        r = Empty(r,
                  QStringLiteral("На %1 детей в списках нет.").arg(kv::convert::FormatDate(date)));
        NoteUnreadRecords(r, unreadBirths);
        return r;
    }

    Recordset vaccinations =
        Query(db, QStringLiteral("select IDPR, pname from priviv order by IDPR"));
    std::vector<qint32> kinds;
    r.columns = {{QStringLiteral("Возраст"), 8}, {QStringLiteral("Детей"), 5, Right}};
    for (; !vaccinations.Eof(); vaccinations.MoveNext()) {
        kinds.push_back(qint32(vaccinations.Int(0)));
        r.columns << Column{Text(vaccinations, 1), 5, Right};
    }
    r.groups = {{QString(), 2}, {QStringLiteral("Привито, %"), int(kinds.size())}};

    // Who has each vaccination recorded as done by that day: each child and kind once.
    Recordset done =
        Query(db,
              QStringLiteral("select distinct IDCH, IDPR from j_priviv where DONE = -1 and "
                             "iif(jpdate2 is null, jpdate1, jpdate2) <= ? and "
                             "IsDate(iif(jpdate2 is null, jpdate1, jpdate2))"),
              {date});
    QHash<qint32, QHash<int, int>> doneByKindAge;  // kind → age → children
    for (; !done.Eof(); done.MoveNext()) {
        const auto age = ageOf.constFind(qint32(done.Int(0)));
        if (age != ageOf.cend()) doneByKindAge[qint32(done.Int(1))][*age] += 1;
    }
    auto figures = [&](const std::function<int(qint32)>& doneOf, int children) {
        QStringList row{QString::number(children)};
        for (qint32 kind : kinds)
            row << Ratio(doneOf(kind), children, 100);
        return row;
    };
    for (auto it = byAge.cbegin(); it != byAge.cend(); ++it) {
        const int age = it.key();
        r.rows << (QStringList{AgeLabel(age)} +
                   figures([&](qint32 k) { return doneByKindAge.value(k).value(age); },
                           int(it->size())));
    }
    r.totals = QStringList{QStringLiteral("Всего")} + figures(
                                                          [&](qint32 k) {
                                                              int n = 0;
                                                              for (int v : doneByKindAge.value(k))
                                                                  n += v;
                                                              return n;
                                                          },
                                                          int(ageOf.size()));
    // A vaccination done whose day does not read is not counted: named.
    Params params;
    const QString doneUnread =
        OfGroup(QStringLiteral("DONE = -1 and (jpdate2 is null or not IsDate(jpdate2))"),
                kChildOfGroup, groupId, params);
    std::vector<kv::core::UnreadRecord> unread =
        UnreadDaysOf(db, kVaccinationDays, QDate(1, 1, 1), date, doneUnread, params);
    unread.insert(unread.begin(), unreadBirths.begin(), unreadBirths.end());
    NoteUnreadRecords(r, unread);
    return r;
}

Report VaccinationPlanReport(Database& db, const QDate& from, const QDate& to, qint32 groupId) {
    Report r = HealthBase(db, QStringLiteral("План прививок"), QPageLayout::Portrait);
    r.lines << PeriodLine(from, to) << GroupLine(db, groupId);
    r.numbered = true;
    r.columns = {{QStringLiteral("Дата"), 8, Center},
                 {QStringLiteral("Группа"), 12},
                 {QStringLiteral("Фамилия, имя, отчество"), 22},
                 {QStringLiteral("Дата рождения"), 8, Center},
                 {QStringLiteral("Прививка"), 18}};
    // Plan rows not done, dated in the period, of children on the roll that day, in the group
    // they are in that day (kv::core::StayGroupOn): as the month grid shows them. A row planned
    // before the child's arrival is due all the same: it is printed in his group of the period's
    // first day on the roll, where he is on the roll in the period. One planned after he left is
    // due for nobody.
    const Roll roll = ReadRoll(db);
    const QHash<qint32, QString> groupNames = ReadGroupNames(db);
    Recordset rs = Query(
        db,
        QStringLiteral(
            "select p.jpdate1, p.IDCH, c.fam, c.name_sh, c.otch, c.date_ofbirth, v.pname from "
            "(j_priviv as p inner join child as c on c.IDCH = p.IDCH) left join priviv as v "
            "on v.IDPR = p.IDPR where (p.DONE is null or p.DONE = 0) and p.jpdate1 >= ? and "
            "p.jpdate1 <= ? and IsDate(p.jpdate1) order by p.jpdate1, c.fam, c.name_sh, v.pname"),
        Params{from, to});
    struct Planned {
        QDate day;
        QByteArray groupOrder;
        QStringList row;
    };
    std::vector<Planned> planned;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QDate day = rs.Date(0);
        const qint32 group = roll.recordGroup(qint32(rs.Int(1)), day, day, from, to);
        if (group == 0 || (groupId != 0 && group != groupId)) continue;
        const QString name = groupNames.value(group);
        planned.push_back(
            {day,
             kv::dao::RussianSortKey(name),
             {DateText(rs, 0), name, FullName(rs, 2, 3, 4), DateText(rs, 5), Text(rs, 6)}});
    }
    std::stable_sort(planned.begin(), planned.end(), [](const Planned& a, const Planned& b) {
        return a.day != b.day ? a.day < b.day : a.groupOrder < b.groupOrder;
    });
    for (const Planned& p : planned)
        r.rows << p.row;
    if (r.rows.isEmpty())
        r = Empty(r, QStringLiteral("За период с %1 по %2 невыполненных прививок по плану нет.")
                         .arg(kv::convert::FormatDate(from), kv::convert::FormatDate(to)));
    else
        r.notes << QStringLiteral("Всего прививок по плану: %1").arg(r.rows.size());
    Params params;
    const QString notDone =
        OfGroup(QStringLiteral("DONE is null or DONE = 0"), kChildOfGroup, groupId, params);
    NoteUnreadRecords(r, UnreadDaysOf(db, kPlannedDay, from, to, notDone, params));
    return r;
}

// ---- dispensary register -------------------------------------------------------------------

namespace {

// The group a dispensary record counts in, in a print of the years `first` to `last`: the
// child's (columns `child`, then the record's DateBeg and DateEnd) on the first day of the
// record in those years on which he is on the roll (Roll::recordGroup); 0: on the roll on none.
struct DispensaryColumnsAt {
    int child, begin, end;
};
qint32 DispensaryGroup(const Roll& roll, const Recordset& rs, DispensaryColumnsAt at, int first,
                       int last) {
    const QDate begin = rs.IsNull(at.begin) ? QDate() : rs.Date(at.begin);
    const QDate end = rs.IsNull(at.end) ? QDate() : rs.Date(at.end);
    return roll.recordGroup(qint32(rs.Int(at.child)), begin, end, QDate(first, 1, 1),
                            QDate(last, 12, 31));
}

}  // namespace

Report TuberculosisListReport(Database& db, int year, qint32 groupId) {
    Report r = HealthBase(db, QStringLiteral("Список детей, которым поставлен диагноз тубинфекция"),
                          QPageLayout::Portrait);
    r.lines << QStringLiteral("за %1 год").arg(year) << GroupLine(db, groupId);
    r.numbered = true;
    r.columns = {{QStringLiteral("Фамилия, имя, отчество"), 22},
                 {QStringLiteral("Дата рождения"), 8, Center},
                 {QStringLiteral("Группа"), 12},
                 {QStringLiteral("Дата постановки на учет"), 9, Center},
                 {QStringLiteral("Дата снятия с учета"), 9, Center},
                 {QStringLiteral("Заключение фтизиатра"), 18}};
    // Records for "Туберкулез" that began in the year, of children on the roll in it, in the
    // group of the record's first day on the roll (DispensaryGroup).
    const Roll roll = ReadRoll(db);
    const QHash<qint32, QString> groupNames = ReadGroupNames(db);
    Recordset rs = Query(
        db,
        QStringLiteral("select c.fam, c.name_sh, c.otch, c.date_ofbirth, d.IDCH, d.DateBeg, "
                       "d.DateEnd, d.NOTE from (j_disp as d inner join child as c on c.IDCH = "
                       "d.IDCH) inner join ill as i on i.IDI = d.IDI where i.iname = "
                       "\"Туберкулез\" and Year(d.DateBeg) = ? and ") +
            QString::fromUtf8(kDispensaryDaysRead) +
            QStringLiteral(" order by c.fam, c.name_sh, d.DateBeg"),
        {year});
    // A child with two records in the year is one child in the total.
    QSet<qint32> children;
    for (; !rs.Eof(); rs.MoveNext()) {
        const qint32 group = DispensaryGroup(roll, rs, {4, 5, 6}, year, year);
        if (group == 0 || (groupId != 0 && group != groupId)) continue;
        r.rows << QStringList{FullName(rs, 0, 1, 2), DateText(rs, 3), groupNames.value(group),
                              DateText(rs, 5),       DateText(rs, 6), Text(rs, 7)};
        children.insert(qint32(rs.Int(4)));
    }
    if (r.rows.isEmpty())
        r = Empty(r, QStringLiteral("За %1 год детей с диагнозом тубинфекция нет.").arg(year));
    else
        r.notes << QStringLiteral("Всего детей: %1").arg(children.size());
    Params params;
    const QString tuberculosis =
        OfGroup(QStringLiteral("IDI in (select IDI from ill where iname = \"Туберкулез\")"),
                kChildOfGroup, groupId, params);
    NoteUnreadRecords(r, UnreadDaysOf(db, kDispensaryDays, QDate(year, 1, 1), QDate(year, 12, 31),
                                      tuberculosis, params));
    return r;
}

namespace {

// A dispensary record with its control visits by year: bit 0 spring, bit 1 autumn.
struct DispensaryRecord {
    QStringList head;  // name, birth date, group, diagnosis, begin, end
    QString note;
    QMap<int, int> visits;
};

QVector<Column> DispensaryColumns() {
    return {{QStringLiteral("Фамилия, имя, отчество"), 18},
            {QStringLiteral("Дата рождения"), 7, Center},
            {QStringLiteral("Группа"), 9},
            {QStringLiteral("Диагноз"), 10},
            {QStringLiteral("Дата постановки на учет"), 7, Center},
            {QStringLiteral("Дата снятия с учета"), 7, Center}};
}

// The records of the query in its order, of the children on the roll in the years `first` to
// `last`, each in its group (DispensaryGroup; only those of `groupId` unless it is 0); visit
// columns year, spring, autumn at 10 to 12. `ownGroup`: the column of the child's own group,
// which places each record instead, as the register's list places it.
std::vector<DispensaryRecord> ReadDispensary(Database& db, const QString& sql, const Params& params,
                                             qint32 groupId, int first, int last,
                                             int ownGroup = -1) {
    std::vector<DispensaryRecord> records;
    QHash<qint64, size_t> index;
    QSet<qint64> elsewhere;  // records of another group, or of no child on the roll
    const Roll roll = ownGroup < 0 ? ReadRoll(db) : Roll{};
    const QHash<qint32, QString> groupNames = ReadGroupNames(db);
    Recordset rs = Query(db, sql, params);
    for (; !rs.Eof(); rs.MoveNext()) {
        const qint64 id = rs.Int(0);
        if (elsewhere.contains(id)) continue;
        auto it = index.constFind(id);
        if (it == index.cend()) {
            const qint32 group = ownGroup >= 0
                                     ? (rs.IsNull(ownGroup) ? 0 : qint32(rs.Int(ownGroup)))
                                     : DispensaryGroup(roll, rs, {5, 7, 8}, first, last);
            if (group == 0 || (groupId != 0 && group != groupId)) {
                elsewhere.insert(id);
                continue;
            }
            DispensaryRecord rec;
            rec.head = {FullName(rs, 1, 2, 3), DateText(rs, 4), groupNames.value(group),
                        Text(rs, 6),           DateText(rs, 7), DateText(rs, 8)};
            rec.note = Text(rs, 9);
            it = index.insert(id, records.size());
            records.push_back(rec);
        }
        if (!rs.IsNull(10)) {
            int& marks = records[*it].visits[int(rs.Int(10))];
            if (rs.Bool(11)) marks |= 1;
            if (rs.Bool(12)) marks |= 2;
        }
    }
    return records;
}

QString Mark(int marks, int bit) {
    return (marks & bit) ? QStringLiteral("+") : QString();
}

const char* const kDispensaryHead =
    "select d.IDJD, c.fam, c.name_sh, c.otch, c.date_ofbirth, d.IDCH, i.iname, d.DateBeg, "
    "d.DateEnd, d.NOTE, ";
const char* const kDispensaryJoins =
    "(j_disp as d inner join child as c on c.IDCH = d.IDCH) left join ill as i on i.IDI = d.IDI";

}  // namespace

Report DispensaryOneYearPrint(Database& db, int year, qint32 groupId, bool removed) {
    Report r = HealthBase(db, QStringLiteral("Журнал диспансеризации"), QPageLayout::Landscape);
    r.lines << QStringLiteral("за %1 год").arg(year) << GroupLine(db, groupId)
            << (removed ? QStringLiteral("Снятые с учета") : QStringLiteral("Актуальные записи"));
    r.numbered = true;
    r.columns = DispensaryColumns();
    r.columns << Column{QStringLiteral("Весна"), 5, Center}
              << Column{QStringLiteral("Осень"), 5, Center}
              << Column{QStringLiteral("Заключение фтизиатра"), 14};
    r.groups = {{QString(), 6}, {QStringLiteral("Контрольные явки"), 2}, {QString(), 1}};
    // The records the register's list shows for the year and group, with the year's control
    // visits: those on the register at the year's end (begun by then, not ended), or those
    // removed in the year; each under the group the child is in, as the list places him.
    QString sql = QString::fromUtf8(kDispensaryHead) +
                  QStringLiteral("Year(w.Years), w.WasS, w.WasA, c.IDG from (") +
                  QString::fromUtf8(kDispensaryJoins) +
                  QStringLiteral(
                      ") left join (select IDJD, Years, WasS, WasA from j_disp_was "
                      "where Year(Years) = ?) as w on w.IDJD = d.IDJD "
                      "where ") +
                  QString::fromUtf8(kDispensaryDaysRead) + QStringLiteral(" and ");
    Params params{year};
    if (removed) {
        sql += QStringLiteral("d.DateEnd >= ? and d.DateEnd <= ?");
        params << QDate(year, 1, 1) << QDate(year, 12, 31);
    } else {
        sql += QStringLiteral("d.DateBeg <= ? and d.DateEnd is null");
        params << QDate(year, 12, 31);
    }
    sql += QStringLiteral(" order by c.fam, c.name_sh, d.DateBeg, d.IDJD");
    for (const DispensaryRecord& rec :
         ReadDispensary(db, sql, params, groupId, year, year, /*ownGroup=*/13)) {
        const int marks = rec.visits.value(year);
        r.rows << (rec.head + QStringList{Mark(marks, 1), Mark(marks, 2), rec.note});
    }
    if (r.rows.isEmpty())
        r = Empty(r, QStringLiteral("За %1 год записей диспансерного журнала нет.").arg(year));
    else
        r.notes << QStringLiteral("Всего записей: %1").arg(r.rows.size());
    NoteUnreadDispensary(db, r, year, year, groupId);
    return r;
}

Report DispensaryFourYearPrint(Database& db, int lastYear, qint32 groupId, bool allStatuses,
                               bool currentOnly, bool visitedOnly, bool asListed) {
    Report r =
        HealthBase(db, QStringLiteral("Журнал диспансеризации за 4 года"), QPageLayout::Landscape);
    r.fontSize = 8;
    r.lines << QStringLiteral("за %1–%2 годы").arg(lastYear - 3).arg(lastYear)
            << GroupLine(db, groupId);
    if (!allStatuses)
        r.lines << (currentOnly ? QStringLiteral("Актуальные записи")
                                : QStringLiteral("Снятые с учета"));
    r.numbered = true;
    r.columns = DispensaryColumns();
    r.groups = {{QString(), 6}};
    for (int y = lastYear - 3; y <= lastYear; ++y) {
        r.columns << Column{QStringLiteral("Весна"), 4, Center}
                  << Column{QStringLiteral("Осень"), 4, Center};
        r.groups << ColumnGroup{QString::number(y), 2};
    }
    r.columns << Column{QStringLiteral("Заключение фтизиатра"), 12};
    r.groups << ColumnGroup{QString(), 1};
    // The records with a control visit in the four years, as the print parameters count them;
    // or every record open at some time in them, with the visits it has.
    QString sql = QString::fromUtf8(kDispensaryHead) +
                  QStringLiteral("Year(w.Years), w.WasS, w.WasA, c.IDG from (") +
                  QString::fromUtf8(kDispensaryJoins);
    Params params{lastYear - 3, lastYear};
    if (visitedOnly) {
        sql += QStringLiteral(
            ") inner join j_disp_was as w on w.IDJD = d.IDJD where Year(w.Years) >= ? and "
            "Year(w.Years) <= ?");
    } else {
        sql += QStringLiteral(
            ") left join (select IDJD, Years, WasS, WasA from j_disp_was where Year(Years) >= ? "
            "and Year(Years) <= ?) as w on w.IDJD = d.IDJD where (d.DateBeg is null or "
            "d.DateBeg <= ?) and (d.DateEnd is null or d.DateEnd >= ?)");
        params << QDate(lastYear, 12, 31) << QDate(lastYear - 3, 1, 1);
    }
    sql += QStringLiteral(" and ") + QString::fromUtf8(kDispensaryDaysRead);
    if (!allStatuses)
        sql += currentOnly ? QStringLiteral(" and d.DateEnd is null")
                           : QStringLiteral(" and d.DateEnd is not null");
    sql += QStringLiteral(" order by c.fam, c.name_sh, d.DateBeg, d.IDJD");
    for (const DispensaryRecord& rec :
         ReadDispensary(db, sql, params, groupId, lastYear - 3, lastYear, asListed ? 13 : -1)) {
        QStringList row = rec.head;
        for (int y = lastYear - 3; y <= lastYear; ++y)
            row << Mark(rec.visits.value(y), 1) << Mark(rec.visits.value(y), 2);
        r.rows << (row << rec.note);
    }
    if (r.rows.isEmpty())
        r = Empty(r, (visitedOnly ? QStringLiteral("За %1–%2 годы контрольных явок нет.")
                                  : QStringLiteral("За %1–%2 годы записей диспансерного "
                                                   "журнала нет."))
                         .arg(lastYear - 3)
                         .arg(lastYear));
    else
        r.notes << QStringLiteral("Всего записей: %1").arg(r.rows.size());
    NoteUnreadDispensary(db, r, lastYear - 3, lastYear, groupId);
    return r;
}

// ---- one child's cards -----------------------------------------------------------------

namespace {

// The child's name, birth date and group as lines under a card's title; empty when none.
QStringList ChildLines(Database& db, qint32 childId) {
    Recordset rs = Query(db,
                         QStringLiteral("select c.fam, c.name_sh, c.otch, c.date_ofbirth, g.gname "
                                        "from child as c left join groupp as g on g.IDG = c.IDG "
                                        "where c.IDCH = ?"),
                         {childId});
    if (rs.Eof()) return {};
    return {QStringLiteral("Ребенок: ") + FullName(rs, 0, 1, 2),
            QStringLiteral("Дата рождения: ") + DateText(rs, 3),
            QStringLiteral("Группа: ") + Text(rs, 4)};
}

}  // namespace

Report DiagnosticCardReport(Database& db, qint32 childId) {
    Organisation org;
    Report r = HealthBase(db, QStringLiteral("Личная диагностическая карта"),
                          QPageLayout::Landscape, &org);
    r.lines = ChildLines(db, childId);
    if (r.lines.isEmpty()) return Empty(r, QStringLiteral("Ребенок не выбран."));
    // The development tables come into a file only by hand.
    for (const char* table : {"J_RAZW_DET", "J_RAZW_DET_POINT", "ozenka", "param", "groupp_param",
                              "PERIOD_OZENKI", "REZ_OSV", "balls"})
        if (!db.TableExists(QString::fromUtf8(table)))
            return Empty(r, QStringLiteral("Оценок развития ребенка нет."));
    // Each evaluation: the direction, the indicator, the month of the period and the result
    // (its short name, the score's short name, or the text written).
    Recordset rs = Query(
        db,
        QStringLiteral(
            "select gp.gpname, o.oname, pe.mes, r.KRAT_NAIM, b.shname, p.RezText, o.IDO from "
            "((((((J_RAZW_DET as d inner join J_RAZW_DET_POINT as p on p.JRD = d.JRD) left join "
            "ozenka as o on o.IDO = p.IDO) left join param as pa on pa.IDPAR = o.IDPAR) left "
            "join groupp_param as gp on gp.IDGP = pa.IDGP) left join PERIOD_OZENKI as pe on "
            "pe.IDPEROZ = p.IDPEROZ) left join REZ_OSV as r on r.IDREZ = p.IDREZ) left join "
            "balls as b on b.IDB = p.IDB where d.idch = ? order by gp.gpname, o.IDO, pe.mes"),
        {childId});
    QList<int> months;
    struct Indicator {
        QString direction, name;
        QHash<int, QString> results;
    };
    std::vector<Indicator> indicators;
    QHash<qint64, size_t> index;
    for (; !rs.Eof(); rs.MoveNext()) {
        const int month = int(rs.Int(2));
        if (!months.contains(month)) months << month;
        const qint64 id = rs.Int(6);
        auto it = index.constFind(id);
        if (it == index.cend()) {
            it = index.insert(id, indicators.size());
            indicators.push_back({Text(rs, 0), Text(rs, 1), {}});
        }
        QString result = Text(rs, 3);
        if (result.isEmpty()) result = Text(rs, 4);
        if (result.isEmpty()) result = Text(rs, 5);
        indicators[*it].results[month] = result;
    }
    if (indicators.empty()) return Empty(r, QStringLiteral("Оценок развития ребенка нет."));
    // The evaluation periods in the order of the school year: September's before May's.
    const auto inSchoolYear = [&](int m) { return ((m - org.schoolYearStart) % 12 + 12) % 12; };
    std::sort(months.begin(), months.end(),
              [&](int a, int b) { return inSchoolYear(a) < inSchoolYear(b); });
    r.numbered = true;
    r.columns = {{QStringLiteral("Направление развития"), 14}, {QStringLiteral("Показатель"), 30}};
    for (int m : months)
        r.columns << Column{m >= 1 && m <= 12 ? MonthName(m) : QString(), 7, Center};
    for (const Indicator& ind : indicators) {
        QStringList row{ind.direction, ind.name};
        for (int m : months)
            row << ind.results.value(m);
        r.rows << row;
    }
    return r;
}

namespace {

// The pediculosis inspection of an observation (ped: inspected, vshi: found, dry and life: what
// was found): empty when none was made.
QString Pediculosis(const Recordset& rs) {
    const bool inspected = !rs.IsNull(4) && rs.Bool(4);
    const bool found = !rs.IsNull(7) && rs.Bool(7);
    if (!found) return inspected ? QStringLiteral("не выявлен") : QString();
    QStringList details;
    if (!Text(rs, 8).isEmpty()) details << QStringLiteral("сухие ") + Text(rs, 8);
    if (!Text(rs, 9).isEmpty()) details << QStringLiteral("живые ") + Text(rs, 9);
    return details.isEmpty() ? QStringLiteral("выявлен")
                             : QStringLiteral("выявлен: ") + details.join(QStringLiteral(", "));
}

}  // namespace

Report ObservationCardReport(Database& db, qint32 childId, const QDate& from, const QDate& to) {
    Report r = HealthBase(db, QStringLiteral("Карта наблюдения"), QPageLayout::Landscape);
    r.lines = ChildLines(db, childId);
    if (r.lines.isEmpty()) return Empty(r, QStringLiteral("Ребенок не выбран."));
    r.lines << PeriodLine(from, to);
    r.numbered = true;
    r.columns = {{QStringLiteral("Дата осмотра"), 8, Center},
                 {QStringLiteral("Температура тела"), 7, Center},
                 {QStringLiteral("Состояние кожи"), 12},
                 {QStringLiteral("Состояние зева"), 12},
                 {QStringLiteral("Осмотр на педикулез"), 8, Center},
                 {QStringLiteral("Жалобы родителей"), 14},
                 {QStringLiteral("Примечание"), 14}};
    // The days the child was present (status 1) in the period, with what was noted.
    Recordset rs = Query(db,
                         QStringLiteral("select jdate, t, sostkoga, zev, ped, rod, comment, vshi, "
                                        "dry, life from j_attend where IDCH = ? and status = 1 "
                                        "and jdate >= ? and jdate <= ? and IsDate(jdate) order by "
                                        "jdate"),
                         {childId, from, to});
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString t =
            rs.IsNull(1) || rs.Double(1) == 0 ? QString() : kv::convert::FormatNumber(rs.Double(1));
        r.rows << QStringList{DateText(rs, 0), t,           Text(rs, 2), Text(rs, 3),
                              Pediculosis(rs), Text(rs, 5), Text(rs, 6)};
    }
    if (r.rows.isEmpty()) r = Empty(r, NoDataText(from, to));
    NoteUnreadRecords(
        r, UnreadDaysOf(db, kAttendanceDay, from, to, QStringLiteral("IDCH = ?"), {childId}));
    return r;
}

}  // namespace kv::reports

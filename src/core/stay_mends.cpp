#include "core/stay_mends.h"

#include <QHash>
#include <algorithm>
#include <optional>
#include <vector>

#include "core/child_history.h"
#include "core/registers.h"
#include "platform/convert.h"
#include "platform/dao/database.h"

namespace kv::core {

namespace {

using kv::dao::Database;
using kv::dao::Recordset;

std::optional<qint64> KeyOf(const QVariant& value) {
    return WholeKeyOf(value);
}

// The day a stored value reads as when it is not in the stored form; none for a value stored
// as it should be, or one that reads as no day. A date-time keeps its time unless the time is
// midnight (the form the engine writes a day in is the date alone), or the column holds days.
std::optional<QDate> DayToRewrite(const QVariant& value, bool days) {
    switch (value.typeId()) {
        case QMetaType::QDateTime: {
            const QDateTime at = value.toDateTime();
            if (!days && at.time() != QTime(0, 0)) return std::nullopt;
            return at.date();
        }
        case QMetaType::QString: {
            const std::optional<QDate> day = kv::convert::ParseDate(value.toString());
            return day && day->isValid() ? day : std::nullopt;
        }
        case QMetaType::Double:
        case QMetaType::LongLong:
        case QMetaType::Int: {
            // A day number as the old engine kept dates: days since 30.12.1899.
            const double days = value.toDouble();
            if (days != double(qint64(days)) || days < 1 || days > 2958465) return std::nullopt;
            return QDate(1899, 12, 30).addDays(qint64(days));
        }
        default:
            return std::nullopt;
    }
}

// The table's own key column: its auto-numbered one, else its first.
QString KeyColumn(const kv::dao::TableDef& def) {
    for (const kv::dao::FieldDef& f : def.fields)
        if (f.attributes & kv::dao::dbAutoIncrField) return f.name;
    return def.fields.isEmpty() ? QString() : def.fields.front().name;
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Per person, his first day among records of the stay and his last day among all.
struct Span {
    QDate first, last;
};
QHash<qint32, Span> RecordSpans(Database& db, PersonKind kind) {
    QHash<qint32, Span> spans;
    const QString person = PersonColumn(kind);
    std::vector<MarkTable> marks = MarkTables(db);
    for (const MarkTable& t : PersonDayTables(db, kind)) {
        // A mark is shown on each of its days; any other record on its day.
        const bool mark = std::any_of(marks.begin(), marks.end(), [&](const MarkTable& m) {
            return SameName(m.table, t.table);
        });
        const QString last = mark ? t.last : t.day;
        Recordset rs = db.OpenRecordset(
            QStringLiteral("SELECT %1, min(%2), max(%2), max(%3) FROM %4 WHERE %1 IS NOT NULL AND "
                           "%2 IS NOT NULL GROUP BY %1")
                .arg(person, t.day, last, t.table));
        for (; !rs.Eof(); rs.MoveNext()) {
            const std::optional<qint64> id = KeyOf(rs.Value(0));
            if (!id) continue;
            Span& span = spans[qint32(*id)];
            const QDate first = rs.IsNull(1) ? QDate() : rs.Date(1);
            QDate end = rs.IsNull(2) ? QDate() : rs.Date(2);
            if (!rs.IsNull(3) && (!end.isValid() || rs.Date(3) > end)) end = rs.Date(3);
            if (!t.fromBefore && first.isValid() && (!span.first.isValid() || first < span.first))
                span.first = first;
            if (end.isValid() && (!span.last.isValid() || end > span.last)) span.last = end;
        }
    }
    return spans;
}

const QString kInStep = QStringLiteral("RecordsInStep");

}  // namespace

bool RecordsInStep(Database& db) {
    const std::optional<kv::dao::TableDef> inf = db.TableDefinition(QStringLiteral("INF"));
    if (!inf || !inf->field(kInStep)) return false;
    Recordset rs = db.OpenRecordset(QStringLiteral("SELECT %1 FROM INF").arg(kInStep));
    return !rs.Eof() && !rs.IsNull(0) && rs.Int(0) >= kRecordsInStepLevel;
}

void KeepRecordsInStep(Database& db) {
    const std::optional<kv::dao::TableDef> inf = db.TableDefinition(QStringLiteral("INF"));
    if (!inf || !inf->field(kInStep)) return;
    db.Execute(QStringLiteral("UPDATE INF SET %1=?").arg(kInStep), {kRecordsInStepLevel});
}

int RewriteStoredDates(Database& db, QSet<qint32>& children) {
    // The columns that hold days: a record's day and last day, the bounds of the stays and of
    // the histories that place a day in a group. A time of day there hides the day from every
    // range that reads it.
    QSet<QString> days{QStringLiteral("child.date_arrival"), QStringLiteral("child.date_direction"),
                       QStringLiteral("personal.pdate"),     QStringLiteral("personal.pdate2"),
                       QStringLiteral("j_gchild.jgcdate"),   QStringLiteral("j_tgroup.jtgdate")};
    for (const PersonKind kind : {PersonKind::Child, PersonKind::Staff})
        for (const MarkTable& t : PersonDayTables(db, kind))
            for (const QString& c : {t.day, t.last})
                days.insert((t.table + u'.' + c).toLower());
    int written = 0;
    for (const QString& name : db.TableNames()) {
        const std::optional<kv::dao::TableDef> def = db.TableDefinition(name);
        if (!def) continue;
        const QString key = KeyColumn(*def);
        if (key.isEmpty()) continue;
        const bool child =
            def->field(QStringLiteral("IDCH")) && !SameName(key, QStringLiteral("IDCH"));
        for (const kv::dao::FieldDef& f : def->fields) {
            if (f.type != kv::dao::dbDate) continue;
            // Only what is not a stored date, time or date-time is read.
            const QString c = f.name;
            const bool dayColumn = days.contains((def->name + u'.' + c).toLower());
            const QString stored = dayColumn
                                       ? QStringLiteral("%1 LIKE '____-__-__'")
                                       : QStringLiteral(
                                             "%1 LIKE '____-__-__' OR %1 LIKE '__:__:__' OR (%1 "
                                             "LIKE '____-__-__ __:__:__' AND NOT %1 LIKE '% "
                                             "00:00:00')");
            Recordset rs = db.OpenRecordset(
                QStringLiteral("SELECT %1, %2%3 FROM %4 WHERE %2 IS NOT NULL AND NOT (%5)")
                    .arg(key, c, child ? QStringLiteral(", IDCH") : QString(), def->name,
                         stored.arg(c)));
            const QString update =
                QStringLiteral("UPDATE %1 SET %2=? WHERE %3=?").arg(def->name, c, key);
            for (; !rs.Eof(); rs.MoveNext()) {
                const std::optional<QDate> day = DayToRewrite(rs.Value(1), dayColumn);
                if (!day) continue;
                written += db.Execute(update, {*day, rs.Value(0)}) > 0 ? 1 : 0;
                if (child)
                    if (const std::optional<qint64> id = KeyOf(rs.Value(2))) children.insert(*id);
            }
        }
    }
    return written;
}

int MergeSameDayMarks(Database& db) {
    int removed = 0;
    for (const PersonKind kind : {PersonKind::Child, PersonKind::Staff}) {
        const QString person = PersonColumn(kind);
        for (const MarkTable& t : PersonDayTables(db, kind)) {
            // The month grids' registers of a day a cell: their table's marks of one day.
            bool grid = false;
            for (RegisterCode code = 0; code < RegisterTableSize; ++code)
                grid = grid || (RegisterWindowKind(code) == WindowKind::Grid &&
                                SameName(RegisterTables(code), t.table));
            if (!grid || !SameName(t.day, t.last)) continue;
            Recordset days = db.OpenRecordset(
                QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IS NOT NULL AND %2 IS NOT NULL "
                               "GROUP BY %1, %2 HAVING count(*) > 1")
                    .arg(person, t.day, t.table));
            for (; !days.Eof(); days.MoveNext()) {
                // Written order: the grid reads the day's rows so, the last over the others.
                Recordset rows = db.OpenRecordset(
                    QStringLiteral("SELECT * FROM %1 WHERE %2=? AND %3=? ORDER BY %4 DESC")
                        .arg(t.table, person, t.day, t.key),
                    {days.Value(0), days.Value(1)});
                if (rows.Eof()) continue;
                const QVariant keep = rows.Value(t.key);
                const auto empty = [](const QVariant& v) { return !v.isValid() || v.isNull(); };
                QVariantList values;
                QVector<bool> filled(rows.FieldCount(), false);
                for (int i = 0; i < rows.FieldCount(); ++i)
                    values << rows.Value(i);
                std::vector<QVariant> others;
                for (rows.MoveNext(); !rows.Eof(); rows.MoveNext()) {
                    for (int i = 0; i < rows.FieldCount(); ++i)
                        if (empty(values[i]) && !empty(rows.Value(i))) {
                            values[i] = rows.Value(i);
                            filled[i] = true;
                        }
                    others.push_back(rows.Value(t.key));
                }
                QStringList sets;
                kv::dao::Params params;
                for (int i = 0; i < rows.FieldCount(); ++i) {
                    if (!filled[i]) continue;
                    sets << u'[' + rows.FieldName(i) + QStringLiteral("]=?");
                    params << values[i];
                }
                for (const QVariant& other : others)
                    removed += db.Execute(
                        QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(t.table, t.key), {other});
                if (!sets.isEmpty()) {
                    params << keep;
                    db.Execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3=?")
                                   .arg(t.table, sets.join(QStringLiteral(", ")), t.key),
                               params);
                }
            }
        }
    }
    return removed;
}

StayWidening WidenStays(Database& db) {
    StayWidening widened;
    for (const PersonKind kind : {PersonKind::Child, PersonKind::Staff}) {
        const QHash<qint32, Span> spans = RecordSpans(db, kind);
        if (spans.isEmpty()) continue;
        const bool child = kind == PersonKind::Child;
        Recordset people = db.OpenRecordset(
            child ? QStringLiteral("SELECT IDCH, date_arrival, status, date_direction FROM child")
                  : QStringLiteral("SELECT IDP, pdate, status, pdate2 FROM personal"));
        for (; !people.Eof(); people.MoveNext()) {
            const std::optional<qint64> id = KeyOf(people.Value(0));
            if (!id) continue;
            const auto span = spans.constFind(qint32(*id));
            if (span == spans.constEnd()) continue;
            // A start not stored has no bound: nothing is outside it.
            const QDate start = people.IsNull(1) ? QDate() : people.Date(1);
            std::optional<QDate> end;
            if (child)
                end = LeavingDay(people.Value(2), people.Value(3));
            else if (people.Bool(2) && !people.IsNull(3))
                end = people.Date(3);
            const QString table = child ? QStringLiteral("child") : QStringLiteral("personal");
            const QString key = child ? QStringLiteral("IDCH") : QStringLiteral("IDP");
            if (start.isValid() && span->first.isValid() && span->first < start) {
                db.Execute(
                    QStringLiteral("UPDATE %1 SET %2=? WHERE %3=?")
                        .arg(table,
                             child ? QStringLiteral("date_arrival") : QStringLiteral("pdate"), key),
                    {span->first, *id});
                if (child) {
                    ++widened.arrivals;
                    widened.children.insert(qint32(*id));
                } else {
                    ++widened.hirings;
                }
            }
            if (end && span->last.isValid() && span->last > *end) {
                db.Execute(
                    QStringLiteral("UPDATE %1 SET %2=? WHERE %3=?")
                        .arg(table,
                             child ? QStringLiteral("date_direction") : QStringLiteral("pdate2"),
                             key),
                    {span->last, *id});
                ++(child ? widened.leavings : widened.dismissals);
            }
        }
    }
    return widened;
}

int WidenGroupStarts(Database& db) {
    const GroupStarts starts = ReadGroupStarts(db);
    if (starts.isEmpty()) return 0;
    // The first day each group is needed from: its first mark. (Days of its children without
    // a mark are no record: a save of the group refuses a start after them, the pass leaves
    // them as they are.)
    QHash<qint32, QDate> needed;
    const auto need = [&](qint32 group, const QDate& day) {
        if (!day.isValid()) return;
        QDate& first = needed[group];
        if (!first.isValid() || day < first) first = day;
    };
    for (const MarkTable& t : MarkTables(db)) {
        Recordset rs = db.OpenRecordset(
            QStringLiteral("SELECT IDG, min(%1) FROM %2 WHERE IDG IS NOT NULL AND %1 IS NOT NULL "
                           "GROUP BY IDG")
                .arg(t.day, t.table));
        for (; !rs.Eof(); rs.MoveNext())
            if (const std::optional<qint64> group = KeyOf(rs.Value(0)))
                need(qint32(*group), rs.Date(1));
    }
    int changed = 0;
    for (auto it = needed.cbegin(); it != needed.cend(); ++it) {
        const auto start = starts.constFind(it.key());
        if (start == starts.constEnd() || !start->isValid() || *it >= *start) continue;
        // The earliest row starts the group's history: it starts on the day needed.
        Recordset first = db.OpenRecordset(
            QStringLiteral("SELECT IDJTGR FROM j_tgroup WHERE IDG=? AND jtgdate=? ORDER BY "
                           "IDJTGR"),
            {it.key(), *start});
        if (first.Eof()) continue;
        db.Execute(QStringLiteral("UPDATE j_tgroup SET jtgdate=? WHERE IDJTGR=?"),
                   {*it, first.Value(0)});
        ++changed;
    }
    return changed;
}

RecordsOfNobody RecordsOfPersonsGone(Database& db) {
    RecordsOfNobody found;
    for (const PersonKind kind : {PersonKind::Child, PersonKind::Staff}) {
        const QString person = PersonColumn(kind);
        const QString people =
            kind == PersonKind::Child ? QStringLiteral("child") : QStringLiteral("personal");
        QSet<QString> counted;
        for (const MarkTable& t : PersonDayTables(db, kind)) {
            if (counted.contains(t.table.toLower())) continue;
            counted.insert(t.table.toLower());
            Recordset rs = db.OpenRecordset(
                QStringLiteral("SELECT count(*) FROM %1 WHERE %2 IS NOT NULL AND %2 NOT IN "
                               "(SELECT %2 FROM %3)")
                    .arg(t.table, person, people));
            const int n = rs.Eof() ? 0 : int(rs.Int(0));
            if (n == 0) continue;
            found.count += n;
            QString title = t.table;
            for (RegisterCode code = 0; code < RegisterTableSize; ++code)
                if (SameName(RegisterTables(code), t.table)) {
                    title = RegisterTitles(code);
                    break;
                }
            found.registers.append({title, n});
        }
    }
    return found;
}

}  // namespace kv::core

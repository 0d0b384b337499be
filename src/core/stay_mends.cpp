#include "core/stay_mends.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "core/child_history.h"
#include "core/record_names.h"
#include "core/registers.h"
#include "core/unread_records.h"
#include "platform/convert.h"
#include "platform/dao/database.h"

namespace kv::core {

namespace {

using kv::dao::Database;
using kv::dao::Recordset;

std::optional<qint64> KeyOf(const QVariant& value) {
    return WholeKeyOf(value);
}

// A date or time as an older file or another tool may hold it: text in the Russian or the ISO
// form (with "T", fractions of a second, "Z" or an offset) or in another order or separator
// that reads one way (ReadWrittenDay), a day number as the old engine counted (days since
// 30.12.1899, the time as the fraction) or as the engine's own julian day. Each is read as
// written, a value with a zone too.
struct StoredMoment {
    QDate date;  // invalid: a time of day alone
    QTime time;  // invalid: a day alone
};

// The first and the last julian day of the years a file may hold (1900 to 2100): no day number
// of the old engine comes near them (they would be days of the ninth millennium).
constexpr double kFirstJulianDay = 2415020.5;
constexpr double kLastJulianDay = 2488070.5;

std::optional<StoredMoment> MomentOfDayNumber(double number) {
    if (!std::isfinite(number)) return std::nullopt;
    QDate day;
    double fraction = 0;
    if (number >= kFirstJulianDay && number < kLastJulianDay) {
        // A julian day starts at noon.
        const double shifted = number + 0.5;
        day = QDate::fromJulianDay(qint64(std::floor(shifted)));
        fraction = shifted - std::floor(shifted);
    } else if (number > -657435 && number < 2958466) {
        const double whole = std::trunc(number);
        day = QDate(1899, 12, 30).addDays(qint64(whole));
        fraction = std::fabs(number - whole);
    } else {
        return std::nullopt;
    }
    StoredMoment m;
    // Milliseconds are not kept; a fraction a hair short of the next second is that second.
    const qint64 seconds = std::llround(fraction * 86400.0);
    if (seconds >= 86400) {
        day = day.addDays(1);
    } else if (seconds > 0) {
        m.time = QTime(0, 0).addSecs(seconds);
    }
    // The old engine's day 0 with a time is a time of day alone.
    if (!(day == QDate(1899, 12, 30) && m.time.isValid())) m.date = day;
    return m;
}

std::optional<StoredMoment> MomentOfText(const QString& raw) {
    // What may follow a day: its time of day, after a blank or "T", and a zone.
    static const QRegularExpression after(QStringLiteral(
        R"(^(?:(?:T|\s+)([0-9]{1,2}):([0-9]{2})(?::([0-9]{2})(?:[.,][0-9]+)?)?)?\s*(Z|[+-][0-9]{2}(?::?[0-9]{2})?)?$)"));
    static const QRegularExpression timeOnly(
        QStringLiteral(R"(^([0-9]{1,2}):([0-9]{2})(?::([0-9]{2})(?:[.,][0-9]+)?)?$)"));
    const QString text = raw.trimmed();
    StoredMoment m;
    const auto timeOf = [](const QRegularExpressionMatch& match, int first) {
        if (match.capturedLength(first) == 0) return std::optional<QTime>(QTime());
        const QTime t(match.captured(first).toInt(), match.captured(first + 1).toInt(),
                      match.capturedLength(first + 2) > 0 ? match.captured(first + 2).toInt() : 0);
        return t.isValid() ? std::optional<QTime>(t) : std::nullopt;
    };
    if (const QRegularExpressionMatch t = timeOnly.match(text); t.hasMatch()) {
        const std::optional<QTime> time = timeOf(t, 1);
        if (!time) return std::nullopt;
        m.time = *time;
        return m;
    }
    // The day in every form the grids' reading knows (ReadWrittenDay): the two are one reading.
    const WrittenDay written = ReadWrittenDay(text);
    if (written.readings.empty()) {
        // A day number written as text.
        const std::optional<double> number = kv::convert::ParseNumber(text);
        return number ? MomentOfDayNumber(*number) : std::nullopt;
    }
    // A day and a month that may change places is no guess: it stays as stored, named.
    if (written.readings.size() != 1) return std::nullopt;
    const QRegularExpressionMatch d = after.match(text.mid(written.end));
    if (!d.hasMatch()) return std::nullopt;
    const WrittenDay::Reading& day = written.readings.front();
    const std::optional<QTime> time = timeOf(d, 1);
    if (!time || !QDate::isValid(day.year, day.month, day.day)) return std::nullopt;
    m.date = QDate(day.year, day.month, day.day);
    m.time = *time;
    // A zone after the time is left aside: the day she wrote is the day, on a machine of any
    // zone (read on this one's clock, midnight at +03 is the day before west of it).
    if (m.time == QTime(0, 0)) m.time = QTime();
    return m;
}

std::optional<StoredMoment> MomentOf(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::QDate:
            return StoredMoment{value.toDate(), QTime()};
        case QMetaType::QDateTime: {
            const QDateTime at = value.toDateTime();
            StoredMoment m{at.date(), at.time() == QTime(0, 0) ? QTime() : at.time()};
            if (m.date == QDate(1899, 12, 30) && m.time.isValid()) m.date = QDate();
            return m;
        }
        case QMetaType::QTime:
            return StoredMoment{QDate(), value.toTime()};
        case QMetaType::QString:
            return MomentOfText(value.toString());
        case QMetaType::Double:
        case QMetaType::LongLong:
        case QMetaType::Int:
            return MomentOfDayNumber(value.toDouble());
        default:
            return std::nullopt;
    }
}

// What a value not in the stored form is written as: in a column of days its day (a time of
// day alone there names no day and stays as it is); in a column of times of day its time (a
// day alone stays a day).
std::optional<QVariant> StoredFormOf(const QVariant& value, bool timeOfDay) {
    const std::optional<StoredMoment> m = MomentOf(value);
    if (!m) return std::nullopt;
    if (timeOfDay) return m->time.isValid() ? QVariant(m->time) : QVariant(m->date);
    if (!m->date.isValid() || m->date.year() < 100 || m->date.year() > 9999) return std::nullopt;
    return QVariant(m->date);
}

// The table's own key column: its auto-numbered one, else its first.
QString KeyColumn(const kv::dao::TableDef& def) {
    for (const kv::dao::FieldDef& f : def.fields)
        if (f.attributes & kv::dao::dbAutoIncrField) return f.name;
    return def.fields.isEmpty() ? QString() : def.fields.front().name;
}

// Whether the file has the table, in whatever letter case it was made.
bool HasTable(Database& db, const QString& name) {
    return db.TableDefinition(name).has_value();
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
                           "IsDate(%2) GROUP BY %1")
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

TimeColumns& TimeOfDayColumnsSource() {
    static TimeColumns source;
    return source;
}

std::optional<QDate> StoredDayOf(const QVariant& value) {
    const std::optional<QVariant> day = StoredFormOf(value, false);
    return day ? std::optional<QDate>(day->toDate()) : std::nullopt;
}

StoredDates RewriteStoredDates(Database& db, QSet<qint32>& children) {
    // Every date column of the file holds days but those her windows show as time boxes. A time
    // of day, or another form, in a column of days hides the day from every range that reads
    // it: a grid's month, a list's period, a print's.
    QSet<QString> times;
    if (TimeOfDayColumnsSource())
        for (const auto& [table, column] : TimeOfDayColumnsSource()())
            times.insert(table.toLower() + u'.' + column.toLower());
    StoredDates done;
    for (const QString& name : db.TableNames()) {
        const std::optional<kv::dao::TableDef> def = db.TableDefinition(name);
        if (!def) continue;
        const QString key = KeyColumn(*def);
        if (key.isEmpty()) continue;
        const QString title = TableTitle(def->name);
        const bool child =
            def->field(QStringLiteral("IDCH")) && !SameName(key, QStringLiteral("IDCH"));
        // Whose record a value it cannot read is in, found when one is; a record with more than
        // one such value is one record, named once with them all.
        std::optional<RecordOwner> owner;
        QHash<QString, size_t> unreadOf;
        for (const kv::dao::FieldDef& f : def->fields) {
            if (f.type != kv::dao::dbDate) continue;
            // Only what is not in a stored form is read: a day in a column of days; a time, a
            // day or both in a column of times. A stored form that names no day ("2026-11-31")
            // is read too, to be named.
            const QString c = f.name;
            const bool timeOfDay = times.contains(def->name.toLower() + u'.' + c.toLower());
            const QString stored =
                timeOfDay ? QStringLiteral(
                                "%1 LIKE '____-__-__' OR %1 LIKE '__:__:__' OR %1 LIKE "
                                "'____-__-__ __:__:__'")
                          : QStringLiteral("%1 LIKE '____-__-__'");
            Recordset rs = db.OpenRecordset(
                QStringLiteral("SELECT %1, %2%3 FROM %4 WHERE %2 IS NOT NULL AND (NOT (%5) OR "
                               "(%2 LIKE '____-__-__%' AND NOT IsDate(%2)))")
                    .arg(key, c, child ? QStringLiteral(", IDCH") : QString(), def->name,
                         stored.arg(c)));
            const QString update =
                QStringLiteral("UPDATE %1 SET %2=? WHERE %3=?").arg(def->name, c, key);
            for (; !rs.Eof(); rs.MoveNext()) {
                // An empty text holds no value to read.
                if (rs.Value(1).typeId() == QMetaType::QString &&
                    rs.Value(1).toString().trimmed().isEmpty())
                    continue;
                const std::optional<QVariant> value = StoredFormOf(rs.Value(1), timeOfDay);
                if (!value) {
                    const QString text = kv::convert::ToText(rs.Value(1));
                    const QString record = kv::convert::ToText(rs.Value(0));
                    if (const auto it = unreadOf.constFind(record); it != unreadOf.cend()) {
                        done.unreadable[*it].also << text;
                        continue;
                    }
                    if (!owner) owner = RecordOwner::Of(db, def->name);
                    const Recordset row =
                        db.OpenRecordset(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?")
                                             .arg(owner->column, def->name, key),
                                         {rs.Value(0)});
                    unreadOf.insert(record, done.unreadable.size());
                    done.unreadable.push_back(
                        {title,
                         row.Eof() ? QString() : owner->NameOf(db, row.Value(0)),
                         timeOfDay ? UnreadRecord::Kind::Time : UnreadRecord::Kind::Day,
                         text,
                         {}});
                    continue;
                }
                done.written += db.Execute(update, {*value, rs.Value(0)}) > 0 ? 1 : 0;
                if (child)
                    if (const std::optional<qint64> id = KeyOf(rs.Value(2))) children.insert(*id);
            }
        }
    }
    return done;
}

namespace {

// Makes the rows of `rows` (open on every column of `table`, `key` its key) one: the first stays,
// and what only the others hold fills its empty fields; the others go. Returns the rows taken
// away.
int MergeRows(Database& db, const QString& table, const QString& key, Recordset& rows) {
    if (rows.Eof()) return 0;
    const QVariant keep = rows.Value(key);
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
        others.push_back(rows.Value(key));
    }
    QStringList sets;
    kv::dao::Params params;
    for (int i = 0; i < rows.FieldCount(); ++i) {
        if (!filled[i]) continue;
        sets << u'[' + rows.FieldName(i) + QStringLiteral("]=?");
        params << values[i];
    }
    int removed = 0;
    for (const QVariant& other : others)
        removed += db.Execute(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(table, key), {other});
    if (!sets.isEmpty()) {
        params << keep;
        db.Execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3=?")
                       .arg(table, sets.join(QStringLiteral(", ")), key),
                   params);
    }
    return removed;
}

// What a month grid shows of its register's rows, as an SQL test: an attendance status 1 to 3,
// a hygiene mark of a value the book of values has. Empty: every row.
QString ShownByGrid(Database& db, RegisterCode code) {
    if (code == RegAttendance) return QStringLiteral("status >= 1 AND status <= 3");
    if (code == RegStaffHygiene && HasTable(db, QStringLiteral("SOKR_ZNACH")))
        return QStringLiteral("IDZNACH IN (SELECT IDZNACH FROM SOKR_ZNACH)");
    return {};
}

}  // namespace

int MergeSameDayMarks(Database& db) {
    int removed = 0;
    for (const PersonKind kind : {PersonKind::Child, PersonKind::Staff}) {
        const QString person = PersonColumn(kind);
        for (const MarkTable& t : PersonDayTables(db, kind)) {
            // The month grids' registers of a day a cell: their table's marks of one day.
            std::optional<RegisterCode> grid;
            for (RegisterCode code = 0; code < RegisterTableSize && !grid; ++code)
                if (RegisterWindowKind(code) == WindowKind::Grid &&
                    SameName(RegisterTables(code), t.table))
                    grid = code;
            if (!grid || !SameName(t.day, t.last)) continue;
            // The grid reads a day's rows in written order, the last it can show over the
            // others: that one stays, the last written where it shows none.
            const QString shown = ShownByGrid(db, *grid);
            const QString order =
                (shown.isEmpty() ? QString() : QStringLiteral("iif(%1, 0, 1), ").arg(shown)) +
                t.key + QStringLiteral(" DESC");
            Recordset days = db.OpenRecordset(
                QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IS NOT NULL AND IsDate(%2) "
                               "GROUP BY %1, %2 HAVING count(*) > 1")
                    .arg(person, t.day, t.table));
            for (; !days.Eof(); days.MoveNext()) {
                Recordset rows = db.OpenRecordset(
                    QStringLiteral("SELECT * FROM %1 WHERE %2=? AND %3=? ORDER BY %4")
                        .arg(t.table, person, t.day, order),
                    {days.Value(0), days.Value(1)});
                removed += MergeRows(db, t.table, t.key, rows);
            }
        }
    }
    return removed;
}

namespace {

// A day the attendance grid leaves without a mark between two «Б» of one illness: a Saturday,
// a Sunday or a day of the days-off register.
bool RestDay(const QSet<QDate>& daysOff, const QDate& day) {
    return day.dayOfWeek() >= 6 || daysOff.contains(day);
}

// The table of the children's illnesses and its key column; none in a file whose table names
// no child (or, with `column`, lacks that column too).
struct IllnessTable {
    QString table, key;
};
std::optional<IllnessTable> IllnessTableOf(Database& db, const QString& column = {}) {
    const QString table = RegisterTables(RegIllnessRegister);
    const std::optional<kv::dao::TableDef> def = db.TableDefinition(table);
    if (!def || !def->field(QStringLiteral("IDCH")) || (!column.isEmpty() && !def->field(column)))
        return std::nullopt;
    return IllnessTable{table, KeyColumn(*def)};
}

}  // namespace

IllnessDays DateIllnessDays(Database& db) {
    IllnessDays done;
    const std::optional<IllnessTable> ill = IllnessTableOf(db);
    if (!ill) return done;
    const QString &table = ill->table, &key = ill->key;
    // Days in the wrong order change places: every day she wrote stays within the illness.
    struct Illness {
        QVariant key;
        qint32 child = 0;
        QDate first, last;
    };
    std::vector<Illness> reversed;
    for (Recordset rs = db.OpenRecordset(
             QStringLiteral("SELECT %1, IDCH, date1, date2 FROM %2 WHERE IDCH IS NOT NULL AND "
                            "date1 IS NOT NULL AND date2 IS NOT NULL AND date2 < date1")
                 .arg(key, table));
         !rs.Eof(); rs.MoveNext()) {
        // A day that names no day is not in the wrong order: it stays, named (RewriteStoredDates).
        const Illness i{rs.Value(0), 0, rs.Date(3), rs.Date(2)};
        if (!i.first.isValid() || !i.last.isValid()) continue;
        if (const std::optional<qint64> child = KeyOf(rs.Value(1)))
            reversed.push_back({i.key, qint32(*child), i.first, i.last});
    }
    const QString dates =
        QStringLiteral("UPDATE %1 SET date1=?, date2=? WHERE %2=?").arg(table, key);
    for (const Illness& i : reversed) {
        db.Execute(dates, {i.first, i.last, i.key});
        done.reversed.insert(i.child);
    }
    // One day of the two stored: the other is read from the child's marks.
    std::vector<Illness> halves;
    for (Recordset rs = db.OpenRecordset(
             QStringLiteral("SELECT %1, IDCH, date1, date2 FROM %2 WHERE IDCH IS NOT NULL AND "
                            "((date1 IS NULL AND date2 IS NOT NULL) OR (date1 IS NOT NULL AND "
                            "date2 IS NULL))")
                 .arg(key, table));
         !rs.Eof(); rs.MoveNext()) {
        const Illness i{rs.Value(0), 0, rs.IsNull(2) ? QDate() : rs.Date(2),
                        rs.IsNull(3) ? QDate() : rs.Date(3)};
        // The day stored names no day: there is nothing to read the other from.
        if (!i.first.isValid() && !i.last.isValid()) continue;
        if (const std::optional<qint64> child = KeyOf(rs.Value(1)))
            halves.push_back({i.key, qint32(*child), i.first, i.last});
    }
    if (halves.empty()) return done;
    QSet<QDate> daysOff;
    if (HasTable(db, QStringLiteral("vih")))
        for (Recordset rs =
                 db.OpenRecordset(QStringLiteral("SELECT vdate FROM vih WHERE vdate IS NOT NULL"));
             !rs.Eof(); rs.MoveNext())
            daysOff.insert(rs.Date(0));
    const QString attendance = RegisterTables(RegAttendance);
    for (const Illness& i : halves) {
        const bool forward = i.first.isValid();
        const QDate known = forward ? i.first : i.last;
        // The marks run on no further than the next (the previous) illness of the child, whose
        // own marks they are.
        QDate bound;
        for (Recordset rs = db.OpenRecordset(
                 QStringLiteral("SELECT date1, date2 FROM %1 WHERE IDCH=? AND %2<>?")
                     .arg(table, key),
                 {i.child, i.key});
             !rs.Eof(); rs.MoveNext())
            for (int c = 0; c < 2; ++c) {
                if (rs.IsNull(c)) continue;
                const QDate day = rs.Date(c);
                if (forward ? day > known && (!bound.isValid() || day < bound)
                            : day < known && (!bound.isValid() || day > bound))
                    bound = day;
            }
        QDate reached = known;
        Recordset marks = db.OpenRecordset(
            QStringLiteral("SELECT jdate, status FROM %1 WHERE IDCH=? AND jdate %2 ?%3 ORDER BY "
                           "jdate %4")
                .arg(attendance, forward ? QStringLiteral(">") : QStringLiteral("<"),
                     bound.isValid() ? (forward ? QStringLiteral(" AND jdate < ?")
                                                : QStringLiteral(" AND jdate > ?"))
                                     : QString(),
                     forward ? QStringLiteral("ASC") : QStringLiteral("DESC")),
            bound.isValid() ? kv::dao::Params{i.child, known, bound}
                            : kv::dao::Params{i.child, known});
        for (; !marks.Eof(); marks.MoveNext()) {
            if (marks.IsNull(0) || marks.IsNull(1)) continue;
            const qint64 status = marks.Int(1);
            // A mark the grid does not show leaves its day empty, as no mark does.
            if (status < 1 || status > 3) continue;
            if (status != 2) break;
            const QDate day = marks.Date(0);
            if (forward ? day <= reached : day >= reached) continue;  // a second mark of a day
            bool run = true;
            for (QDate d = forward ? reached.addDays(1) : reached.addDays(-1); run && d != day;
                 d = d.addDays(forward ? 1 : -1))
                run = RestDay(daysOff, d);
            if (!run) break;
            reached = day;
        }
        db.Execute(
            QStringLiteral("UPDATE %1 SET %2=? WHERE %3=?")
                .arg(table, forward ? QStringLiteral("date2") : QStringLiteral("date1"), key),
            {reached, i.key});
        done.dated.insert(i.child);
    }
    return done;
}

QSet<qint32> IllnessesOfUnknownDisease(Database& db) {
    QSet<qint32> children;
    const std::optional<IllnessTable> ill = IllnessTableOf(db, QStringLiteral("IDI"));
    if (!ill) return children;
    const QString sql =
        HasTable(db, QStringLiteral("ill"))
            ? QStringLiteral(
                  "SELECT DISTINCT j.IDCH FROM %1 AS j LEFT JOIN ill AS i ON i.IDI = "
                  "j.IDI WHERE j.IDCH IS NOT NULL AND i.IDI IS NULL")
            : QStringLiteral("SELECT DISTINCT IDCH FROM %1 WHERE IDCH IS NOT NULL");
    for (Recordset rs = db.OpenRecordset(sql.arg(ill->table)); !rs.Eof(); rs.MoveNext())
        if (const std::optional<qint64> child = KeyOf(rs.Value(0))) children.insert(qint32(*child));
    return children;
}

QSet<qint32> StaffWithUnknownHygieneMarks(Database& db, const std::optional<QDate>& day) {
    QSet<qint32> staff;
    const QString table = RegisterTables(RegStaffHygiene);
    const std::optional<kv::dao::TableDef> def = db.TableDefinition(table);
    if (!def || !def->field(QStringLiteral("IDP")) || !def->field(QStringLiteral("IDZNACH")))
        return staff;
    const QString sql =
        HasTable(db, QStringLiteral("SOKR_ZNACH"))
            ? QStringLiteral(
                  "SELECT DISTINCT j.IDP FROM %1 AS j LEFT JOIN SOKR_ZNACH AS s ON s.IDZNACH = "
                  "j.IDZNACH WHERE j.IDP IS NOT NULL AND (s.IDZNACH IS NULL OR trim(s.shname & "
                  "\"\") = \"\")")
            : QStringLiteral("SELECT DISTINCT IDP FROM %1 AS j WHERE IDP IS NOT NULL");
    kv::dao::Params params;
    QString where;
    if (day) {
        where = QStringLiteral(" AND j.jdate = ?");
        params.push_back(*day);
    }
    for (Recordset rs = db.OpenRecordset(sql.arg(table) + where, params); !rs.Eof(); rs.MoveNext())
        if (const std::optional<qint64> id = KeyOf(rs.Value(0))) staff.insert(qint32(*id));
    return staff;
}

IllnessSeparation SeparateIllnesses(Database& db) {
    IllnessSeparation done;
    const std::optional<IllnessTable> ill = IllnessTableOf(db);
    if (!ill) return done;
    const QString &table = ill->table, &key = ill->key;
    // The illnesses with both their days, of each child in the order the rule takes them.
    struct Illness {
        QVariant key;
        QVariant kind;
        QDate first, last;
    };
    Recordset rs = db.OpenRecordset(
        QStringLiteral("SELECT %1, IDCH, IDI, date1, date2 FROM %2 WHERE IDCH IS NOT NULL AND "
                       "date1 IS NOT NULL AND date2 IS NOT NULL AND date1 <= date2 ORDER BY IDCH, "
                       "date1, date2, %1")
            .arg(key, table));
    QHash<qint32, std::vector<Illness>> byChild;
    for (; !rs.Eof(); rs.MoveNext()) {
        const Illness i{rs.Value(0), rs.Value(2), rs.Date(3), rs.Date(4)};
        if (!i.first.isValid() || !i.last.isValid()) continue;  // named, left as it is
        if (const std::optional<qint64> child = KeyOf(rs.Value(1)))
            byChild[qint32(*child)].push_back(i);
    }
    const QString dates =
        QStringLiteral("UPDATE %1 SET date1=?, date2=? WHERE %2=?").arg(table, key);
    for (auto it = byChild.begin(); it != byChild.end(); ++it) {
        std::vector<Illness>& all = *it;
        for (size_t i = 0; i < all.size();) {
            // A run of illnesses each beginning on or before the last day of those before it.
            size_t end = i + 1;
            QDate last = all[i].last;
            while (end < all.size() && all[end].first <= last)
                last = std::max(last, all[end++].last);
            if (end - i == 1) {
                i = end;
                continue;
            }
            std::vector<Illness> run(all.begin() + qsizetype(i), all.begin() + qsizetype(end));
            i = end;
            // The same illness written twice: one, the later written with what only the other
            // holds.
            std::vector<Illness> kept;
            for (size_t k = 0; k < run.size();) {
                size_t same = k + 1;
                while (same < run.size() && run[same].first == run[k].first &&
                       run[same].last == run[k].last && run[same].kind == run[k].kind)
                    ++same;
                if (same - k > 1) {
                    QStringList keys;
                    for (size_t m = k; m < same; ++m)
                        keys << QStringLiteral("?");
                    kv::dao::Params params;
                    for (size_t m = k; m < same; ++m)
                        params << run[m].key;
                    Recordset rows = db.OpenRecordset(
                        QStringLiteral("SELECT * FROM %1 WHERE %2 IN (%3) ORDER BY %2 DESC")
                            .arg(table, key, keys.join(u',')),
                        params);
                    const QVariant stays = rows.Eof() ? run[k].key : rows.Value(key);
                    done.merged += MergeRows(db, table, key, rows);
                    done.children.insert(it.key());
                    Illness one = run[k];
                    one.key = stays;
                    kept.push_back(one);
                } else {
                    kept.push_back(run[k]);
                }
                k = same;
            }
            // Each begins on its own day, after the one before it when both began together;
            // each ends the day before the next begins, the last on the run's last day.
            std::vector<QDate> starts(kept.size());
            bool fits = true;
            for (size_t k = 0; k < kept.size(); ++k) {
                QDate start = kept[k].first;
                if (k > 0 && start <= starts[k - 1]) {
                    start = kept[k - 1].last.addDays(1);
                    if (start <= starts[k - 1] || start > last) start = starts[k - 1].addDays(1);
                }
                starts[k] = start;
                fits = fits && start <= last;
            }
            // More illnesses than days: nothing to give each its own; they stay as they are.
            if (!fits || kept.size() < 2) continue;
            for (size_t k = 0; k < kept.size(); ++k) {
                const QDate until = k + 1 < kept.size() ? starts[k + 1].addDays(-1) : last;
                if (starts[k] == kept[k].first && until == kept[k].last) continue;
                db.Execute(dates, {starts[k], until, kept[k].key});
                done.children.insert(it.key());
            }
        }
    }
    return done;
}

QSet<qint32> DateMovesBeforeArrivals(Database& db) {
    QSet<qint32> changed;
    const QHash<qint32, ChildHistory> histories = ReadChildHistories(db);
    if (histories.isEmpty()) return changed;
    const std::vector<MarkTable> tables = MarkTables(db);
    // The first day from `first` (and before `end`, when valid) of a mark of the child stored
    // with `group`.
    const auto firstMark = [&](qint32 child, qint32 group, const QDate& first, const QDate& end) {
        QDate found;
        for (const MarkTable& t : tables) {
            QString sql = QStringLiteral(
                              "SELECT min(%1) FROM %2 WHERE IDCH=? AND IDG=? AND %1>=? AND "
                              "IsDate(%1)")
                              .arg(t.day, t.table);
            kv::dao::Params params{child, group, first};
            if (end.isValid()) {
                sql += QStringLiteral(" AND %1<?").arg(t.day);
                params << end;
            }
            const Recordset rs = db.OpenRecordset(sql, params);
            if (rs.Eof() || rs.IsNull(0)) continue;
            const QDate day = rs.Date(0);
            if (!found.isValid() || day < found) found = day;
        }
        return found;
    };
    const QString dated = QStringLiteral("UPDATE j_gchild SET jgcdate=? WHERE IDJGC=?");
    const QString into = QStringLiteral("UPDATE j_gchild SET IDG2=?, jgcdate=? WHERE IDJGC=?");
    const QString remove = QStringLiteral("DELETE FROM j_gchild WHERE IDJGC=?");
    for (Recordset rs = db.OpenRecordset(
             QStringLiteral("SELECT IDCH, date_arrival FROM child WHERE date_arrival IS NOT NULL"));
         !rs.Eof(); rs.MoveNext()) {
        const std::optional<qint64> key = KeyOf(rs.Value(0));
        if (!key) continue;
        const qint32 child = qint32(*key);
        const auto history = histories.constFind(child);
        if (history == histories.cend()) continue;
        const QDate arrival = rs.Date(1);
        // His arrival's row, from no group; a history that starts with a move has none.
        const auto arrived = std::find_if(history->begin(), history->end(),
                                          [](const ChildHistoryRow& r) { return r.from == 0; });
        if (arrived == history->end()) continue;
        std::vector<ChildHistoryRow> before;
        QDate next;  // his first move after the arrival
        for (const ChildHistoryRow& row : *history) {
            if (row.key == arrived->key || !row.date.isValid()) continue;
            if (row.date < arrival)
                before.push_back(row);
            else if (row.date > arrival && (!next.isValid() || row.date < next))
                next = row.date;
        }
        if (before.empty()) continue;
        // He came into the group the moves before his arrival lead to, but the last of them
        // where his marks show him in the group he left until a later day: that move is dated
        // on his first mark in the group he moved into.
        const ChildHistoryRow& last = before.back();
        const QDate firstThere = firstMark(child, last.to, arrival, next);
        const bool later = firstThere.isValid() && firstThere > arrival &&
                           firstMark(child, last.from, arrival, firstThere).isValid();
        const qint32 arrivedIn = later ? last.from : last.to;
        for (const ChildHistoryRow& row : before)
            if (!(later && row.key == last.key)) db.Execute(remove, {row.key});
        db.Execute(into, {arrivedIn, arrival, arrived->key});
        if (later) db.Execute(dated, {firstThere, last.key});
        changed.insert(child);
    }
    return changed;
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
            else if (people.Bool(2) && !people.IsNull(3) && people.Date(3).isValid())
                end = people.Date(3);
            const QString table = child ? QStringLiteral("child") : QStringLiteral("personal");
            const QString key = child ? QStringLiteral("IDCH") : QStringLiteral("IDP");
            if (start.isValid() && span->first.isValid() && span->first < start) {
                db.Execute(
                    QStringLiteral("UPDATE %1 SET %2=? WHERE %3=?")
                        .arg(table,
                             child ? QStringLiteral("date_arrival") : QStringLiteral("pdate"), key),
                    {span->first, *id});
                (child ? widened.arrivals : widened.hirings).insert(qint32(*id));
            }
            if (end && span->last.isValid() && span->last > *end) {
                db.Execute(
                    QStringLiteral("UPDATE %1 SET %2=? WHERE %3=?")
                        .arg(table,
                             child ? QStringLiteral("date_direction") : QStringLiteral("pdate2"),
                             key),
                    {span->last, *id});
                (child ? widened.leavings : widened.dismissals).insert(qint32(*id));
            }
        }
    }
    return widened;
}

QSet<qint32> WidenGroupStarts(Database& db) {
    QSet<qint32> changed;
    const GroupStarts starts = ReadGroupStarts(db);
    if (starts.isEmpty()) return changed;
    // The first day each group is needed from: its first mark, the first day a child's stay puts
    // him in it.
    QHash<qint32, QDate> needed;
    const auto need = [&](qint32 group, const QDate& day) {
        if (!day.isValid()) return;
        QDate& first = needed[group];
        if (!first.isValid() || day < first) first = day;
    };
    for (const MarkTable& t : MarkTables(db)) {
        Recordset rs = db.OpenRecordset(
            QStringLiteral("SELECT IDG, min(%1) FROM %2 WHERE IDG IS NOT NULL AND IsDate(%1) "
                           "GROUP BY IDG")
                .arg(t.day, t.table));
        for (; !rs.Eof(); rs.MoveNext())
            if (const std::optional<qint64> group = KeyOf(rs.Value(0)))
                need(qint32(*group), rs.Date(1));
    }
    // A child without an arrival is in his group on any day: the group's start bounds him, he
    // does not bound it.
    const QDate earliest(1753, 1, 1), latest(9999, 12, 31);
    const QHash<qint32, ChildStayDays> stays = ReadChildStays(db);
    for (const ChildStayDays& stay : stays)
        for (const StaySpan& span : StaySpans(stay, {}, earliest, latest))
            if (span.first != earliest) need(span.group, span.first);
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
        changed.insert(it.key());
    }
    return changed;
}

RecordsOfNobody RecordsOfPersonsGone(Database& db) {
    RecordsOfNobody found;
    for (const PersonKind kind : {PersonKind::Child, PersonKind::Staff}) {
        const bool child = kind == PersonKind::Child;
        const QString person = PersonColumn(kind);
        const QString people = child ? QStringLiteral("child") : QStringLiteral("personal");
        QSet<QString> counted;
        for (const MarkTable& t : PersonDayTables(db, kind)) {
            if (counted.contains(t.table.toLower())) continue;
            counted.insert(t.table.toLower());
            // Every record of a child's register names its child; a staff member may be
            // optional in a record (a document's).
            Recordset rs = db.OpenRecordset(
                QStringLiteral("SELECT count(*), min(%4), max(%4) FROM %1 WHERE %5%2 NOT IN "
                               "(SELECT %2 FROM %3 WHERE %2 IS NOT NULL)")
                    .arg(t.table, person, people, t.day,
                         child ? QStringLiteral("%1 IS NULL OR ").arg(person)
                               : QStringLiteral("%1 IS NOT NULL AND ").arg(person)));
            const int n = rs.Eof() ? 0 : int(rs.Int(0));
            if (n == 0) continue;
            found.count += n;
            found.registers.append({TableTitle(t.table), n, rs.IsNull(1) ? QDate() : rs.Date(1),
                                    rs.IsNull(2) ? QDate() : rs.Date(2)});
        }
    }
    return found;
}

QString ChildNameOf(const Recordset& rs) {
    QStringList name;
    for (const char* column : {"fam", "name_sh", "otch"}) {
        const QString field = QString::fromUtf8(column);
        const QString part = rs.HasField(field) ? kv::convert::ToText(rs.Value(field)) : QString();
        if (!part.trimmed().isEmpty()) name << part.trimmed();
    }
    QString text = name.join(u' ');
    const QString birth = QStringLiteral("date_ofbirth");
    if (rs.HasField(birth) && !rs.IsNull(rs.FieldIndex(birth))) {
        const QVariant value = rs.Value(birth);
        const QDate born =
            value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
        if (born.isValid()) text += QStringLiteral(" (") + kv::convert::FormatDate(born) + u')';
    }
    return text;
}

QStringList NamesOf(Database& db, Named what, const QSet<qint32>& keys) {
    QStringList names;
    if (keys.isEmpty()) return names;
    QStringList list;
    for (const qint32 key : keys)
        list << QString::number(key);
    const QString in = u'(' + list.join(u',') + u')';
    switch (what) {
        case Named::Children:
            for (Recordset rs =
                     db.OpenRecordset(QStringLiteral("SELECT * FROM child WHERE IDCH IN ") + in);
                 !rs.Eof(); rs.MoveNext())
                names << ChildNameOf(rs);
            break;
        case Named::Staff:
            for (Recordset rs = db.OpenRecordset(
                     QStringLiteral("SELECT IDP, pname FROM personal WHERE IDP IN ") + in);
                 !rs.Eof(); rs.MoveNext())
                names << StaffMemberApart(db, qint32(rs.Int(0)),
                                          kv::convert::ToText(rs.Value(1)).trimmed());
            break;
        case Named::Groups:
            for (Recordset rs = db.OpenRecordset(
                     QStringLiteral("SELECT gname FROM groupp WHERE IDG IN ") + in);
                 !rs.Eof(); rs.MoveNext())
                names << kv::convert::ToText(rs.Value(0)).trimmed();
            break;
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

}  // namespace kv::core

#include "core/unread_records.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/record_names.h"
#include "core/registers.h"
#include "core/stay_mends.h"
#include "platform/convert.h"
#include "platform/dao/database.h"

namespace kv::core {

namespace {

using kv::dao::Database;
using kv::dao::Recordset;

constexpr DayRegister kGridDays[] = {
    {RegAttendance, "jdate", nullptr},        {RegIllnessRegister, "date1", "date2"},
    {RegStaffHygiene, "jdate", nullptr},      {35, "vdate", nullptr},
    {RegFridgeTemperature, "jdate", nullptr}, {RegStoreroomClimate, "jdate", nullptr},
};

QString KeyOfTable(const kv::dao::TableDef& def) {
    for (const kv::dao::FieldDef& f : def.fields)
        if (f.attributes & kv::dao::dbAutoIncrField) return f.name;
    return {};
}

// A register as this file has it: its table, the columns of its days and whose records they
// are; none when the file has no such table or day.
struct ReadRegister {
    const DayRegister* reg = nullptr;
    QString table, day, last, title;
    QString key = QStringLiteral("Null");  // the row's own key, for a SELECT
    RecordOwner owner;
    bool status = false;  // the file has the attendance status column

    static std::optional<ReadRegister> Of(Database& db, const DayRegister& g) {
        ReadRegister r;
        r.reg = &g;
        r.table = RegisterTables(g.code);
        const std::optional<kv::dao::TableDef> def = db.TableDefinition(r.table);
        r.day = QString::fromLatin1(g.day);
        if (!def || !def->field(r.day)) return std::nullopt;
        if (g.last && def->field(QString::fromLatin1(g.last))) r.last = QString::fromLatin1(g.last);
        r.title = RegisterTitles(g.code);
        r.owner = RecordOwner::Of(db, r.table);
        if (const QString key = KeyOfTable(*def); !key.isEmpty()) r.key = key;
        r.status = def->field(QStringLiteral("status")) != nullptr;
        return r;
    }
    const QString& who() const { return owner.column; }
    QString nameOf(Database& db, const QVariant& id) const { return owner.NameOf(db, id); }
};

}  // namespace

int DayOrder(const QDate& day) {
    return day.year() * 10000 + day.month() * 100 + day.day();
}

WrittenDay ReadWrittenDay(const QString& text) {
    // [0-9], not \d: Qt's expressions match any Unicode digit with \d. The one separator twice.
    static const QRegularExpression yearFirst(
        QStringLiteral(R"(^\s*([0-9]{4})([./-])([0-9]{1,2})\2([0-9]{1,2})(?![0-9]))"));
    static const QRegularExpression yearLast(
        QStringLiteral(R"(^\s*([0-9]{1,2})([./-])([0-9]{1,2})\2([0-9]{4}|[0-9]{2})(?![0-9]))"));
    WrittenDay written;
    const auto read = [&](int year, int month, int day) {
        if (month >= 1 && month <= 12 && day >= 1 && day <= 31)
            written.readings.push_back({year, month, day});
    };
    if (const QRegularExpressionMatch m = yearFirst.match(text); m.hasMatch()) {
        read(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        written.end = m.capturedEnd(0);
    } else if (const QRegularExpressionMatch r = yearLast.match(text); r.hasMatch()) {
        const bool russian = r.captured(2) == u'.';
        int year = r.captured(4).toInt();
        // A year of two figures only in the Russian form, read as the start-up pass reads it:
        // "05/11/26" may be of any order.
        if (r.capturedLength(4) == 2) {
            if (!russian) return written;
            year += year < 30 ? 2000 : 1900;
        }
        const int first = r.captured(1).toInt(), second = r.captured(3).toInt();
        read(year, second, first);
        // The month first, as a tool of another country writes it with "/" or "-": alone where
        // the figures allow no other reading, beside the day first where they allow both. The
        // Russian form has the day first.
        if (first != second && !russian) read(year, first, second);
        written.end = r.capturedEnd(0);
    }
    if (written.readings.empty()) written.end = 0;
    return written;
}

std::vector<int> WrittenDayOrders(const QString& text) {
    std::vector<int> days;
    for (const WrittenDay::Reading& r : ReadWrittenDay(text).readings)
        days.push_back(r.year * 10000 + r.month * 100 + r.day);
    return days;
}

std::optional<int> WrittenDayOrder(const QString& text) {
    const std::vector<int> days = WrittenDayOrders(text);
    return days.size() == 1 ? std::optional<int>(days.front()) : std::nullopt;
}

std::vector<int> StoredDayOrders(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    const bool text = value.typeId() == QMetaType::QString;
    if (text)
        if (std::vector<int> days = WrittenDayOrders(value.toString()); !days.empty()) return days;
    // A day in figures alone, as some tools write it: its year, month and day (one past the
    // month's last, 20261131, of that month, as ReadWrittenDay reads one).
    bool number = false;
    double figures = 0;
    if (!text) {
        figures = value.toDouble(&number);
    } else if (const std::optional<double> n = kv::convert::ParseNumber(value.toString())) {
        figures = *n;
        number = true;
    }
    if (number && figures >= 10000101 && figures <= 99991231 && figures == std::floor(figures)) {
        const int whole = int(figures), month = whole / 100 % 100, day = whole % 100;
        if (month >= 1 && month <= 12 && day >= 1 && day <= 31) return {whole};
    }
    if (const std::optional<QDate> day = StoredDayOf(value)) return {DayOrder(*day)};
    return {};
}

std::optional<int> StoredDayOrder(const QVariant& value) {
    const std::vector<int> days = StoredDayOrders(value);
    if (days.size() != 1) return std::nullopt;
    return days.front();
}

RecordOwner RecordOwner::Of(Database& db, const QString& table) {
    RecordOwner o;
    const std::optional<kv::dao::TableDef> def = db.TableDefinition(table);
    if (!def) return o;
    const QString key = KeyOfTable(*def);
    const auto as = [&](Kind kind, const QString& column) {
        o.kind = kind;
        o.column = column;
        return o;
    };
    if (SameName(def->name, QStringLiteral("child"))) return as(Kind::Child, key);
    if (SameName(def->name, QStringLiteral("personal"))) return as(Kind::Staff, key);
    if (const kv::dao::FieldDef* f = def->field(QStringLiteral("IDCH"));
        f && !SameName(f->name, key))
        return as(Kind::Child, f->name);
    if (const kv::dao::FieldDef* f = def->field(QStringLiteral("IDP"));
        f && !SameName(f->name, key))
        return as(Kind::Staff, f->name);
    // A record of another's: a column that holds the key of a table of children's records.
    for (const kv::dao::FieldDef& f : def->fields) {
        if (SameName(f.name, key) || !f.name.startsWith(QLatin1String("ID"), Qt::CaseInsensitive))
            continue;
        for (const QString& other : db.TableNames()) {
            if (SameName(other, def->name)) continue;
            const std::optional<kv::dao::TableDef> o2 = db.TableDefinition(other);
            if (!o2 || !SameName(KeyOfTable(*o2), f.name) || !o2->field(QStringLiteral("IDCH")))
                continue;
            o.via = o2->name;
            o.viaKey = KeyOfTable(*o2);
            return as(Kind::ChildVia, f.name);
        }
    }
    if (const kv::dao::FieldDef* f = def->field(QStringLiteral("IDFRG")))
        return as(Kind::Fridge, f->name);
    if (const kv::dao::FieldDef* f = def->field(QStringLiteral("IDR")))
        return as(Kind::Room, f->name);
    return o;
}

QString RecordOwner::NameOf(Database& db, const QVariant& value) const {
    if (!value.isValid() || value.isNull()) return {};
    const auto text = [&](const QString& sql, const QVariant& v) {
        const Recordset rs = db.OpenRecordset(sql, {v});
        return rs.Eof() ? QString() : kv::convert::ToText(rs.Value(0)).trimmed();
    };
    switch (kind) {
        case Kind::None:
            return {};
        case Kind::Child:
            return ChildOfRecord(db, value);
        case Kind::Staff:
            return StaffOfRecord(db, value);
        case Kind::ChildVia: {
            const Recordset rs = db.OpenRecordset(
                QStringLiteral("SELECT IDCH FROM %1 WHERE %2=?").arg(via, viaKey), {value});
            return rs.Eof() ? QString() : ChildOfRecord(db, rs.Value(0));
        }
        case Kind::Fridge:
            return text(QStringLiteral("SELECT name FROM FRIDGE WHERE IDFRG=?"), value);
        case Kind::Room:
            return text(QStringLiteral("SELECT rname FROM room WHERE IDR=?"), value);
    }
    return {};
}

std::span<const DayRegister> GridDayRegisters() {
    return kGridDays;
}

const DayRegister* GridDayRegisterOf(RegisterCode code) {
    for (const DayRegister& reg : kGridDays)
        if (reg.code == code) return &reg;
    return nullptr;
}

std::vector<const DayRegister*> DayRegistersOfGrid(RegisterCode code) {
    std::vector<const DayRegister*> registers;
    if (const DayRegister* own = GridDayRegisterOf(code)) registers.push_back(own);
    if (code == RegAttendance) registers.push_back(GridDayRegisterOf(RegIllnessRegister));
    return registers;
}

QString TableTitle(const QString& table) {
    for (RegisterCode code = 0; code < RegisterTableSize; ++code)
        if (RegisterTables(code).compare(table, Qt::CaseInsensitive) == 0)
            return RegisterTitles(code);
    return table;
}

QString ChildOfRecord(Database& db, const QVariant& id) {
    if (!id.isValid() || id.isNull()) return {};
    const Recordset rs = db.OpenRecordset(
        QStringLiteral("SELECT fam, name_sh, otch, date_ofbirth FROM child WHERE IDCH=?"), {id});
    return rs.Eof() ? QString() : ChildNameOf(rs);
}

QString StaffOfRecord(Database& db, const QVariant& id) {
    if (!id.isValid() || id.isNull()) return {};
    const Recordset rs =
        db.OpenRecordset(QStringLiteral("SELECT IDP, pname FROM personal WHERE IDP=?"), {id});
    return rs.Eof() ? QString()
                    : StaffMemberApart(db, qint32(rs.Int(0)),
                                       kv::convert::ToText(rs.Value(1)).trimmed());
}

bool UnknownAttendanceStatus(const QVariant& status) {
    if (!status.isValid() || status.isNull()) return false;
    if (status.typeId() == QMetaType::QString && status.toString().trimmed().isEmpty())
        return false;
    bool number = false;
    const double n = status.toDouble(&number);
    return !(number && n == std::floor(n) && n >= 0 && n <= 3);
}

namespace {

// A record of a month grid's register whose day is stored in a form no grid reads, as the notes,
// the reports and the writes beside it all find it.
struct StoredUnread {
    QVariant who;
    qint32 id = 0;              // the row's own key
    std::vector<int> readings;  // the days its day that does not read may be written as
    QString value;     // its day that does not read, as stored: the row's first, else its last
    QStringList also;  // its last too, when neither reads
    // The days it may hold, as DayOrder from and to: each day its day may be written as; of a
    // row of two days, from the first either may be to the last. None: a record of no day.
    std::vector<std::pair<int, int>> spans;
    bool meets(int first, int end) const {
        return std::any_of(spans.begin(), spans.end(),
                           [&](const auto& s) { return s.second >= first && s.first < end; });
    }
};

// The records of `read` whose day does not read that may hold a day from `from` to `to`, and
// those of no day (the caller tells them apart). `where`, `params`: which of its records.
std::vector<StoredUnread> ReadUnread(Database& db, const ReadRegister& read, const QDate& from,
                                     const QDate& to, const QString& where,
                                     const QVariantList& params) {
    const QString& day = read.day;
    const QString& last = read.last;
    // A day in another form (a text, a number) is found by its value alone; the marks of a day
    // are many, so one of the stored form that does not read ("2026-12-31 утром") only among
    // the days of the period, through the index of days.
    QString unread;
    QVariantList bound = params;
    if (last.isEmpty()) {
        unread = QStringLiteral(
                     "%1 IS NOT NULL AND ((%1 NOT LIKE '____-__-__%' AND trim(%1 & '') <> '') OR "
                     "(%1 >= ? AND %1 < ? AND NOT IsDate(%1)))")
                     .arg(day);
        bound += DaysBetween(from, to);
    } else {
        unread = UnreadDaySql(day) + QStringLiteral(" OR ") + UnreadDaySql(last);
    }
    if (!where.isEmpty()) unread = QStringLiteral("(%1) AND (%2)").arg(where, unread);
    std::vector<StoredUnread> found;
    for (Recordset rs = db.OpenRecordset(
             QStringLiteral("SELECT %1, %3, %4, %6 FROM %2 WHERE %5")
                 .arg(read.who(), read.table, day, last.isEmpty() ? day : last, unread, read.key),
             bound);
         !rs.Eof(); rs.MoveNext()) {
        // A day reads in the stored form alone (DaysSql): "14.03.2024" does not, though IsDate
        // takes it for a day.
        const auto unreadAt = [&](int c) {
            return !rs.IsNull(c) && !rs.Date(c).isValid() &&
                   !kv::convert::ToText(rs.Value(c)).trimmed().isEmpty();
        };
        const bool first = unreadAt(1), second = !last.isEmpty() && unreadAt(2);
        StoredUnread record;
        record.who = rs.Value(0);
        record.id = rs.IsNull(3) ? 0 : qint32(rs.Int(3));
        record.value = kv::convert::ToText(rs.Value(first ? 1 : 2));
        record.readings = StoredDayOrders(rs.Value(first ? 1 : 2));
        if (first && second) record.also << kv::convert::ToText(rs.Value(2));
        const std::vector<int> starts = StoredDayOrders(rs.Value(1));
        const std::vector<int> ends =
            last.isEmpty() ? std::vector<int>{} : StoredDayOrders(rs.Value(2));
        if (!starts.empty() && !ends.empty()) {
            // Both read, every way either may be: the days between them, in whichever order.
            std::vector<int> all = starts;
            all.insert(all.end(), ends.begin(), ends.end());
            record.spans.push_back({*std::min_element(all.begin(), all.end()),
                                    *std::max_element(all.begin(), all.end())});
        } else {
            for (const int d : starts.empty() ? ends : starts)
                record.spans.push_back({d, d});
        }
        found.push_back(std::move(record));
    }
    return found;
}

}  // namespace

namespace {

// Where a row of `read` holds no day: Null or a blank text, of a row of two days in either.
QString NoDaySql(const ReadRegister& read) {
    const auto none = [](const QString& column) {
        // Blanks sort before every printed character: the day's index finds them, with no
        // reading of the whole table.
        return QStringLiteral("(%1 IS NULL OR (%1 < '!' AND trim(%1 & '') = ''))").arg(column);
    };
    QString sql = none(read.day);
    if (!read.last.isEmpty()) sql += QStringLiteral(" AND ") + none(read.last);
    return sql;
}

}  // namespace

std::vector<UnreadRecord> NoDayRecords(Database& db, const DayRegister& reg, const QString& where,
                                       const QVariantList& params) {
    std::vector<UnreadRecord> found;
    const std::optional<ReadRegister> read = ReadRegister::Of(db, reg);
    if (!read) return found;
    QString sql = NoDaySql(*read);
    if (!where.isEmpty()) sql = QStringLiteral("(%1) AND (%2)").arg(where, sql);
    // In the records' order, sorted here: asked of the engine, the order would have it read
    // the whole table in key order rather than the day's index.
    std::vector<std::pair<qint64, QVariant>> rows;
    for (Recordset rs = db.OpenRecordset(QStringLiteral("SELECT %1, %3 FROM %2 WHERE %4")
                                             .arg(read->who(), read->table, read->key, sql),
                                         params);
         !rs.Eof(); rs.MoveNext())
        rows.emplace_back(rs.IsNull(1) ? 0 : rs.Value(1).toLongLong(), rs.Value(0));
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, who] : rows)
        found.push_back({read->title, read->nameOf(db, who), UnreadRecord::Kind::NoDay, {}, {}});
    return found;
}

QHash<qint32, qint32> NoDayRecordsByOwner(Database& db, const DayRegister& reg) {
    QHash<qint32, qint32> found;
    const std::optional<ReadRegister> read = ReadRegister::Of(db, reg);
    if (!read || read->owner.kind == RecordOwner::Kind::None) return found;
    // The first record of each owner by key, sorted here (see NoDayRecords).
    std::vector<std::pair<qint32, qint32>> rows;  // key, owner
    for (Recordset rs =
             db.OpenRecordset(QStringLiteral("SELECT %1, %3 FROM %2 WHERE %4")
                                  .arg(read->who(), read->table, read->key, NoDaySql(*read)));
         !rs.Eof(); rs.MoveNext())
        if (!rs.IsNull(0))
            rows.emplace_back(rs.IsNull(1) ? 0 : qint32(rs.Int(1)), qint32(rs.Int(0)));
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, owner] : rows)
        if (!found.contains(owner)) found.insert(owner, key);
    return found;
}

std::vector<UnreadRecord> UnreadDays(Database& db, const DayRegister& reg, const QDate& from,
                                     const QDate& to, const QString& where,
                                     const QVariantList& params) {
    std::vector<UnreadRecord> found;
    const std::optional<ReadRegister> read = ReadRegister::Of(db, reg);
    if (!read || !from.isValid() || !to.isValid()) return found;
    // Named where a day it may hold falls in the period (one written past the month's last,
    // "31.11", before the next day), or, holding none, in every report, as a record without a
    // day is.
    const int first = DayOrder(from), end = DayOrder(to.addDays(1));
    for (const StoredUnread& r : ReadUnread(db, *read, from, to, where, params))
        if (r.spans.empty() || r.meets(first, end))
            found.push_back(
                {read->title, read->nameOf(db, r.who), UnreadRecord::Kind::Day, r.value, r.also});
    return found;
}

std::vector<UnreadRecord> UnshownMarks(Database& db, MarkScope scope, const QDate& from,
                                       const QDate& to) {
    std::vector<UnreadRecord> found;
    const bool reports = scope != MarkScope::Grids;
    for (const DayRegister& g : kGridDays) {
        if (scope == MarkScope::ChildIllnessReports && g.code != RegIllnessRegister) continue;
        const std::optional<ReadRegister> read = ReadRegister::Of(db, g);
        if (!read || (reports && !read->owner.Child())) continue;
        const QString& table = read->table;
        const QString& day = read->day;
        const QString& last = read->last;
        const QString& title = read->title;
        const QString& who = read->who();
        const auto nameOf = [&](const QVariant& id) { return read->nameOf(db, id); };
        // Without its day: where a row has two, without either.
        QString none = day + QStringLiteral(" IS NULL");
        if (!last.isEmpty()) none += QStringLiteral(" AND ") + last + QStringLiteral(" IS NULL");
        for (Recordset rs = db.OpenRecordset(
                 QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(who, table, none));
             !rs.Eof(); rs.MoveNext())
            found.push_back({title, nameOf(rs.Value(0)), UnreadRecord::Kind::NoDay, {}, {}});
        if (reports && from.isValid() && to.isValid()) {
            std::vector<UnreadRecord> days = UnreadDays(db, g, from, to);
            found.insert(found.end(), days.begin(), days.end());
        }
        if (g.code != RegAttendance || !read->status) continue;
        QString sql = QStringLiteral(
                          "SELECT %1, status FROM %2 WHERE status IS NOT NULL AND %3 IS NOT "
                          "NULL AND IsDate(%3)")
                          .arg(who, table, day);
        kv::dao::Params params;
        if (from.isValid() && to.isValid()) {
            sql += QStringLiteral(" AND %1>=? AND %1<=?").arg(day);
            params = {from, to};
        }
        sql += QStringLiteral(" ORDER BY %1").arg(day);
        for (Recordset rs = db.OpenRecordset(sql, params); !rs.Eof(); rs.MoveNext())
            if (UnknownAttendanceStatus(rs.Value(1)))
                found.push_back({title,
                                 nameOf(rs.Value(0)),
                                 UnreadRecord::Kind::Mark,
                                 kv::convert::ToText(rs.Value(1)),
                                 {}});
    }
    return found;
}

std::vector<UnreadDayRecord> UnreadRecordsBetween(Database& db, const DayRegister& reg,
                                                  const QDate& from, const QDate& to,
                                                  const QString& where,
                                                  const QVariantList& params) {
    std::vector<UnreadDayRecord> found;
    const std::optional<ReadRegister> read = ReadRegister::Of(db, reg);
    if (!read || !from.isValid() || !to.isValid()) return found;
    const int first = DayOrder(from), end = DayOrder(to.addDays(1));
    // The records the notes under the grids name (UnreadDays), each at the days it may hold; a
    // record of no day stands beside none.
    for (const StoredUnread& r : ReadUnread(db, *read, from, to, where, params)) {
        if (!r.meets(first, end)) continue;
        UnreadDayRecord record;
        record.stored = r.value;
        record.id = r.id;
        record.readings = r.readings;
        for (const auto& [low, high] : r.spans) {
            if (low == high) {
                if (low >= first && low < end) record.days.push_back(low);
                continue;
            }
            for (QDate d = from; d <= to; d = d.addDays(1))
                if (DayOrder(d) >= low && DayOrder(d) <= high) record.days.push_back(DayOrder(d));
        }
        std::sort(record.days.begin(), record.days.end());
        record.days.erase(std::unique(record.days.begin(), record.days.end()), record.days.end());
        if (!r.who.isNull() && r.who.isValid()) record.who = qint32(r.who.toLongLong());
        found.push_back(std::move(record));
    }
    return found;
}

QHash<int, QStringList> UnreadLinesByDay(Database& db, const DayRegister& reg, const QDate& from,
                                         const QDate& to, const QString& where,
                                         const QVariantList& params) {
    QHash<int, QStringList> lines;
    for (const UnreadDayRecord& r : UnreadRecordsBetween(db, reg, from, to, where, params)) {
        const QString line =
            UnreadRecordLines(
                {{RegisterTitles(reg.code), {}, UnreadRecord::Kind::Day, r.stored, {}}})
                .value(0);
        for (const int d : r.days)
            lines[d] << line;
    }
    return lines;
}

QHash<qint32, UnreadDayRecord> UnreadRecordsOfDay(Database& db, const DayRegister& reg,
                                                  const QDate& day, const QString& where,
                                                  const QVariantList& params) {
    QHash<qint32, UnreadDayRecord> found;
    for (const UnreadDayRecord& r : UnreadRecordsBetween(db, reg, day, day, where, params))
        if (r.who && std::find(r.days.begin(), r.days.end(), DayOrder(day)) != r.days.end() &&
            !found.contains(*r.who))
            found.insert(*r.who, r);
    return found;
}

namespace {

QString DayText(int order) {
    return QStringLiteral("%1.%2.%3")
        .arg(order % 100, 2, 10, QLatin1Char('0'))
        .arg(order / 100 % 100, 2, 10, QLatin1Char('0'))
        .arg(order / 10000);
}

// The real days among `readings`: "31.11" may be no day at all.
QString PossibleDays(const std::vector<int>& readings) {
    QStringList days;
    for (const int d : readings)
        if (QDate(d / 10000, d / 100 % 100, d % 100).isValid()) days << DayText(d);
    return days.join(QStringLiteral(" или "));
}

QString LineWithDays(const QString& line, const std::vector<int>& readings) {
    const QString days = PossibleDays(readings);
    return days.isEmpty() ? line : line + QStringLiteral(" (может быть ") + days + u')';
}

}  // namespace

QString PossibleDaysText(const QVariant& stored) {
    return PossibleDays(StoredDayOrders(stored));
}

QString WithPossibleDays(const QString& line, const QVariant& stored) {
    return LineWithDays(line, StoredDayOrders(stored));
}

QString UnreadDayRefusal(const QString& what, const QString& line) {
    return what +
           QStringLiteral(
               " нельзя сверить с записью, дату которой программа не может "
               "прочитать:\r\n\r\n") +
           line + QStringLiteral("\r\n\r\nИсправьте дату этой записи.");
}

UnreadRefusal UnreadDayOfRefusal(Database& db, const DayRegister& reg, const QDate& day, qint32 who,
                                 const QString& what, const QString& where,
                                 const QVariantList& params) {
    const std::optional<ReadRegister> read = ReadRegister::Of(db, reg);
    if (!read || read->owner.kind == RecordOwner::Kind::None) return {};
    QString mine = read->who() + QStringLiteral("=?");
    if (!where.isEmpty()) mine += QStringLiteral(" AND (%1)").arg(where);
    const QHash<qint32, UnreadDayRecord> found =
        UnreadRecordsOfDay(db, reg, day, mine, QVariantList{who} + params);
    if (!found.contains(who)) return {};
    const UnreadDayRecord& r = found[who];
    const UnreadRecord record{
        read->title, read->nameOf(db, who), UnreadRecord::Kind::Day, r.stored, {}};
    return {UnreadDayRefusal(what, LineWithDays(UnreadRecordLines({record}).value(0), r.readings)),
            {{reg.code, r.id}}};
}

UnreadRefusal UnreadDayOffRefusal(Database& db, const QDate& day, const QString& what) {
    const DayRegister* reg = GridDayRegisterOf(RegDaysOff);
    if (!reg) return {};
    UnreadRefusal refusal;
    QStringList lines;
    for (const UnreadDayRecord& r : UnreadRecordsBetween(db, *reg, day, day)) {
        if (std::find(r.days.begin(), r.days.end(), DayOrder(day)) == r.days.end()) continue;
        lines << LineWithDays(
            UnreadRecordLines(
                {{RegisterTitles(reg->code), {}, UnreadRecord::Kind::Day, r.stored, {}}})
                .value(0),
            r.readings);
        refusal.records.push_back({reg->code, r.id});
    }
    if (lines.isEmpty()) return {};
    refusal.text = UnreadDayRefusal(what, lines.join(QStringLiteral("\r\n")));
    return refusal;
}

QString DaysSql(const QString& column) {
    // The range alone would also take a text that only begins with the day ("2026-12-31
    // вечером"), which the unread records name: a day is read by one of them, never both.
    return QStringLiteral("(%1 >= ? AND %1 < ? AND IsDate(%1) <> 0)").arg(column);
}

QVariantList DaysBetween(const QDate& from, const QDate& to) {
    return {from, to.addDays(1)};
}

QString UnreadDaySql(const QString& column) {
    return QStringLiteral(
               "(%1 IS NOT NULL AND trim(%1 & '') <> '' AND (%1 NOT LIKE '____-__-__%' OR NOT "
               "IsDate(%1)))")
        .arg(column);
}

QString ReadDaySql(const QString& column) {
    return QStringLiteral("(%1 LIKE '____-__-__%' AND IsDate(%1) <> 0)").arg(column);
}

QStringList UnreadRecordLines(const std::vector<UnreadRecord>& records, int named) {
    QStringList lines;
    for (const UnreadRecord& r : records) {
        if (lines.size() == named) break;
        QString line = QStringLiteral("«") + r.title + QStringLiteral("»");
        if (!r.person.isEmpty()) line += QStringLiteral(": ") + r.person;
        switch (r.kind) {
            case UnreadRecord::Kind::Day:
                line +=
                    (r.also.isEmpty() ? QStringLiteral(" — дата «") : QStringLiteral(" — даты «")) +
                    QStringList(QStringList{r.value} + r.also).join(QStringLiteral("», «")) +
                    QStringLiteral("»");
                break;
            case UnreadRecord::Kind::NoDay:
                line += QStringLiteral(" — дата не указана");
                break;
            case UnreadRecord::Kind::Time:
                line += QStringLiteral(" — время «") + r.value + QStringLiteral("»");
                break;
            case UnreadRecord::Kind::Mark:
                line += QStringLiteral(" — отметка «") + r.value + QStringLiteral("»");
                break;
        }
        lines << line;
    }
    if (qsizetype(records.size()) > lines.size())
        lines << QStringLiteral("и ещё ") +
                     QString::number(qsizetype(records.size()) - lines.size());
    return lines;
}

}  // namespace kv::core

#include "core/unread_records.h"

#include <QRegularExpression>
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

std::optional<int> WrittenDayOrder(const QString& text) {
    static const QRegularExpression iso(
        QStringLiteral(R"(^\s*([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})(?![0-9]))"));
    static const QRegularExpression russian(
        QStringLiteral(R"(^\s*([0-9]{1,2})\.([0-9]{1,2})\.([0-9]{4}|[0-9]{2})(?![0-9]))"));
    int year = 0, month = 0, day = 0;
    if (const QRegularExpressionMatch m = iso.match(text); m.hasMatch()) {
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
    } else if (const QRegularExpressionMatch r = russian.match(text); r.hasMatch()) {
        day = r.captured(1).toInt();
        month = r.captured(2).toInt();
        year = r.captured(3).toInt();
        // As the start-up pass reads a two-figure year.
        if (r.capturedLength(3) == 2) year += year < 30 ? 2000 : 1900;
    } else {
        return std::nullopt;
    }
    return year * 10000 + month * 100 + day;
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

std::vector<UnreadRecord> UnreadDays(Database& db, const DayRegister& reg, const QDate& from,
                                     const QDate& to, const QString& where,
                                     const QVariantList& params) {
    std::vector<UnreadRecord> found;
    const std::optional<ReadRegister> read = ReadRegister::Of(db, reg);
    if (!read || !from.isValid() || !to.isValid()) return found;
    const QString& day = read->day;
    const QString& last = read->last;
    // A day it cannot read, in whatever form it was stored ("2026-11-31", "31.11.2026",
    // "весна"): named where the day written falls in the period, or, naming none, in every
    // report, as a record without a day is. The row's first, else its last.
    QString unread;
    QVariantList bound;
    if (last.isEmpty()) {
        // The marks of a day are many: another form is found by its text alone, and a day in
        // the stored form read among the days written in the period only, through the index
        // of days ("2026-12-31 утром" before the next day).
        unread = QStringLiteral(
                     "%1 IS NOT NULL AND ((%1 NOT LIKE '____-__-__%' AND trim(%1 & '') <> '') OR "
                     "(%1 >= ? AND %1 < ? AND NOT IsDate(%1)))")
                     .arg(day);
        bound << from << to.addDays(1);
    } else {
        unread = UnreadDaySql(day) + QStringLiteral(" OR ") + UnreadDaySql(last);
    }
    if (!where.isEmpty()) {
        unread = QStringLiteral("(%1) AND (%2)").arg(where, unread);
        bound = params + bound;
    }
    const QString other = last.isEmpty() ? day : last;
    for (Recordset rs = db.OpenRecordset(QStringLiteral("SELECT %1, %3, %4 FROM %2 WHERE %5")
                                             .arg(read->who(), read->table, day, other, unread),
                                         bound);
         !rs.Eof(); rs.MoveNext()) {
        // A day reads in the stored form alone (DaysSql): "14.03.2024" does not, though IsDate
        // takes it for a day.
        const auto unreadAt = [&](int c) {
            return !rs.IsNull(c) && !rs.Date(c).isValid() &&
                   !kv::convert::ToText(rs.Value(c)).trimmed().isEmpty();
        };
        const bool first = unreadAt(1);
        std::optional<int> firstDay, lastDay;
        for (int c = 1; c <= 2; ++c) {
            if (rs.IsNull(c)) continue;
            std::optional<int>& written = c == 1 ? firstDay : lastDay;
            const QDate day = rs.Date(c);
            written =
                day.isValid() ? DayOrder(day) : WrittenDayOrder(kv::convert::ToText(rs.Value(c)));
        }
        // A day written past the month's last ("31.11") is of that month: before the next day.
        const auto within = [&](const std::optional<int>& d) {
            return d && *d >= DayOrder(from) && *d < DayOrder(to.addDays(1));
        };
        const bool second = !last.isEmpty() && unreadAt(2);
        if (within(firstDay) || within(lastDay) || (!firstDay && !lastDay))
            found.push_back(
                {read->title, read->nameOf(db, rs.Value(0)), UnreadRecord::Kind::Day,
                 kv::convert::ToText(rs.Value(first ? 1 : 2)),
                 first && second ? QStringList{kv::convert::ToText(rs.Value(2))} : QStringList{}});
    }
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

QHash<qint32, QString> UnreadRecordsOfDay(Database& db, const DayRegister& reg, const QDate& day) {
    QHash<qint32, QString> found;
    const std::optional<ReadRegister> read = ReadRegister::Of(db, reg);
    if (!read || !day.isValid() || !read->last.isEmpty()) return found;
    // Another form is found by its text, one of the stored form that does not read among the
    // day's own through the index of days; each is taken at the day it writes.
    const QString sql =
        QStringLiteral(
            "SELECT %1, %3 FROM %2 WHERE %3 IS NOT NULL AND (%3 NOT LIKE '____-__-__%' OR (%4 "
            "AND NOT IsDate(%3)))")
            .arg(read->who(), read->table, read->day, DaysSql(read->day));
    for (Recordset rs = db.OpenRecordset(sql, OnDay(day)); !rs.Eof(); rs.MoveNext()) {
        const QString stored = kv::convert::ToText(rs.Value(1));
        if (!rs.IsNull(0) && WrittenDayOrder(stored) == DayOrder(day))
            found.insert(qint32(rs.Int(0)), stored);
    }
    return found;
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

#include "core/unread_records.h"

#include <cmath>

#include "core/record_names.h"
#include "core/registers.h"
#include "core/stay_mends.h"
#include "platform/convert.h"
#include "platform/dao/database.h"

namespace kv::core {

namespace {

using kv::dao::Database;
using kv::dao::Recordset;

// The month grids' registers whose rows are marks of a day: the day's column and the column
// that names the person (none for a register of rooms or of the calendar).
struct GridDay {
    RegisterCode code;
    const char* day;
    const char* last;  // the row's other day, when it has one: a row without both has none
    const char* person;
    bool child;
};
constexpr GridDay kGridDays[] = {
    {RegAttendance, "jdate", nullptr, "IDCH", true},
    {RegIllnessRegister, "date1", "date2", "IDCH", true},
    {RegStaffHygiene, "jdate", nullptr, "IDP", false},
    {35, "vdate", nullptr, nullptr, false},
    {47, "jdate", nullptr, nullptr, false},
    {71, "jdate", nullptr, nullptr, false},
};

}  // namespace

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

std::vector<UnreadRecord> UnshownMarks(Database& db, MarkScope scope, const QDate& from,
                                       const QDate& to) {
    std::vector<UnreadRecord> found;
    const bool reports = scope == MarkScope::ChildReports;
    for (const GridDay& g : kGridDays) {
        if (reports && !g.child) continue;
        const QString table = RegisterTables(g.code);
        const std::optional<kv::dao::TableDef> def = db.TableDefinition(table);
        const QString day = QString::fromLatin1(g.day);
        if (!def || !def->field(day)) continue;
        const QString person = g.person ? QString::fromLatin1(g.person) : QString();
        const bool named = !person.isEmpty() && def->field(person);
        const QString last = g.last && def->field(QString::fromLatin1(g.last))
                                 ? QString::fromLatin1(g.last)
                                 : QString();
        const QString title = RegisterTitles(g.code);
        const QString who = named ? person : QStringLiteral("Null");
        const auto nameOf = [&](const QVariant& id) {
            if (!named) return QString();
            return g.child ? ChildOfRecord(db, id) : StaffOfRecord(db, id);
        };
        // Without its day: where a row has two, without either.
        QString none = day + QStringLiteral(" IS NULL");
        if (!last.isEmpty()) none += QStringLiteral(" AND ") + last + QStringLiteral(" IS NULL");
        for (Recordset rs = db.OpenRecordset(
                 QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(who, table, none));
             !rs.Eof(); rs.MoveNext())
            found.push_back({title, nameOf(rs.Value(0)), UnreadRecord::Kind::NoDay, {}});
        // A day that names no day, in the stored form of the period's days ("2026-11-31"):
        // found through the index of days, as the figures are. The row's first, else its last.
        if (reports && from.isValid() && to.isValid()) {
            const QString other = last.isEmpty() ? day : last;
            QString where = QStringLiteral("(%1>=? AND %1<=? AND NOT IsDate(%1))").arg(day);
            kv::dao::Params params{from, to};
            if (!last.isEmpty()) {
                where += QStringLiteral(" OR (%1>=? AND %1<=? AND NOT IsDate(%1))").arg(last);
                params << from << to;
            }
            for (Recordset rs = db.OpenRecordset(
                     QStringLiteral("SELECT %1, %3, %4, IsDate(%3) FROM %2 WHERE %5")
                         .arg(who, table, day, other, where),
                     params);
                 !rs.Eof(); rs.MoveNext()) {
                const bool first = !rs.IsNull(1) && rs.Int(3) == 0;
                found.push_back({title, nameOf(rs.Value(0)), UnreadRecord::Kind::Day,
                                 kv::convert::ToText(rs.Value(first ? 1 : 2))});
            }
        }
        if (g.code != RegAttendance || !def->field(QStringLiteral("status"))) continue;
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
                found.push_back({title, nameOf(rs.Value(0)), UnreadRecord::Kind::Mark,
                                 kv::convert::ToText(rs.Value(1))});
    }
    return found;
}

QStringList UnreadRecordLines(const std::vector<UnreadRecord>& records, int named) {
    QStringList lines;
    for (const UnreadRecord& r : records) {
        if (lines.size() == named) break;
        QString line = QStringLiteral("«") + r.title + QStringLiteral("»");
        if (!r.person.isEmpty()) line += QStringLiteral(": ") + r.person;
        switch (r.kind) {
            case UnreadRecord::Kind::Day:
                line += QStringLiteral(" — дата «") + r.value + QStringLiteral("»");
                break;
            case UnreadRecord::Kind::NoDay:
                line += QStringLiteral(" — дата не указана");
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

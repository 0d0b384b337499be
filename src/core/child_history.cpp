#include "core/child_history.h"

#include <algorithm>

#include "core/registers.h"
#include "platform/convert.h"
#include "platform/dao/database.h"

namespace kv::core {

namespace {

using kv::dao::Database;
using kv::dao::Recordset;

// A key or group as stored: a whole number, 0 for Null or anything else.
qint32 StoredNumber(const Recordset& rs, int i) {
    return rs.IsNull(i) ? 0 : qint32(kv::convert::Val(kv::convert::ToText(rs.Value(i))));
}

ChildHistoryRow HistoryRowAt(const Recordset& rs, int first) {
    return {StoredNumber(rs, first), StoredNumber(rs, first + 1), StoredNumber(rs, first + 2),
            rs.IsNull(first + 3) ? QDate() : rs.Date(first + 3)};
}

}  // namespace

ChildHistory ReadChildHistory(Database& db, qint32 child) {
    ChildHistory rows;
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
    return !rows.empty() && (rows.front().from == 0 ||
                             (openedArrival.isValid() && rows.front().date == openedArrival));
}

void WriteChildHistory(Database& db, qint32 child, qint32 previousGroup, qint32 newGroup,
                       const QDate& openedArrival, const QDate& arrival,
                       std::optional<QDate> moveDate) {
    const QString insert =
        QStringLiteral("INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) VALUES (?, ?, ?, ?)");
    const QVariant arrivalValue = arrival.isValid() ? QVariant(arrival) : QVariant();
    const ChildHistory before = ReadChildHistory(db, child);
    const auto write = [&] {
        ChildHistory rows = before;
        if (rows.empty()) {
            // Moved before it had history: it was in the group it leaves from its arrival on.
            db.Execute(insert, {child, 0, moveDate ? previousGroup : newGroup, arrivalValue});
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
            if (previousGroup == 0 && newGroup != 0 && latest.to == 0)
                db.Execute(setGroup, {newGroup, latest.key});
            return;
        }
        if (latest.date != *moveDate) {
            db.Execute(insert, {child, latest.to, newGroup, *moveDate});
            return;
        }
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
    for (const QString& name : db.TableNames())
        if (std::optional<MarkTable> t = MarkTableOf(db, name)) tables.push_back(*t);
    return tables;
}

std::optional<MarkTable> MarkTableOf(Database& db, const QString& name) {
    // A quarantine is its group's, whatever child it names.
    if (name.compare(QStringLiteral("J_KAR"), Qt::CaseInsensitive) == 0) return std::nullopt;
    const std::optional<kv::dao::TableDef> def = db.TableDefinition(name);
    if (!def || !def->field(QStringLiteral("IDCH")) || !def->field(QStringLiteral("IDG")))
        return std::nullopt;
    MarkTable t{def->name.isEmpty() ? name : def->name, {}, {}};
    for (const kv::dao::FieldDef& f : def->fields) {
        if (t.key.isEmpty() && (f.attributes & kv::dao::dbAutoIncrField)) t.key = f.name;
        if (t.day.isEmpty() && f.type == kv::dao::dbDate) t.day = f.name;
    }
    if (t.key.isEmpty() && !def->fields.isEmpty()) t.key = def->fields.front().name;
    // The children's own table names a child's group, not a day's.
    if (t.key.isEmpty() || t.day.isEmpty() ||
        t.key.compare(QStringLiteral("IDCH"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return t;
}

qint32 ChildGroupOn(Database& db, qint32 child, const QDate& day) {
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
            if (rs.IsNull(1)) continue;
            const QDate day = rs.Date(1);
            const qint32 group = GroupOn(after, day);
            if (group == 0 || group == GroupOn(before, day)) continue;
            if (!rs.IsNull(2) && StoredNumber(rs, 2) == group) continue;
            db.Execute(update, {group, rs.Value(0)});
            ++changed;
        }
    }
    return changed;
}

MarksBefore MarksDatedBefore(Database& db, const QString& column, qint32 id, const QDate& day) {
    MarksBefore marks;
    if (!day.isValid()) return marks;
    for (const MarkTable& t : MarkTables(db)) {
        Recordset rs =
            db.OpenRecordset(QStringLiteral("SELECT count(*), min(") + t.day +
                                 QStringLiteral(") FROM ") + t.table + QStringLiteral(" WHERE ") +
                                 column + QStringLiteral("=? AND ") + t.day + QStringLiteral("<?"),
                             {id, day});
        if (rs.Eof() || rs.Int(0) == 0) continue;
        marks.count += int(rs.Int(0));
        const QDate first = rs.Date(1);
        if (marks.first.isValid() && first >= marks.first) continue;
        marks.first = first;
        marks.firstTitle.clear();
        for (int code = 0; code < RegisterTableSize && marks.firstTitle.isEmpty(); ++code)
            if (RegisterTables(RegisterCode(code)).compare(t.table, Qt::CaseInsensitive) == 0)
                marks.firstTitle = RegisterTitles(RegisterCode(code));
    }
    return marks;
}

MarksBefore ChildMarksBefore(Database& db, qint32 child, const QDate& day) {
    return MarksDatedBefore(db, QStringLiteral("IDCH"), child, day);
}

namespace {

// How many marks a date leaves before it and where the first is, as a refusal ends.
QString MarksBeforeDetail(const MarksBefore& marks) {
    QString where;
    if (!marks.firstTitle.isEmpty()) where = QStringLiteral(", \"") + marks.firstTitle + u'"';
    return QStringLiteral(" (отметок до нее: ") + QString::number(marks.count) +
           QStringLiteral(", первая - ") + kv::convert::FormatDate(marks.first) + where +
           QStringLiteral(").");
}

}  // namespace

QString ArrivalAfterMarksMessage(const MarksBefore& marks) {
    return QStringLiteral("Дата зачисления не может быть позже отметок ребенка в журналах") +
           MarksBeforeDetail(marks);
}

QString GroupDateAfterMarksMessage(const QString& caption, const MarksBefore& marks) {
    return QStringLiteral("Дата \"") + caption +
           QStringLiteral("\" не может быть позже отметок группы в журналах") +
           MarksBeforeDetail(marks);
}

}  // namespace kv::core

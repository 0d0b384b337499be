#pragma once

// Records whose day or mark a stored value hides from every view: a day that names no day
// ("2026-11-31", "весна"), none at all, an attendance mark the grid does not know ("x"). The
// start-up pass and the reports name them one way: the register, whose record it is, and the
// value as stored; no mend writes over them.

#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

namespace kv::dao {
class Database;
}

namespace kv::core {

struct UnreadRecord {
    enum class Kind { Day, NoDay, Mark };
    QString title;   // the register's title (the table's name for a table of none)
    QString person;  // as NamesOf names him; "" for a record of nobody
    Kind kind = Kind::Day;
    QString value;  // as stored
    bool operator==(const UnreadRecord&) const = default;
};

// The register title of a table, in whatever letter case the file has it; the table's name for
// a table of no register.
QString TableTitle(const QString& table);

// The child (IDCH) or staff member (IDP) of a record as NamesOf names him; "" for none.
QString ChildOfRecord(kv::dao::Database& db, const QVariant& id);
QString StaffOfRecord(kv::dao::Database& db, const QVariant& id);

// Whether a stored attendance status is one the grid does not know: not empty (Null, 0 stand
// for a day without a mark) and not 1 to 3.
bool UnknownAttendanceStatus(const QVariant& status);

// The marks of the month grids that no grid can place: without their day (an illness without
// either day), and the attendance marks of a status the grid does not know (from `from` to `to`
// when both are valid). For the children's reports, the marks of the children's grids only,
// and among them those whose day, stored in the form of the period's days, names no day
// ("2026-11-31"; the start-up pass finds every such value of the file, RewriteStoredDates). In
// register order.
enum class MarkScope { Grids, ChildReports };
std::vector<UnreadRecord> UnshownMarks(kv::dao::Database& db, MarkScope scope,
                                       const QDate& from = {}, const QDate& to = {});

// One record a line: «Журнал…»: Фамилия Имя (dd.MM.yyyy) — дата «2026-11-31». The first
// `named`, then how many more.
QStringList UnreadRecordLines(const std::vector<UnreadRecord>& records, int named = 10);

}  // namespace kv::core

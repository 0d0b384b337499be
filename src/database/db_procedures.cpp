/*
 * Thin read helpers over a Database that catch engine errors through ContinueOnError. Each opens a
 * recordset, takes one value or a row count, and then closes the recordset, so callers test for
 * the empty text or 0 instead of catching. The overloads without a database use AppDb and return
 * the neutral result when none is open.
 */
#include "database/db_procedures.h"

#include "core/app_state.h"
#include "platform/error.h"

namespace kv::database {

using kv::dao::Database;
using kv::dao::Params;
using kv::dao::Recordset;

namespace {

QVariant emptyText() {
    return QVariant(QStringLiteral(""));
}

}  // namespace

QVariant LookupValue(Database& db, const QString& sql, const QString& fieldName,
                     const Params& params) {
    // Set before the query, so a refused query, no row or a missing field all leave the empty
    // text.
    QVariant result = emptyText();
    Recordset rs;
    // A refused query or a missing field: the empty text tells the caller.
    kv::ContinueOnError("database procedure", [&] {
        rs = db.OpenRecordset(sql, params);
        if (!rs.Eof() && rs.HasField(fieldName)) result = rs.Value(fieldName);
    });
    // Called outside the guarded block, so the recordset is closed even when opening or reading
    // threw.
    CloseRecordset(rs);
    return result;
}

QVariant LookupValue(const QString& sql, const QString& fieldName, const Params& params) {
    Database* db = kv::core::App().AppDb.get();
    if (db == nullptr) return emptyText();
    return LookupValue(*db, sql, fieldName, params);
}

int CountRows(Database& db, const QString& sql, const Params& params) {
    if (sql.isEmpty()) return 0;
    int result = 0;
    Recordset rs;
    // A failure after the count was read still resets the result to 0.
    if (!kv::ContinueOnError("database procedure", [&] {
            rs = db.OpenRecordset(sql, params);
            if (!rs.Eof()) {
                rs.MoveLast();
                result = rs.RecordCount();
            }
        }))
        result = 0;
    CloseRecordset(rs);
    return result;
}

int CountRows(const QString& sql, const Params& params) {
    Database* db = kv::core::App().AppDb.get();
    if (db == nullptr || sql.isEmpty()) return 0;
    return CountRows(*db, sql, params);
}

void CloseRecordset(Recordset& recordset) {
    // Already closed: nothing left to do.
    kv::ContinueOnError("database procedure", [&] { recordset.Close(); });
}

void CloseDatabase() {
    // The connection is gone either way.
    kv::ContinueOnError("database procedure", [] { kv::core::App().AppDb.reset(); });
}

// Example: a"b becomes a""b; single quotes are left unchanged.
QString EscapeSqlQuotes(const QString& text) {
    QString result = text;
    result.replace(u'"', QStringLiteral("\"\""));
    return result;
}

}  // namespace kv::database

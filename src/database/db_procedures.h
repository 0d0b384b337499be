#pragma once

// Small reads and clean-ups that nearly every window repeats. None of them shows a message or
// lets an error through: a failure gives the neutral result ("" or 0) or does nothing, and
// callers test the result instead of catching errors.

#include <QString>
#include <QVariant>

#include "platform/dao/database.h"
#include "platform/dao/recordset.h"

namespace kv::database {

// The field `fieldName` of the first row of `sql` (an SQL text or a table or stored-query name)
// on AppDb: the stored value with its own type, an invalid QVariant (Null) for an empty field,
// and the empty text (a QString of no characters) when there is no row, no such field, no open
// database or the engine refuses the query. `params` are bound to the `?` of the text: typed
// text goes there, never into the SQL text.
QVariant LookupValue(const QString& sql, const QString& fieldName,
                     const kv::dao::Params& params = {});
QVariant LookupValue(kv::dao::Database& db, const QString& sql, const QString& fieldName,
                     const kv::dao::Params& params = {});

// The number of rows of `sql` on AppDb: 0 for the empty text (nothing is opened), no row, no
// open database or a refused query.
int CountRows(const QString& sql, const kv::dao::Params& params = {});
int CountRows(kv::dao::Database& db, const QString& sql, const kv::dao::Params& params = {});

// Closes the recordset when it is open; harmless on one closed or never opened.
void CloseRecordset(kv::dao::Recordset& recordset);

// Closes AppDb and drops it; harmless when none is open.
void CloseDatabase();

// The text with every double quote doubled, for a double-quoted literal. Prefer binding the
// text as a parameter (LookupValue, CountRows with `params`).
QString EscapeSqlQuotes(const QString& text);

}  // namespace kv::database

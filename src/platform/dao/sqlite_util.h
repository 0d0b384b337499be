#pragma once

// Small helpers shared by Database and Recordset: errors, statements, binding values.

#include <sqlite3.h>

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <QVariant>
#include <vector>

#include "platform/error.h"

namespace kv::dao::detail {

// The connection's last error message, or the text of `code` when there is no connection,
// in Russian.
QString ErrorText(sqlite3* db, int code);
// An engine's message as the user reads it.
QString RussianEngineMessage(const QString& message);

// Throws the connection's last error as a kv::Error.
[[noreturn]] void throwSqlite(sqlite3* db, int code, const QString& context = QString());

// A table or column name quoted for SQLite.
QString QuoteName(const QString& name);

// A recordset whose statement is still reading rows on a connection. One at most per
// connection: before any other statement runs there, the layer has it read the rest, so that
// stored queries can be dropped and rows written as if every recordset were read at open.
class PendingFetch {
  public:
    virtual void FinishFetch() = 0;

  protected:
    ~PendingFetch() = default;
};
void SetPendingFetch(sqlite3* db, PendingFetch* fetch);    // nullptr: none pending
void ClearPendingFetch(sqlite3* db, PendingFetch* fetch);  // when it is the pending one
// Has the pending fetch of `db`, if any, read its rest.
void FinishPendingFetch(sqlite3* db);

// The layer's transaction on a connection. Once it failed (the engine ended it, as it may on a
// full or failing disk, or the disk refused one of its writes) it can only be rolled back: every
// other statement on the connection is refused with the failure's error until then, so that no
// write runs outside it and no part of it is committed.
void WatchTransaction(sqlite3* db);    // the layer's transaction began
void UnwatchTransaction(sqlite3* db);  // it ended: committed or rolled back
// The failure that ended the connection's transaction; nullptr while it holds or none is open.
const Error* TransactionFailure(sqlite3* db);

// Runs the write hook (kv::dao::SetWriteHook), if any, before a write to a file.
void BeforeWrite();

// Finalises on scope exit. Preparing one first finishes the connection's pending fetch.
class Statement {
  public:
    // Prepares one statement; throws on error. Text after the statement (other than blanks and
    // semicolons) is refused: the program runs one statement at a time.
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return stmt_; }
    void bind(int index, const QVariant& value);
    void bindAll(const QVariantList& values);
    // Steps once; true while a row is there.
    bool step();

  private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    // Per parameter, the bytes of the text bound to it: SQLite reads them in place, so each
    // stays until the parameter is bound again; their room is reused from run to run.
    std::vector<QByteArray> texts_;
    QStringEncoder utf8_{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    QByteArray& textRoom(int index, qsizetype bytes);
};

// The name of a result column as Jet gives it: the column's own name. SQLite names a column
// that repeats inside a parenthesised join "IDG:1"; such a column takes its table's name back.
QString ResultColumnName(sqlite3_stmt* stmt, int column);

// Whether a result column's stored texts may be dates: a column declared of a date type, or an
// expression, which has no declared type.
bool IsDateColumn(sqlite3_stmt* stmt, int column);

// A column value as the layer hands it out: Null invalid, integers qlonglong, texts QString;
// `dateColumn` turns stored date texts into QDate/QDateTime/QTime.
QVariant columnValue(sqlite3_stmt* stmt, int column, bool dateColumn);

}  // namespace kv::dao::detail

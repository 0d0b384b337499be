#pragma once

// One database file: an SQLite connection opened exclusively, in the manner of the old
// DAO Database object. Every SQL text given here is in the Jet dialect and is translated
// before it runs (see jet_sql.h).

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

#include "platform/dao/recordset.h"
#include "platform/error.h"

struct sqlite3;

namespace kv::dao {

using Params = QVariantList;

// DAO field type numbers, as the structure check compares them.
enum FieldType : short {
    dbBoolean = 1,
    dbByte = 2,
    dbInteger = 3,
    dbLong = 4,
    dbCurrency = 5,
    dbSingle = 6,
    dbDouble = 7,
    dbDate = 8,
    dbText = 10,
    dbMemo = 12,
};

// DAO field attribute bits.
constexpr short dbFixedField = 1;
constexpr short dbVariableField = 2;
constexpr short dbAutoIncrField = 16;

struct FieldDef {
    QString name;
    short type = dbText;
    short size = 0;        // characters for dbText, 0 for dbMemo, the type's byte size otherwise
    short attributes = 0;  // 17 for the auto-numbered key, 1 fixed size, 2 text
};

struct IndexDef {
    QString name;    // as created ("PrimaryKey"), not the file-wide name it is stored under
    QString fields;  // "+IDTG" or "+A;-B"
    bool primary = false;
    bool unique = false;
};

struct TableDef {
    QString name;
    QVector<FieldDef> fields;
    QVector<IndexDef> indexes;
    // Case-insensitive lookups, as the engine does them.
    const FieldDef* field(const QString& name) const;
    const IndexDef* index(const QString& name) const;
};

// What a connection has changed in its file: the rows its statements changed and the schema's
// version (every change of a table, an index or a view counts it up). Two marks differ once
// anything was changed between them.
struct WriteMark {
    qint64 rows = 0;
    qint64 schema = 0;
    bool operator==(const WriteMark&) const = default;
};

class Database {
  public:
    enum class Access { Exclusive, Shared };

    // Opens an existing file. Throws kv::Error: DatabaseNotFound when there is no file,
    // OpenedExclusively when another copy of the program holds it (a lock that no close of
    // another descriptor of the file drops), FileInUse when another program holds it,
    // NotADatabase when it is no database file.
    static std::unique_ptr<Database> Open(const QString& path, Access access = Access::Exclusive);
    // Opens a file for reading only, as it stands: no settings written, no lock kept, no check
    // that it is a database. Throws kv::Error(DatabaseNotFound) with the engine's message.
    static std::unique_ptr<Database> OpenReadOnly(const QString& path);
    // Makes a new empty file and opens it exclusively. Throws DatabaseExists when a file is there.
    static std::unique_ptr<Database> Create(const QString& path);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& Path() const { return path_; }

    // Runs one Jet-dialect statement with `?` parameters; returns the rows it changed.
    int Execute(const QString& jetSql, const Params& params = {});
    // A recordset on an SQL text or on a bare table or stored-query name.
    Recordset OpenRecordset(const QString& source, const Params& params = {});
    // The same, reading only its first `firstRows` rows (at least one) now and the others as
    // Recordset::FetchMore asks; the statement is kept meanwhile. Any other statement on this
    // database (or another incremental open) first has it read the rest.
    Recordset OpenIncremental(const QString& source, const Params& params, int firstRows);

    // Stored queries are views: made again under the same name when they exist.
    void CreateQueryDef(const QString& name, const QString& jetSelect);
    void DeleteQueryDef(const QString& name);  // no error when there is none
    bool QueryDefExists(const QString& name) const;
    QStringList QueryDefNames() const;

    // Schema. Table names compare exactly (letter case counts), as the structure check wants.
    QStringList TableNames() const;
    bool TableExists(const QString& name) const;
    // Case-insensitive table lookup, as the engine's TableDefs(name) does.
    std::optional<TableDef> TableDefinition(const QString& name) const;

    // Transactions nest: only the outermost commit writes. A transaction that failed (the engine
    // ended it, as it may on a full or failing disk, or the disk refused one of its writes) can
    // only be rolled back: until the outermost rollback every statement, a commit included, is
    // refused with the failure's error, so that nothing is written outside it and no part of it
    // is committed.
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    bool InTransaction() const { return transactionDepth_ > 0; }
    bool TransactionFailed() const;

    // The engine's quick integrity check: its lines ("ok" alone when sound), or its error. It
    // reads every page of the file.
    QStringList QuickCheck() const;
    // The check of what is read at once whatever the file holds: the schema and the first page
    // of every table. "ok" alone when each reads well, else what failed. A damaged header,
    // schema or table root is found in the time of a few reads.
    QStringList SchemaCheck() const;
    WriteMark Written() const;
    // Copies the whole database page by page into the file `file` (made when missing). False,
    // and `error` says why, when it failed; `diskFull` tells a full disk under `file` apart.
    // A file that a connection of this program holds is never a target.
    bool BackupTo(const QString& file, QString* error = nullptr, bool* diskFull = nullptr) const;

    // Whether a connection of this program holds the file at `path` (by whatever path it was
    // opened). Such a file is opened by no other handle of the program: every open of this
    // class refuses it with FileInUse, since closing a second descriptor would drop the locks
    // the connection holds on it.
    static bool IsOpenHere(const QString& path);

    qint64 LastInsertId() const;
    // Runs SQLite SQL as it stands (the layer's own statements, tools).
    void ExecNative(const QString& sql);
    sqlite3* Handle() const { return db_; }

  private:
    Database(sqlite3* db, QString path);
    Recordset open(const QString& source, const Params& params, int firstRows);
    void probeWriting();
    static std::unique_ptr<Database> OpenConnection(const QString& path, bool create,
                                                    Access access);

    std::optional<TableDef> readTableDefinition(const QString& name) const;

    sqlite3* db_;
    QString path_;
    int transactionDepth_ = 0;
    // Table definitions as read at one version of the schema: each costs several statements,
    // and the lists derived from the schema read every table. A rollback empties it, since it
    // may take the version back to a number it has had with another schema.
    struct SchemaCache {
        qint64 version = -1;
        QHash<QString, std::optional<TableDef>> tables;
    };
    mutable SchemaCache schema_;
    int guard_ = -1;  // the descriptor whose lock keeps a second copy of the program off the file
};

// The quick integrity check of the file at `path`, opened read-only: "" when it is sound, else
// what is wrong (the first few problems).
QString IntegrityProblem(const QString& path);

// Why a file the user names is not written: it is the database in use (a file written in its
// place would take it away from under its connection). `database`, when given, is named in it:
// the database's own path where she named it otherwise.
QString OpenDatabaseTargetReason(const QString& database = {});

// The database she works in, which no dialog and no copy writes over, renames or removes: the
// program tells where to find its path (the database in use, "" while none is); none is known
// until it does.
void SetWorkingDatabase(std::function<QString()> path);
// The refusal of the file at `path` as a target to write, replace or remove when it is the
// working database, by whatever name she gives it (a link, "..", a second name), or one of the
// engine's files beside it: "Файл … нельзя записать: " and the reason; "" for any other file.
QString WorkingDatabaseRefusal(const QString& path);

// The bytes of the file at `path`, for a letter's attachment or a file read as something else.
// A database that a connection of this program holds is read through that connection, as a
// consistent image: a descriptor of its own, once closed, would drop the connection's lock.
// False, with the reason in `error`, when the file cannot be read.
bool ReadWholeFile(const QString& path, QByteArray* bytes, QString* error = nullptr);

// Whether the images `a` and `b` of two database files hold the same data: every byte alike
// but the header's counters that every write and every copy counts on (a copy made by
// Database::BackupTo of an unchanged file is the same data, though written later).
bool SameDatabaseContent(const QByteArray& a, const QByteArray& b);

namespace detail {
class Statement;
}

// One Jet-dialect statement translated and prepared once, then run many times with new
// parameters: for writes of many rows in one go.
class PreparedStatement {
  public:
    PreparedStatement(Database& db, const QString& jetSql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;
    // Runs the statement with `params`; returns the rows it changed.
    int Execute(const Params& params);

  private:
    Database& db_;
    std::unique_ptr<detail::Statement> stmt_;
};

// The continue-on-error rule inside a transaction of `db`: a step's failure is logged and the
// work goes on, save for one that failed the transaction: the rest could then only be refused,
// so that failure goes on to the transaction's owner, who rolls back.
template <typename F>
bool ContinueInTransaction(const Database& db, const char* where, F&& step) {
    try {
        step();
        return true;
    } catch (...) {
        if (db.TransactionFailed()) throw;
        LogContinuedFailure(where);
        return false;
    }
}

// Called before every write to a file: a statement that changes it, a backup's copy. Tests
// slow the writes with it, as a slow disk would. Returns the hook it replaces (none: empty).
using WriteHook = std::function<void()>;
WriteHook SetWriteHook(WriteHook hook);

// Commits when commit() is called, rolls back when it goes out of scope without it.
class Transaction {
  public:
    explicit Transaction(Database& db);
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

  private:
    Database& db_;
    bool done_ = false;
};

}  // namespace kv::dao

#include "platform/dao/database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

#include "platform/dao/jet_sql.h"
#include "platform/dao/recordset_data.h"
#include "platform/dao/sqlite_util.h"
#include "platform/error.h"
#include "platform/files.h"

namespace kv::dao {

using detail::Statement;
using detail::throwSqlite;

namespace {

// Marks files made by this program in the SQLite header ("KVAR").
constexpr int kApplicationId = 0x4B564152;

// The DAO type, size and attributes a declared SQLite column type stands for.
FieldDef fieldFromDeclaration(const QString& name, const QString& declared, bool autoKey) {
    FieldDef f;
    f.name = name;
    const QString d = declared.toUpper();
    if (autoKey) {
        f.type = dbLong, f.size = 4, f.attributes = dbAutoIncrField | dbFixedField;
    } else if (d.startsWith(u"VARCHAR")) {
        const int size = DeclaredTextSize(d);
        f.type = dbText, f.attributes = dbVariableField;
        f.size = short(size >= 0 ? size : 255);
    } else if (d.startsWith(u"TEXT")) {
        f.type = dbMemo, f.size = 0, f.attributes = dbVariableField;
    } else if (d.startsWith(u"BOOLEAN")) {
        f.type = dbBoolean, f.size = 1, f.attributes = dbFixedField;
    } else if (d.startsWith(u"TINYINT")) {
        f.type = dbByte, f.size = 1, f.attributes = dbFixedField;
    } else if (d.startsWith(u"SMALLINT")) {
        f.type = dbInteger, f.size = 2, f.attributes = dbFixedField;
    } else if (d.startsWith(u"INTEGER")) {
        f.type = dbLong, f.size = 4, f.attributes = dbFixedField;
    } else if (d.startsWith(u"FLOAT")) {
        f.type = dbSingle, f.size = 4, f.attributes = dbFixedField;
    } else if (d.startsWith(u"DOUBLE")) {
        f.type = dbDouble, f.size = 8, f.attributes = dbFixedField;
    } else if (d.startsWith(u"CURRENCY")) {
        f.type = dbCurrency, f.size = 8, f.attributes = dbFixedField;
    } else if (d.startsWith(u"DATETIME")) {
        f.type = dbDate, f.size = 8, f.attributes = dbFixedField;
    } else {
        f.type = dbMemo, f.size = 0, f.attributes = dbVariableField;
    }
    return f;
}

// Why the file at `path` cannot be a database, judged by its first bytes before the engine
// opens it: the engine would take an empty file for a new database and write one into it.
// "" when the header is a database's (or the file cannot be read: the engine says why).
QString HeaderProblem(const QString& path) {
    static const QByteArray kMagic("SQLite format 3\0", 16);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    const QByteArray head = file.read(kMagic.size());
    if (head.isEmpty()) return QStringLiteral("файл пуст");
    if (head != kMagic) return QStringLiteral("неизвестный формат файла");
    return QString();
}

// A file as the system knows it, whatever path names it (a link, another spelling).
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId& o) const { return device == o.device && inode == o.inode; }
};

std::optional<FileId> fileIdOf(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

// The files this program's connections hold. Nothing else of the program may open one of them:
// on Linux, closing any descriptor of a file drops every lock the process holds on it, and the
// engine would go on believing it held its write lock while a second program writes. The
// program uses the database from one thread only: no lock.
std::vector<std::pair<const Database*, FileId>>& openFiles() {
    // Never destroyed: a connection held by a static object may close after it at exit.
    static auto* files = new std::vector<std::pair<const Database*, FileId>>;
    return *files;
}

const Database* connectionOf(const QString& path) {
    const std::optional<FileId> id = fileIdOf(path);
    if (!id) return nullptr;
    for (const auto& [db, file] : openFiles())
        if (file == *id) return db;
    return nullptr;
}

void refuseOpenHere(const QString& path) {
    if (connectionOf(path))
        throw Error(err::FileInUse,
                    QStringLiteral("Файл «%1» уже открыт в этой программе.").arg(path));
}

// The guard that keeps a second copy of the program off a file a connection here holds. The
// engine's own locks belong to the process: any descriptor of the file that any code of the
// process closes drops them (a file dialog that reads the file to guess its type does), and the
// engine goes on believing it holds them. This lock belongs to a descriptor of its own and goes
// only with it, or with the process. It sits on a byte past those the engine locks, so that it
// never meets the engine's locks of this process; a reader takes it shared, an exclusive user
// alone. A file system without such locks leaves the file to the engine's locks.
constexpr off_t kGuardByte = 0x40001000;

// The guard's descriptor, -1 when none is held. Throws OpenedExclusively when another connection
// (another copy of the program, or its tool) holds the guard against this access.
int TakeGuard(const QString& path, bool exclusive) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return -1;  // the engine's open says why
    struct flock lock {};
    lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kGuardByte;
    lock.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return fd;
    const int error = errno;
    // No other descriptor of this file is open here (refuseOpenHere): closing this one drops
    // nothing of the program's.
    ::close(fd);
    if (error == EAGAIN || error == EACCES)
        throw Error(err::OpenedExclusively,
                    QStringLiteral("Файл «%1» открыт в другой копии программы.").arg(path));
    qWarning("No guard lock on %s: %s", qPrintable(path), std::strerror(error));
    return -1;
}

// A file whose owner may not write it was marked read-only on purpose; the engine would still
// write it when the process may (an administrator's may).
bool MarkedReadOnly(const QString& path) {
    return !(QFileInfo(path).permissions() & QFileDevice::WriteOwner);
}

// What keeps this user from working in the file at `path`, named before the engine opens it:
// the engine would fall back to reading a file it may not write, and report a file it may not
// read as one it cannot open. The checks are those of the file's own opening (the effective
// rights), so an administrator's rights count as they do there.
void refuseWithoutAccess(const QString& path) {
    if (kv::files::AccessError(path, R_OK) == EACCES)
        throw Error(err::NoReadPermission,
                    QStringLiteral("Нет прав на чтение файла «%1».").arg(path));
    const int writing = kv::files::AccessError(path, W_OK);
    if (writing == 0) return;
    if (writing == EROFS)
        throw Error(
            err::ReadOnlyDisk,
            QStringLiteral("Файл «%1» находится на диске, доступном только для чтения.").arg(path));
    // Not a matter of permissions: an attribute of the file system refuses every change.
    if (writing == EPERM)
        throw Error(
            err::UnchangeableFile,
            QStringLiteral("Файл «%1» защищен от изменений атрибутом файловой системы.").arg(path));
    // Her own file marked read-only is told as such when the engine has opened it.
    if (writing == EACCES && !MarkedReadOnly(path))
        throw Error(err::NoWritePermission,
                    QStringLiteral("Нет прав на запись в файл «%1».").arg(path));
}

}  // namespace

const FieldDef* TableDef::field(const QString& n) const {
    for (const FieldDef& f : fields)
        if (f.name.compare(n, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

const IndexDef* TableDef::index(const QString& n) const {
    for (const IndexDef& i : indexes)
        if (i.name.compare(n, Qt::CaseInsensitive) == 0) return &i;
    return nullptr;
}

Database::Database(sqlite3* db, QString path) : db_(db), path_(std::move(path)) {
    if (const std::optional<FileId> id = fileIdOf(path_)) openFiles().emplace_back(this, *id);
    // Every rollback the engine makes, its own on a failure included (not those to a savepoint,
    // which Rollback makes and empties the cache for).
    sqlite3_rollback_hook(
        db_, [](void* self) { static_cast<Database*>(self)->schema_ = {}; }, this);
}

Database::~Database() {
    std::erase_if(openFiles(), [this](const auto& entry) { return entry.first == this; });
    detail::UnwatchTransaction(db_);
    detail::FinishPendingFetch(db_);
    sqlite3_close_v2(db_);
    // Once the engine is done with the file: closing a descriptor drops its locks too.
    if (guard_ >= 0) ::close(guard_);
}

std::unique_ptr<Database> Database::OpenConnection(const QString& path, bool create,
                                                   Access access) {
    refuseOpenHere(path);
    // Before the engine opens it: a second copy is told that the file is taken, not that the
    // engine found it busy.
    const int guard = TakeGuard(path, access == Access::Exclusive);
    sqlite3* db = nullptr;
    // One thread uses a connection: no locking inside SQLite.
    const int flags =
        SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = detail::ErrorText(db, rc);
        sqlite3_close_v2(db);
        if (guard >= 0) ::close(guard);
        throw Error(err::DatabaseNotFound,
                    QStringLiteral("Не удается открыть файл «%1»: %2").arg(path, message));
    }
    std::unique_ptr<Database> database(new Database(db, path));
    database->guard_ = guard;
    // The engine falls back to reading when the system refuses writing; every later write
    // would then fail.
    if (sqlite3_db_readonly(db, "main") == 1 || (!create && MarkedReadOnly(path)))
        throw Error(err::ReadOnlyDatabase,
                    QStringLiteral("Файл «%1» доступен только для чтения.").arg(path));
    sqlite3_extended_result_codes(db, 1);
    RegisterJetFunctions(db);
    try {
        // The file may sit on a network share: a rollback journal and full syncs.
        database->ExecNative(QStringLiteral("PRAGMA journal_mode=DELETE"));
        database->ExecNative(QStringLiteral("PRAGMA synchronous=FULL"));
        database->ExecNative(QStringLiteral("PRAGMA foreign_keys=OFF"));
        // Before the lock is kept: in the normal locking mode the probe's journal goes again.
        database->probeWriting();
        if (access == Access::Exclusive) {
            // Take the write lock now and keep it: a second program gets a refusal at once.
            database->ExecNative(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
            database->ExecNative(QStringLiteral("BEGIN EXCLUSIVE"));
            database->ExecNative(QStringLiteral("COMMIT"));
        }
        // Reading the schema tells a database from another kind of file.
        database->ExecNative(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        if (create)
            database->ExecNative(QStringLiteral("PRAGMA application_id=%1").arg(kApplicationId));
    } catch (const Error& e) {
        if (e.number() == err::FileInUse)
            throw Error(err::FileInUse,
                        QStringLiteral("Файл «%1» уже используется другой программой.").arg(path));
        if (e.number() == err::NotADatabase)
            throw Error(err::NotADatabase,
                        QStringLiteral("Файл «%1» не является файлом базы данных.").arg(path));
        if (e.number() == err::DamagedDatabase)
            throw Error(err::DamagedDatabase, QStringLiteral("Файл «%1» поврежден.").arg(path));
        throw;
    }
    return database;
}

std::unique_ptr<Database> Database::OpenReadOnly(const QString& path) {
    refuseOpenHere(path);
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = detail::ErrorText(db, rc);
        sqlite3_close_v2(db);
        throw Error(err::DatabaseNotFound, message);
    }
    // The integrity check compares index entries: the collation must be there.
    RegisterJetFunctions(db);
    return std::unique_ptr<Database>(new Database(db, path));
}

std::unique_ptr<Database> Database::Open(const QString& path, Access access) {
    // A file behind a folder she may not open is no missing file.
    if (kv::files::AccessError(path, F_OK) == EACCES)
        throw Error(err::ClosedFolder, QStringLiteral("Файл «%1» недоступен: %2.")
                                           .arg(path, kv::files::ClosedFolderReason(path)));
    const QFileInfo info(path);
    if (info.isDir())
        throw Error(err::IsAFolder,
                    QStringLiteral("«%1» — папка, а не файл базы данных.").arg(path));
    if (!info.isFile())
        throw Error(err::DatabaseNotFound, QStringLiteral("Не удается найти файл «%1».").arg(path));
    // Before its header is read: reading it would take another descriptor of the file.
    refuseOpenHere(path);
    refuseWithoutAccess(path);
    if (const QString problem = HeaderProblem(path); !problem.isEmpty())
        throw Error(
            err::NotADatabase,
            QStringLiteral("Файл «%1» не является файлом базы данных (%2).").arg(path, problem));
    return OpenConnection(path, false, access);
}

std::unique_ptr<Database> Database::Create(const QString& path) {
    if (QFileInfo::exists(path))
        throw Error(err::DatabaseExists, QStringLiteral("База данных уже существует."));
    // The file holds health records: made owner-only before anything is written into it (the
    // engine gives its journal the file's mode).
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        file.close();
    try {
        return OpenConnection(path, true, Access::Exclusive);
    } catch (...) {
        if (QFileInfo(path).size() == 0) QFile::remove(path);
        throw;
    }
}

// A writable file whose folder takes no journal, or a full disk, would open without a word and
// fail at the first save: one write, undone at once, finds it now.
void Database::probeWriting() {
    qint64 version = 0;
    {
        Statement read(db_, QStringLiteral("PRAGMA user_version"));
        if (read.step()) version = sqlite3_column_int64(read.get(), 0);
    }
    ExecNative(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        ExecNative(QStringLiteral("PRAGMA user_version = %1").arg(version));
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    ExecNative(QStringLiteral("ROLLBACK"));
}

void Database::ExecNative(const QString& sql) {
    Statement stmt(db_, sql);
    while (stmt.step()) {
    }
}

int Database::Execute(const QString& jetSql, const Params& params) {
    Statement stmt(db_, TranslateJet(jetSql));
    stmt.bindAll(params);
    while (stmt.step()) {
    }
    return sqlite3_changes(db_);
}

PreparedStatement::PreparedStatement(Database& db, const QString& jetSql)
    : db_(db), stmt_(std::make_unique<Statement>(db.Handle(), TranslateJet(jetSql))) {}

PreparedStatement::~PreparedStatement() = default;

int PreparedStatement::Execute(const Params& params) {
    detail::FinishPendingFetch(db_.Handle());
    sqlite3_reset(stmt_->get());
    stmt_->bindAll(params);
    while (stmt_->step()) {
    }
    sqlite3_reset(stmt_->get());
    return sqlite3_changes(db_.Handle());
}

Recordset Database::OpenRecordset(const QString& source, const Params& params) {
    return open(source, params, -1);
}

Recordset Database::OpenIncremental(const QString& source, const Params& params, int firstRows) {
    return open(source, params, std::max(firstRows, 1));
}

Recordset Database::open(const QString& source, const Params& params, int firstRows) {
    const QString trimmed = source.trimmed();
    // A bare table or stored-query name: all its rows in stored order.
    const bool bareName =
        !trimmed.contains(u' ') && !trimmed.contains(u'\n') && !trimmed.contains(u'(');
    if (bareName) {
        QString name = trimmed;
        if (name.endsWith(u';')) name.chop(1);
        if (name.startsWith(u'[') && name.endsWith(u']')) name = name.mid(1, name.size() - 2);
        // The table is known: no need to read it back out of the SQL text.
        const QVector<QPair<QString, QString>> fromTables{{name, name}};
        return Recordset(
            detail::ReadRecordset(*this, QStringLiteral("SELECT * FROM ") + detail::QuoteName(name),
                                  params, &fromTables, firstRows));
    }
    return Recordset(
        detail::ReadRecordset(*this, TranslateJet(source), params, nullptr, firstRows));
}

void Database::CreateQueryDef(const QString& name, const QString& jetSelect) {
    const QString select = TranslateJet(jetSelect).trimmed();
    QString body = select;
    while (body.endsWith(u';'))
        body.chop(1);
    DeleteQueryDef(name);
    ExecNative(QStringLiteral("CREATE VIEW ") + detail::QuoteName(name) + QStringLiteral(" AS ") +
               body);
}

void Database::DeleteQueryDef(const QString& name) {
    ExecNative(QStringLiteral("DROP VIEW IF EXISTS ") + detail::QuoteName(name));
}

bool Database::QueryDefExists(const QString& name) const {
    Statement stmt(
        db_,
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='view' AND name=? COLLATE NOCASE"));
    stmt.bind(1, name);
    return stmt.step();
}

QStringList Database::QueryDefNames() const {
    QStringList names;
    Statement stmt(
        db_, QStringLiteral("SELECT name FROM sqlite_master WHERE type='view' ORDER BY name"));
    while (stmt.step())
        names << detail::columnValue(stmt.get(), 0, false).toString();
    return names;
}

QStringList Database::TableNames() const {
    QStringList names;
    Statement stmt(
        db_, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE "
                            "'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    while (stmt.step())
        names << detail::columnValue(stmt.get(), 0, false).toString();
    return names;
}

bool Database::TableExists(const QString& name) const {
    return TableNames().contains(name);
}

std::optional<TableDef> Database::TableDefinition(const QString& name) const {
    qint64 version = -1;
    {
        Statement stmt(db_, QStringLiteral("PRAGMA schema_version"));
        if (stmt.step()) version = sqlite3_column_int64(stmt.get(), 0);
    }
    if (version != schema_.version) schema_ = {version, {}};
    // One entry for every spelling the engine finds the table by (it folds ASCII letters
    // alone): the check and the start name the same tables in other letter cases.
    QString key = name;
    for (QChar& c : key)
        if (c.unicode() < 128) c = c.toUpper();
    auto it = schema_.tables.constFind(key);
    if (it == schema_.tables.constEnd()) it = schema_.tables.insert(key, readTableDefinition(name));
    return *it;
}

std::optional<TableDef> Database::readTableDefinition(const QString& name) const {
    QString stored;
    QString createSql;
    {
        Statement stmt(
            db_, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='table' AND name=? "
                                "COLLATE NOCASE"));
        stmt.bind(1, name);
        if (!stmt.step()) return std::nullopt;
        stored = detail::columnValue(stmt.get(), 0, false).toString();
        createSql = detail::columnValue(stmt.get(), 1, false).toString();
    }
    TableDef def;
    def.name = stored;
    const bool autoIncrement =
        createSql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
    {
        Statement stmt(db_, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"));
        stmt.bind(1, stored);
        while (stmt.step()) {
            const QString column = detail::columnValue(stmt.get(), 0, false).toString();
            const QString type = detail::columnValue(stmt.get(), 1, false).toString();
            const bool pk = sqlite3_column_int(stmt.get(), 2) == 1;
            def.fields << fieldFromDeclaration(
                column, type,
                pk && autoIncrement && type.compare(u"INTEGER", Qt::CaseInsensitive) == 0);
        }
    }
    {
        Statement list(
            db_, QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list(?) ORDER BY seq"));
        list.bind(1, stored);
        const QString prefix = stored + u'.';
        while (list.step()) {
            const QString indexName = detail::columnValue(list.get(), 0, false).toString();
            IndexDef index;
            index.name = indexName.startsWith(prefix, Qt::CaseInsensitive)
                             ? indexName.mid(prefix.size())
                             : indexName;
            index.unique = sqlite3_column_int(list.get(), 1) != 0;
            index.primary =
                index.unique && index.name.compare(u"PrimaryKey", Qt::CaseInsensitive) == 0;
            Statement info(
                db_,
                QStringLiteral(
                    "SELECT name, \"desc\" FROM pragma_index_xinfo(?) WHERE key=1 ORDER BY seqno"));
            info.bind(1, indexName);
            QStringList parts;
            while (info.step()) {
                const QString column = detail::columnValue(info.get(), 0, false).toString();
                parts << (sqlite3_column_int(info.get(), 1) ? u'-' : u'+') + column;
            }
            index.fields = parts.join(u';');
            def.indexes << index;
        }
    }
    return def;
}

void Database::BeginTrans() {
    if (transactionDepth_ == 0) {
        ExecNative(QStringLiteral("BEGIN IMMEDIATE"));
        detail::WatchTransaction(db_);
    } else {
        ExecNative(QStringLiteral("SAVEPOINT kv_%1").arg(transactionDepth_));
    }
    ++transactionDepth_;
}

void Database::CommitTrans() {
    if (transactionDepth_ == 0)
        throw Error(err::SqlError, QStringLiteral("Нет открытой транзакции."));
    // Counted down only once done: a refused commit leaves the transaction for its rollback.
    if (transactionDepth_ == 1) {
        ExecNative(QStringLiteral("COMMIT"));
        detail::UnwatchTransaction(db_);
    } else {
        ExecNative(QStringLiteral("RELEASE kv_%1").arg(transactionDepth_ - 1));
    }
    --transactionDepth_;
}

void Database::Rollback() {
    if (transactionDepth_ == 0)
        throw Error(err::SqlError, QStringLiteral("Нет открытой транзакции."));
    schema_ = {};
    --transactionDepth_;
    if (transactionDepth_ == 0) {
        detail::UnwatchTransaction(db_);
        // A commit the engine refused, or a full disk, may have rolled back already.
        if (sqlite3_get_autocommit(db_) == 0) ExecNative(QStringLiteral("ROLLBACK"));
        // A write the disk refused (full, or failing) leaves the file grown and its journal
        // for the next reader to play back: read once now, so that the file is as it was, its
        // size included, while this program still holds it.
        ExecNative(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } else if (!TransactionFailed()) {
        ExecNative(QStringLiteral("ROLLBACK TO kv_%1").arg(transactionDepth_));
        ExecNative(QStringLiteral("RELEASE kv_%1").arg(transactionDepth_));
    }
    // A failed transaction is undone whole by the outermost rollback.
}

bool Database::TransactionFailed() const {
    return transactionDepth_ > 0 && detail::TransactionFailure(db_) != nullptr;
}

QStringList Database::QuickCheck() const {
    // Raw calls rather than Statement: an error is one more line of the answer, not a throw.
    QStringList lines;
    sqlite3_stmt* stmt = nullptr;
    detail::FinishPendingFetch(db_);
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        if (rc != SQLITE_DONE) lines << detail::ErrorText(db_, rc);
    } else {
        lines << detail::ErrorText(db_, rc);
    }
    sqlite3_finalize(stmt);
    return lines;
}

QStringList Database::SchemaCheck() const {
    detail::FinishPendingFetch(db_);
    QStringList tables;
    QStringList problems;
    const auto step = [&](const QString& sql, QStringList* into) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
                if (into)
                    *into << QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        }
        if (rc != SQLITE_DONE) problems << detail::ErrorText(db_, rc);
        sqlite3_finalize(stmt);
    };
    step(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND rootpage>0"),
         &tables);
    for (const QString& table : tables) {
        if (!problems.isEmpty()) break;
        // The table itself, not an index that covers the query.
        step(QStringLiteral("SELECT * FROM ") + detail::QuoteName(table) +
                 QStringLiteral(" NOT INDEXED LIMIT 1"),
             nullptr);
    }
    return problems.isEmpty() ? QStringList{QStringLiteral("ok")} : problems;
}

WriteMark Database::Written() const {
    WriteMark mark{sqlite3_total_changes64(db_), 0};
    Statement stmt(db_, QStringLiteral("PRAGMA schema_version"));
    if (stmt.step()) mark.schema = sqlite3_column_int64(stmt.get(), 0);
    return mark;
}

bool Database::BackupTo(const QString& file, QString* error, bool* diskFull) const {
    if (diskFull) *diskFull = false;
    if (connectionOf(file)) {
        if (error) *error = QStringLiteral("файл «%1» уже открыт в этой программе").arg(file);
        return false;
    }
    detail::FinishPendingFetch(db_);
    sqlite3* dest = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &dest,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        if (error) *error = detail::ErrorText(dest, rc);
        sqlite3_close(dest);
        return false;
    }
    sqlite3_backup* backup = sqlite3_backup_init(dest, "main", db_, "main");
    if (!backup) {
        if (error) *error = detail::ErrorText(dest, SQLITE_ERROR);
        sqlite3_close(dest);
        return false;
    }
    detail::BeforeWrite();
    rc = sqlite3_backup_step(backup, -1);
    const int finish = sqlite3_backup_finish(backup);
    bool ok = rc == SQLITE_DONE && finish == SQLITE_OK;
    const int failure = rc == SQLITE_DONE ? finish : rc;
    if (!ok && error) *error = detail::ErrorText(dest, failure);
    if (!ok && diskFull) *diskFull = (failure & 0xFF) == SQLITE_FULL;
    if (sqlite3_close(dest) != SQLITE_OK) ok = false;
    return ok;
}

bool Database::IsOpenHere(const QString& path) {
    return connectionOf(path) != nullptr;
}

qint64 Database::LastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

QString IntegrityProblem(const QString& path) {
    if (!QFileInfo(path).isFile()) return QStringLiteral("файл не найден");
    // A file open here is checked through its own connection, never by another one.
    const Database* open = connectionOf(path);
    if (const QString problem = open ? QString() : HeaderProblem(path); !problem.isEmpty())
        return problem;
    QStringList problems;
    try {
        if (open)
            problems = open->QuickCheck();
        else
            problems = Database::OpenReadOnly(path)->QuickCheck();
    } catch (const Error& e) {
        return e.description();
    }
    if (problems.size() == 1 && problems[0] == QStringLiteral("ok")) return QString();
    if (problems.isEmpty()) return QStringLiteral("проверка не выполнена");
    return problems.mid(0, 3).join(QStringLiteral("; "));
}

QString OpenDatabaseTargetReason(const QString& database) {
    return QStringLiteral("этот файл - открытая база данных программы") +
           (database.isEmpty() ? QString() : QStringLiteral(" (") + database + u')') +
           QStringLiteral(". Выберите другое имя файла.");
}

namespace {

std::function<QString()>& WorkingDatabase() {
    static std::function<QString()> path;
    return path;
}

}  // namespace

void SetWorkingDatabase(std::function<QString()> path) {
    WorkingDatabase() = std::move(path);
}

QString WorkingDatabaseRefusal(const QString& path) {
    const QString database = WorkingDatabase() ? WorkingDatabase()() : QString();
    if (path.isEmpty() || database.isEmpty()) return QString();
    const auto shown = [](const QString& file) {
        return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(file).absoluteFilePath()));
    };
    const QString named = shown(path);
    const QString refused = QStringLiteral("Файл ") + named + QStringLiteral(" нельзя записать: ");
    const std::optional<FileId> id = fileIdOf(path);
    // A link or another spelling: the name she knows the database by as well.
    if (id && id == fileIdOf(database))
        return refused +
               OpenDatabaseTargetReason(named == shown(database) ? QString() : shown(database));
    // The engine's files beside the database (its journal, its log and the log's index) are the
    // database too while it is open, whether they stand now or come with its next write.
    // A name that does not stand yet is known by its folder: reached through a link to the
    // database's folder, or by a link of its own, it is the same side file.
    const auto placed = [](const QString& file) {
        QFileInfo info(file);
        if (info.isSymLink()) info.setFile(info.symLinkTarget());
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        return folder.isEmpty() ? QString() : QDir(folder).filePath(info.fileName());
    };
    const QString place = placed(path);
    for (const QLatin1String side :
         {QLatin1String("-journal"), QLatin1String("-wal"), QLatin1String("-shm")}) {
        const QString file = database + side;
        if (named == shown(file) || (id && id == fileIdOf(file)) ||
            (!place.isEmpty() && place == placed(file)))
            return refused + QStringLiteral("это служебный файл открытой базы данных программы (") +
                   shown(database) + QStringLiteral("). Выберите другое имя файла.");
    }
    return QString();
}

bool ReadWholeFile(const QString& path, QByteArray* bytes, QString* error) {
    if (const Database* open = connectionOf(path)) {
        detail::FinishPendingFetch(open->Handle());
        sqlite3_int64 size = 0;
        unsigned char* image = sqlite3_serialize(open->Handle(), "main", &size, 0);
        if (!image) {
            if (error) *error = detail::ErrorText(open->Handle(), SQLITE_NOMEM);
            return false;
        }
        *bytes = QByteArray(reinterpret_cast<const char*>(image), qsizetype(size));
        sqlite3_free(image);
        return true;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

bool SameDatabaseContent(const QByteArray& a, const QByteArray& b) {
    // The header's file change counter, schema cookie and "version valid for" number.
    constexpr std::pair<qsizetype, qsizetype> kCounters[] = {{24, 4}, {40, 4}, {92, 4}};
    if (a.size() != b.size() || a.size() < 100) return false;
    qsizetype from = 0;
    for (const auto& [at, size] : kCounters) {
        if (a.mid(from, at - from) != b.mid(from, at - from)) return false;
        from = at + size;
    }
    return std::memcmp(a.constData() + from, b.constData() + from, size_t(a.size() - from)) == 0;
}

Transaction::Transaction(Database& db) : db_(db) {
    db_.BeginTrans();
}

Transaction::~Transaction() {
    if (done_) return;
    // A failed rollback leaves nothing better to do here; the connection reports it next.
    kv::ContinueOnError("transaction rollback", [this] { db_.Rollback(); });
}

void Transaction::commit() {
    db_.CommitTrans();
    done_ = true;
}

}  // namespace kv::dao

/*
 * Wraps the engine's C API for the data layer: it turns engine result codes and English messages
 * into kv::Error with Russian text, prepares, binds and steps statements, and reads result columns
 * as QVariant. Two per-connection registries, plain globals used from one thread, tie the calls
 * together. The watched transactions hold the first failure of a transaction, which every later
 * step except a ROLLBACK throws again. The pending fetches hold a reader still stepping on a
 * connection, told to finish when a new Statement is prepared there. step also runs the write hook
 * and checks whether the file has moved before a write outside a transaction and before a COMMIT.
 */
#include "platform/dao/sqlite_util.h"

#include <unistd.h>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "platform/busy.h"
#include "platform/dao/database.h"
#include "platform/dao/jet_sql.h"
#include "platform/files.h"

namespace kv::dao::detail {

namespace {

// The engine's messages, in English, and what the user reads in their place. "%1" and "%2"
// take what the engine's text names (a column, a token), in its order.
struct EngineMessage {
    // A regular expression matched against the whole message; its capture groups fill %1 and %2 in
    // the Russian text.
    const char* pattern;
    const char* russian;
};

// The first matching pattern wins, so "sub-select returns (\d+) columns - expected 1" must stay
// before the general two-number form; `\w*` after a number takes an ordinal suffix such as "2nd".
const EngineMessage kEngineMessages[] = {
    {R"x(no such column: (.+))x", "Неизвестное имя поля «%1» в выражении."},
    {R"x(no such function: (.+))x", "Неопределенная функция «%1» в выражении."},
    {R"x(wrong number of arguments to function (.+)\(\))x",
     "Неверное число аргументов функции «%1» в выражении."},
    {R"x(too many arguments on function (.+))x",
     "Неверное число аргументов функции «%1» в выражении."},
    {R"x(near "(.*)": syntax error)x", "Синтаксическая ошибка в выражении SQL около «%1»."},
    {R"x(incomplete input)x", "Синтаксическая ошибка: выражение SQL не закончено."},
    {R"x(unrecognized token: "(.*)")x", "Нераспознанный знак «%1» в выражении SQL."},
    {R"x(misuse of (?:aliased )?aggregate(?: function)?:? (.+?)(?:\(\))?)x",
     "Статистическая функция «%1» использована там, где она недопустима (например, в "
     "предложении WHERE)."},
    {R"x(aggregate functions are not allowed in the GROUP BY clause)x",
     "Статистическая функция недопустима в предложении GROUP BY."},
    {R"x(HAVING clause on a non-aggregate query)x",
     "Предложение HAVING допустимо только в запросе с группировкой."},
    {R"x(a GROUP BY clause is required before HAVING)x",
     "Предложение HAVING допустимо только вместе с GROUP BY."},
    {R"x(ambiguous column name: (.+))x",
     "Поле «%1» может относиться к нескольким таблицам, перечисленным в предложении FROM."},
    {R"x(no such table: (.+))x", "Не найдена таблица или запрос «%1»."},
    {R"x(no such index: (.+))x", "Не найден индекс «%1»."},
    {R"x(table (.+) already exists)x", "Таблица «%1» уже существует."},
    {R"x(index (.+) already exists)x", "Индекс «%1» уже существует."},
    {R"x(there is already another table or index with this name: (.+))x",
     "Таблица или индекс «%1» уже существует."},
    {R"x(table (.+) has no column named (.+))x", "В таблице «%1» нет поля «%2»."},
    {R"x(duplicate column name: (.+))x", "Поле «%1» определено несколько раз."},
    {R"x((\d+)\w* (ORDER|GROUP) BY term out of range - should be between 1 and (\d+))x",
     "Номер столбца %1 в предложении %2 BY вне допустимых пределов (от 1 до %3)."},
    {R"x((\d+)\w* (ORDER|GROUP) BY term does not match any column in the result set)x",
     "Выражение %1 в предложении %2 BY не совпадает ни с одним столбцом результата."},
    {R"x(SELECTs to the left and right of .+ do not have the same number of result columns)x",
     "Число столбцов в запросах, объединенных запросом на объединение, не совпадает."},
    {R"x(sub-select returns (\d+) columns - expected 1)x",
     "Вложенный запрос возвращает столбцов: %1, а допустим только один."},
    {R"x(sub-select returns (\d+) columns - expected (\d+))x",
     "Вложенный запрос возвращает столбцов: %1, а ожидается: %2."},
    {R"x((\d+) values for (\d+) columns)x",
     "Число значений (%1) не совпадает с числом полей (%2) в инструкции INSERT INTO."},
    {R"x(table (.+) has (\d+) columns but (\d+) values were supplied)x",
     "В таблице «%1» полей: %2, а значений задано: %3."},
    {R"x(unable to use function (.+) in the requested context)x",
     "Функцию «%1» нельзя использовать в этом выражении."},
    {R"x(a JOIN clause is required before ON)x", "Условие ON допустимо только после JOIN."},
    {R"x(ON clause references tables to its right)x",
     "Условие ON ссылается на таблицу, стоящую правее в предложении FROM."},
    {R"x(unknown join type: (.+))x", "Неизвестный вид объединения «%1»."},
    {R"x(at most (\d+) tables in a join|too many FROM clause terms, max: (\d+))x",
     "Слишком много таблиц в запросе."},
    {R"x(no such collation sequence: (.+))x", "Неизвестный порядок сортировки «%1»."},
    {R"x(cannot modify (.+) because it is a view)x",
     "Запрос «%1» нельзя изменить: изменяются только таблицы."},
    {R"x(view (.+) is circularly defined)x", "Запрос «%1» ссылается сам на себя."},
    {R"x(no such view: (.+))x", "Не найден запрос «%1»."},
    {R"x(object name reserved for internal use: (.+))x",
     "Имя «%1» зарезервировано ядром базы данных."},
    {R"x(row value misused)x", "Недопустимое использование списка значений в выражении."},
    {R"x((ORDER BY|LIMIT) clause should come after (.+) not before)x",
     "Предложение %1 должно стоять после %2."},
    {R"x(no tables specified)x", "В запросе не указана ни одна таблица."},
    {R"x(ESCAPE expression must be a single character)x",
     "Знак ESCAPE в выражении LIKE должен быть одним знаком."},
    {R"x(LIKE or GLOB pattern too complex)x", "Слишком сложный образец в выражении LIKE."},
    {R"x(too many terms in compound SELECT)x", "Слишком много запросов в объединении."},
    {R"x(too many columns (?:in result set|on .+))x", "Слишком много полей."},
    {R"x(too many SQL variables)x", "Слишком много параметров в выражении SQL."},
    {R"x(Expression tree is too large.*|parser stack overflow)x", "Слишком сложное выражение."},
    {R"x(integer overflow)x", "Переполнение."},
    {R"x(datatype mismatch)x", "Несоответствие типа данных в выражении."},
    {R"x(UNIQUE constraint failed: (.+))x",
     "Изменения не внесены: они создали бы повторяющиеся значения в ключевом поле или "
     "уникальном индексе (%1)."},
    {R"x(NOT NULL constraint failed: (.+))x", "Поле «%1» не может содержать пустое значение."},
    {R"x(CHECK constraint failed: (.+))x", "Значение не удовлетворяет условию «%1»."},
    {R"x(FOREIGN KEY constraint failed)x", "Нарушена связь между таблицами."},
    {R"x(cannot start a transaction within a transaction)x", "Транзакция уже начата."},
    {R"x(cannot (?:commit|rollback) - no transaction is active)x", "Нет начатой транзакции."},
    {R"x(database (?:table )?is locked.*)x", "Файл базы данных занят другой операцией."},
    {R"x(file is not a database)x", "Файл не является файлом базы данных."},
    {R"x(database disk image is malformed)x", "Файл базы данных поврежден."},
    {R"x(disk I/O error)x", "Ошибка чтения или записи файла базы данных."},
    {R"x(unable to open database file)x", "Не удается открыть файл базы данных."},
    {R"x(database or disk is full)x", "На диске недостаточно места."},
    {R"x(attempt to write a readonly database)x", "Файл базы данных доступен только для чтения."},
    {R"x(string or blob too big)x", "Переполнение: значение длиннее, чем допускает база данных."},
    {R"x(out of memory)x", "Недостаточно памяти."},
    {R"x(interrupted)x", "Операция прервана."},
    {R"x(not an error)x", "Ошибки нет."},
};

}  // namespace

QString RussianEngineMessage(const QString& message) {
    // Built on the first call only, each pattern anchored with ^ and $ so a message matches only
    // as a whole.
    static const auto table = [] {
        std::vector<std::pair<QRegularExpression, QString>> out;
        for (const EngineMessage& m : kEngineMessages)
            out.emplace_back(QRegularExpression(u'^' + QString::fromUtf8(m.pattern) + u'$'),
                             QString::fromUtf8(m.russian));
        return out;
    }();
    // Patterns are tried in table order and the first match returns.
    for (const auto& [pattern, russian] : table) {
        const QRegularExpressionMatch match = pattern.match(message);
        if (!match.hasMatch()) continue;
        // In one pass: a name that holds "%2" stays as it is.
        QString out;
        // A % followed by a digit takes that capture, empty where the group did not take part;
        // e.g. "table t has no column named x" gives %1 = t, %2 = x. Any other % is copied as it
        // is.
        for (qsizetype i = 0; i < russian.size(); ++i) {
            if (russian[i] == u'%' && i + 1 < russian.size() && russian[i + 1].isDigit())
                out += match.captured(russian[++i].digitValue());
            else
                out += russian[i];
        }
        return out;
    }
    // Our own functions fail in Russian already.
    if (!message.isEmpty() && message[0].script() == QChar::Script_Cyrillic) return message;
    // One the table does not know yet: the user reads that it is the engine's, and support
    // reads its words.
    return QStringLiteral("Ошибка базы данных: ") + message;
}

QString ErrorText(sqlite3* db, int code) {
    // With a connection its last error message is used, without one the engine's generic text for
    // the code.
    return RussianEngineMessage(db ? QString::fromUtf8(sqlite3_errmsg(db))
                                   : QString::fromUtf8(sqlite3_errstr(code)));
}

namespace {

// The database file of the connection, as the user knows it.
QString fileOf(sqlite3* db) {
    // No connection, or no file behind "main", gives an empty name.
    const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
    return name ? QString::fromUtf8(name) : QString();
}

// Whether the file at `path` may not be written now: its owner's write permission taken away
// (which an administrator's rights pass over), or no write allowed to this process.
bool FileMarkedReadOnly(const QString& path) {
    // An empty path or a path that is not an existing file counts as writable.
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() &&
           (!(info.permissions() & QFileDevice::WriteOwner) ||
            kv::files::AccessError(path, W_OK) != 0);
}

// failure holds the first error that ended the transaction; it stays empty while the transaction
// goes on.
struct WatchedTransaction {
    sqlite3* db;
    std::optional<Error> failure;
};
// The program uses the database from one thread only: no lock.
std::vector<WatchedTransaction> g_watched;

// A linear search; WatchTransaction adds a connection only when it is absent, so each appears
// once.
WatchedTransaction* watchOf(sqlite3* db) {
    for (WatchedTransaction& w : g_watched)
        if (w.db == db) return &w;
    return nullptr;
}

// A statement of the transaction failed: the transaction failed with it where the engine ended
// it, or where the disk refused a write (what was written of it before is then no whole).
void noteFailure(sqlite3* db, int primary, const Error& error) {
    WatchedTransaction* w = watchOf(db);
    // Only the first failure is kept, and an unwatched connection records nothing.
    if (!w || w->failure) return;
    // A nonzero autocommit means the engine is no longer in a transaction, so the failed statement
    // ended it.
    if (primary == SQLITE_FULL || primary == SQLITE_IOERR || sqlite3_get_autocommit(db) != 0)
        w->failure = error;
}

}  // namespace

void WatchTransaction(sqlite3* db) {
    // Watching again keeps the existing entry and any failure already noted.
    if (!watchOf(db)) g_watched.push_back({db, std::nullopt});
}

void UnwatchTransaction(sqlite3* db) {
    // Removes the connection's entry and any failure it held.
    g_watched.erase(std::remove_if(g_watched.begin(), g_watched.end(),
                                   [db](const WatchedTransaction& w) { return w.db == db; }),
                    g_watched.end());
}

namespace {
WriteHook& TheWriteHook() {
    // One hook for the whole program; BeforeWrite calls it only when it tests true, so until
    // SetWriteHook sets one nothing runs.
    static WriteHook hook;
    return hook;
}
}  // namespace

void BeforeWrite() {
    if (const WriteHook& hook = TheWriteHook()) hook();
}

// Null for an unwatched connection or while its transaction is still open and nothing failed.
const Error* TransactionFailure(sqlite3* db) {
    WatchedTransaction* w = watchOf(db);
    if (!w) return nullptr;
    // The transaction ended with no failing statement noted here: a general error naming the file
    // is recorded once and returned from then on.
    if (!w->failure && sqlite3_get_autocommit(db) != 0)
        w->failure = Error(err::SqlError, QStringLiteral("Транзакция прервана: изменения не "
                                                         "записаны в файл базы данных «%1».")
                                              .arg(fileOf(db)));
    return w->failure ? &*w->failure : nullptr;
}

void throwSqlite(sqlite3* db, int code, const QString& context) {
    // Extended codes keep the primary code in their low byte, so SQLITE_READONLY_DBMOVED gives
    // SQLITE_READONLY; the exact-code tests for moved file and read-only folder come before the
    // general read-only branch for that reason.
    const int primary = code & 0xFF;
    long number = err::SqlError;
    QString message;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        number = err::FileInUse;
    } else if (primary == SQLITE_NOTADB) {
        number = err::NotADatabase;
    } else if (primary == SQLITE_CORRUPT) {
        number = err::DamagedDatabase;
    } else if (code == SQLITE_READONLY_DBMOVED) {
        // The engine's own words ("readonly database") would send the user to the wrong place.
        number = err::DatabaseNotFound;
        message = QStringLiteral(
                      "Файл базы данных «%1» был перемещен или удален. Изменения не "
                      "записаны.")
                      .arg(fileOf(db));
    } else if (code == SQLITE_READONLY_DIRECTORY) {
        number = err::ReadOnlyFolder;
        message = QStringLiteral(
                      "Папка файла базы данных «%1» недоступна для записи, а программе "
                      "нужно создавать в ней служебный файл при каждом сохранении.")
                      .arg(fileOf(db));
    } else if (primary == SQLITE_IOERR && FileMarkedReadOnly(fileOf(db))) {
        // The system refused the write of a file made read-only since it was opened: the
        // engine calls it a read or write error, which sends her to the disk.
        number = err::ReadOnlyDatabase;
        message = QStringLiteral(
                      "Файл базы данных «%1» доступен только для чтения: изменения не записаны. "
                      "Разрешите запись в этот файл и повторите действие.")
                      .arg(fileOf(db));
    } else if (primary == SQLITE_READONLY) {
        number = err::ReadOnlyDatabase;
        message =
            QStringLiteral("Файл базы данных «%1» доступен только для чтения.").arg(fileOf(db));
    } else if (primary == SQLITE_FULL) {
        number = err::DiskFull;
        message = QStringLiteral(
                      "На диске недостаточно места: изменения не записаны в файл базы "
                      "данных «%1».")
                      .arg(fileOf(db));
    } else if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY) {
        number = err::ConstraintViolation;
    }
    // The engine's own functions (Abs, Sum) and its limits speak English: the user reads ours.
    if (primary == SQLITE_TOOBIG)
        message = QStringLiteral("Переполнение: значение длиннее, чем допускает база данных.");
    else if (primary == SQLITE_NOMEM)
        message = QStringLiteral("Недостаточно памяти.");
    // Otherwise the engine's own message, translated where the table knows it.
    if (message.isEmpty()) message = ErrorText(db, code);
    // The context, e.g. the SQL text a prepare failed on, is appended in parentheses.
    if (!context.isEmpty()) message += QStringLiteral(" (") + context + u')';
    Error error(number, message);
    // Recorded before throwing, so later steps of a watched transaction throw this same error.
    noteFailure(db, primary, error);
    throw error;
}

QString QuoteName(const QString& name) {
    QString n = name;
    // Inner quotes are doubled: a"b becomes "a""b".
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

namespace {
// The program reads the database from one thread only: no lock.
std::vector<std::pair<sqlite3*, PendingFetch*>>& pendingFetches() {
    // Pairs of connection and the reader still stepping on it.
    static std::vector<std::pair<sqlite3*, PendingFetch*>> pending;
    return pending;
}
}  // namespace

void SetPendingFetch(sqlite3* db, PendingFetch* fetch) {
    // Any reading pending on this connection is told to finish before the new one is added; a null
    // fetch only finishes the old.
    FinishPendingFetch(db);
    if (fetch) pendingFetches().emplace_back(db, fetch);
}

void ClearPendingFetch(sqlite3* db, PendingFetch* fetch) {
    auto& pending = pendingFetches();
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        // Both connection and object must match, so clearing a reader no longer registered removes
        // nothing.
        if (it->first == db && it->second == fetch) {
            pending.erase(it);
            return;
        }
    }
}

void FinishPendingFetch(sqlite3* db) {
    // Only the first entry for the connection is finished.
    for (const auto& [connection, fetch] : pendingFetches()) {
        if (connection != db) continue;
        // It clears itself once its statement is done.
        fetch->FinishFetch();
        // Return right away: FinishFetch may erase from the vector being iterated, so the loop
        // must not go on.
        return;
    }
}

Statement::Statement(sqlite3* db, const QString& sql) : db_(db) {
    // A new statement may change rows a pending reader still walks, so that reading ends first.
    FinishPendingFetch(db);
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = nullptr;
    // tail is set to the first byte after the first statement in the text.
    const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt_, &tail);
    if (rc != SQLITE_OK) throwSqlite(db, rc, sql);
    // A text of only whitespace or comments prepares without error to a null statement.
    if (!stmt_) throw Error(err::SqlError, QStringLiteral("Пустой текст запроса."));
    // Up to the real end: a NUL would otherwise hide what follows it.
    const char* end = utf8.constData() + utf8.size();
    // Anything but spaces, semicolons, tabs and line breaks after the first statement would be a
    // further statement the engine never runs; it is rejected and the prepared statement freed.
    for (const char* p = tail; p && p < end; ++p) {
        if (*p != ' ' && *p != ';' && *p != '\n' && *p != '\r' && *p != '\t') {
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
            throw Error(err::SqlError,
                        QStringLiteral("Символы после конца инструкции SQL: ") + sql);
        }
    }
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

void Statement::bind(int index, const QVariant& value) {
    int rc = SQLITE_OK;
    // An invalid or null QVariant binds Null.
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt_, index);
    } else {
        switch (value.typeId()) {
            case QMetaType::Bool:
                // True is stored as -1, false as 0.
                rc = sqlite3_bind_int(stmt_, index, value.toBool() ? -1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Char:
            case QMetaType::SChar:
            case QMetaType::UChar:
                rc = sqlite3_bind_int64(stmt_, index, value.toLongLong());
                break;
            case QMetaType::ULong:
            case QMetaType::ULongLong:
                // Converted through qint64, so the engine stores a signed 64-bit integer.
                rc = sqlite3_bind_int64(stmt_, index, qint64(value.toULongLong()));
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                // An infinity would be stored and shown as a number: a statement's overflow.
                if (!std::isfinite(value.toDouble()))
                    throw Error(err::SqlError, QStringLiteral("Переполнение."));
                rc = sqlite3_bind_double(stmt_, index, value.toDouble());
                break;
            case QMetaType::QDate: {  // the common case of a date, written without a string
                // textRoom keeps one buffer per parameter inside the Statement, so SQLITE_STATIC
                // stays valid until that parameter is bound again; n is the length StoredDateTo
                // wrote into its 10 bytes.
                QByteArray& text = textRoom(index, 10);
                const int n =
                    StoredDateTo(*static_cast<const QDate*>(value.constData()), text.data());
                rc = sqlite3_bind_text(stmt_, index, text.constData(), n, SQLITE_STATIC);
                break;
            }
            case QMetaType::QString: {
                const QString& text = *static_cast<const QString*>(value.constData());
                // A UTF-16 code unit takes at most three UTF-8 bytes, so size*3 always has room;
                // the length bound is up to the end appendToBuffer returns.
                QByteArray& bytes = textRoom(index, text.size() * 3);
                const char* end = utf8_.appendToBuffer(bytes.data(), text);
                rc = sqlite3_bind_text(stmt_, index, bytes.constData(),
                                       int(end - bytes.constData()), SQLITE_STATIC);
                break;
            }
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                // The bytes are local, so the engine copies them (SQLITE_TRANSIENT).
                rc = sqlite3_bind_blob(stmt_, index, bytes.constData(), int(bytes.size()),
                                       SQLITE_TRANSIENT);
                break;
            }
            default: {
                // Any other type binds as text: its stored date text where StoredDateText gives
                // one, its toString otherwise, copied by the engine.
                const auto date = StoredDateText(value);
                const QString text = date ? *date : value.toString();
                const QByteArray utf8 = text.toUtf8();
                rc = sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()),
                                       SQLITE_TRANSIENT);
            }
        }
    }
    // A failed bind, e.g. an index beyond the parameter count, is thrown with no context.
    if (rc != SQLITE_OK) throwSqlite(db_, rc);
}

QByteArray& Statement::textRoom(int index, qsizetype bytes) {
    // Parameters are 1-based: index 3 needs three slots and uses slot 2.
    if (texts_.size() < size_t(index)) texts_.resize(size_t(index));
    QByteArray& room = texts_[size_t(index - 1)];
    room.resize(std::max<qsizetype>(bytes, 1));  // never a null pointer: that would bind Null
    return room;
}

void Statement::bindAll(const QVariantList& values) {
    // The number of parameters must match exactly before anything is bound.
    const int expected = sqlite3_bind_parameter_count(stmt_);
    if (expected != values.size())
        throw Error(err::SqlError, QStringLiteral("Ожидалось параметров: %1, передано: %2.")
                                       .arg(expected)
                                       .arg(values.size()));
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values[i]);
}

bool Statement::step() {
    kv::busy::Tick();  // every row read or written tells a long work goes on
    // Nothing runs after a failed transaction but its rollback.
    if (!g_watched.empty() && !sqlite3_stmt_busy(stmt_))
        if (const Error* failure = TransactionFailure(db_);
            failure && qstrnicmp(sqlite3_sql(stmt_), "ROLLBACK", 8) != 0)
            throw *failure;
    // Holding its lock for good, the engine never looks again whether the file is still where
    // it was: writes into a file moved or deleted meanwhile would be lost without a word. So a
    // write outside a transaction looks first, and a transaction looks once, at its commit: a
    // refused commit rolls the whole of it back. A stat per inserted row would cost an import
    // a twentieth of its time.
    if (!sqlite3_stmt_busy(stmt_) && !sqlite3_stmt_readonly(stmt_)) BeforeWrite();
    // In autocommit every writing statement is checked, inside a transaction only a statement
    // starting COMMIT.
    if (!sqlite3_stmt_busy(stmt_) &&
        (sqlite3_get_autocommit(db_) != 0 ? !sqlite3_stmt_readonly(stmt_)
                                          : qstrnicmp(sqlite3_sql(stmt_), "COMMIT", 6) == 0)) {
        int moved = 0;
        // A file control that fails or is not supported counts as not moved.
        if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved)
            throwSqlite(db_, SQLITE_READONLY_DBMOVED);
    }
    // SQLITE_ROW gives true, SQLITE_DONE false; any other code goes to throwSqlite, which always
    // throws.
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throwSqlite(db_, rc);
}

QString ResultColumnName(sqlite3_stmt* stmt, int column) {
    const QString name = QString::fromUtf8(sqlite3_column_name(stmt, column));
    const QString origin = QString::fromUtf8(sqlite3_column_origin_name(stmt, column));
    const qsizetype colon = name.lastIndexOf(u':');
    // A name such as "Price:1" whose part before the colon equals the column's origin name in any
    // case and whose rest is all digits becomes "Price"; any other name is returned unchanged.
    if (origin.isEmpty() || colon != origin.size() ||
        !name.startsWith(origin, Qt::CaseInsensitive) || colon + 1 >= name.size())
        return name;
    for (qsizetype i = colon + 1; i < name.size(); ++i)
        if (!name[i].isDigit()) return name;
    return name.left(colon);
}

bool IsDateColumn(sqlite3_stmt* stmt, int column) {
    const char* declared = sqlite3_column_decltype(stmt, column);
    // A column with no declared type, such as an expression, counts as a date column, as does any
    // declared type containing DATE, e.g. DATETIME.
    return !declared || QByteArray(declared).toUpper().contains("DATE");
}

QVariant columnValue(sqlite3_stmt* stmt, int column, bool dateColumn) {
    // Chosen by the type stored in this row, not by the declared type.
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_NULL:
            return QVariant();
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(stmt, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(stmt, column));
        case SQLITE_BLOB: {
            const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, column));
            return QByteArray(p, sqlite3_column_bytes(stmt, column));
        }
        default: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
            QString text = QString::fromUtf8(p, sqlite3_column_bytes(stmt, column));
            // A text in a date column goes through FromStoredDate; in any other column it is
            // returned as it is.
            if (dateColumn) return FromStoredDate(text);
            return text;
        }
    }
}

}  // namespace kv::dao::detail

namespace kv::dao {

WriteHook SetWriteHook(WriteHook hook) {
    // Returns the hook it replaces, so a caller can put it back.
    return std::exchange(detail::TheWriteHook(), std::move(hook));
}

}  // namespace kv::dao

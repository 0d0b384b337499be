// The structure check on real files: a new file, damaged files, version stamps, the upgrade of
// an older file with its data fixes, an interrupted upgrade, a file held by another program.

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtTest>

#include "database/check.h"
#include "database/schema.h"
#include "platform/busy.h"
#include "platform/dao/database.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "testsupport.h"

using kv::dao::Database;
using kv::dao::Recordset;
using kv::database::CheckDatabase;
using kv::messages::Icon;
using kv::messages::ScriptedAnswerer;

namespace {

// Another process that holds the file at `path` as another copy of the program does, until the
// object goes.
class OtherCopy {
  public:
    explicit OtherCopy(const QString& path) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        // The child opens the file and keeps it open. It signals through the pipe once it holds
        // the file, so the parent never tests against a file that is not yet held.
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            // If Open throws, the child leaves with status 1 without writing, so the parent reads
            // end of file instead of the byte.
            try {
                const auto db = Database::Open(path);
                (void)!::write(ready[1], "1", 1);
                // The child sleeps with the database open until the destructor's SIGKILL.
                for (;;)
                    ::pause();
            } catch (...) {
                ::_exit(1);
            }
        }
        ::close(ready[1]);
        // The parent closes its write end first, so read returns 0 rather than blocking when the
        // child dies before writing.
        char byte = 0;
        // holds_ is true only when the fork succeeded and the child's byte arrived.
        holds_ = pid_ > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    // The destructor kills the child and reaps it, so the file is free again when the object goes.
    // pid_ stays -1 when the pipe or fork failed.
    ~OtherCopy() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    // Copying is deleted so only one object kills and reaps the child.
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;
    bool holds() const { return holds_; }

  private:
    pid_t pid_ = -1;
    bool holds_ = false;
};

// This is the application title that the refusal messages quote, as refusedFiles expects.
const QString kTitle = QStringLiteral("Кварион");

// Each call is a new connection, closed when the returned pointer goes.
std::unique_ptr<Database> open(const QString& path) {
    return Database::Open(path);
}

// Jet-dialect statements; one that starts with "!" goes to the engine as it stands.
void exec(const QString& path, const QStringList& statements) {
    // All statements share one connection, which closes at return, so the check run afterwards
    // finds the file free.
    auto db = open(path);
    for (const QString& sql : statements) {
        // The leading "!" is stripped by mid(1) before the rest goes to ExecNative.
        if (sql.startsWith(u'!'))
            db->ExecNative(sql.mid(1));
        else
            db->Execute(sql);
    }
}

// Rows as "a|b;c|d", Null as "<null>".
QString rows(Database& db, const QString& sql) {
    Recordset rs = db.OpenRecordset(sql);
    QStringList out;
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList cells;
        for (int i = 0; i < rs.FieldCount(); ++i) {
            const QVariant v = rs.Value(i);
            // An invalid QVariant is a Null cell, shown as "<null>".
            cells << (v.isValid() ? v.toString() : QStringLiteral("<null>"));
        }
        out << cells.join(u'|');
    }
    // For example, two rows give "1|<null>;2|x".
    return out.join(u';');
}

QString rows(const QString& path, const QString& sql) {
    return rows(*open(path), sql);
}

// Everything in the file: its schema and every row of every table.
QString dump(const QString& path) {
    // This is the fingerprint the tests compare before and after a check to show that nothing was
    // written.
    auto db = open(path);
    QStringList out;
    // Column 1 is each object's SQL. The object names that start with sqlite are left out, and the
    // order by name keeps two dumps comparable.
    Recordset master = db->OpenRecordset(
        QStringLiteral("SELECT name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite%' ORDER "
                       "BY name"));
    for (; !master.Eof(); master.MoveNext())
        out << master.Value(1).toString();
    // Unlike rows(), a Null value appears here as empty text.
    for (const QString& table : db->TableNames()) {
        Recordset rs = db->OpenRecordset(table);
        for (; !rs.Eof(); rs.MoveNext())
            for (int i = 0; i < rs.FieldCount(); ++i)
                out << table + u'.' + rs.FieldName(i) + u'=' + rs.Value(i).toString();
    }
    return out.join(u'\n');
}

// Returns a copy of the column's definition, or nullopt when the table or the column is missing.
// The file closes again at return.
std::optional<kv::dao::FieldDef> column(const QString& path, const QString& table,
                                        const QString& name) {
    auto db = open(path);
    const auto def = db->TableDefinition(table);
    if (!def) return std::nullopt;
    const kv::dao::FieldDef* f = def->field(name);
    if (!f) return std::nullopt;
    return *f;
}

// The field list of a table's index, "" when it has none of that name.
QString indexFields(const QString& path, const QString& table, const QString& name) {
    // The fields come as the engine lists them, for example
    // "+jdate;+IDCH;+status;+statusUch;+IDG".
    const auto def = open(path)->TableDefinition(table);
    const kv::dao::IndexDef* index = def ? def->index(name) : nullptr;
    return index ? index->fields : QString();
}

// Every added index of the program in the file, each over its own columns.
bool hasAddedIndexes(const QString& path) {
    // Returns false at the first index that is missing or over other fields.
    for (const kv::database::AddedIndex& x : kv::database::AddedIndexes())
        if (indexFields(path, x.table, x.name) != x.fields()) return false;
    return true;
}

// The result is empty when nothing was shown, which is how the tests assert that a check stayed
// silent.
QString messagesText(const ScriptedAnswerer& answers) {
    QStringList texts;
    for (const auto& m : answers.messages())
        texts << m.text;
    return texts.join(u'\n');
}

// These are the tables the check adds. checkModeCompletesTheFile expects them all, and
// addedTablesGetTheirColumns drops and rebuilds each with its key alone.
const char* const kAddedTables[] = {
    "FIXSTOIM",      "J_DISP",        "J_DISP_WAS",       "J_ZDOR_SOTRUD", "SOKR_ZNACH",
    "J_PRIVIV_PERS", "J_GCHILD",      "J_TGROUP",         "J_SAN",         "FRIDGE",
    "J_TEMP_REJ",    "INFECT_AGENTS", "J_REG_PAR",        "J_KAR",         "J_TUBDISP",
    "J_DEG",         "MED_PRIV",      "J_ANIZM",          "FAKT",          "REZ_OSV",
    "PERIOD_OZENKI", "J_RAZW_DET",    "J_RAZW_DET_POINT", "J_DEZ_DEZ",     "J_TEMP_VL_R",
};

// Table and its added or rebuilt columns with the DAO type and size they must have.
const char* const kAddedColumns[] = {
    "type_group.yj:4:4",
    "j_ill.IDG:4:4",
    "j_attend.IDG:4:4",
    "j_attend.statusUch:1:1",
    "child.date_issue:8:8",
    "child.number_lc:10:10",
    "child.proz:6:4",
    "child.svid_ofbirth:10:255",
    "child.police:10:255",
    "child.snils:10:255",
    "storage.quantity1:7:8",
    "storage.rddate:8:8",
    "INF.VestSkl:1:1",
    "INF.TaimOut:4:4",
    "INF.RecordsInStep:4:4",
    "priviv.type_priv:4:4",
    "j_priviv_reaction.IDPR:4:4",
    "j_priviv_reaction.IDM:4:4",
    "j_priviv_reaction.PR_SERIA:12:0",
    "j_priviv_reaction.PR_ID_ZAVOD:4:4",
    "j_priviv.IDM:4:4",
    "j_priviv.DONE:1:1",
    "j_priviv.MEDOTV:12:0",
    "j_priviv.P_DOZA:6:4",
    "j_priviv.P_SERIA:12:0",
    "j_priviv.P_ID_ZAVOD:4:4",
    "j_priviv.VAC:1:1",
    "j_priviv.isPlan:1:1",
    "meds.SERIAZAV:1:1",
    "personal_med.NEXTDATE:8:8",
    "personal_med.GELDATE:8:8",
    "personal_med.ANGEL:10:255",
    "personal_med.NEXTGELDATE:8:8",
    "personal_med.SUNDATE:8:8",
    "personal_med.SUN:10:10",
    "personal_med.NEXTSUNDATE:8:8",
    "personal_med.FLUR:10:255",
    "personal_med.FLURDATE:8:8",
    "personal_med.CUR1:1:1",
    "personal_med.CUR2:1:1",
    "personal_med.CUR3:1:1",
    "personal_med.dop:1:1",
    "j_attend.VSHI:1:1",
    "j_attend.DRY:10:10",
    "j_attend.LIFE:10:10",
    "j_attend.SOSTKOGA:10:255",
    "j_attend.ZEV:10:255",
    "j_attend.ROD:10:255",
    "J_DISP.NOTE:10:255",
    "J_DISP_WAS.Years:8:8",
    "J_PRIVIV_PERS.IDM:4:4",
    "J_PRIVIV_PERS.DONE:1:1",
    "J_PRIVIV_PERS.MEDOTV:12:0",
    "J_PRIVIV_PERS.P_DOZA:6:4",
    "J_PRIVIV_PERS.P_SERIA:12:0",
    "J_PRIVIV_PERS.P_ID_ZAVOD:4:4",
    "J_PRIVIV_PERS.VAC:1:1",
    "J_PRIVIV_PERS.isPlan:1:1",
    "J_TEMP_REJ.idr:4:4",
    "ill.status:1:1",
    "meds.STATUS:4:4",
    "j_priviv_reaction.RUKA:10:10",
};

// The check of a copy of `file` on a disk mounted read-only, in a child process with a mount of
// its own at the empty folder `mountPoint`: the texts of its notices, each on a line; nullopt
// where this system lets no test mount a disk.
std::optional<QString> CheckedOnReadOnlyDisk(const QString& file, const QString& mountPoint) {
    // The pipe carries the child's notice texts to the parent.
    int out[2];
    if (::pipe(out) != 0) return std::nullopt;
    const pid_t child = ::fork();
    // The child does all the mounting, so the test process's own view of the file system never
    // changes.
    if (child == 0) {
        ::close(out[0]);
        const QByteArray at = QFile::encodeName(mountPoint);
        // The copy is made inside the new mount, so the read-only remount covers it.
        const QString copy = mountPoint + QStringLiteral("/zolk.mdb");
        // Its mounts stay its own: none reaches the system's.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("kvtest", at.constData(), "tmpfs", 0, "size=32m") != 0 ||
            !QFile::copy(file, copy) ||
            ::mount(nullptr, at.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            ::_exit(2);
        // The check runs with the display name "zolk.mdb" and default options, as in
        // refusedWithTheRealCause.
        QStringList texts;
        for (const auto& notice :
             kv::database::CheckExistingFile(copy, QStringLiteral("zolk.mdb"), {}).notices)
            texts << notice.text;
        // Any failed setup step above ends the child with 2; reaching here means the check ran.
        const QByteArray bytes = texts.join(u'\n').toUtf8();
        (void)!::write(out[1], bytes.constData(), size_t(bytes.size()));
        ::_exit(0);
    }
    ::close(out[1]);
    // The parent reads to end of file before waiting, so a child whose output exceeds the pipe's
    // capacity is never left blocked on write.
    QByteArray bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, n);
    ::close(out[0]);
    int status = 0;
    // nullopt covers a failed fork, a failed setup step (status 2) and any abnormal end of the
    // child.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return std::nullopt;
    return QString::fromUtf8(bytes);
}

}  // namespace

// Each test works on its own copy from copyOf, so created_ and current_ stay as initTestCase left
// them.
class TestCheck : public QObject {
    Q_OBJECT
    kv::test::TestEnvironment env;
    QString created_;  // create mode only: an older file in effect
    QString current_;  // create and check mode: up to date
    // This counter numbers the copies and the per-test folders so that no two share a path.
    int files_ = 0;

    // Copies are named f1.mdb, f2.mdb and so on. A failed copy calls qFatal, which ends the whole
    // run.
    QString copyOf(const QString& source) {
        const QString path = env.path(QStringLiteral("f%1.mdb").arg(++files_));
        if (!QFile::copy(source, path)) qFatal("copy failed");
        return path;
    }

  private slots:
    // The order matters: created_ must exist before current_ is copied from it and checked.
    void initTestCase() {
        kv::messages::SetApplicationTitle(kTitle);
        ScriptedAnswerer answers;
        created_ = env.path(QStringLiteral("created.mdb"));
        // The true argument is create mode, which makes a new file at created_.
        QVERIFY(CheckDatabase(created_, true));
        current_ = copyOf(created_);
        // Check mode on the copy brings current_ up to date.
        QVERIFY(CheckDatabase(current_, false));
        // Creating and checking a new file must show no message at all.
        QCOMPARE(messagesText(answers), QString());
    }

    void createStatements() {
        using kv::database::BaseTableStatements;
        const auto schema = [](int n) {
            kv::database::TableSchema s;
            kv::database::GetTableSchema(n, s);
            return s;
        };
        // Schema 1 is type_group. It has a counter key, so its PrimaryKey index follows the table.
        QCOMPARE(BaseTableStatements(schema(1)),
                 (QStringList{"CREATE TABLE type_group ([IDTG] COUNTER, [tgname] STRING(255), "
                              "[status] BIT);",
                              "CREATE INDEX PrimaryKey ON type_group (IDTG) WITH PRIMARY;"}));
        // Schema 30, INF, lists no index, so only the table statement comes out.
        QCOMPARE(
            BaseTableStatements(schema(30)),
            QStringList{"CREATE TABLE INF ([IDLU] COUNTER, [Naim] MEMO, [FamDir] STRING(100), "
                        "[ImDir] STRING(100), [OtchDir] STRING(100), [REF] INTEGER, [appMajor] "
                        "INTEGER, [appMinor] INTEGER, [appRevision] INTEGER, [AREF] BIT, "
                        "[ASEC] SMALLINT, [mes] INTEGER, [5week] BIT);"});
        // A hand-made schema covers the byte, single and double types and the index field
        // notation.
        kv::database::TableSchema t;
        t.name = QStringLiteral("t");
        t.fieldNames = QStringList{"A", "B", "C"};
        t.fieldTypes = {kv::dao::dbByte, kv::dao::dbSingle, kv::dao::dbDouble};
        t.fieldSizes = {1, 4, 8};
        t.fieldAttributes = {1, 1, 1};
        // The index named " " with fields " " yields no statement, as the expected list shows.
        t.indexNames = QStringList{"PrimaryKey", "Other", " "};
        t.indexFields = QStringList{"+A;-B", "+C;", " "};
        // "+A;-B" becomes (A, B DESC), and "+C;" becomes (C) with its trailing separator dropped;
        // only PrimaryKey gets WITH PRIMARY.
        QCOMPARE(BaseTableStatements(t),
                 (QStringList{"CREATE TABLE t ([A] BYTE, [B] SINGLE, [C] DOUBLE);",
                              "CREATE INDEX PrimaryKey ON t (A, B DESC) WITH PRIMARY;",
                              "CREATE INDEX Other ON t (C);"}));
    }

    void createMode() {
        auto db = open(created_);
        // Tables 1 to kSchemaTableCount exist in a new file exactly when their number is at most
        // kCheckedTableCount.
        for (int n = 1; n <= kv::database::kSchemaTableCount; ++n) {
            kv::database::TableSchema s;
            const QString name = kv::database::GetTableSchema(n, s);
            QCOMPARE(db->TableExists(name), n <= kv::database::kCheckedTableCount);
        }
        // The keyed added tables come with the file, the plain ones with the first check.
        QVERIFY(db->TableExists(QStringLiteral("SOKR_ZNACH")));
        QVERIFY(db->TableExists(QStringLiteral("J_PRIVIV_PERS")));
        QVERIFY(!db->TableExists(QStringLiteral("J_GCHILD")));
        // A new file carries no version stamp until its first check.
        QCOMPARE(rows(*db, QStringLiteral("select appMajor, appMinor, appRevision from INF")),
                 QStringLiteral("<null>|<null>|<null>"));
        const auto def = db->TableDefinition(QStringLiteral("FIXSTOIM"));
        QVERIFY(def && def->index(QStringLiteral("PrimaryKey")));
        // The FIXSTOIM key is ascending on IDFix.
        QCOMPARE(def->index(QStringLiteral("PrimaryKey"))->fields, QStringLiteral("+IDFix"));
    }

    void checkModeCompletesTheFile() {
        auto db = open(current_);
        const QStringList names = db->TableNames();
        for (const char* t : kAddedTables)
            QVERIFY2(names.contains(QLatin1String(t)), t);
        // The connection is closed before the helpers below, which open the file themselves.
        db.reset();
        // Each entry splits into table, column, type and size: "child.proz:6:4" gives table child,
        // column proz, type 6, size 4.
        for (const char* c : kAddedColumns) {
            const QStringList parts = QString::fromLatin1(c).split(u':');
            const QString table = parts[0].section(u'.', 0, 0);
            const QString name = parts[0].section(u'.', 1);
            const auto f = column(current_, table, name);
            QVERIFY2(f, c);
            QCOMPARE(f->type, short(parts[1].toInt()));
            QCOMPARE(f->size, short(parts[2].toInt()));
        }
        // The check fills SOKR_ZNACH with these five rows in IDZNACH order.
        QCOMPARE(rows(current_, QStringLiteral("select name, shname from SOKR_ZNACH order by "
                                               "IDZNACH")),
                 QStringLiteral("Здоров|зд.;Отстранен от работы|отстранен;Отпуск|отп.;Выходной|В;"
                                "Больничный лист|б/л"));
        // The check writes the program's stamp, 6, 1, 10.
        QCOMPARE(rows(current_, QStringLiteral("select appMajor, appMinor, appRevision from INF")),
                 QStringLiteral("6|1|10"));
        QCOMPARE(indexFields(current_, QStringLiteral("j_attend"), QStringLiteral("jdate")),
                 QStringLiteral("+jdate;+IDCH;+status;+statusUch;+IDG"));
        QCOMPARE(indexFields(current_, QStringLiteral("j_ill"), QStringLiteral("date2")),
                 QStringLiteral("+date2"));
        QVERIFY(hasAddedIndexes(current_));
        // A second check finds nothing to do.
        const QString path = copyOf(current_);
        const QString before = dump(path);
        ScriptedAnswerer answers;
        QVERIFY(CheckDatabase(path, false));
        QCOMPARE(messagesText(answers), QString());
        // An identical dump shows the second check wrote nothing.
        QCOMPARE(dump(path), before);
    }

    void damaged_data() {
        QTest::addColumn<QStringList>("damage");
        QTest::addColumn<QString>("message");
        // %1 takes the name of the missing table.
        const QString missing = QStringLiteral(
            "Обнаружены ошибки в структуре файла базы данных! Отсутствует таблица: %1. Продолжение "
            "работы с этим файлом невозможно.");
        QTest::newRow("missing table")
            << QStringList{"DROP TABLE vih"} << missing.arg(QStringLiteral("vih"));
        // The same columns under the name TYPE_GROUP still count as type_group missing.
        QTest::newRow("name in another letter case")
            << QStringList{"DROP TABLE type_group",
                           "CREATE TABLE TYPE_GROUP ([IDTG] COUNTER, [tgname] STRING(255), "
                           "[status] "
                           "BIT)",
                           "CREATE INDEX PrimaryKey ON TYPE_GROUP (IDTG) WITH PRIMARY"}
            << missing.arg(QStringLiteral("type_group"));
        QTest::newRow("missing column")
            << QStringList{"ALTER TABLE child DROP COLUMN pfone"}
            << QStringLiteral(
                   "Обнаружены ошибки в структуре файла базы данных! В таблице: child "
                   "отсутствует поле: pfone. Продолжение работы с этим файлом "
                   "невозможно.");
        // vdate is rebuilt as STRING(8), a text column where another type is expected.
        QTest::newRow("wrong type")
            << QStringList{"ALTER TABLE vih DROP COLUMN vdate",
                           "ALTER TABLE vih ADD COLUMN vdate STRING(8)"}
            << QStringLiteral(
                   "Тип данных поля vdate таблицы vih не соответствует формату. "
                   "Продолжение работы невозможно.");
        // chname is STRING(50), a size other than the one expected.
        QTest::newRow("wrong text size")
            << QStringList{"DROP TABLE clinic",
                           "CREATE TABLE clinic ([IDC] COUNTER, [cname] STRING(255), [chname] "
                           "STRING(50), [address] MEMO, [pfone] STRING(255))",
                           "CREATE INDEX PrimaryKey ON clinic (IDC) WITH PRIMARY"}
            << QStringLiteral(
                   "Размер поля chname таблицы clinic не соответствует формату. "
                   "Продолжение работы невозможно.");
        // IDV is a plain INTEGER where a COUNTER key is expected.
        QTest::newRow("key not numbered")
            << QStringList{"DROP TABLE vih", "CREATE TABLE vih ([IDV] INTEGER, [vdate] DATETIME)",
                           "CREATE INDEX PrimaryKey ON vih (IDV) WITH PRIMARY"}
            << QStringLiteral(
                   "Параметры поля IDV таблицы vih не соответствуют формату. "
                   "Продолжение работы невозможно.");
        // FRIDGE without its IDFRG key cannot be brought up to date, which gives the failed-update
        // message rather than a structure error.
        QTest::newRow("added table without its key")
            << QStringList{"DROP TABLE FRIDGE", "CREATE TABLE FRIDGE ([name] STRING(255))"}
            << QStringLiteral(
                   "Не удалось обновить структуру таблицы FRIDGE. Продолжение работы с базой "
                   "данных невозможно!");
        QTest::newRow("missing index")
            << QStringList{"DROP INDEX PrimaryKey ON room"}
            << QStringLiteral(
                   "Обнаружены ошибки в структуре файла базы данных! В таблице: room "
                   "отсутствует индекс: PrimaryKey. Продолжение работы с этим файлом "
                   "невозможно.");
        // The same key rebuilt as descending is refused as an index with wrong parameters.
        QTest::newRow("descending index")
            << QStringList{"DROP INDEX PrimaryKey ON room",
                           "CREATE INDEX PrimaryKey ON room (IDR DESC) WITH PRIMARY"}
            << QStringLiteral(
                   "Параметры индекса PrimaryKey таблицы room не соответствует формату. "
                   "Продолжение работы невозможно.");
        // The engine refuses to drop a view of a reserved name: the stored queries cannot all
        // be dropped before the upgrade (of a file of an earlier version: the file of this one
        // is left as it is).
        QTest::newRow("stored query that cannot be dropped")
            << QStringList{"UPDATE INF SET appMajor = 5", "!PRAGMA writable_schema=ON",
                           "!CREATE VIEW sqlite_kept AS SELECT 1"}
            << QStringLiteral(
                   "Возникли непредвиденные ошибки при проверке файла базы данных на соответствие "
                   "формату. Продолжение работы с этим файлом невозможно.");
    }
    // A copy of the up-to-date file is damaged, then checked.
    void damaged() {
        QFETCH(QStringList, damage);
        QFETCH(QString, message);
        const QString path = copyOf(current_);
        exec(path, damage);
        const QString before = dump(path);
        ScriptedAnswerer answers;
        // The refusal shows exactly one Stop message and leaves the dump as it was.
        QVERIFY(!CheckDatabase(path, false));
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages()[0].text, message);
        QCOMPARE(answers.messages()[0].icon, Icon::Stop);
        QCOMPARE(dump(path), before);
        open(path);  // closed again
    }

    void versionStamp_data() {
        QTest::addColumn<QString>("stamp");  // the values set before the check
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("newer");
        QTest::addColumn<bool>("oldStatus");  // meds.STATUS present in an older size
        // A Null stamp is treated as older: it is overwritten and nothing is said.
        QTest::newRow("empty") << "Null, Null, Null"
                               << "6|1|10" << false << true;
        QTest::newRow("older") << "5, 9, 999"
                               << "6|1|10" << false << true;
        QTest::newRow("same") << "6, 1, 10"
                              << "6|1|10" << false << true;
        // 6.1.11 is newer by one revision, which is enough to keep the stamp and inform the user.
        QTest::newRow("one revision newer") << "6, 1, 11"
                                            << "6|1|11" << true << true;
        QTest::newRow("newer major") << "7, 0, 0"
                                     << "7|0|0" << true << true;
        // The same newer stamp, but without the older meds.STATUS column.
        QTest::newRow("newer, rebuilt columns missing") << "6, 1, 11"
                                                        << "6|1|11" << true << false;
    }
    void versionStamp() {
        QFETCH(QString, stamp);
        QFETCH(QString, after);
        QFETCH(bool, newer);
        QFETCH(bool, oldStatus);
        // The stamp splits into three values, for example "5, 9, 999" into 5, 9 and 999.
        const QStringList v = stamp.split(QStringLiteral(", "));
        // A file that lacks added columns (INF.VestSkl, j_priviv_reaction.RUKA) and may have a
        // column of an older size.
        const QString path = copyOf(created_);
        QStringList sql{QStringLiteral("UPDATE INF SET appMajor=%1, appMinor=%2, appRevision=%3")
                            .arg(v[0], v[1], v[2])};
        // An older SMALLINT STATUS column with one row holding 2.
        if (oldStatus)
            sql << "ALTER TABLE meds ADD COLUMN STATUS SMALLINT"
                << "INSERT INTO meds (mname, STATUS) VALUES (\"Бинт\", 2)";
        exec(path, sql);
        ScriptedAnswerer answers;
        QVERIFY(CheckDatabase(path, false));
        // A newer file gives one Information message; the others stay silent.
        if (newer) {
            QCOMPARE(answers.messages().size(), 1);
            QCOMPARE(answers.messages()[0].text,
                     QStringLiteral("Версия базы данных новее, чем версия программы. Для работы с "
                                    "этой базой рекомендуется обновить программу."));
            QCOMPARE(answers.messages()[0].icon, Icon::Information);
        } else {
            QCOMPARE(messagesText(answers), QString());
        }
        QCOMPARE(rows(path, QStringLiteral("select appMajor, appMinor, appRevision from INF")),
                 after);
        // A newer program's file gets its missing columns, but no data fix and no resize.
        QVERIFY(column(path, QStringLiteral("INF"), QStringLiteral("VestSkl")));
        // The upgrade sets VestSkl to -1 only on files that are not newer; a newer file keeps 0.
        QCOMPARE(rows(path, QStringLiteral("select VestSkl from INF")),
                 newer ? QStringLiteral("0") : QStringLiteral("-1"));
        const auto ruka = column(path, QStringLiteral("j_priviv_reaction"), QStringLiteral("RUKA"));
        QVERIFY(ruka);
        QCOMPARE(ruka->size, short(10));
        // A newer file keeps its SMALLINT STATUS as dbInteger. Otherwise the column ends as
        // dbLong, rebuilt or added fresh when it was absent.
        QCOMPARE(column(path, QStringLiteral("meds"), QStringLiteral("STATUS"))->type,
                 short(newer && oldStatus ? kv::dao::dbInteger : kv::dao::dbLong));
        // The stored 2 survives either way.
        if (oldStatus)
            QCOMPARE(rows(path, QStringLiteral("select STATUS from meds")), QStringLiteral("2"));
    }

    // An INF table without rows is neither refused nor given a row, but still gets its added
    // columns.
    void infWithoutRow() {
        const QString path = copyOf(created_);
        exec(path, {"DELETE * FROM INF"});
        ScriptedAnswerer answers;
        QVERIFY(CheckDatabase(path, false));
        QCOMPARE(messagesText(answers), QString());
        // rows() takes the bare table name as a recordset source.
        QCOMPARE(rows(path, QStringLiteral("INF")), QString());
        QVERIFY(column(path, QStringLiteral("INF"), QStringLiteral("TaimOut")));
    }

    // An older file: the tables and columns of later versions missing, data they must fill.
    void upgradeWithDataFixes() {
        // The rows below are laid out to trace each update the upgrade makes.
        const QString path = copyOf(created_);
        exec(path, {"INSERT INTO groupp (num, gname, IDTG) VALUES (1, \"Солнышко\", 4)",
                    "INSERT INTO groupp (num, gname, IDTG) VALUES (2, \"Ромашка\", 5)",
                    "INSERT INTO child (fam, IDG, date_arrival, status) VALUES (\"Иванов\", 1, "
                    "#03/17/2010#, False)",
                    "INSERT INTO child (fam, IDG, status) VALUES (\"Петров\", 2, True)",
                    "INSERT INTO j_ill (IDI, IDCH, date1) VALUES (1, 2, #02/01/2024#)",
                    "INSERT INTO j_ill (IDI, IDCH, date1) VALUES (1, 99, #02/01/2024#)",
                    "INSERT INTO j_attend (IDCH, jdate, status) VALUES (1, #02/01/2024#, 1)",
                    "INSERT INTO j_attend (IDCH, jdate, status) VALUES (2, #02/02/2024#, 1)",
                    "INSERT INTO storage (IDM, quantity) VALUES (1, 12.5)",
                    "INSERT INTO personal_med (IDP) VALUES (1)",
                    "INSERT INTO personal_med (IDP) VALUES (2)",
                    "INSERT INTO ill (siname) VALUES (\"ОРЗ\")",
                    "INSERT INTO ill (siname) VALUES (\"орз\")",
                    "INSERT INTO ill (siname) VALUES (\"ОРВИ\")",
                    "INSERT INTO ill (siname) VALUES (\"ОРВ\")",
                    "INSERT INTO ill (siname) VALUES (\"Грипп\")",
                    "INSERT INTO ill (siname) VALUES (Null)",
                    // Columns of older sizes, values with blanks to trim.
                    "ALTER TABLE j_attend ADD COLUMN sostkoga STRING(10)",
                    "UPDATE j_attend SET sostkoga=\"  чистая \"",
                    "ALTER TABLE j_priviv_reaction ADD COLUMN RUKA STRING(50)",
                    "INSERT INTO j_priviv_reaction (IDCH, RUKA) VALUES (1, \"  левая  \")",
                    "INSERT INTO j_priviv_reaction (IDCH, RUKA) VALUES (2, Null)",
                    "ALTER TABLE meds ADD COLUMN STATUS SMALLINT",
                    "INSERT INTO meds (mname, STATUS) VALUES (\"Бинт\", 3)",
                    // An added table an older version made in other letters and with other columns.
                    "CREATE TABLE fridge ([IDFRG] COUNTER, [name] STRING(100))",
                    // A stored query over a column that the resize drops.
                    "CREATE VIEW old_view AS SELECT sostkoga FROM j_attend"});
        ScriptedAnswerer answers;
        // The upgrade of an older file is silent.
        QVERIFY(CheckDatabase(path, false));
        QCOMPARE(messagesText(answers), QString());

        // Each mark takes its child's group (1 and 2) and statusUch -1, and sostkoga loses its
        // surrounding blanks.
        QCOMPARE(rows(path, QStringLiteral("select idja, IDG, statusUch, sostkoga from j_attend "
                                           "order by idja")),
                 QStringLiteral("1|1|-1|чистая;2|2|-1|чистая"));
        // The second illness names child 99, which does not exist, so its group stays Null.
        QCOMPARE(rows(path, QStringLiteral("select IDG from j_ill order by idji")),
                 QStringLiteral("2;<null>"));
        // quantity is copied into the new quantity1 column.
        QCOMPARE(rows(path, QStringLiteral("select quantity1 from storage")),
                 QStringLiteral("12.5"));
        // Every personal_med row gets dop -1.
        QCOMPARE(rows(path, QStringLiteral("select dop from personal_med")),
                 QStringLiteral("-1;-1"));
        QCOMPARE(rows(path, QStringLiteral("select VestSkl from INF")), QStringLiteral("-1"));
        // The first three names, including the lower-case form of the first, get -1; the shorter
        // fourth name, the fifth and the Null get 0.
        QCOMPARE(rows(path, QStringLiteral("select siname, status from ill order by idi")),
                 QStringLiteral("ОРЗ|-1;орз|-1;ОРВИ|-1;ОРВ|0;Грипп|0;<null>|0"));
        // RUKA is trimmed and its Null is kept.
        QCOMPARE(rows(path, QStringLiteral("select RUKA from j_priviv_reaction order by IDJPRR")),
                 QStringLiteral("левая;<null>"));
        // An existing STATUS value of 3 is kept.
        QCOMPARE(rows(path, QStringLiteral("select STATUS from meds")), QStringLiteral("3"));
        // The resize takes sostkoga from 10 to 255 and RUKA from 50 to 10.
        QCOMPARE(column(path, QStringLiteral("j_attend"), QStringLiteral("sostkoga"))->size,
                 short(255));
        QCOMPARE(column(path, QStringLiteral("j_priviv_reaction"), QStringLiteral("RUKA"))->size,
                 short(10));
        // The resize leaves no sostkoga2 column behind.
        QVERIFY(!column(path, QStringLiteral("j_attend"), QStringLiteral("sostkoga2")));
        // It stays, its columns as they were, and gains the one it lacked.
        QCOMPARE(open(path)->TableNames().filter(QStringLiteral("fridge"), Qt::CaseInsensitive),
                 QStringList{QStringLiteral("fridge")});
        // The older fridge keeps its name column at size 100.
        QCOMPARE(column(path, QStringLiteral("fridge"), QStringLiteral("name"))->size, short(100));
        const auto comment = column(path, QStringLiteral("fridge"), QStringLiteral("comment"));
        QVERIFY(comment);
        QCOMPARE(comment->type, short(kv::dao::dbMemo));
        // First rows of the group history: children from their arrival month, leavers too.
        QCOMPARE(rows(path, QStringLiteral("select IDCH, IDG1, IDG2, jgcdate from J_GCHILD order "
                                           "by IDCH")),
                 QStringLiteral("1|0|1|2010-03-01;2|0|2|<null>"));
        // Each group gets a history row from 0 to its type, 4 or 5, dated 2005-01-01.
        QCOMPARE(rows(path, QStringLiteral("select IDTG1, IDTG2, IDG, jtgdate from J_TGROUP order "
                                           "by IDG")),
                 QStringLiteral("0|4|1|2005-01-01;0|5|2|2005-01-01"));
        QCOMPARE(rows(path, QStringLiteral("select appMajor, appMinor, appRevision from INF")),
                 QStringLiteral("6|1|10"));
        // The program's indexes are made as part of the same upgrade.
        QVERIFY(hasAddedIndexes(path));
        // Done once: the next check changes nothing.
        const QString before = dump(path);
        QVERIFY(CheckDatabase(path, false));
        QCOMPARE(dump(path), before);
    }

    // Every table the check makes, found with its key alone (a refrigerator table without
    // "name" among them), gets its columns back with the types it makes them with, its rows
    // kept; the next check finds nothing to do.
    void addedTablesGetTheirColumns() {
        const QString path = copyOf(current_);
        QStringList damage;
        QHash<QString, QStringList> expected;
        {
            // The expected columns are read from current_, whose added tables are complete.
            auto db = open(current_);
            for (const char* t : kAddedTables) {
                const QString table = QString::fromLatin1(t);
                const auto def = db->TableDefinition(table);
                QVERIFY2(def, t);
                for (const kv::dao::FieldDef& f : def->fields)
                    expected[table]
                        << QStringLiteral("%1:%2:%3").arg(f.name).arg(f.type).arg(f.size);
                // The key stays: the engine cannot add one to a table.
                const QString key = def->fields.front().name;
                // Every added table is dropped and remade with its key alone, except FRIDGE, which
                // keeps its key with a comment column and no name.
                damage << QStringLiteral("DROP TABLE %1").arg(table)
                       << (table == u"FRIDGE"
                               ? QStringLiteral("CREATE TABLE FRIDGE ([IDFRG] COUNTER, [comment] "
                                                "MEMO)")
                               : QStringLiteral("CREATE TABLE %1 ([%2] COUNTER)").arg(table, key));
            }
        }
        // One row in FRIDGE shows that rebuilding keeps the table's rows.
        damage << "INSERT INTO FRIDGE (comment) VALUES (\"кухня\")";
        exec(path, damage);
        ScriptedAnswerer answers;
        QVERIFY(CheckDatabase(path, false));
        QCOMPARE(messagesText(answers), QString());
        auto db = open(path);
        for (auto t = expected.cbegin(); t != expected.cend(); ++t) {
            const auto def = db->TableDefinition(t.key());
            QStringList columns;
            for (const kv::dao::FieldDef& f : def->fields)
                columns << QStringLiteral("%1:%2:%3").arg(f.name).arg(f.type).arg(f.size);
            // Both lists are sorted, so the order in which columns come back does not matter.
            std::sort(columns.begin(), columns.end());
            QStringList wanted = t.value();
            std::sort(wanted.begin(), wanted.end());
            QCOMPARE(columns, wanted);
        }
        // The row keeps its comment, and the name column it gained is Null.
        QCOMPARE(rows(*db, QStringLiteral("select IDFRG, name, comment from FRIDGE")),
                 QStringLiteral("1|<null>|кухня"));
        db.reset();
        const QString before = dump(path);
        QVERIFY(CheckDatabase(path, false));
        QCOMPARE(dump(path), before);
    }

    // A file from before the history's index keeps marks out of step with the history (a move
    // dated back, a history that begins with a move): the upgrade puts every mark in step once,
    // a day before the arrival keeping its group; a later check leaves the marks as they are.
    void marksPutInStepOnce() {
        // Dropping the history index makes the file look like one from before it, so the one-off
        // step runs.
        const QString path = copyOf(current_);
        exec(path,
             {"DROP INDEX IDCH ON J_GCHILD",
              "INSERT INTO child (IDCH, fam, IDG, date_arrival, status) VALUES (1, "
              "\"Иванов\", 2, #02/01/2024#, 0)",
              "INSERT INTO child (IDCH, fam, IDG, date_arrival, status) VALUES (2, "
              "\"Петров\", 2, #02/01/2024#, 0)",
              "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (1, 0, 1, #02/01/2024#)",
              "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (1, 1, 2, #03/05/2024#)",
              "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (2, 1, 2, #03/10/2024#)",
              "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (1, #01/31/2024#, 1, 9)",
              "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (1, #03/04/2024#, 1, 1)",
              "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (1, #03/06/2024#, 1, 1)",
              ("INSERT INTO j_ill (IDI, IDCH, date1, date2, IDG) VALUES (1, 1, #03/07/2024#, "
               "#03/08/2024#, 1)"),
              "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (2, #03/04/2024#, 1, 2)",
              "INSERT INTO j_attend (IDCH, jdate, status, IDG) VALUES (2, #03/11/2024#, 1, 1)"});
        // Ordering uses the day of the month only, so 01/31 sorts after 03/07 as day 31.
        const QString marks = QStringLiteral(
            "select IDCH, Day(jdate), IDG from j_attend union all select IDCH, Day(date1), IDG "
            "from j_ill order by 1, 2");
        ScriptedAnswerer answers;
        QVERIFY(CheckDatabase(path, false));
        QCOMPARE(messagesText(answers), QString());
        QVERIFY(hasAddedIndexes(path));
        // Child 1 is 1 until its 03/05 move, so the 03/04 mark gets 1; the 03/06 and 03/07 marks
        // get 2. The 01/31 mark, a day before arrival, keeps 9. Child 2's history starts with its
        // 03/10 move from 1, so 03/04 gets 1 and 03/11 gets 2.
        QCOMPARE(rows(path, marks), QStringLiteral("1|4|1;1|6|2;1|7|2;1|31|9;2|4|1;2|11|2"));
        // A mark changed by hand after the upgrade must stay at 2 through the next check.
        exec(path, {"UPDATE j_attend SET IDG = 2 WHERE IDCH = 2 AND jdate = #03/04/2024#"});
        QVERIFY(CheckDatabase(path, false));
        QCOMPARE(rows(path, marks), QStringLiteral("1|4|1;1|6|2;1|7|2;1|31|9;2|4|2;2|11|2"));
    }

    // The one-off step that makes the program's indexes and puts every mark in step is long on a
    // file of years: the wait cursor and the progress window with its word come at its start and
    // stay, kept painted, while it reads the marks. A file upgraded already shows nothing.
    void upgradeShowsItsWork() {
        // The recorder logs every call the busy layer makes, in order.
        struct Recorder : kv::busy::View {
            QStringList calls;
            void setWaitCursor(bool on) override { calls << (on ? "cursor on" : "cursor off"); }
            void showProgress(const QString& what, qint64) override { calls << what; }
            void hideProgress() override { calls << "progress off"; }
            // Repeated repaints in a row are logged once, as a single "painted".
            void keepPainted(qint64) override {
                if (calls.last() != u"painted") calls << "painted";
            }
        } view;
        qint64 now = 0;
        // Each look at the clock advances it by one, so time moves as long as the step keeps
        // checking it.
        kv::busy::SetClock([&now] { return ++now; });  // a millisecond a look
        kv::busy::SetView(&view);
        // The guard restores the view and clock even when a QVERIFY returns early.
        const auto restore = qScopeGuard([] {
            kv::busy::SetView(nullptr);
            kv::busy::SetClock(nullptr);
        });
        const QString path = copyOf(current_);
        // Both indexes are dropped so the one-off step runs. 3000 marks for child 1 in group 9
        // start the day after its 2020-01-01 move into group 1.
        exec(path, {"DROP INDEX IDCH ON J_GCHILD", "DROP INDEX jdate ON j_attend",
                    "INSERT INTO J_GCHILD (IDCH, IDG1, IDG2, jgcdate) VALUES (1, 0, 1, "
                    "#01/01/2020#)",
                    "!WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                    "3000) INSERT INTO j_attend (IDCH, jdate, status, IDG) SELECT 1, date("
                    "'2020-01-01', '+' || i || ' days'), 1, 9 FROM n"});
        ScriptedAnswerer answers;
        QVERIFY(CheckDatabase(path, false));
        // Cursor on, the progress word, one or more repaints, then both taken down in reverse
        // order.
        QCOMPARE(view.calls, (QStringList{"cursor on", kv::database::kUpgradeWork, "painted",
                                          "progress off", "cursor off"}));
        // Every one of the 3000 marks now lies after the move, so all are in group 1.
        QCOMPARE(rows(path, QStringLiteral("select count(*) from j_attend where IDG<>1")),
                 QStringLiteral("0"));
        view.calls.clear();
        QVERIFY(CheckDatabase(path, false));
        // A file already upgraded produces no busy calls at all.
        QCOMPARE(view.calls, QStringList());
        QCOMPARE(messagesText(answers), QString());
    }

    // The program's own indexes are no part of the base schema: a file without them, or with
    // an older form of one, is upgraded without a word, and an index of another's is left be.
    void addedIndexes_data() {
        QTest::addColumn<QStringList>("change");
        QTest::newRow("missing") << QStringList{"DROP INDEX jdate ON j_attend",
                                                "DROP INDEX date2 ON j_ill"};
        QTest::newRow("over other columns")
            << QStringList{"DROP INDEX jdate ON j_attend", "CREATE INDEX jdate ON j_attend (IDCH)",
                           "DROP INDEX date2 ON j_ill", "CREATE INDEX date2 ON j_ill (date2 DESC)"};
        QTest::newRow("another index beside them")
            << QStringList{"CREATE INDEX mine ON j_attend (t, jdate)"};
    }
    void addedIndexes() {
        QFETCH(QStringList, change);
        const QString path = copyOf(current_);
        exec(path, change);
        // This is empty except where the row made the index mine, and the check must leave it as
        // it was.
        const QString before =
            indexFields(path, QStringLiteral("j_attend"), QStringLiteral("mine"));
        ScriptedAnswerer answers;
        QVERIFY(CheckDatabase(path, false));
        QCOMPARE(messagesText(answers), QString());
        QVERIFY(hasAddedIndexes(path));
        QCOMPARE(indexFields(path, QStringLiteral("j_attend"), QStringLiteral("mine")), before);
    }

    void fridgeRoom_data() {
        QTest::addColumn<QStringList>("rooms");
        QTest::addColumn<int>("readings");
        QTest::addColumn<QString>("roomsAfter");
        QTest::addColumn<QString>("idr");
        // With no room, readings get a new room 1 and both point at it.
        QTest::newRow("no room") << QStringList{} << 2 << "1|Помещение 1"
                                 << "1;1";
        // With existing rooms, the readings point at room 1 and no room is added.
        QTest::newRow("rooms") << QStringList{"Кухня", "Склад"} << 2 << "1|Кухня;2|Склад"
                               << "1;1";
        // With no readings, no room is made.
        QTest::newRow("no readings") << QStringList{} << 0 << ""
                                     << "";
    }
    void fridgeRoom() {
        QFETCH(QStringList, rooms);
        QFETCH(int, readings);
        QFETCH(QString, roomsAfter);
        QFETCH(QString, idr);
        // created_ is used because the register is remade in the older shape below.
        const QString path = copyOf(created_);
        // The register as an older version made it, before readings had a room.
        QStringList sql{
            "CREATE TABLE J_TEMP_REJ ([IDJTREJ] COUNTER, [IDFRG] INTEGER, [jdate] "
            "DATETIME, [t] STRING(255), [comment] MEMO)"};
        for (const QString& r : rooms)
            sql << QStringLiteral("INSERT INTO room (rname) VALUES (\"%1\")").arg(r);
        for (int i = 0; i < readings; ++i)
            sql << QStringLiteral("INSERT INTO J_TEMP_REJ (IDFRG, t) VALUES (1, \"+4\")");
        exec(path, sql);
        ScriptedAnswerer answers;
        QVERIFY(CheckDatabase(path, false));
        QCOMPARE(rows(path, QStringLiteral("select idr, rname from room order by idr")),
                 roomsAfter);
        QCOMPARE(rows(path, QStringLiteral("select idr from J_TEMP_REJ")), idr);
    }

    // A pass that fails midway leaves the file as it was; the next pass does everything.
    void interruptedUpgrade() {
        const QString path = copyOf(created_);
        exec(path, {"INSERT INTO child (fam, IDG) VALUES (\"Иванов\", 1)",
                    "INSERT INTO j_attend (IDCH, jdate, status) VALUES (1, #02/01/2024#, 1)",
                    "ALTER TABLE j_attend ADD COLUMN sostkoga STRING(10)",
                    // An index keeps the engine from dropping the column: the resize fails.
                    "CREATE INDEX blocker ON j_attend (sostkoga)"});
        const QString before = dump(path);
        {
            ScriptedAnswerer answers;
            // The failed resize refuses the file with one message.
            QVERIFY(!CheckDatabase(path, false));
            QCOMPARE(answers.messages().size(), 1);
            const auto& m = answers.messages()[0];
            // The text names the table and the engine's error, followed by a space and more text.
            QVERIFY2(m.text.startsWith(QStringLiteral(
                         "Не удалось изменить размер текстового поля в таблице J_ATTEND. Ошибка: "
                         "3000 ")),
                     qPrintable(m.text));
            QVERIFY(m.text.endsWith(QStringLiteral(
                " Закройте другие программы, использующие базу данных и откройте программу в "
                "монопольном режиме.")));
            // This message carries no icon, unlike the other refusals.
            QCOMPARE(m.icon, Icon::None);
        }
        // An unchanged dump shows that the failed pass left nothing behind.
        QCOMPARE(dump(path), before);
        // With the blocking index gone, the same file upgrades completely.
        exec(path, {"DROP INDEX blocker ON j_attend"});
        ScriptedAnswerer answers;
        QVERIFY(CheckDatabase(path, false));
        QCOMPARE(messagesText(answers), QString());
        QCOMPARE(rows(path, QStringLiteral("select IDG, statusUch from j_attend")),
                 QStringLiteral("1|-1"));
        // The history row from the second pass shows the whole upgrade ran.
        QCOMPARE(rows(path, QStringLiteral("select IDCH, IDG2 from J_GCHILD")),
                 QStringLiteral("1|1"));
    }

    // An older file on a disk without room for the added indexes: the upgrade says the disk is
    // full, as the check says it of any file it cannot write, and the file is as it was, its
    // size included, with no journal beside it. With room again the upgrade is done whole.
    void upgradeOnFullDisk_data() {
        QTest::addColumn<int>("marks");
        QTest::addColumn<qint64>("room");
        QTest::addColumn<bool>("shared");
        // Past the engine's cache the index goes to the file while it is being made; below it,
        // at the commit. The file is opened shared or held, as the settings allow.
        for (const bool shared : {true, false}) {
            const char* const access = shared ? ", shared" : ", held";
            // addRow formats the row name printf-style, so %s takes the access word.
            QTest::addRow("a large register, room for the journal%s", access)
                << 150000 << qint64(256 * 1024) << shared;
            QTest::addRow("a small register, room for the journal%s", access)
                << 2000 << qint64(16 * 1024) << shared;
        }
    }
    void upgradeOnFullDisk() {
        QFETCH(int, marks);
        QFETCH(qint64, room);
        QFETCH(bool, shared);
        // Each row gets a folder of its own, so the entry list later shows this file alone.
        const QString folder = env.path(QStringLiteral("full%1").arg(++files_));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/zolk.mdb");
        QVERIFY(QFile::copy(current_, path));
        // After arg fills %1, %% becomes the SQL modulo %. The marks spread over 300 children,
        // 2000 days and 12 groups.
        exec(path, {QStringLiteral("!INSERT INTO j_attend (IDCH, jdate, status, statusUch, IDG) "
                                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                   "WHERE i < %1) SELECT i %% 300, date('2020-01-01', '+' || (i %% "
                                   "2000) || ' days'), 1, -1, i %% 12 FROM n")
                        .arg(marks)
                        .replace(QStringLiteral("%%"), QStringLiteral("%")),
                    "DROP INDEX jdate ON j_attend", "DROP INDEX date2 ON j_ill", "!VACUUM"});
        // Dropping the indexes and running VACUUM leaves the file without free pages, so making
        // the indexes must grow it.
        const qint64 size = QFileInfo(path).size();
        const QByteArray before = kv::test::FileHash(path);
        {
            // The full disk lasts only for this block, so the retry below has room.
            kv::test::FullDisk disk;
            disk.setRoom(room);
            // The options are {false, shared}, as the row chooses.
            const auto out =
                kv::database::CheckExistingFile(path, QStringLiteral("zolk.mdb"), {false, shared});
            // The result is refused with one Stop notice.
            QVERIFY(!out.ready);
            QCOMPARE(out.notices.size(), 1);
            QCOMPARE(out.notices[0].text,
                     QStringLiteral("На диске недостаточно места для работы с файлом zolk.mdb. "
                                    "Освободите место на диске и откройте файл снова."));
            QCOMPARE(out.notices[0].icon, Icon::Stop);
        }
        // No journal or other file is left beside the database.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("zolk.mdb")});
        QCOMPARE(QFileInfo(path).size(), size);
        QCOMPARE(kv::test::FileHash(path), before);
        // With room again, the whole upgrade succeeds and keeps every mark.
        ScriptedAnswerer answers;
        QVERIFY(CheckDatabase(path, false));
        QCOMPARE(messagesText(answers), QString());
        QVERIFY(hasAddedIndexes(path));
        QCOMPARE(rows(path, QStringLiteral("select count(*) from j_attend")),
                 QString::number(marks));
    }

    void refusedFiles() {
        ScriptedAnswerer answers;
        // No file: nothing is made.
        const QString none = env.path(QStringLiteral("none.mdb"));
        // A path with no file is refused, and no file is created there.
        QVERIFY(!CheckDatabase(none, false));
        QVERIFY(!QFile::exists(none));
        // Held by another program.
        const QString held = copyOf(current_);
        {
            // A second connection in this process holds the file only while this block lasts.
            auto other = Database::Open(held);
            QVERIFY(!CheckDatabase(held, false));
        }
        // Create mode where a file is.
        QVERIFY(!CheckDatabase(held, true));
        // The three refusals come in order: not found, held, and create mode over an existing
        // file.
        QCOMPARE(answers.messages().size(), 3);
        QCOMPARE(answers.messages()[0].text,
                 QStringLiteral("Файл базы данных ") + none + QStringLiteral(" не найден!"));
        QCOMPARE(answers.messages()[0].icon, Icon::Stop);
        QCOMPARE(answers.messages()[1].text,
                 QStringLiteral("Для открытия базы данных: ") + held +
                     QStringLiteral(" требуется монопольный доступ. Закройте все программы, "
                                    "использующие эту базу данных, после чего запустите программу "
                                    "\"Кварион\" заново."));
        QCOMPARE(answers.messages()[1].icon, Icon::Exclamation);
        // Only the start is compared, since the text goes on after the error number.
        QVERIFY(answers.messages()[2].text.startsWith(
            QStringLiteral("Произошла непредвиденная ошибка при создании файла базы данных: %1 ")
                .arg(kv::err::DatabaseExists)));
        QCOMPARE(answers.messages()[2].icon, Icon::Stop);
        // The held file is untouched and still fine.
        QVERIFY(CheckDatabase(held, false));

        // Held by another copy of the program: she is told so.
        {
            // A separate process holds the file, which gives a message of its own.
            const OtherCopy other(held);
            QVERIFY(other.holds());
            ScriptedAnswerer second;
            QVERIFY(!CheckDatabase(held, false));
            QCOMPARE(second.messages().size(), 1);
            QCOMPARE(second.messages()[0].text,
                     QStringLiteral("База данных ") + held +
                         QStringLiteral(" уже открыта в другой копии программы \"Кварион\": с "
                                        "одной базой данных работает одна копия программы. "
                                        "Закройте ту копию программы или работайте в ней."));
        }
        // Once the other process is killed, the file checks cleanly again.
        QVERIFY(CheckDatabase(held, false));

        // A file made under a work name: the messages name it as the user knows it.
        ScriptedAnswerer named;
        // The third argument is the name shown in the message in place of the work path.
        QVERIFY(!CheckDatabase(none, false, QStringLiteral("/home/медсестра/zolk.mdb")));
        QCOMPARE(named.messages().size(), 1);
        QCOMPARE(named.messages()[0].text,
                 QStringLiteral("Файл базы данных /home/медсестра/zolk.mdb не найден!"));
    }

    // The check itself shows nothing: it returns the messages in order, the reason for a refusal
    // last. A held file's message depends on whether shared opening is allowed.
    void outcomeWithoutMessages() {
        using kv::database::CheckExistingFile;
        // This answerer must stay empty, since CheckExistingFile only returns its notices.
        ScriptedAnswerer answers;
        const QString newer = copyOf(created_);
        // A newer stamp and a missing table give both notices: the Information first, the Stop
        // refusal last.
        exec(newer, {"UPDATE INF SET appMajor=99", "DROP TABLE room"});
        auto out = CheckExistingFile(newer, QStringLiteral("zolk.mdb"), {});
        QVERIFY(!out.ready);
        QCOMPARE(out.notices.size(), 2);
        QCOMPARE(out.notices[0].icon, Icon::Information);
        QVERIFY(out.notices[0].text.startsWith(QStringLiteral("Версия базы данных новее")));
        QCOMPARE(out.notices[1].text,
                 QStringLiteral("Обнаружены ошибки в структуре файла базы данных! Отсутствует "
                                "таблица: room. Продолжение работы с этим файлом невозможно."));
        QCOMPARE(out.notices[1].icon, Icon::Stop);

        const QString held = copyOf(current_);
        auto other = Database::Open(held);
        // With shared opening allowed, a held file gives the exclusive-mode message instead.
        out = CheckExistingFile(held, QStringLiteral("zolk.mdb"), {false, true});
        QVERIFY(!out.ready);
        QCOMPARE(out.notices.size(), 1);
        QCOMPARE(out.notices[0].icon, Icon::Exclamation);
        QVERIFY2(out.notices[0].text.startsWith(QStringLiteral(
                     "База данных zolk.mdb открыта в режиме монопольного доступа. Закройте")),
                 qPrintable(out.notices[0].text));
        // Once the other connection closes, the same call succeeds with no notices.
        other.reset();
        out = CheckExistingFile(held, QStringLiteral("zolk.mdb"), {false, true});
        QVERIFY(out.ready);
        QVERIFY(out.notices.isEmpty());
        QCOMPARE(messagesText(answers), QString());
    }

    // A file she cannot work in is refused with its real cause, each in her words: a folder in
    // place of the file, a file she may not read or not write, a disk that is read-only. A file
    // another program holds is the one refused for the exclusive access it needs.
    void refusedWithTheRealCause_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("a folder")
            << "folder"
            << "Путь zolk.mdb указывает на папку, а не на файл базы данных. Откройте файл базы "
               "данных или создайте новую базу данных (меню «Файл»).";
        QTest::newRow("no right to read")
            << "unreadable"
            << "Нет прав на чтение файла zolk.mdb: ваша учетная запись не может его открыть. "
               "Попросите администратора компьютера разрешить вам чтение и запись этого файла "
               "или откройте другой файл.";
        QTest::newRow("no right to write")
            << "unwritable"
            << "Нет прав на запись в файл zolk.mdb: ваша учетная запись может его только читать, "
               "а программе нужно записывать в него. Попросите администратора компьютера "
               "разрешить вам запись в этот файл или откройте другой файл.";
        QTest::newRow("a read-only disk")
            << "read-only disk"
            << "Файл zolk.mdb находится на диске, доступном только для чтения (компакт-диск, "
               "носитель с защитой от записи), а программе нужно записывать в него. Скопируйте "
               "файл на диск, доступный для записи, и откройте его там.";
        QTest::newRow("held by another program")
            << "held"
            << "Для открытия базы данных: zolk.mdb требуется монопольный доступ. Закройте все "
               "программы, использующие эту базу данных, после чего запустите программу "
               "\"Кварион\" заново.";
    }
    void refusedWithTheRealCause() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        const QString path = copyOf(current_);
        const QByteArray before = kv::test::FileHash(path);
        // This runs the check with default options and joins its notice texts, one per line.
        const auto checked = [&] {
            QStringList texts;
            for (const auto& notice :
                 kv::database::CheckExistingFile(path, QStringLiteral("zolk.mdb"), {}).notices)
                texts << notice.text;
            return texts.join(u'\n');
        };
        QString found;
        // The file is replaced by a folder of the same name.
        if (kind == u"folder") {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkdir(path));
            found = checked();
        } else if (kind == u"unreadable" || kind == u"unwritable") {
            // Another user's file, to this user: the administrator's rights are given up.
            if (kind == u"unwritable" &&
                ::chown(QFile::encodeName(path).constData(), 65534, 65534) != 0)
                QSKIP("No file of another user can be made here.");
            // Unreadable clears every permission. Unwritable leaves the other user's file only
            // readable to this one.
            QVERIFY(QFile::setPermissions(
                path, kind == u"unreadable"
                          ? QFile::Permissions()
                          : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
            {
                // The check runs inside this scope, where the test support holds the process to
                // its own permissions.
                const kv::test::OwnPermissionsOnly asAnyUser;
                found = checked();
            }
            // Ownership is handed back, which may fail in the unreadable case.
            QVERIFY(::chown(QFile::encodeName(path).constData(), ::getuid(), ::getgid()) == 0 ||
                    kind == u"unreadable");
            // Read and write are restored so FileHash below can read the file.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        } else if (kind == u"read-only disk") {
            // files_ is not raised here; copyOf above has just made the number fresh.
            const QString mountPoint = env.path(QStringLiteral("disk%1").arg(files_));
            QVERIFY(QDir().mkdir(mountPoint));
            const std::optional<QString> onDisk = CheckedOnReadOnlyDisk(path, mountPoint);
            // The test is skipped where no disk can be mounted in a child process.
            if (!onDisk) QSKIP("No disk can be mounted read-only here.");
            found = *onDisk;
        } else {
            // This process holds the file through a second connection while it is checked.
            const auto other = Database::Open(path);
            found = checked();
        }
        QCOMPARE(found, text);
        // The folder row removed the file, so only the other rows compare hashes.
        if (kind != u"folder") QCOMPARE(kv::test::FileHash(path), before);
    }

    // A file the program could open but not save into is refused at once, with the reason: its
    // folder takes no journal, or the disk is full. The file stays as it was.
    void unsavableFileRefused_data() {
        QTest::addColumn<bool>("full");
        QTest::addColumn<QString>("text");
        QTest::newRow("read-only folder")
            << false
            << "Папка файла zolk.mdb доступна только для чтения, а программе нужно создавать в "
               "ней служебный файл при каждом сохранении. Разрешите запись в папку или перенесите "
               "файл базы данных в папку, доступную для записи.";
        QTest::newRow("full disk") << true
                                   << "На диске недостаточно места для работы с файлом zolk.mdb. "
                                      "Освободите место на диске и откройте файл снова.";
    }
    void unsavableFileRefused() {
        QFETCH(bool, full);
        QFETCH(QString, text);
        const QString folder = env.path(QStringLiteral("refused%1").arg(++files_));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/zolk.mdb");
        QVERIFY(QFile::copy(current_, path));
        const QByteArray before = kv::test::FileHash(path);
        // FullDisk is active for both rows, and setFull decides whether writes fail.
        kv::test::FullDisk disk;
        disk.setFull(full);
        kv::database::FileCheckOutcome out;
        if (!full) {
            // The folder keeps read and enter permission but loses write, so no journal can be
            // created in it.
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            const kv::test::OwnPermissionsOnly asAnyUser;
            out = kv::database::CheckExistingFile(path, QStringLiteral("zolk.mdb"), {});
            // The folder's write permission is restored once the check has run.
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        } else {
            out = kv::database::CheckExistingFile(path, QStringLiteral("zolk.mdb"), {});
        }
        QVERIFY(!out.ready);
        QCOMPARE(out.notices.size(), 1);
        QCOMPARE(out.notices[0].text, text);
        QCOMPARE(out.notices[0].icon, Icon::Stop);
        // Either refusal leaves the file byte for byte as it was.
        QCOMPARE(kv::test::FileHash(path), before);
    }
};

// These tests show no window, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestCheck)
#include "test_check.moc"

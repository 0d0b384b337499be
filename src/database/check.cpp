#include "database/check.h"

#include <unistd.h>

#include <QDate>
#include <QFileInfo>
#include <cerrno>
#include <optional>
#include <vector>

#include "core/app_state.h"
#include "core/child_history.h"
#include "core/data_procedures.h"
#include "database/db_procedures.h"
#include "database/schema.h"
#include "platform/busy.h"
#include "platform/dao/database.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/messages.h"

namespace kv::database {

namespace {

using namespace kv::dao;
using kv::messages::Icon;

constexpr double kProgramVersionNumber =
    kProgramMajor * 1000000.0 + kProgramMinor * 1000.0 + kProgramRevision;

const QString kStructureErrors =
    QStringLiteral("Обнаружены ошибки в структуре файла базы данных! ");
const QString kCannotGoOnFile = QStringLiteral(". Продолжение работы с этим файлом невозможно.");
const QString kCannotGoOn =
    QStringLiteral(" не соответствует формату. Продолжение работы невозможно.");

struct Column {
    const char16_t* name;
    short type;
    short size = 0;  // dbText only
    short attributes = 0;
};

struct AddedTable {
    const char16_t* name;
    std::vector<Column> columns;  // the key first
};

struct ColumnGroup {
    const char16_t* table;
    std::vector<Column> columns;
};

// The SQL word of a DAO type; the auto-numbered key takes "COUNTER" whatever its type.
QString typeWord(short type, short attributes) {
    if (attributes == (dbAutoIncrField | dbFixedField)) return QStringLiteral("COUNTER");
    switch (type) {
        case dbBoolean:
            return QStringLiteral("BIT");
        case dbByte:
            return QStringLiteral("BYTE");
        case dbInteger:
            return QStringLiteral("SMALLINT");
        case dbLong:
            return QStringLiteral("INTEGER");
        case dbSingle:
            return QStringLiteral("SINGLE");
        case dbDouble:
            return QStringLiteral("DOUBLE");
        case dbDate:
            return QStringLiteral("DATETIME");
        case dbText:
            return QStringLiteral("STRING");
        case dbMemo:
            return QStringLiteral("MEMO");
        default:
            return QString();
    }
}

// "[name] WORD" with "(size)" for a text column.
QString columnDefinition(const QString& name, short type, short size, short attributes) {
    QString text = u'[' + name + QStringLiteral("] ") + typeWord(type, attributes);
    if (type == dbText && attributes != (dbAutoIncrField | dbFixedField))
        text += u'(' + QString::number(size) + u')';
    return text;
}

[[noreturn]] void stop(const QString& text, Icon icon = Icon::Stop, long number = 0) {
    throw StepStopped(text, icon, number);
}

kv::Error asError(const std::exception& e) {
    if (const auto* k = dynamic_cast<const kv::Error*>(&e)) return *k;
    return kv::Error(kv::err::SqlError, QString::fromLocal8Bit(e.what()));
}

// A step that fails stops the upgrade with its own message, unless the disk is full: that is
// said as the check says it of any file it cannot write.
[[noreturn]] void stopAfter(const std::exception& cause, const QString& text) {
    const kv::Error error = asError(cause);
    if (error.number() == kv::err::DiskFull) throw error;
    stop(text);
}

// The continue-on-error rule of the check, save for a failure of the upgrade's transaction (a
// full disk among them): the engine may have undone the whole upgrade, and the rest could only be
// refused.
template <typename F>
bool continueOnError(const Database& db, F&& step) {
    return kv::dao::ContinueInTransaction(db, "structure check", std::forward<F>(step));
}

QString cannotCreate(const QString& table) {
    return QStringLiteral("Не удалось создать таблицу ") + table +
           QStringLiteral(". Продолжение работы с базой данных невозможно!");
}

QString cannotUpdate(const QString& table) {
    return QStringLiteral("Не удалось обновить структуру таблицы ") + table +
           QStringLiteral(". Продолжение работы с базой данных невозможно!");
}

QString missingTable(const QString& table) {
    return kStructureErrors + QStringLiteral("Отсутствует таблица: ") + table + kCannotGoOnFile;
}

// The file's table names; an unreadable list counts as no tables, and the caller reports a
// missing one.
QStringList tableNames(const Database& db) {
    QStringList names;
    continueOnError(db, [&] { names = db.TableNames(); });
    return names;
}

// Whether the listed (upper-case) table is among `names`, whatever its letter case there.
bool hasTable(const QStringList& names, const QString& listed) {
    for (const QString& name : names)
        if (name.toUpper() == listed) return true;
    return false;
}

// The table's structure; unreadable columns count as missing, and adding one then reports
// the fault.
std::optional<TableDef> definitionOf(const Database& db, const QString& table) {
    std::optional<TableDef> def;
    continueOnError(db, [&] { def = db.TableDefinition(table); });
    return def;
}

std::optional<FieldDef> columnOf(const std::optional<TableDef>& def, const QString& column) {
    if (!def) return std::nullopt;
    if (const FieldDef* f = def->field(column)) return *f;
    return std::nullopt;
}

void createTableFromList(Database& db, const AddedTable& t) {
    const QString name = QString::fromUtf16(t.name);
    QStringList columns;
    for (const Column& c : t.columns)
        columns << columnDefinition(QString::fromUtf16(c.name), c.type, c.size, c.attributes);
    try {
        db.Execute(QStringLiteral("CREATE TABLE ") + name + QStringLiteral(" (") +
                   columns.join(QStringLiteral(", ")) + QStringLiteral(");"));
    } catch (const std::exception& e) {
        stopAfter(e, cannotCreate(name));
    }
}

constexpr short K = dbAutoIncrField | dbFixedField;
constexpr short F = dbFixedField;
constexpr short V = dbVariableField;

Column key(const char16_t* n) {
    return {n, dbLong, 4, K};
}
Column lng(const char16_t* n) {
    return {n, dbLong, 4, F};
}
Column bit(const char16_t* n) {
    return {n, dbBoolean, 1, F};
}
Column date(const char16_t* n) {
    return {n, dbDate, 8, F};
}
Column sgl(const char16_t* n) {
    return {n, dbSingle, 4, F};
}
Column dbl(const char16_t* n) {
    return {n, dbDouble, 8, F};
}
Column txt(const char16_t* n, short size = 255, short attributes = V) {
    return {n, dbText, size, attributes};
}
Column memo(const char16_t* n, short attributes = V) {
    return {n, dbMemo, 0, attributes};
}

const std::vector<AddedTable>& keyedTables() {
    static const std::vector<AddedTable> tables = {
        {u"FIXSTOIM", {key(u"IDFix"), bit(u"tipG"), date(u"dateFix"), sgl(u"sumF")}},
        {u"J_DISP", {key(u"IDJD"), lng(u"IDCH"), lng(u"IDI"), date(u"DateBeg"), date(u"DateEnd")}},
        {u"J_DISP_WAS", {key(u"IDJDW"), lng(u"IDJD"), bit(u"WasS"), bit(u"WasA"), date(u"Years")}},
        {u"J_ZDOR_SOTRUD", {key(u"IDJZSOTR"), lng(u"IDP"), date(u"jdate"), lng(u"idznach")}},
        {u"SOKR_ZNACH", {key(u"IDZNACH"), txt(u"name", 255, 0), txt(u"shname", 255, 0)}},
        {u"J_PRIVIV_PERS",
         {key(u"IDJPRP"), date(u"jpdate1"), date(u"jpdate2"), lng(u"IDPR"), lng(u"IDP"),
          lng(u"id_storage"), memo(u"comment")}},
    };
    return tables;
}

const std::vector<AddedTable>& plainTables() {
    static const std::vector<AddedTable> tables = {
        {u"J_GCHILD", {key(u"IDJGC"), lng(u"IDCH"), lng(u"IDG1"), lng(u"IDG2"), date(u"jgcdate")}},
        {u"J_TGROUP",
         {key(u"IDJTGR"), lng(u"IDTG1"), lng(u"IDTG2"), lng(u"IDG"), date(u"jtgdate")}},
        {u"J_SAN",
         {key(u"IDJSAN"), sgl(u"doza"), lng(u"IDCH"), lng(u"IDM"), date(u"jdate"),
          lng(u"id_storage"), memo(u"comment")}},
        {u"FRIDGE", {key(u"IDFRG"), txt(u"name"), memo(u"comment", F)}},
        {u"J_TEMP_REJ",
         {key(u"IDJTREJ"), lng(u"IDFRG"), date(u"jdate"), txt(u"t"), memo(u"comment")}},
        {u"INFECT_AGENTS", {key(u"IDIAG"), txt(u"name"), memo(u"comment", F)}},
        {u"J_REG_PAR",
         {key(u"IDJRPAR"), sgl(u"doza1"), sgl(u"doza2"), lng(u"IDCH"), lng(u"IDM1"), lng(u"IDM2"),
          date(u"jdate1"), date(u"jdate2"), lng(u"IDIAG"), txt(u"result1"), txt(u"result2"),
          date(u"date_cure1"), date(u"date_cure2"), bit(u"cure1"), bit(u"cure2"), bit(u"kontrol"),
          memo(u"comment")}},
        {u"J_KAR",
         {key(u"IDJKAR"), lng(u"IDI"), lng(u"IDCH"), date(u"date1"), date(u"date2"), lng(u"IDG"),
          date(u"jdate")}},
        {u"J_TUBDISP",
         {key(u"IDJTD"), lng(u"IDI1"), lng(u"IDCH"), date(u"date_napr"), date(u"date_kons"),
          lng(u"IDI2"), date(u"dateRM"), txt(u"res")}},
        {u"J_DEG", {key(u"IDJDEG"), lng(u"IDCH"), date(u"jdate"), txt(u"res"), memo(u"comment")}},
        {u"MED_PRIV", {key(u"id"), lng(u"idpr"), lng(u"idm")}},
        {u"J_ANIZM",
         {key(u"IDJANIZM"), lng(u"IDCH"), date(u"jdate"), sgl(u"ves"), sgl(u"rost"),
          memo(u"ozenka")}},
        {u"FAKT", {key(u"IDFAKT"), lng(u"IDCH"), txt(u"fio"), txt(u"gname")}},
        {u"REZ_OSV", {key(u"IDREZ"), memo(u"NAIM"), txt(u"KRAT_NAIM", 3), lng(u"IDGP")}},
        {u"PERIOD_OZENKI", {key(u"IDPEROZ"), lng(u"idg"), lng(u"mes")}},
        {u"J_RAZW_DET", {key(u"JRD"), lng(u"idch")}},
        {u"J_RAZW_DET_POINT",
         {key(u"JRDP"), lng(u"JRD"), lng(u"IDO"), lng(u"IDPEROZ"), lng(u"IDB"), lng(u"IDREZ"),
          memo(u"RezText", 0)}},
        {u"J_DEZ_DEZ",
         {key(u"JDD"), txt(u"plsrok", 255, 0), date(u"ddate"), memo(u"hmer", 0), lng(u"IDM"),
          memo(u"sposobpov", 0), memo(u"RezText", 0), lng(u"IDP"), memo(u"osobotm", 0)}},
        {u"J_TEMP_VL_R",
         {key(u"JTVR"), lng(u"IDR"), date(u"jdate"), sgl(u"temp"), sgl(u"vlj"), date(u"time"),
          sgl(u"tempS")}},
    };
    return tables;
}

const std::vector<ColumnGroup>& addedColumns() {
    static const std::vector<ColumnGroup> groups = {
        {u"TYPE_GROUP", {lng(u"yj")}},
        {u"J_ILL", {lng(u"IDG")}},
        {u"J_ATTEND", {lng(u"IDG"), bit(u"statusUch")}},
        {u"CHILD",
         {date(u"date_issue"), txt(u"number_lc", 10), sgl(u"proz"), txt(u"svid_ofbirth"),
          txt(u"police"), txt(u"snils")}},
        {u"STORAGE", {dbl(u"quantity1"), date(u"rddate")}},
        {u"INF", {bit(u"VestSkl"), lng(u"TaimOut")}},
        // How far the start-up pass has put the file's records in step (stay_mends.h).
        {u"INF", {lng(u"RecordsInStep")}},
        {u"PRIVIV", {lng(u"type_priv")}},
        {u"J_PRIVIV_REACTION", {lng(u"IDPR"), lng(u"IDM"), memo(u"PR_SERIA"), lng(u"PR_ID_ZAVOD")}},
        {u"J_PRIVIV",
         {lng(u"IDM"), bit(u"DONE"), memo(u"MEDOTV"), sgl(u"P_DOZA"), memo(u"P_SERIA"),
          lng(u"P_ID_ZAVOD"), bit(u"VAC"), bit(u"isPlan")}},
        {u"MEDS", {bit(u"SERIAZAV")}},
        {u"PERSONAL_MED",
         {date(u"NEXTDATE"), date(u"GELDATE"), txt(u"ANGEL"), date(u"NEXTGELDATE"),
          date(u"SUNDATE"), txt(u"SUN", 10), date(u"NEXTSUNDATE"), txt(u"FLUR"), date(u"FLURDATE"),
          bit(u"CUR1"), bit(u"CUR2"), bit(u"CUR3"), bit(u"dop")}},
        {u"J_ATTEND",
         {bit(u"VSHI"), txt(u"DRY", 10), txt(u"LIFE", 10), txt(u"SOSTKOGA"), txt(u"ZEV"),
          txt(u"ROD")}},
        {u"J_DISP", {txt(u"NOTE")}},
        {u"J_DISP_WAS", {date(u"Years")}},
        {u"J_PRIVIV_PERS",
         {lng(u"IDM"), bit(u"DONE"), memo(u"MEDOTV"), sgl(u"P_DOZA"), memo(u"P_SERIA"),
          lng(u"P_ID_ZAVOD"), bit(u"VAC"), bit(u"isPlan")}},
        {u"J_TEMP_REJ", {lng(u"idr")}},
        {u"ILL", {bit(u"status")}},
    };
    return groups;
}

const std::vector<ColumnGroup>& rebuiltColumns() {
    static const std::vector<ColumnGroup> groups = {
        {u"MEDS", {lng(u"STATUS")}},
        {u"J_PRIVIV_REACTION", {txt(u"RUKA", 10)}},
        {u"J_ATTEND", {txt(u"sostkoga"), txt(u"zev"), txt(u"rod")}},
    };
    return groups;
}

// First rows of the group history: every child in its current group from the first day of its
// arrival month, every group in its current age type from 1 January 2005.
void fillHistory(Database& db, const QString& table) {
    Recordset source;
    if (!continueOnError(db, [&] {
            source =
                db.OpenRecordset(table == u"J_GCHILD" ? QStringLiteral("select * from child;")
                                                      : QStringLiteral("select * from groupp;"));
        }))
        return;
    // A row that cannot be written is left out; the history completes it later.
    std::optional<kv::core::FirstRowWriter> firstRows;
    for (; !source.Eof(); source.MoveNext()) {
        continueOnError(db, [&] {
            if (table == u"J_GCHILD") {
                QVariant month;
                const QVariant arrival = source.Value(QStringLiteral("date_arrival"));
                if (arrival.isValid()) {
                    const QDate d = arrival.toDate();
                    if (d.isValid()) month = QDate(d.year(), d.month(), 1);
                }
                if (!firstRows) firstRows.emplace(db);
                firstRows->Add(source.Value(QStringLiteral("IDCH")),
                               source.Value(QStringLiteral("IDG")), month);
            } else {
                db.Execute(QStringLiteral("INSERT INTO J_TGROUP (IDTG1, IDTG2, IDG, jtgdate) "
                                          "VALUES (0, ?, ?, ?)"),
                           {source.Value(QStringLiteral("IDTG")),
                            source.Value(QStringLiteral("IDG")), QDate(2005, 1, 1)});
            }
        });
    }
    CloseRecordset(source);
}

void addColumn(Database& db, const QString& table, const Column& c) {
    db.Execute(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD COLUMN ") +
               columnDefinition(QString::fromUtf16(c.name), c.type, c.size, c.attributes) + u';');
}

// The data a newly added column needs from the rows already in the file.
void runDataFix(Database& db, const QString& table, const QString& column) {
    const QString c = column.toUpper();
    if (c == u"IDG" && (table == u"J_ILL" || table == u"J_ATTEND")) {
        // On failure rows keep an empty group; the registers show them without one.
        continueOnError(db, [&] {
            db.Execute(
                QStringLiteral("UPDATE ") + table +
                QStringLiteral(" SET IDG = (SELECT child.idg FROM child WHERE child.IDCH = ") +
                table + QStringLiteral(".IDCH);"));
        });
    } else if (c == u"QUANTITY1") {
        // On failure the second quantity stays empty.
        continueOnError(db, [&] {
            db.Execute(QStringLiteral("UPDATE ") + table +
                       QStringLiteral(" SET quantity1=quantity;"));
        });
    } else if (c == u"STATUSUCH") {
        db.Execute(QStringLiteral("UPDATE J_ATTEND SET statusUch=True;"));
    } else if (c == u"VESTSKL") {
        Recordset rs = db.OpenRecordset(QStringLiteral("INF"));
        if (!rs.Eof()) {
            rs.Edit();
            rs.SetValue(QStringLiteral("VestSkl"), true);
            rs.Update();
        }
        CloseRecordset(rs);
    } else if (c == u"DOP") {
        db.Execute(QStringLiteral("UPDATE PERSONAL_MED SET dop=True;"));
    } else if (c == u"IDR") {
        // Read directly, not through a lookup: a failing read must stop the upgrade, not pass
        // for an empty register.
        Recordset readings =
            db.OpenRecordset(QStringLiteral("SELECT COUNT(*) AS n FROM J_TEMP_REJ;"));
        const qlonglong count = readings.Value(QStringLiteral("n")).toLongLong();
        CloseRecordset(readings);
        if (count <= 0) return;
        Recordset rooms = db.OpenRecordset(QStringLiteral("select * from room order by idr"));
        QVariant room;
        if (!rooms.Eof()) room = rooms.Value(QStringLiteral("idr"));
        const bool noRoom = rooms.Eof();
        CloseRecordset(rooms);
        if (noRoom) {
            Recordset rs = db.OpenRecordset(QStringLiteral("select * from room"));
            rs.AddNew();
            rs.SetValue(QStringLiteral("rname"), QStringLiteral("Помещение 1"));
            room = rs.Value(QStringLiteral("idr"));
            rs.Update();
            CloseRecordset(rs);
        }
        db.Execute(QStringLiteral("UPDATE J_TEMP_REJ SET idr=?;"), {room});
    } else if (c == u"STATUS" && table == u"ILL") {
        db.Execute(QStringLiteral(
            "UPDATE ill SET status=True where  lcase(siname)=\"орз\" or lcase(siname)=\"орви\";"));
    }
}

// Adds those of `columns` that the table lacks, in their order, each followed by its data fix
// when `runDataFixes`; a column that cannot be added stops the check.
void addLackingColumns(Database& db, const QString& table, const std::vector<Column>& columns,
                       bool runDataFixes) {
    // Read once, not per column: each read queries the table and its indexes.
    std::optional<TableDef> def = definitionOf(db, table);
    for (const Column& c : columns) {
        const QString name = QString::fromUtf16(c.name);
        if (columnOf(def, name)) continue;
        try {
            addColumn(db, table, c);
            if (runDataFixes) runDataFix(db, table, name);
        } catch (const std::exception& e) {
            stopAfter(e, cannotUpdate(table));
        }
        def = definitionOf(db, table);  // later columns see the one just added
    }
}

// A table of these lists that the file has gets the listed columns it lacks, as the upgrade adds
// the columns of later versions: the program reads every one of them. Their rows stay; a lacking
// key cannot be added, and the check stops on it.
void completeTable(Database& db, const AddedTable& t) {
    addLackingColumns(db, QString::fromUtf16(t.name), t.columns, false);
}

double numberOf(const QVariant& v) {
    return v.isValid() ? v.toDouble() : 0.0;
}

void showCreationError(const kv::Error& e) {
    kv::messages::Show(
        QStringLiteral("Произошла непредвиденная ошибка при создании файла базы данных: ") +
            QString::number(e.number()) + u' ' + e.description(),
        Icon::Stop);
}

bool createFile(const QString& path, const QString& shownPath) {
    // The engine's text may name the file: it names it as the user knows it.
    const auto showError = [&](const std::exception& e) {
        const kv::Error error = asError(e);
        showCreationError(
            kv::Error(error.number(), QString(error.description()).replace(path, shownPath)));
    };
    std::unique_ptr<Database> db;
    try {
        db = Database::Create(path);
        // One transaction: a failure leaves an empty file, not a half-built one.
        db->BeginTrans();
        for (int n = 1; n <= kCheckedTableCount; ++n) {
            TableSchema s;
            GetTableSchema(n, s);
            for (const QString& sql : BaseTableStatements(s))
                db->Execute(sql);
        }
    } catch (const std::exception& e) {
        showError(e);
        return false;
    }
    try {
        AddKeyedTables(*db);
    } catch (const StepStopped& stopped) {
        kv::messages::Show(stopped.description(), stopped.icon());
        return false;
    } catch (const std::exception& e) {
        showError(e);
        return false;
    }
    try {
        Recordset inf = db->OpenRecordset(QStringLiteral("INF"));
        inf.AddNew();
        inf.Update();
        CloseRecordset(inf);
        db->CommitTrans();
    } catch (const std::exception& e) {
        showError(e);
        return false;
    }
    return true;
}

const QString kUnexpectedCheckError = QStringLiteral(
    "Возникли непредвиденные ошибки при проверке файла базы данных на соответствие формату. "
    "Продолжение работы с этим файлом невозможно.");

// The first way the base tables differ from the schema, as the message that stops the check;
// none when they match. Throws when the structure cannot be read.
std::optional<QString> structureProblem(const Database& db) {
    const QStringList names = db.TableNames();
    for (int n = 1; n <= kCheckedTableCount; ++n) {
        TableSchema s;
        const QString t = GetTableSchema(n, s);
        if (!names.contains(t)) return missingTable(t);
        const std::optional<TableDef> def = db.TableDefinition(t);
        if (!def) return missingTable(t);
        for (int i = 0; i < s.fieldNames.size(); ++i) {
            const QString& f = s.fieldNames[i];
            const FieldDef* field = def->field(f);
            QString problem;
            if (field == nullptr)
                problem = kStructureErrors + QStringLiteral("В таблице: ") + t +
                          QStringLiteral(" отсутствует поле: ") + f + kCannotGoOnFile;
            else if (field->type != s.fieldTypes[i])
                problem = QStringLiteral("Тип данных поля ") + f + QStringLiteral(" таблицы ") + t +
                          kCannotGoOn;
            else if (field->size != s.fieldSizes[i])
                problem = QStringLiteral("Размер поля ") + f + QStringLiteral(" таблицы ") + t +
                          kCannotGoOn;
            else if (field->attributes != s.fieldAttributes[i])
                problem =
                    QStringLiteral("Параметры поля ") + f + QStringLiteral(" таблицы ") + t +
                    QStringLiteral(" не соответствуют формату. Продолжение работы невозможно.");
            if (!problem.isEmpty()) return problem;
        }
        for (int i = 0; i < s.indexNames.size(); ++i) {
            const QString& x = s.indexNames[i];
            if (x == u" ") continue;
            const IndexDef* index = def->index(x);
            QString problem;
            if (index == nullptr)
                problem = kStructureErrors + QStringLiteral("В таблице: ") + t +
                          QStringLiteral(" отсутствует индекс: ") + x + kCannotGoOnFile;
            else if (index->fields != s.indexFields[i])
                problem = QStringLiteral("Параметры индекса ") + x + QStringLiteral(" таблицы ") +
                          t + kCannotGoOn;
            if (!problem.isEmpty()) return problem;
        }
    }
    return std::nullopt;
}

// The message for a file that no program could work with; "" for a refusal that another
// program's hold explains.
QString refusalText(long number, const QString& shownPath) {
    const QString file = QStringLiteral("Файл ") + shownPath;
    switch (number) {
        case kv::err::DamagedDatabase:
            return file + QStringLiteral(
                              " поврежден, работа с ним невозможна. Файл оставлен без изменений. "
                              "Восстановите базу данных из копии: «Файл – Восстановить со "
                              "съемного диска» или архивная копия из папки «Архив».");
        case kv::err::NotADatabase:
            return file + QStringLiteral(" не является файлом базы данных программы \"") +
                   kv::messages::ApplicationTitle() +
                   QStringLiteral(
                       "\". Откройте файл базы данных или создайте новую базу "
                       "данных (меню «Файл»).");
        case kv::err::ReadOnlyDatabase:
            return file + QStringLiteral(
                              " доступен только для чтения, а программе нужно записывать в него. "
                              "Разрешите запись в файл (его свойства) или откройте другой файл.");
        case kv::err::ReadOnlyFolder:
            return QStringLiteral("Папка файла ") + shownPath +
                   QStringLiteral(
                       " доступна только для чтения, а программе нужно создавать в ней "
                       "служебный файл при каждом сохранении. Разрешите запись в папку или "
                       "перенесите файл базы данных в папку, доступную для записи.");
        case kv::err::DiskFull:
            return kv::core::DiskFullMessage(shownPath);
        case kv::err::IsAFolder:
            return QStringLiteral("Путь ") + shownPath +
                   QStringLiteral(
                       " указывает на папку, а не на файл базы данных. Откройте файл базы данных "
                       "или создайте новую базу данных (меню «Файл»).");
        case kv::err::NoReadPermission:
            return QStringLiteral("Нет прав на чтение файла ") + shownPath +
                   QStringLiteral(
                       ": ваша учетная запись не может его открыть. Попросите администратора "
                       "компьютера разрешить вам чтение и запись этого файла или откройте другой "
                       "файл.");
        case kv::err::UnchangeableFile: {
            QString reason = kv::files::UnchangeableReason(shownPath);
            reason[0] = reason[0].toUpper();
            return reason + QStringLiteral(
                                ". Программе нужно записывать в этот файл: попросите "
                                "администратора снять атрибут или откройте другой файл.");
        }
        case kv::err::NoWritePermission:
            return QStringLiteral("Нет прав на запись в файл ") + shownPath +
                   QStringLiteral(
                       ": ваша учетная запись может его только читать, а программе нужно "
                       "записывать в него. Попросите администратора компьютера разрешить вам "
                       "запись в этот файл или откройте другой файл.");
        case kv::err::ReadOnlyDisk:
            return file + QStringLiteral(
                              " находится на диске, доступном только для чтения (компакт-диск, "
                              "носитель с защитой от записи), а программе нужно записывать в "
                              "него. Скопируйте файл на диск, доступный для записи, и откройте "
                              "его там.");
        default:
            return QString();
    }
}

}  // namespace

FileCheckOutcome CheckExistingFile(const QString& path, const QString& shownPath,
                                   const CheckAccess& access) {
    FileCheckOutcome out;
    const auto stopWith = [&out](const QString& text, Icon icon = Icon::Stop) {
        out.notices.append({text, icon});
        return out;
    };
    switch (kv::files::AccessError(path, F_OK)) {
        case 0:
            break;
        case EACCES:
            return stopWith(QStringLiteral("Файл базы данных ") + shownPath +
                            QStringLiteral(" недоступен: ") + kv::files::ClosedFolderReason(path) +
                            QStringLiteral(". Попросите администратора компьютера открыть вам "
                                           "доступ к этой папке или откройте другой файл."));
        default:
            return stopWith(QStringLiteral("Файл базы данных ") + shownPath +
                            QStringLiteral(" не найден!"));
    }
    const bool exclusive = access.exclusiveSwitch || !access.sharedOpenAllowed;
    std::unique_ptr<Database> db;
    try {
        db = Database::Open(path,
                            exclusive ? Database::Access::Exclusive : Database::Access::Shared);
    } catch (const std::exception& e) {
        const auto* error = dynamic_cast<const kv::Error*>(&e);
        const long number = error ? error->number() : 0;
        if (const QString refusal = refusalText(number, shownPath); !refusal.isEmpty()) {
            out.diskFull = number == kv::err::DiskFull;
            return stopWith(refusal);
        }
        const QString rest = QStringLiteral(
                                 " Закройте все программы, использующие эту базу данных, после "
                                 "чего запустите программу \"") +
                             kv::messages::ApplicationTitle() + QStringLiteral("\" заново.");
        if (number == kv::err::OpenedExclusively)
            return stopWith(QStringLiteral("База данных ") + shownPath +
                                QStringLiteral(" уже открыта в другой копии программы \"") +
                                kv::messages::ApplicationTitle() +
                                QStringLiteral("\": с одной базой данных работает одна копия "
                                               "программы. Закройте ту копию программы или "
                                               "работайте в ней."),
                            Icon::Exclamation);
        // Held by another program: the engine found it locked. Any other failure names its own
        // cause rather than a hold nobody has.
        if (error && number != kv::err::FileInUse)
            return stopWith(QStringLiteral("Не удалось открыть файл базы данных ") + shownPath +
                                QStringLiteral(": ") + error->description(),
                            Icon::Exclamation);
        if (access.sharedOpenAllowed && !access.exclusiveSwitch)
            return stopWith(QStringLiteral("База данных ") + shownPath +
                                QStringLiteral(" открыта в режиме монопольного доступа.") + rest,
                            Icon::Exclamation);
        return stopWith(QStringLiteral("Для открытия базы данных: ") + shownPath +
                            QStringLiteral(" требуется монопольный доступ.") + rest,
                        Icon::Exclamation);
    }
    // Nothing is written before the file is known to be sound: a damaged file stays as it was,
    // for whoever restores it. The engine's quick pass reads every page, so it runs where the
    // check writes: before the upgrade of a file of another version, and before the commit of
    // a file of this version only when anything was changed in it. A file of this version
    // that the check leaves as it is gets the pass over its schema and its tables' first pages.
    const auto damaged = [&] { return stopWith(refusalText(kv::err::DamagedDatabase, shownPath)); };
    if (db->SchemaCheck() != QStringList{QStringLiteral("ok")}) return damaged();
    bool dbNewer = false;
    bool current = false;  // stamped by this version: the upgrade has nothing to do
    // No INF or no row: the structure check below says what is wrong.
    kv::ContinueOnError("structure check", [&] {
        Recordset inf = db->OpenRecordset(QStringLiteral("INF"));
        if (inf.Eof()) return;
        const double version = numberOf(inf.Value(QStringLiteral("appMajor"))) * 1000000.0 +
                               numberOf(inf.Value(QStringLiteral("appMinor"))) * 1000.0 +
                               numberOf(inf.Value(QStringLiteral("appRevision")));
        if (version > kProgramVersionNumber) dbNewer = true;
        current = version == kProgramVersionNumber;
    });
    if (!current && db->QuickCheck() != QStringList{QStringLiteral("ok")}) return damaged();
    if (dbNewer)
        out.notices.append({QStringLiteral("Версия базы данных новее, чем версия программы. "
                                           "Для работы с этой базой рекомендуется обновить "
                                           "программу."),
                            Icon::Information});

    std::optional<QString> problem;
    if (!kv::ContinueOnError("structure check", [&] { problem = structureProblem(*db); }))
        return stopWith(kUnexpectedCheckError);
    if (problem) return stopWith(*problem);

    // The whole upgrade is one transaction: an interrupted pass leaves the file as it was and
    // the next check does it whole, data fixes included.
    if (!kv::ContinueOnError("structure check", [&] { db->BeginTrans(); }))
        return stopWith(kUnexpectedCheckError);
    // Closing the connection discards the transaction anyway, should the rollback fail.
    const auto rollBack = [&db] {
        kv::ContinueOnError("structure check", [&] { db->Rollback(); });
    };
    // A full disk anywhere in the upgrade, its commit included, is said as such; the rollback
    // puts the file back as it was, its size included.
    const auto failed = [&](const std::exception& e, const QString& text, Icon icon) {
        rollBack();
        if (asError(e).number() == kv::err::DiskFull) {
            out.diskFull = true;
            return stopWith(refusalText(kv::err::DiskFull, shownPath));
        }
        return stopWith(text, icon);
    };
    std::optional<kv::busy::Work> work;
    const kv::dao::WriteMark unchanged = db->Written();
    try {
        // Stored queries are made again before every use; a stale one would block DROP COLUMN,
        // which only the upgrade of a file of another version runs.
        if (!current)
            for (const QString& view : db->QueryDefNames())
                db->DeleteQueryDef(view);
    } catch (const std::exception& e) {
        // No upgrade step of its own to name the failure: the check's general message.
        return failed(e, kUnexpectedCheckError, Icon::Stop);
    }
    try {
        AddKeyedTables(*db);
        AddPlainTables(*db);
        // A newer program's file only gets what is missing; its data and sizes stay its own.
        AddMissingColumns(*db, !dbNewer);
        RebuildTextColumns(*db, !dbNewer);
        // Made once per file, and long on a file of years (every mark is read to put it in step,
        // and written back at the commit): her wait has a word and the wait cursor throughout.
        AddIndexes(*db, !dbNewer, [&] { work.emplace(kUpgradeWork, kv::busy::Progress::AtOnce); });
    } catch (const StepStopped& stopped) {
        return failed(stopped, stopped.description(), stopped.icon());
    } catch (const std::exception& e) {
        return failed(e, kUnexpectedCheckError, Icon::Stop);
    }
    try {
        if (!dbNewer && !current) {
            // On failure the old stamp stays; the next check writes it.
            continueOnError(*db, [&] {
                Recordset inf = db->OpenRecordset(QStringLiteral("INF"));
                if (inf.Eof()) return;
                inf.Edit();
                inf.SetValue(QStringLiteral("appMajor"), kProgramMajor);
                inf.SetValue(QStringLiteral("appMinor"), kProgramMinor);
                inf.SetValue(QStringLiteral("appRevision"), kProgramRevision);
                inf.Update();
            });
        }
        // A file of this version that the steps still changed is read whole before it is
        // written.
        if (current && db->Written() != unchanged &&
            db->QuickCheck() != QStringList{QStringLiteral("ok")}) {
            rollBack();
            return damaged();
        }
        db->CommitTrans();
    } catch (const std::exception& e) {
        kv::LogContinuedFailure("structure check");
        return failed(e, kUnexpectedCheckError, Icon::Stop);
    }
    out.ready = true;
    return out;
}

QStringList BaseTableStatements(const TableSchema& s) {
    QStringList statements;
    QString columns;
    for (int i = 0; i < s.fieldNames.size(); ++i)
        columns += columnDefinition(s.fieldNames[i], s.fieldTypes[i], s.fieldSizes[i],
                                    s.fieldAttributes[i]) +
                   QStringLiteral(", ");
    if (columns.size() > 1) {
        columns.chop(2);
        statements << QStringLiteral("CREATE TABLE ") + s.name + QStringLiteral(" (") + columns +
                          QStringLiteral(");");
    }
    for (int i = 0; i < s.indexNames.size(); ++i) {
        QString fields;
        for (const QString& part : s.indexFields[i].split(u';')) {
            if (part.trimmed().isEmpty()) continue;
            if (part.contains(u'-'))
                fields += QString(part).remove(u'-') + QStringLiteral(" DESC, ");
            else
                fields += QString(part).remove(u'+') + QStringLiteral(", ");
        }
        if (fields.size() <= 1) continue;
        fields.chop(2);
        QString sql = QStringLiteral("CREATE INDEX ") + s.indexNames[i] + QStringLiteral(" ON ") +
                      s.name + QStringLiteral(" (") + fields + u')';
        if (s.indexNames[i].contains(QLatin1String("PrimaryKey")))
            sql += QStringLiteral(" WITH PRIMARY");
        statements << sql + u';';
    }
    return statements;
}

void AddKeyedTables(Database& db) {
    QStringList names = tableNames(db);
    for (const AddedTable& t : keyedTables()) {
        const QString name = QString::fromUtf16(t.name);
        if (hasTable(names, name)) {
            completeTable(db, t);
            continue;
        }
        createTableFromList(db, t);
        names << name;  // later lookups see the new table
        try {
            db.Execute(QStringLiteral("CREATE INDEX PrimaryKey ON ") + name + QStringLiteral(" (") +
                       QString::fromUtf16(t.columns.front().name) +
                       QStringLiteral(") WITH PRIMARY;"));
            if (name == u"SOKR_ZNACH") {
                static const char16_t* const marks[][2] = {
                    {u"Здоров", u"зд."},          {u"Отстранен от работы", u"отстранен"},
                    {u"Отпуск", u"отп."},         {u"Выходной", u"В"},
                    {u"Больничный лист", u"б/л"},
                };
                for (const auto& m : marks)
                    db.Execute(
                        QStringLiteral("INSERT INTO SOKR_ZNACH (name, shname) VALUES (?, ?)"),
                        {QString::fromUtf16(m[0]), QString::fromUtf16(m[1])});
            }
        } catch (const std::exception& e) {
            stopAfter(e, cannotCreate(name));
        }
    }
}

void AddPlainTables(Database& db) {
    QStringList names = tableNames(db);
    for (const AddedTable& t : plainTables()) {
        const QString name = QString::fromUtf16(t.name);
        if (hasTable(names, name)) {
            completeTable(db, t);
            continue;
        }
        createTableFromList(db, t);
        names << name;  // later lookups see the new table
        if (name == u"J_GCHILD" || name == u"J_TGROUP") fillHistory(db, name);
    }
}

void AddMissingColumns(Database& db, bool runDataFixes) {
    const QStringList names = tableNames(db);
    for (const ColumnGroup& g : addedColumns()) {
        const QString listed = QString::fromUtf16(g.table);
        if (!hasTable(names, listed)) stop(missingTable(listed));
        addLackingColumns(db, listed, g.columns, runDataFixes);
    }
}

void RebuildTextColumns(Database& db, bool resizeExisting) {
    const QStringList names = tableNames(db);
    for (const ColumnGroup& g : rebuiltColumns()) {
        const QString t = QString::fromUtf16(g.table);
        if (!hasTable(names, t)) stop(missingTable(t));
        // Read once per group; every step below that changes the columns reads it again.
        std::optional<TableDef> def = definitionOf(db, t);
        for (const Column& col : g.columns) {
            const QString c = QString::fromUtf16(col.name).trimmed();
            const std::optional<FieldDef> present = columnOf(def, c);
            if (!present) {
                try {
                    addColumn(db, t, col);
                } catch (const std::exception& e) {
                    stopAfter(e, cannotUpdate(t));
                }
                def = definitionOf(db, t);
                continue;
            }
            if (!resizeExisting || present->size == col.size) continue;
            // A copy left by an interrupted pass goes first; failing, there was none.
            continueOnError(db, [&] {
                db.Execute(QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" DROP COLUMN ") +
                           c + QStringLiteral("2;"));
            });
            try {
                const QString copyName = c + u'2';
                db.Execute(QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" ADD COLUMN ") +
                           columnDefinition(copyName, col.type, col.size, col.attributes) + u';');
                db.Execute(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET  ") + t + u'.' + c +
                           QStringLiteral("2 = Trim([") + t + QStringLiteral("]![") + c +
                           QStringLiteral("]);"));
                db.Execute(QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" DROP COLUMN ") +
                           c + u';');
                addColumn(db, t, col);
                db.Execute(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET  ") + t + u'.' + c +
                           QStringLiteral(" = Trim([") + t + QStringLiteral("]![") + c +
                           QStringLiteral("2]);"));
                db.Execute(QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" DROP COLUMN ") +
                           c + QStringLiteral("2;"));
            } catch (const std::exception& e) {
                const kv::Error error = asError(e);
                stop(QStringLiteral("Не удалось изменить размер текстового поля в таблице ") + t +
                         QStringLiteral(". Ошибка: ") + QString::number(error.number()) + u' ' +
                         error.description() +
                         QStringLiteral(" Закройте другие программы, использующие базу данных и "
                                        "откройте программу в монопольном режиме."),
                     Icon::None, error.number());
            }
            def = definitionOf(db, t);
        }
    }
}

const QString kUpgradeWork = QStringLiteral("Обновление структуры базы данных");

QVector<AddedIndex> AddedIndexes() {
    // The date leads, so that a month, a day or a year is one range; the columns after it let
    // the grids and the reports of a year read the index alone. An illness is found by its
    // last day: a grid wants those that end within or after its months, whenever they began
    // (an index of the first day would be taken for the grid's order and read every year).
    return {
        {QStringLiteral("j_attend"),
         QStringLiteral("jdate"),
         {QStringLiteral("jdate"), QStringLiteral("IDCH"), QStringLiteral("status"),
          QStringLiteral("statusUch"), QStringLiteral("IDG")}},
        {QStringLiteral("j_ill"), QStringLiteral("date2"), {QStringLiteral("date2")}},
        // Each save of a child or a mark reads one child's history.
        {QStringLiteral("J_GCHILD"), QStringLiteral("IDCH"), {QStringLiteral("IDCH")}},
    };
}

QString AddedIndex::fields() const {
    QStringList parts;
    for (const QString& c : columns)
        parts << u'+' + c;
    return parts.join(u';');
}

void AddIndexes(Database& db, bool remakeOther, const std::function<void()>& beforeFirst) {
    bool first = true;
    for (const AddedIndex& x : AddedIndexes()) {
        const std::optional<TableDef> def = definitionOf(db, x.table);
        if (!def) stop(missingTable(x.table));
        const IndexDef* present = def->index(x.name);
        if (present &&
            (!remakeOther || present->fields.compare(x.fields(), Qt::CaseInsensitive) == 0))
            continue;
        if (first && beforeFirst) beforeFirst();
        first = false;
        try {
            // One of this name over other columns is an older form of it.
            if (present)
                db.Execute(QStringLiteral("DROP INDEX ") + x.name + QStringLiteral(" ON ") +
                           x.table);
            db.Execute(QStringLiteral("CREATE INDEX ") + x.name + QStringLiteral(" ON ") + x.table +
                       QStringLiteral(" (") + x.columns.join(QStringLiteral(", ")) + u')');
            // The history's index came with the marks kept in step with the history on every
            // write; a file that gains it has the marks written before put in step, once.
            if (x.table.compare(QStringLiteral("J_GCHILD"), Qt::CaseInsensitive) == 0)
                kv::core::PutMarksInStep(db);
        } catch (const std::exception& e) {
            stopAfter(e, cannotUpdate(x.table));
        }
    }
}

bool CheckDatabase(const QString& path, bool create, const QString& displayPath) {
    const QString shown = displayPath.isEmpty() ? path : displayPath;
    if (create) return createFile(path, shown);
    const auto& app = kv::core::App();
    const FileCheckOutcome outcome =
        CheckExistingFile(path, shown, {app.ExclusiveSwitch, app.SharedOpenAllowed});
    for (const CheckNotice& notice : outcome.notices)
        kv::messages::Show(notice.text, notice.icon);
    return outcome.ready;
}

}  // namespace kv::database

/*
 * Works out, from the file's own table definitions, which whole-number columns point at another
 * table's key, and which of those references mark rows owned by the row they point at. Each call
 * reads the definitions afresh: FileTables lists them, KeysOf picks each table's auto-numbered
 * key, and ReferencedTable applies the naming rules to those keys. ReferencesTo combines the
 * three, while IsOwnedBy consults only a fixed list.
 */
#include "database/references.h"

#include "platform/dao/database.h"

namespace kv::database {

namespace {

using kv::dao::dbAutoIncrField;
using kv::dao::dbFixedField;

// Only these integer types are taken as able to hold a key; single, text and date columns are
// never reported.
bool IsWholeNumber(short type) {
    return type == kv::dao::dbLong || type == kv::dao::dbInteger || type == kv::dao::dbByte;
}

// The table whose key is `name`; a generic key ("id") names no table.
QString TableOfKey(const std::vector<TableKey>& keys, const QString& name) {
    if (SameName(name, QStringLiteral("id"))) return {};
    for (const TableKey& k : keys)
        if (SameName(k.key, name)) return k.table;
    return {};
}

struct Owned {
    const char16_t* owner;
    const char16_t* table;
    const char16_t* column;
};
// Each entry means that a row of `table` whose `column` holds the key of an `owner` row belongs to
// that row; all three names are matched without regard to case.
const Owned kOwned[] = {
    {u"child", u"J_GCHILD", u"IDCH"},
    {u"child", u"FAKT", u"IDCH"},
    {u"groupp", u"J_TGROUP", u"IDG"},
    {u"J_DISP", u"J_DISP_WAS", u"IDJD"},
    {u"priviv", u"MED_PRIV", u"IDPR"},
    {u"orders", u"order_point", u"id_orders"},
    {u"receipt", u"storage", u"id_receipt"},
    {u"expence_docum", u"expense", u"id_expence_docum"},
    {u"spisanie", u"spisanie_point", u"id_spisanie"},
};

}  // namespace

namespace {

// The file's tables in its order, with their keys (empty for a table without one).
std::vector<kv::dao::TableDef> FileTables(const kv::dao::Database& db) {
    std::vector<kv::dao::TableDef> tables;
    for (const QString& name : db.TableNames())
        if (std::optional<kv::dao::TableDef> def = db.TableDefinition(name))
            tables.push_back(std::move(*def));
    return tables;
}

QString KeyOf(const kv::dao::TableDef& def) {
    for (const kv::dao::FieldDef& f : def.fields)
        if (f.attributes == (dbAutoIncrField | dbFixedField)) return f.name;
    return {};
}

std::vector<TableKey> KeysOf(const std::vector<kv::dao::TableDef>& tables) {
    std::vector<TableKey> keys;
    for (const kv::dao::TableDef& def : tables)
        if (QString key = KeyOf(def); !key.isEmpty()) keys.push_back({def.name, key});
    return keys;
}

}  // namespace

std::vector<TableKey> TableKeys(const kv::dao::Database& db) {
    return KeysOf(FileTables(db));
}

QString ReferencedTable(const std::vector<TableKey>& keys, const QString& column) {
    if (QString t = TableOfKey(keys, column); !t.isEmpty()) return t;
    QString stem = column;
    while (!stem.isEmpty() && stem.back().isDigit())
        stem.chop(1);
    // Digits are stripped only as a second try: "IDI3" matches no key itself, becomes "IDI" and
    // gives ill. The size test skips a repeat lookup when nothing was stripped.
    if (stem.size() < column.size())
        if (QString t = TableOfKey(keys, stem); !t.isEmpty()) return t;
    for (const TableKey& k : keys)
        if (column.endsWith(QStringLiteral("id_") + k.table, Qt::CaseInsensitive)) return k.table;
    return {};
}

std::vector<ColumnRef> ReferencesTo(const kv::dao::Database& db, const QString& table) {
    const std::vector<kv::dao::TableDef> tables = FileTables(db);
    const std::vector<TableKey> keys = KeysOf(tables);
    std::vector<ColumnRef> refs;
    for (const kv::dao::TableDef& def : tables) {
        const QString key = KeyOf(def);
        for (const kv::dao::FieldDef& f : def.fields)
            if (!SameName(f.name, key) && IsWholeNumber(f.type) &&
                SameName(ReferencedTable(keys, f.name), table))
                refs.push_back({def.name, f.name});
    }
    return refs;
}

bool IsOwnedBy(const ColumnRef& ref, const QString& table) {
    for (const Owned& o : kOwned)
        if (SameName(QString::fromUtf16(o.owner), table) &&
            SameName(QString::fromUtf16(o.table), ref.table) &&
            SameName(QString::fromUtf16(o.column), ref.column))
            return true;
    return false;
}

}  // namespace kv::database

/*
 * Describes each base table of the database file by number and fills a TableSchema with its name,
 * the names, types, sizes and attributes of its fields, and its index. The tables live in one
 * static array built on the first lookup. The Field helpers fix each type's size, and
 * GetTableSchema works out the attributes and the primary-key index from each field's position and
 * type rather than storing them. A caller walks the numbers 1 to kSchemaTableCount; any other
 * number yields an empty name.
 */
#include "database/schema.h"

#include "platform/dao/database.h"

#include <utility>
#include <vector>

namespace kv::database {

namespace {

using namespace kv::dao;

// One column as declared; its attributes are not stored here but are worked out in GetTableSchema.
struct Field {
    const char16_t* name;
    short type;
    short size;  // for dbText; the other types have their fixed size
};

struct Table {
    const char16_t* name;
    std::vector<Field> fields;  // the key first
    // False only for INF, which then gets a blank index entry instead of PrimaryKey.
    bool indexed;               // "PrimaryKey" on the key
};

// Key has the same type and size as Long; a field counts as a key by being first in the list,
// which GetTableSchema turns into the auto-increment attribute.
Field Key(const char16_t* n) {
    return {n, dbLong, 4};
}
Field Long(const char16_t* n) {
    return {n, dbLong, 4};
}
Field Bool(const char16_t* n) {
    return {n, dbBoolean, 1};
}
Field Date(const char16_t* n) {
    return {n, dbDate, 8};
}
Field Single(const char16_t* n) {
    return {n, dbSingle, 4};
}
// 255 characters unless a size is given, e.g. Text(u"siname", 10) in ill.
Field Text(const char16_t* n, short size = 255) {
    return {n, dbText, size};
}
// Size 0, because a memo has no declared length.
Field Memo(const char16_t* n) {
    return {n, dbMemo, 0};
}

// The base tables by number, 1 to 43.
const Table& table(int number) {
    // The position in this array is the table number, so inserting an entry here renumbers every
    // table after it.
    static const Table tables[kSchemaTableCount] = {
        {u"type_group", {Key(u"IDTG"), Text(u"tgname"), Bool(u"status")}, true},
        {u"groupp", {Key(u"IDG"), Long(u"num"), Text(u"gname"), Long(u"IDTG")}, true},
        {u"child",
         {Key(u"IDCH"), Text(u"fam"), Text(u"name_sh"), Text(u"otch"), Date(u"date_ofbirth"),
          Long(u"IDG"), Memo(u"adress"), Text(u"pfone"), Bool(u"pol"), Memo(u"parents"),
          Long(u"IDC"), Date(u"date_arrival"), Long(u"IDI1"), Long(u"IDI2"), Long(u"IDI3"),
          Memo(u"comment"), Bool(u"status"), Memo(u"direction"), Date(u"date_direction")},
         true},
        {u"type_ill", {Key(u"IDTI"), Text(u"tiname"), Memo(u"comment")}, true},
        {u"ill",
         {Key(u"IDI"), Long(u"IDTI"), Text(u"iname"), Text(u"siname", 10), Single(u"AVGIL"),
          Memo(u"comment")},
         true},
        {u"room", {Key(u"IDR"), Text(u"rname"), Memo(u"comment")}, true},
        {u"room_work", {Key(u"IDRW"), Text(u"rwname"), Memo(u"comment")}, true},
        {u"j_room_work",
         {Key(u"IDJRW"), Long(u"IDR"), Long(u"IDRW"), Date(u"jdate"), Date(u"time1"),
          Memo(u"comment")},
         true},
        {u"clinic",
         {Key(u"IDC"), Text(u"cname"), Text(u"chname", 20), Memo(u"address"), Text(u"pfone")},
         true},
        {u"j_ill",
         {Key(u"IDJI"), Long(u"IDI"), Long(u"IDCH"), Date(u"date1"), Date(u"date2")},
         true},
        {u"j_attend",
         {Key(u"IDJA"), Long(u"IDCH"), Date(u"jdate"), Single(u"t"), Bool(u"ped"), Bool(u"koga"),
          Memo(u"comment"), Long(u"status")},
         true},
        {u"work", {Key(u"IDW"), Text(u"wname")}, true},
        {u"personal",
         {Key(u"IDP"), Text(u"pname"), Date(u"pdate"), Date(u"pdate2"), Bool(u"status"),
          Text(u"pfone", 100), Memo(u"address"), Long(u"IDW"), Long(u"IDG"), Date(u"born")},
         true},
        {u"personal_med", {Key(u"IDPM"), Date(u"pmdate"), Long(u"IDP"), Memo(u"comment")}, true},
        {u"category_prof_work", {Key(u"IDCPW"), Text(u"cpwname")}, true},
        {u"prof_work", {Key(u"IDPW"), Text(u"pwname"), Long(u"IDCPW")}, true},
        {u"j_prof_work",
         {Key(u"IDJPW"), Date(u"jpdate"), Date(u"jptime"), Long(u"quantity"), Memo(u"comment"),
          Long(u"IDPW")},
         true},
        {u"sj_prof_work", {Key(u"IDSPW"), Long(u"IDJPW"), Long(u"IDCH")}, true},
        {u"priviv", {Key(u"IDPR"), Text(u"pname"), Memo(u"comment"), Long(u"IDM")}, true},
        {u"j_priviv",
         {Key(u"IDJPR"), Date(u"jpdate1"), Date(u"jpdate2"), Long(u"IDPR"), Long(u"IDCH"),
          Long(u"id_storage"), Memo(u"comment")},
         true},
        {u"j_priviv_reaction",
         {Key(u"IDJPRR"), Long(u"IDCH"), Date(u"date_pri"), Single(u"doza"), Long(u"id_storage"),
          Text(u"rezultat"), Memo(u"comment"), Date(u"kontrol")},
         true},
        {u"orders",
         {Key(u"id"), Date(u"odate"), Text(u"№docum", 20), Single(u"sum"), Long(u"IDS"),
          Bool(u"status"), Bool(u"status1"), Memo(u"comment")},
         true},
        {u"supplier",
         {Key(u"IDS"), Text(u"sname"), Text(u"phone", 50), Text(u"contact"), Memo(u"address"),
          Text(u"director"), Memo(u"notes")},
         true},
        {u"order_point",
         {Key(u"id"), Long(u"IDM"), Long(u"id_orders"), Single(u"quantity"), Single(u"cost")},
         true},
        {u"spisanie_point",
         {Key(u"id"), Long(u"id_spisanie"), Long(u"id_storage"), Single(u"quantity"), Text(u"why")},
         true},
        {u"expense",
         {Key(u"id"), Long(u"id_storage"), Single(u"quantity"), Long(u"id_expence_docum"),
          Text(u"whom")},
         true},
        {u"receipt",
         {Key(u"id"), Text(u"№docum", 20), Long(u"IDS"), Date(u"rdate"), Single(u"sum"),
          Memo(u"comment"), Bool(u"status")},
         true},
        {u"spisanie",
         {Key(u"id"), Text(u"№docum", 20), Date(u"wdate"), Single(u"sum"), Bool(u"status"),
          Memo(u"comment")},
         true},
        {u"expence_docum",
         {Key(u"id"), Text(u"№docum", 20), Date(u"ddate"), Single(u"sum"), Bool(u"status"),
          Memo(u"comment")},
         true},
        {u"INF",
         {Key(u"IDLU"), Memo(u"Naim"), Text(u"FamDir", 100), Text(u"ImDir", 100),
          Text(u"OtchDir", 100), Long(u"REF"), Long(u"appMajor"), Long(u"appMinor"),
          Long(u"appRevision"), Bool(u"AREF"), Field{u"ASEC", dbInteger, 2}, Long(u"mes"),
          Bool(u"5week")},
         false},
        {u"meds", {Key(u"IDM"), Text(u"mname"), Long(u"time_storage"), Long(u"time_period")}, true},
        {u"storage",
         {Key(u"id"), Long(u"IDM"), Single(u"quantity"), Date(u"date_realization"),
          Long(u"id_receipt"), Single(u"cost"), Bool(u"status"), Text(u"seria"), Long(u"IDZ")},
         true},
        {u"USERS",
         {Key(u"IDU"), Text(u"NAIM", 50), Field{u"ROLE", dbByte, 1}, Text(u"PSSW", 15),
          Memo(u"MEMO")},
         true},
        {u"zavod", {Key(u"IDZ"), Text(u"zname"), Text(u"zshname", 50), Memo(u"comment")}, true},
        {u"vih", {Key(u"IDV"), Date(u"vdate")}, true},
        // Child development: described, never created.
        {u"groupp_param", {Key(u"IDGP"), Text(u"gpname"), Long(u"IDPROG")}, true},
        {u"param", {Key(u"IDPAR"), Long(u"IDGP"), Long(u"IDTG")}, true},
        {u"ozenka", {Key(u"IDO"), Long(u"IDPAR"), Memo(u"oname")}, true},
        {u"j_razv",
         {Key(u"IDJR"), Long(u"jmes"), Long(u"jyear"), Long(u"IDG"), Long(u"IDTG")},
         true},
        {u"j_razv_point",
         {Key(u"IDJRP"), Long(u"IDB"), Long(u"IDO"), Long(u"IDJR"), Long(u"IDCH"), Memo(u"RezOsv")},
         true},
        {u"balls", {Key(u"IDB"), Memo(u"bname"), Text(u"shname")}, true},
        {u"prog", {Key(u"IDPROG"), Text(u"progname", 100)}, true},
        {u"j_pers", {Key(u"IDJP"), Long(u"IDP"), Long(u"IDJR")}, true},
    };
    // No range check here: the only caller, GetTableSchema, tests 1 to kSchemaTableCount first.
    return tables[number - 1];
}

}  // namespace

QString GetTableSchema(int tableNumber, TableSchema& description) {
    // An out-of-range number returns an empty name and leaves description as it was.
    if (tableNumber < 1 || tableNumber > kSchemaTableCount) return QString();
    const Table& t = table(tableNumber);
    TableSchema s;
    s.name = QString::fromUtf16(t.name);
    // Marks the first field, which is taken as the key.
    bool first = true;
    for (const Field& f : t.fields) {
        s.fieldNames << QString::fromUtf16(f.name);
        s.fieldTypes << f.type;
        s.fieldSizes << f.size;
        // Text and memo are the variable-length kinds; every other field after the key is fixed.
        const bool variable = f.type == dbText || f.type == dbMemo;
        // For example, table 1 (type_group): IDTG gets auto-increment plus fixed, tgname gets
        // variable and status gets fixed, with sizes 4, 255 and 1.
        s.fieldAttributes << short(first      ? dbAutoIncrField | dbFixedField
                                   : variable ? dbVariableField
                                              : dbFixedField);
        first = false;
    }
    if (t.indexed) {
        s.indexNames << QStringLiteral("PrimaryKey");
        // The index field is the key's name with a leading plus, e.g. "+IDTG" for type_group.
        s.indexFields << u'+' + s.fieldNames.first();
    } else {
        // INF gets a single-space name and field rather than nothing, so every described table
        // carries exactly one index entry.
        s.indexNames << QStringLiteral(" ");
        s.indexFields << QStringLiteral(" ");
    }
    // The whole description is replaced, so nothing from a previous call survives in it.
    description = std::move(s);
    // The name is returned from the filled description, so a valid number always gives a non-empty
    // result.
    return description.name;
}

}  // namespace kv::database

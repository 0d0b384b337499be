/*
 * Holds one constant table of import columns, each row tagged with its register code. ColumnSetOf
 * builds one register's column set from the rows of that code, in table order, which becomes the
 * column order of the set. ImportRegisters lists the codes that have rows, and ReadFieldTypes
 * reads from the database the type and size of each column's target. Each register's rows must
 * stay together in one run, in ascending code order, for ImportRegisters to list each code once
 * and in order.
 */
#include "import/column_sets.h"

#include <iterator>

namespace kv::import {

namespace {

// Plain C strings keep the table a constant array; they become QString only when a set is built.
// Empty refTable and refName mark a plain column; both filled mark a reference.
struct ColumnRow {
    RegisterCode code;
    const char* caption;
    const char* field;
    const char* refTable;
    const char* refName;
    int requirement;
    double divisor;
    int alignment;
};

// Short aliases so each row fits on one line; they carry the values of Requirement and Alignment.
constexpr int O = Optional, R = Required, RU = RequiredUnique, UF = UniqueWhenFilled;
constexpr int L = AlignLeft, Rt = AlignRight, C = AlignCentre;

// The groupp row "Существует с" names j_tgroup as its reference table, but ImportPass reads it as
// the date of the group's first history row, not as a lookup. The child rows "1", "2" and "3" are
// shown by ImportPass as "Диагноз 1" and so on, and the sheet's header must carry these captions.
const ColumnRow kColumns[] = {
    // type_group
    {2, "Наименование", "tgname", "", "", RU, 6, L},
    {2, "Вид группы", "status", "", "", R, 6, L},
    {2, "Год жизни", "yj", "", "", RU, 6, L},
    // groupp; "Существует с" dates the group's first age-group history row
    {3, "Номер", "num", "", "", RU, 6, L},
    {3, "Наименование", "gname", "", "", RU, 6, L},
    {3, "Существует с", "jtgdate", "j_tgroup", "jtgdate", R, 6, L},
    {3, "Возрастная группа", "idtg", "type_group", "tgname", R, 6, L},
    // child
    {4, "Выпущен", "status", "", "", O, 4, L},
    {4, "Фамилия", "fam", "", "", R, 4, L},
    {4, "Имя", "name_sh", "", "", R, 4, L},
    {4, "Отчество", "otch", "", "", O, 4, L},
    {4, "Дата рождения", "date_ofbirth", "", "", O, 4, C},
    {4, "Пол", "pol", "", "", O, 6, C},
    {4, "Дата зачисления", "date_arrival", "", "", R, 4, C},
    {4, "Группа", "IDG", "groupp", "gname", R, 4, L},
    {4, "Дата выпуска", "date_direction", "", "", O, 4, L},
    {4, "Направлен в:", "direction", "", "", O, 4, L},
    {4, "Дата выдачи документов на руки", "date_issue", "", "", O, 4, L},
    {4, "Родители", "parents", "", "", O, 4, L},
    {4, "Свидетельство о рождении", "svid_ofbirth", "", "", O, 4, L},
    {4, "Медицинский полис", "police", "", "", UF, 4, L},
    {4, "СНИЛС", "snils", "", "", UF, 4, L},
    {4, "Телефоны", "pfone", "", "", O, 4, L},
    {4, "Адрес", "adress", "", "", O, 4, L},
    {4, "Обслуживающая поликлиника", "IDC", "clinic", "chname", O, 4, L},
    {4, "Примечание", "comment", "", "", O, 4, L},
    {4, "1", "idi1", "ill", "siname", O, 4, L},
    {4, "2", "idi2", "ill", "siname", O, 4, L},
    {4, "3", "idi3", "ill", "siname", O, 4, L},
    // work
    {5, "Наименование", "wname", "", "", RU, 1.5, L},
    // personal
    {6, "Должность", "idw", "work", "wname", R, 6, L},
    {6, "Уволен", "status", "", "", O, 8, L},
    {6, "ФИО", "pname", "", "", RU, 6, L},
    {6, "Дата приема на работу", "pdate", "", "", O, 6, L},
    {6, "Дата рождения", "born", "", "", O, 6, L},
    {6, "Адрес", "address", "", "", O, 6, L},
    {6, "Телефон", "pfone", "", "", O, 6, L},
    {6, "Работает на группе", "idg", "groupp", "gname", O, 6, L},
    {6, "Дата увольнения", "pdate2", "", "", O, 6, L},
    // ill
    {8, "Вид заболевания", "IDTI", "type_ill", "tiname", R, 8, L},
    {8, "Наименование", "iname", "", "", RU, 8, L},
    {8, "Краткое наименование", "siname", "", "", RU, 10, L},
    {8, "Ср. продолж-ть, сут.", "AVGIL", "", "", O, 8, Rt},
    {8, "Частое/длительное заболевание", "status", "", "", O, 8, L},
    {8, "Примечание", "comment", "", "", O, 6, L},
    // room
    {11, "Наименование", "rname", "", "", RU, 1.5, L},
    {11, "Примечание", "comment", "", "", O, 1.5, L},
    // room_work
    {12, "Наименование", "rwname", "", "", RU, 1.5, L},
    {12, "Примечание", "comment", "", "", O, 1.5, L},
    // clinic
    {16, "Наименование", "cname", "", "", RU, 4, L},
    {16, "Краткое наименование", "chname", "", "", RU, 8, L},
    {16, "Телефон", "pfone", "", "", O, 8, L},
    {16, "Адрес", "address", "", "", O, 4, L},
    // meds; "Срок хранения" fills time_storage and time_period
    {21, "Вид средства", "status", "", "", R, 1.5, L},
    {21, "Наименование", "mname", "", "", RU, 1.5, L},
    {21, "Срок хранения", "t_storage", "", "", R, 3, L},
    {21, "Серия и завод-изготовитель", "seriazav", "", "", R, 3, L},
    // storage
    {27, "Средство", "IDM", "meds", "mname", R, 6, L},
    {27, "Количество", "quantity1", "", "", R, 9, Rt},
    {27, "Цена", "cost", "", "", R, 9, C},
    {27, "Реализовать до", "date_realization", "", "", R, 12, Rt},
    // supplier
    {28, "Наименование", "sname", "", "", RU, 8, L},
    {28, "Контактное лицо", "contact", "", "", O, 8, L},
    {28, "Телефон", "phone", "", "", O, 8, L},
    {28, "Адрес", "address", "", "", O, 8, L},
    {28, "Директор", "director", "", "", O, 8, L},
    {28, "Примечание", "notes", "", "", O, 8, L},
    // zavod
    {29, "Полное наименование", "zname", "", "", RU, 8, L},
    {29, "Краткое наименование", "zshname", "", "", RU, 8, L},
    {29, "Примечание", "comment", "", "", O, 8, L},
    // FRIDGE
    {46, "Наименование", "name", "", "", RU, 1.5, L},
    {46, "Примечание", "comment", "", "", O, 1.5, L},
    // INFECT_AGENTS
    {48, "Наименование", "name", "", "", RU, 1.5, L},
    {48, "Примечание", "comment", "", "", O, 1.5, L},
};

}  // namespace

// A linear scan over the whole table on each call; a code with no rows gives an empty set.
ImportColumnSet ColumnSetOf(RegisterCode code) {
    ImportColumnSet set;
    for (const ColumnRow& row : kColumns) {
        if (row.code != code) continue;
        // The literals are read as UTF-8, so the Russian captions arrive intact.
        set.push_back(ImportColumn{QString::fromUtf8(row.caption), QString::fromUtf8(row.field),
                                   QString::fromUtf8(row.refTable), QString::fromUtf8(row.refName),
                                   row.requirement, row.divisor, row.alignment});
    }
    return set;
}

// Collapses runs of equal codes: the table's codes 2,2,2,3,3,… give 2,3,…. A register whose rows
// were split into two runs would be listed twice.
std::vector<RegisterCode> ImportRegisters() {
    std::vector<RegisterCode> codes;
    for (const ColumnRow& row : kColumns)
        if (codes.empty() || codes.back() != row.code) codes.push_back(row.code);
    return codes;
}

// The result has one entry per column, at the same index; an entry keeps {0, 0} when its table or
// field is not found.
std::vector<FieldInfo> ReadFieldTypes(dao::Database& db, RegisterCode code,
                                      const ImportColumnSet& columns) {
    std::vector<FieldInfo> types(columns.size());
    const auto own = db.TableDefinition(core::RegisterTables(code));
    for (size_t i = 0; i < columns.size(); ++i) {
        const ImportColumn& c = columns[i];
        // For a reference, ImportField is the key looked up in the reference table: the child's
        // "Группа" looks up "IDG" in groupp. The reference table is read once for each such
        // column, even when several columns share it.
        const auto table = c.ImportRefTable.isEmpty() ? own : db.TableDefinition(c.ImportRefTable);
        if (!table) continue;
        // A field the table lacks leaves type 0, so its text is never cut to a size.
        if (const dao::FieldDef* f = table->field(c.ImportField)) types[i] = {f->type, f->size};
    }
    return types;
}

}  // namespace kv::import

// List definitions of the reference books.

#include "registers/list/definition_rows.h"

namespace kv::registers {

namespace {

using namespace rows;

// Code, list, header, field, relative width, minimum width (twips), alignment, sort kind.
const ListColumn kReferenceColumns[] = {
    // 1 RegUsers
    {1, Upper, u"Пользователь", u"NAIM", 3, 250, L, Txt},
    {1, Upper, u"Роль", u"ROL", 4, 250, L, Txt},
    {1, Upper, u"Примечание", u"MEMO", 3, 250, L, Txt},
    {1, Upper, u"IDU", u"IDU", 0, 0, R, Num},
    // 2 RegAgeGroups
    {2, Upper, u"Наименование", u"tgname", 6, 1000, L, Txt},
    {2, Upper, u"Год жизни", u"yj", 12, 500, L, Num},
    {2, Upper, u"IDTG", u"IDTG", 0, 0, L, Num},
    // 3 RegGroups
    {3, Upper, u"Номер", u"num", 15, 200, L, Num},
    {3, Upper, u"Наименование", u"gname", 5, 2000, L, Txt},
    {3, Upper, u"Количество детей", u"qquantity", 8, 1000, C, Num},
    {3, Upper, u"Существует с", u"j2.jtgdate", 8, 1000, L, Num},
    {3, Upper, u"Существует в типе групп с", u"j_tgroup.jtgdate", 8, 1000, L, Num},
    {3, Upper, u"IDG", u"IDG", 0, 0, L, Num},
    // 4 RegChildren
    {4, Upper, u"Выпущен", u"sstatus", 16, 400, L, Txt},
    {4, Upper, u"Фамилия", u"fam", 8, 1000, L, Txt},
    {4, Upper, u"Имя", u"name_sh", 8, 1000, L, Txt},
    {4, Upper, u"Отчество", u"otch", 8, 1000, L, Txt},
    {4, Upper, u"Дата рождения", u"date_ofbirth", 13, 500, C, Dat},
    {4, Upper, u"Пол", u"ppol", 25, 150, L, Txt},
    {4, Upper, u"Дата зачисления", u"date_arrival", 11, 500, C, Dat},
    {4, Upper, u"Родители", u"parents", 6, 1000, L, Txt},
    {4, Upper, u"Свидетельство о рождении", u"svid_ofbirth", 10, 500, L, Txt},
    {4, Upper, u"Медицинский полис", u"police", 10, 500, L, Txt},
    {4, Upper, u"СНИЛС", u"snils", 10, 500, L, Txt},
    {4, Upper, u"Телефоны", u"pfone", 10, 500, L, Txt},
    {4, Upper, u"Адрес", u"adress", 6, 1000, L, Txt},
    {4, Upper, u"Обслуживающая поликлиника", u"chname", 6, 400, L, Txt},
    {4, Upper, u"Диагноз1", u"diag1", 8, 500, L, Txt},
    {4, Upper, u"Диагноз2", u"diag2", 8, 500, L, Txt},
    {4, Upper, u"Диагноз3", u"diag3", 8, 500, L, Txt},
    {4, Upper, u"Дата выпуска", u"date_direction", 10, 500, L, Txt},
    {4, Upper, u"Направлен в:", u"direction", 13, 500, C, Dat},
    {4, Upper, u"Дата выдачи документов на руки", u"date_issue", 10, 500, L, Txt},
    {4, Upper, u"Примечание", u"comment", 6, 1000, L, Txt},
    {4, Upper, u"Номер л/с", u"Number_lc", 6, 150, L, Num},
    {4, Upper, u"Процент фиксированной стоимости дня", u"proz1", 6, 150, L, Num},
    {4, Upper, u"IDCH", u"IDCH", 0, 0, L, Num},
    // 5 RegPosts
    {5, Upper, u"Наименование", u"wname", 3, 2000, L, Txt},
    {5, Upper, u"IDW", u"IDW", 0, 0, L, Num},
    // 6 RegStaff
    {6, Upper, u"Уволен", u"sstatus", 16, 400, L, Txt},
    {6, Upper, u"ФИО", u"pname", 6, 2000, L, Txt},
    {6, Upper, u"Дата приема на работу", u"pdate", 10, 500, C, Dat},
    {6, Upper, u"Дата рождения", u"born", 10, 500, C, Dat},
    {6, Upper, u"Адрес", u"address", 6, 400, L, Txt},
    {6, Upper, u"Телефон", u"pfone", 8, 400, L, Txt},
    {6, Upper, u"Работает на группе", u"gname", 6, 500, L, Txt},
    {6, Upper, u"Дата увольнения", u"pdate2", 10, 0, C, Dat},
    {6, Upper, u"id", u"IDP", 0, 0, L, Num},
    // 7 RegDiseaseKinds
    {7, Upper, u"Наименование", u"tiname", 3, 1000, L, Txt},
    {7, Upper, u"Примечание", u"comment", 2, 2000, L, Txt},
    {7, Upper, u"IDTI", u"IDTI", 0, 0, L, Txt},
    // 8 RegDiseases
    {8, Upper, u"Наименование", u"iname", 3, 1000, L, Txt},
    {8, Upper, u"Краткое наименование", u"siname", 8, 500, L, Txt},
    {8, Upper, u"Ср. продолж-ть, сут.", u"AVGIL", 4, 400, C, Num},
    {8, Upper, u"Частое/длительное заболевание", u"tStatus", 8, 400, L, Txt},
    {8, Upper, u"Примечание", u"comment", 4, 1000, L, Txt},
    {8, Upper, u"IDI", u"IDI", 0, 0, L, Num},
    // 11 RegRooms
    {11, Upper, u"Наименование", u"rname", 5, 1000, L, Txt},
    {11, Upper, u"Примечание", u"comment", 2, 2000, L, Txt},
    {11, Upper, u"IDR", u"IDR", 0, 0, L, Num},
    // 12 RegSanitaryWorks
    {12, Upper, u"Наименование", u"rwname", 3, 2000, L, Txt},
    {12, Upper, u"Примечание", u"comment", 2, 3000, L, Txt},
    {12, Upper, u"IDRW", u"IDRW", 0, 0, L, Num},
    // 15 RegEventCategories
    {15, Upper, u"Наименование", u"cpwname", 2, 1000, L, Txt},
    {15, Upper, u"IDCPW", u"IDCPW", 0, 0, L, Num},
    // 16 RegClinics
    {16, Upper, u"Наименование", u"cname", 6, 2000, L, Txt},
    {16, Upper, u"Краткое наименование", u"chname", 8, 1000, L, Txt},
    {16, Upper, u"Адрес", u"address", 4, 3000, L, Txt},
    {16, Upper, u"Телефон", u"pfone", 8, 500, L, Txt},
    {16, Upper, u"IDC", u"IDC", 0, 0, L, Num},
    // 18 RegVaccinations
    {18, Upper, u"Наименование заболевания", u"pname", 3, 1000, L, Txt},
    {18, Upper, u"Примечание", u"comment", 2, 2000, L, Txt},
    {18, Upper, u"IDPR", u"IDPR", 0, 0, L, Num},
    {18, Lower, u"Наименование вакцины", u"mname", 3, 1000, L, Txt},
    {18, Lower, u"IDM", u"IDM", 0, 0, L, Num},
    // 21 RegMedicines
    {21, Upper, u"Наименование", u"mname", 2, 2000, L, Txt},
    {21, Upper, u"Срок хранения", u"t_storage", 8, 300, C, Txt},
    {21, Upper, u"Серия и завод-изготовитель", u"serzav", 5, 1000, L, Txt},
    {21, Upper, u"IDM", u"IDM", 0, 0, C, Num},
    // 22 RegEvents
    {22, Upper, u"Наименование", u"pwname", 2, 1000, L, Txt},
    {22, Upper, u"IDPW", u"IDPW", 0, 0, L, Num},
    // 28 RegSuppliers
    {28, Upper, u"Наименование", u"sname", 5, 2000, L, Txt},
    {28, Upper, u"Контактное лицо", u"contact", 8, 2000, L, Txt},
    {28, Upper, u"Телефон", u"phone", 8, 1000, L, Txt},
    {28, Upper, u"Адрес", u"address", 7, 2000, L, Txt},
    {28, Upper, u"Директор", u"director", 8, 2000, L, Txt},
    {28, Upper, u"Примечание", u"notes", 4, 2000, L, Txt},
    {28, Upper, u"IDS", u"IDS", 0, 0, L, Num},
    // 29 RegManufacturers
    {29, Upper, u"Полное наименование", u"zname", 5, 1000, L, Txt},
    {29, Upper, u"Краткое наименование", u"zshname", 8, 500, L, Txt},
    {29, Upper, u"Примечание", u"comment", 4, 2000, L, Txt},
    {29, Upper, u"IDZ", u"IDZ", 0, 0, L, Num},
    // 46 RegFridges
    {46, Upper, u"Наименование", u"name", 3, 2000, L, Txt},
    {46, Upper, u"Примечание", u"comment", 2, 3000, L, Txt},
    {46, Upper, u"IDFRG", u"IDFRG", 0, 0, L, Num},
    // 48 RegPathogenKinds
    {48, Upper, u"Наименование", u"name", 3, 2000, L, Txt},
    {48, Upper, u"Примечание", u"comment", 2, 3000, L, Txt},
    {48, Upper, u"IDIAG", u"IDIAG", 0, 0, L, Num},
    // 54 RegFixedDayCost
    {54, Upper, u"Дата", u"dateFix", 4, 500, C, Dat},
    {54, Upper, u"Сумма", u"sumF", 5, 500, C, Dat},
    {54, Upper, u"IDfix", u"IDfix", 0, 0, L, Num},
    // 64 RegAbbreviations
    {64, Upper, u"Наименование", u"name", 3, 2000, L, Txt},
    {64, Upper, u"Краткое наименование", u"shname", 3, 2000, L, Txt},
    {64, Upper, u"IDZNACH", u"IDZNACH", 0, 0, L, Num},
    // 66 RegEvaluationPeriods
    {66, Upper, u"Месяц оценки", u"mes", 3, 2000, L, Txt},
    {66, Upper, u"IDPEROZ", u"IDPEROZ", 0, 0, L, Num},
};

// Code, upper sort column, lower sort column, fixed query, last upper column is the key.
const ListSettings kReferenceSettings[] = {
    {1, 2, 0,
     u"SELECT USERS.*,IIF(USERS.ROLE=0,\"Администратор\",IIF(USERS.ROLE=1,\"Оператор\","
     u"\"Пользователь\")) AS ROL FROM USERS ORDER BY USERS.NAIM;",
     true},
    {2, 1, 0, nullptr, true},
    {3, 2, 0, nullptr, true},
    {4, 2, 0, nullptr, true},
    {5, 2, 0, u"work", true},
    {6, 2, 0, nullptr, true},
    {7, 2, 0, nullptr, true},
    {8, 1, 0, nullptr, true},
    {11, 3, 0, u"room", true},
    {12, 2, 0, u"room_work", true},
    {15, 2, 0, u"category_prof_work", true},
    {16, 2, 0, u"clinic", true},
    {18, 2, 0, nullptr, true},
    {21, 2, 0, nullptr, true},
    {22, 2, 0, nullptr, true},
    {28, 2, 0, u"supplier", true},
    {29, 1, 0, u"zavod", true},
    {46, 1, 0, u"FRIDGE", true},
    {48, 1, 0, u"infect_agents", true},
    {54, 3, 0, nullptr, true},
    {64, 2, 0, u"SOKR_ZNACH", true},
    {66, 3, 0, nullptr, true},
};

// Code, table, referring column.
const DependentTable kReferenceDependents[] = {
    {2, u"groupp", u"IDTG"},
    {3, u"child", u"IDG"},
    {3, u"personal", u"IDG"},
    {3, u"j_attend", u"IDG"},
    {4, u"j_priviv", u"IDCH"},
    {4, u"j_priviv_reaction", u"IDCH"},
    {4, u"j_ill", u"IDCH"},
    {4, u"j_attend", u"IDCH"},
    {4, u"sj_prof_work", u"IDCH"},
    {4, u"j_anizm", u"IDCH"},
    {4, u"j_deg", u"IDCH"},
    {4, u"j_reg_par", u"idch"},
    {4, u"j_san", u"idch"},
    {4, u"j_tubdisp", u"idch"},
    {5, u"personal", u"IDW"},
    {6, u"personal_med", u"IDP"},
    {6, u"j_dez_dez", u"IDP"},
    {7, u"ill", u"IDTI"},
    {8, u"j_ill", u"IDI"},
    {8, u"child", u"IDI1"},
    {8, u"child", u"IDI2"},
    {8, u"child", u"IDI3"},
    {11, u"j_room_work", u"IDR"},
    {12, u"j_room_work", u"IDRW"},
    {15, u"prof_work", u"IDCPW"},
    {16, u"child", u"IDC"},
    {18, u"j_priviv", u"IDPR"},
    {18, u"med_priv", u"IDPR"},
    {21, u"storage", u"IDM"},
    {21, u"order_point", u"IDM"},
    {21, u"priviv", u"IDM"},
    {21, u"med_priv", u"IDM"},
    {21, u"j_dez_dez", u"IDM"},
    {22, u"j_prof_work", u"IDPW"},
    {28, u"orders", u"IDS"},
    {28, u"receipt", u"IDS"},
    {29, u"storage", u"IDZ"},
    {46, u"J_TEMP_REJ", u"IDFRG"},
    {48, u"J_REG_PAR", u"IDIAG"},
    {64, u"j_zdor_sotrud", u"IDZNACH"},
    {66, u"j_razw_det_point", u"IDPEROZ"},
};

}  // namespace

// Gives gather() the reference books' group of tables, which must keep the rules it relies on.
// Each code used by a column or dependent row has a settings row here, because gather() looks
// those codes up with at(). Every settings row marks the last upper column as the key, so each
// code's final Upper row must be its hidden key (relative and minimum width both 0), which becomes
// the upper key index. A code's Upper rows stay in display order, since upper[i] is column No. i +
// 1.
ListTables ReferenceBookLists() {
    // Example, code 18: the Upper rows 'pname', 'comment' and 'IDPR' give upper key index 2. Its
    // Lower rows 'mname' and 'IDM' give a lower list with key index 1 and master field 'IDPR'.
    // Sort columns are header numbers: code 11's 3 sorts by its second column, 'comment', and 2
    // sorts by the first. Code 54 has only date and number columns, so NameColumn returns -1 for
    // it.
    return Tables(kReferenceColumns, kReferenceSettings, kReferenceDependents);
}

}  // namespace kv::registers

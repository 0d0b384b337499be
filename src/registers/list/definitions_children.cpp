// List definitions of the children's registers.

#include "registers/list/definition_rows.h"

namespace kv::registers {

namespace {

using namespace rows;

// Code, list, header, field, relative width, minimum width (twips), alignment, sort kind.
const ListColumn kChildrenColumns[] = {
    // 19 RegVaccinationRegister
    {19, Upper, u"Выполнено", u"ddone", 25, 100, C, Num},
    {19, Upper, u"Фамилия и имя", u"fio", 6, 2000, L, Txt},
    {19, Upper, u"Дата рождения", u"date_ofbirth", 8, 500, C, Dat},
    {19, Upper, u"Вакц/ревакц", u"vacc", 25, 100, C, Num},
    {19, Upper, u"Дата плана", u"jpdate1", 8, 500, C, Dat},
    {19, Upper, u"Дата факта", u"jpdate2", 8, 500, L, Txt},
    {19, Upper, u"Доза", u"p_doza", 10, 500, C, Num},
    {19, Upper, u"Вакцина", u"mname", 8, 500, L, Txt},
    {19, Upper, u"Серия", u"seria", 10, 500, C, Dat},
    {19, Upper, u"Завод-изготовитель", u"zshname", 8, 600, L, Txt},
    {19, Upper, u"Годен до", u"date_realization", 8, 500, C, Txt},
    {19, Upper, u"Реакция на прививку", u"comment", 6, 2000, L, Txt},
    {19, Upper, u"Медицинский отвод", u"MEDOTV", 6, 2000, L, Txt},
    {19, Upper, u"IDJPR", u"IDJPR", 0, 0, L, Num},
    // 20 RegReactionRegister
    {20, Upper, u"Фамилия и имя", u"fio", 6, 2000, L, Txt},
    {20, Upper, u"Дата", u"date_pri", 8, 500, C, Dat},
    {20, Upper, u"Вакцина", u"mname", 10, 500, L, Txt},
    {20, Upper, u"Доза", u"doza", 10, 500, C, Num},
    {20, Upper, u"Контроль", u"kontrol", 10, 500, C, Num},
    {20, Upper, u"Серия", u"seria", 8, 500, C, Dat},
    {20, Upper, u"Завод-изготовитель", u"zshname", 8, 600, L, Txt},
    {20, Upper, u"Годен до", u"date_realization", 8, 500, L, Txt},
    {20, Upper, u"Рука", u"ruka", 10, 500, C, Num},
    {20, Upper, u"Результат", u"rezultat", 8, 600, L, Num},
    {20, Upper, u"Примечание", u"comment", 6, 2000, L, Txt},
    {20, Upper, u"IDJPRR", u"IDJPRR", 0, 0, L, Num},
    // 44 RegOralSanitation
    {44, Upper, u"Дата", u"jdate", 6, 500, C, Dat},
    {44, Upper, u"Фамилия и имя", u"fio", 5, 2000, L, Txt},
    {44, Upper, u"Наименование раствора", u"mname", 4, 500, L, Txt},
    {44, Upper, u"Доза", u"doza", 6, 500, C, Num},
    {44, Upper, u"Примечание", u"comment", 5, 2000, L, Txt},
    {44, Upper, u"IDJSAN", u"IDJSAN", 0, 0, L, Num},
    // 45 RegAdmissionRegister
    {45, Upper, u"Дата зачисления", u"date_arrival", 5, 500, C, Dat},
    {45, Upper, u"Фамилия и имя", u"fio", 4, 2000, L, Txt},
    {45, Upper, u"Дата убытия", u"date_direction", 4, 500, C, Dat},
    {45, Upper, u"Дата выдачи документов на руки", u"date_issue", 4, 500, C, Dat},
    {45, Upper, u"IDCH", u"IDCH", 0, 0, L, Num},
    // 49 RegParasiteScreening
    {49, Upper, u"Фамилия и имя", u"fio", 6, 500, L, Txt},
    {49, Upper, u"Дата обследования", u"jdate1", 12, 500, C, Dat},
    {49, Upper, u"Результат обследования", u"result1", 10, 500, L, Txt},
    {49, Upper, u"Вид возбудителя", u"iagent", 10, 500, L, Txt},
    {49, Upper, u"Дата лечения", u"date_cure1", 12, 500, C, Dat},
    {49, Upper, u"Препарат", u"med1", 10, 500, L, Txt},
    {49, Upper, u"Доза", u"ddoza1", 19, 500, R, Num},
    {49, Upper, u"Дата контрольного обследования", u"jdate2", 10, 500, C, Dat},
    {49, Upper, u"Результат контрольного обследования", u"result2", 10, 500, L, Txt},
    {49, Upper, u"Дата повторного лечения", u"date_cure2", 10, 500, C, Dat},
    {49, Upper, u"Препарат", u"med2", 10, 500, L, Txt},
    {49, Upper, u"Доза", u"ddoza2", 19, 500, R, Num},
    {49, Upper, u"Примечание", u"comment", 10, 500, L, Txt},
    {49, Upper, u"IDJRPAR", u"IDJRPAR", 0, 0, L, Num},
    // 50 RegQuarantine
    {50, Upper, u"Дата", u"jdate", 4, 500, C, Dat},
    {50, Upper, u"Диагноз", u"siname", 5, 500, L, Txt},
    {50, Upper, u"С", u"date1", 4, 500, C, Dat},
    {50, Upper, u"По", u"date2", 4, 500, C, Dat},
    {50, Upper, u"IDJKAR", u"IDJKAR", 0, 0, L, Num},
    // 52 RegDeworming
    {52, Upper, u"Фамилия и имя", u"fio", 4, 500, L, Txt},
    {52, Upper, u"Дата рождения", u"date_ofbirth", 5, 500, C, Dat},
    {52, Upper, u"Дата осмотра", u"jdate", 5, 500, C, Dat},
    {52, Upper, u"Результат осмотра", u"res", 3, 500, L, Txt},
    {52, Upper, u"IDJDEG", u"IDJDEG", 0, 0, L, Num},
    // 53 RegTuberculosisReferrals
    {53, Upper, u"Фамилия и имя", u"fio", 8, 500, L, Txt},
    {53, Upper, u"Возраст", u"date_ofbirth", 14, 500, L, Txt},
    {53, Upper, u"Дата RM", u"dateRM", 14, 500, C, Dat},
    {53, Upper, u"Результат", u"res", 8, 500, L, Txt},
    {53, Upper, u"Дата направления", u"date_napr", 10, 500, C, Dat},
    {53, Upper, u"Дата консультации", u"date_kons", 10, 500, C, Dat},
    {53, Upper, u"Диагноз при отправлении в медучреждение", u"i1", 5, 500, L, Txt},
    {53, Upper, u"Заключительный диагноз", u"i2", 5, 500, L, Txt},
    {53, Upper, u"IDJTD", u"IDJTD", 0, 0, L, Num},
    // 57 RegAnthropometry
    {57, Upper, u"Фамилия и имя", u"fio", 4, 500, L, Txt},
    {57, Upper, u"Дата рождения", u"date_ofbirth", 5, 500, C, Dat},
    {57, Upper, u"Дата осмотра", u"jdate", 5, 500, C, Dat},
    {57, Upper, u"Вес", u"ves", 12, 500, C, Dat},
    {57, Upper, u"Рост", u"rost", 12, 500, C, Dat},
    {57, Upper, u"Оценка физического развития", u"ozenka", 6, 500, L, Txt},
    {57, Upper, u"IDJANIZM", u"IDJANIZM", 0, 0, L, Num},
    // 58 RegChildrenAge
    {58, Upper, u"Группа", u"gname", 5, 500, L, Txt},
    {58, Upper, u"Фамилия и имя", u"fio", 4, 500, L, Txt},
    {58, Upper, u"Дата рождения", u"date_ofbirth", 5, 500, C, Dat},
    {58, Upper, u"Возраст", u"date_ofbirth", 5, 500, C, Dat},
    // 59 RegChildObservation
    {59, Upper, u"Фамилия и имя", u"fio", 6, 500, L, Txt},
    {59, Upper, u"Дата осмотра", u"jdate", 9, 500, C, Dat},
    {59, Upper, u"Состояние кожи", u"sostkoga", 10, 500, L, Txt},
    {59, Upper, u"Состояние зева", u"zev", 10, 500, L, Txt},
    {59, Upper, u"Осмотр на педикулез", u"pedd", 9, 500, C, Txt},
    {59, Upper, u"Температура тела", u"t", 10, 500, C, Txt},
    {59, Upper, u"Жалобы родителей", u"rod", 9, 500, L, Txt},
    {59, Upper, u"Примечание", u"primech", 7, 500, L, Txt},
    // 60 RegLiceInspection
    {60, Upper, u"Фамилия и имя", u"fio", 4, 500, L, Txt},
    {60, Upper, u"Дата  осмотра", u"jdate", 7, 500, C, Dat},
    {60, Upper, u"Осмотр на педикулез", u"pedd", 7, 500, C, Txt},
    {60, Upper, u"Выявлено", u"vshii", 7, 500, C, Txt},
    {60, Upper, u"Сухие", u"dry", 7, 500, L, Txt},
    {60, Upper, u"Живые", u"life", 7, 500, L, Txt},
    // 61 RegDispensaryRegister
    {61, Upper, u"Фамилия и имя", u"fio", 5, 500, L, Txt},
    {61, Upper, u"Диагноз", u"diag", 5, 500, L, Txt},
    {61, Upper, u"Дата постановки на учет", u"dateB", 6, 500, C, Dat},
    {61, Upper, u"Дата снятия с учета", u"dateE", 6, 500, L, Dat},
    {61, Upper, u"Заключение фтизиатра", u"zakl", 5, 500, L, Txt},
    {61, Upper, u"IDJD", u"IDJD", 0, 0, L, Num},
};

// Code, upper sort column, lower sort column, fixed query, last upper column is the key.
const ListSettings kChildrenSettings[] = {
    {19, 3, 0, nullptr, true},  {20, 3, 0, nullptr, true},  {44, 3, 0, nullptr, true},
    {45, 2, 0, nullptr, true},  {49, 3, 0, nullptr, true},  {50, 3, 0, nullptr, true},
    {52, 3, 0, nullptr, true},  {53, 3, 0, nullptr, true},  {57, 3, 0, nullptr, true},
    {58, 3, 0, nullptr, false}, {59, 3, 0, nullptr, false}, {60, 3, 0, nullptr, false},
    {61, 3, 0, nullptr, true},
};

}  // namespace

// Gives the children's registers to the caller as one ListTables. It holds pointers to the two
// anonymous-namespace arrays, which are namespace-scope const arrays and so last for the whole
// program, along with their lengths. Each of the thirteen codes in kChildrenColumns has exactly
// one row in kChildrenSettings. The key flag is true where a code's upper rows end with a
// zero-width Num id column, such as IDJPR for 19 or IDJD for 61. It is false for 58, 59 and 60,
// whose rows end with a named column and carry no id.
ListTables ChildrenRegisterLists() {
    // The two-array overload of Tables works out both row counts from the arrays' types, so adding
    // or removing a row needs no count kept by hand. For example, kChildrenSettings has 13 rows,
    // so NS is 13. It passes a null pointer and 0 for the dependents, since none are listed for
    // these registers.
    return Tables(kChildrenColumns, kChildrenSettings);
}

}  // namespace kv::registers

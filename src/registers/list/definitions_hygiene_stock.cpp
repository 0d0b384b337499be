// List definitions of the hygiene, staff and stock registers.

#include "registers/list/definition_rows.h"

namespace kv::registers {

namespace {

using namespace rows;

// Code, list, header, field, relative width, minimum width (twips), alignment, sort kind.
const ListColumn kHygieneStockColumns[] = {
    // 13 RegRoomSanitation
    {13, Upper, u"Помещение", u"rname", 5, 2000, L, Txt},
    {13, Upper, u"Выполненная работа", u"rwname", 5, 2000, L, Txt},
    {13, Upper, u"Дата", u"jdate", 10, 1000, C, Dat},
    {13, Upper, u"Время", u"time11", 10, 1000, C, Dat},
    {13, Upper, u"Примечание", u"comment", 5, 2000, L, Txt},
    {13, Upper, u"id", u"IDJRW", 0, 0, L, Num},
    // 69 RegDisinfection
    {69, Upper, u"Плановые сроки проведения", u"plsrok", 8, 500, L, Txt},
    {69, Upper, u"Дата проведения", u"ddate", 9, 500, C, Txt},
    {69, Upper, u"Характер мероприятия", u"hmer", 8, 500, L, Txt},
    {69, Upper, u"Использованные средства для обработки", u"mname", 8, 500, L, Txt},
    {69, Upper, u"Способы проведения", u"sposobpov", 8, 500, L, Txt},
    {69, Upper, u"Результаты", u"RezText", 8, 500, L, Txt},
    {69, Upper, u"Ответственное лицо", u"pname", 8, 500, L, Txt},
    {69, Upper, u"Особые отметки", u"osobotm", 8, 500, L, Txt},
    {69, Upper, u"JDD", u"JDD", 0, 0, L, Num},
    // 14 RegStaffMedicalExams
    {14, Upper, u"ФИО сотрудника", u"pname", 5, 2000, L, Txt},
    {14, Upper, u"Адрес", u"address", 5, 2000, L, Txt},
    {14, Upper, u"Год рождения", u"year_born", 10, 1000, C, Dat},
    {14, Upper, u"Допущен к работе", u"dopusk", 10, 1000, C, Dat},
    {14, Upper, u"Дата медосмотра", u"pmdate", 10, 1000, C, Dat},
    {14, Upper, u"Дата предстоящего медосмотра", u"nextdate", 10, 1000, C, Dat},
    {14, Upper, u"Анализ на яйца гельминтов", u"angel", 7, 2000, L, Txt},
    {14, Upper, u"Дата сдачи анализа", u"geldate", 10, 1000, C, Dat},
    {14, Upper, u"Дата следующей сдачи анализа", u"nextgeldate", 10, 1000, C, Dat},
    {14, Upper, u"Санминимум", u"ccur2", 7, 2000, L, Txt},
    {14, Upper, u"Дата прохождения", u"sundate", 10, 1000, C, Dat},
    {14, Upper, u"Дата следующего прохождения", u"nextsundate", 10, 1000, C, Dat},
    {14, Upper, u"Флюрография", u"flur", 7, 2000, L, Txt},
    {14, Upper, u"Дата флюрографии", u"flurdate", 5, 2000, L, Txt},
    {14, Upper, u"Примечание", u"comment", 7, 1000, L, Dat},
    {14, Upper, u"IDP", u"IDP", 0, 0, L, Num},
    {14, Upper, u"id", u"IDPM", 0, 0, L, Num},
    {14, Lower, u"Прививка", u"pname", 8, 100, L, Dat},
    {14, Lower, u"Вакц/ревакц", u"vacc", 25, 100, C, Num},
    {14, Lower, u"Дата плана", u"jpdate1", 8, 500, C, Dat},
    {14, Lower, u"Дата факта", u"jpdate2", 8, 500, L, Txt},
    {14, Lower, u"Доза", u"p_doza", 10, 500, C, Num},
    {14, Lower, u"Вакцина", u"mname", 8, 500, L, Txt},
    {14, Lower, u"Серия", u"seria", 10, 500, C, Dat},
    {14, Lower, u"Завод-изготовитель", u"zshname", 8, 600, L, Txt},
    {14, Lower, u"Годен до", u"date_realization", 8, 500, C, Txt},
    {14, Lower, u"Реакция на прививку", u"comment", 6, 2000, L, Txt},
    {14, Lower, u"Медицинский отвод", u"MEDOTV", 6, 2000, L, Txt},
    {14, Lower, u"IDJPR", u"IDJPRP", 0, 0, L, Num},
    // 23 RegOrders
    {23, Upper, u"Поставлено", u"stat1", 15, 1000, L, Txt},
    {23, Upper, u"Статус", u"stat", 15, 1000, L, Txt},
    {23, Upper, u"Дата", u"odate", 12, 1500, L, Dat},
    {23, Upper, u"Номер", u"№docum", 9, 1000, L, Txt},
    {23, Upper, u"Сумма", u"sum", 10, 2000, R, Num},
    {23, Upper, u"Поставщик", u"sname", 4, 2000, L, Txt},
    {23, Upper, u"Примечание", u"comment", 4, 0, L, Txt},
    {23, Upper, u"id", u"id", 0, 0, L, Num},
    // 24 RegReceipts
    {24, Upper, u"Статус", u"stat", 15, 1000, L, Txt},
    {24, Upper, u"Дата", u"rdate", 12, 1500, L, Dat},
    {24, Upper, u"Номер", u"№docum", 9, 1000, L, Txt},
    {24, Upper, u"Сумма", u"summ", 10, 1500, R, Num},
    {24, Upper, u"Поставщик", u"sname", 4, 2000, L, Txt},
    {24, Upper, u"Примечание", u"comment", 4, 2000, L, Txt},
    {24, Upper, u"id", u"id", 0, 0, L, Num},
    // 25 RegIssues
    {25, Upper, u"Статус", u"stat", 15, 1000, L, Txt},
    {25, Upper, u"Дата", u"ddate", 12, 1500, L, Dat},
    {25, Upper, u"Номер", u"№docum", 9, 1000, L, Txt},
    {25, Upper, u"Сумма", u"sum", 10, 1000, R, Num},
    {25, Upper, u"Примечание", u"comment", 3, 2000, L, Txt},
    {25, Upper, u"id", u"id", 0, 0, L, Num},
    // 26 RegWriteOffs
    {26, Upper, u"Статус", u"stat", 15, 1000, L, Txt},
    {26, Upper, u"Дата", u"wdate", 12, 1500, L, Dat},
    {26, Upper, u"Номер", u"№docum", 9, 1000, L, Txt},
    {26, Upper, u"Сумма", u"sum", 10, 1000, R, Num},
    {26, Upper, u"Примечание", u"comment", 3, 2000, L, Txt},
    {26, Upper, u"id", u"id", 0, 0, L, Num},
    // 27 RegStock
    {27, Upper, u"Медикаменты/Дезинфицирующие средства", u"mname", 4, 2000, L, Txt},
    {27, Upper, u"Остаток", u"ost", 15, 1000, C, Num},
    {27, Upper, u"id2", u"IDM", 0, 0, R, Num},
    {27, Lower, u"Медикаменты/Дезинфицирующие средства", u"mname", 4, 2000, L, Txt},
    {27, Lower, u"Количество", u"quantity", 10, 1000, C, Num},
    {27, Lower, u"Остаток", u"ost", 10, 1000, C, Num},
    {27, Lower, u"Цена", u"cost", 10, 1000, R, Num},
    {27, Lower, u"Реализовать до", u"date_realization", 12, 1000, R, Dat},
    {27, Lower, u"Дата поставки", u"d", 12, 1000, R, Dat},
    {27, Lower, u"Номер накладной", u"№docum", 8, 500, L, Num},
    {27, Lower, u"Серия", u"seria", 10, 500, L, Txt},
    {27, Lower, u"Завод-изготовитель", u"zshname", 10, 500, L, Txt},
    {27, Lower, u"id1", u"id_receipt", 0, 0, R, Num},
    {27, Lower, u"id", u"id", 0, 0, R, Num},
};

// Code, upper sort column, lower sort column, fixed query, last upper column is the key.
const ListSettings kHygieneStockSettings[] = {
    {13, 1, 0, nullptr, true}, {69, 2, 0, nullptr, true}, {14, 1, 3, nullptr, true},
    {23, 4, 0, nullptr, true}, {24, 3, 0, nullptr, true}, {25, 3, 0, nullptr, true},
    {26, 3, 0, nullptr, true}, {27, 2, 0, nullptr, true},
};

// Code, table, referring column.
const DependentTable kHygieneStockDependents[] = {
    {23, u"order_point", u"id_orders"},        {24, u"storage", u"id_receipt"},
    {25, u"expense", u"id_expence_docum"},     {26, u"spisanie_point", u"id_spisanie"},
    {27, u"j_priviv_reaction", u"id_storage"}, {27, u"spisanie_point", u"id_storage"},
    {27, u"expense", u"id_storage"},           {27, u"j_priviv", u"id_storage"},
};

}  // namespace

// Gathers the hygiene, staff and stock registers: eight codes, each with one settings row and
// every key flag true. Each code's upper rows end with a zero-width id column, such as IDPM for 14
// and IDM for 27, before any of its Lower rows begin. Only codes 14 and 27 have Lower rows. Code
// 14 gives a lower sort column of 3, while 27 gives 0.
ListTables HygieneStaffStockLists() {
    // The three-array overload works out NC, NS and ND from the arrays, so ND is 8 here. Each
    // dependent row ties a code to a table and its referring column. Codes 23 to 26 have one row
    // each, 27 has four, and 13, 69 and 14 have none. Another dependent table for a register is
    // just one more row in kHygieneStockDependents.
    return Tables(kHygieneStockColumns, kHygieneStockSettings, kHygieneStockDependents);
}

}  // namespace kv::registers

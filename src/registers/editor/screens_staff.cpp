// Screens of staff hygiene, its marks, disinfection, staff vaccinations (two variants, by
// stock keeping) and the storeroom climate.

#include "registers/editor/screens_tables.h"

namespace kv::registers::editor {

namespace {

using namespace table_rows;

// clang-format off
const EditorField kStaffScreens[] = {
    {RegStaffHygiene, AnyStock, 0, "Ф.И.О. работника", List, "IDp", 16, 2, 1, NoCheck, Required},
    {RegStaffHygiene, AnyStock, 1, "Дата", Date, "jdate", 0, 2, 1, NoCheck, Required},
    {RegStaffHygiene, AnyStock, 2, "Условное обозначение", List, "IDZNACH", 50, 2, 0, NoCheck, Required},

    {RegAbbreviations, AnyStock, 0, "Наименование", Text, "name", 255, 2, 0, NoCheck, Unique},
    {RegAbbreviations, AnyStock, 1, "Краткое наименование", Text, "shname", 255, 2, 0, NoCheck, Unique},

    {RegDisinfection, AnyStock, 0, "Плановые сроки проведения", Text, "plsrok", 255, 2, 0, NoCheck, Required},
    {RegDisinfection, AnyStock, 1, "Дата проведения", Date, "ddate", 0, 2, 0, NoCheck, Required},
    {RegDisinfection, AnyStock, 2, "Характер мероприятия", Memo, "hmer", 0, 2, 0, NoCheck, Optional},
    {RegDisinfection, AnyStock, 3, "Средство для обработки", List, "idm", 59, 2, 0, WholeNumber, Required},
    {RegDisinfection, AnyStock, 4, "Способы проведения", Memo, "sposobpov", 0, 2, 0, NoCheck, Optional},
    {RegDisinfection, AnyStock, 5, "Результаты", Memo, "RezText", 0, 2, 0, NoCheck, Required},
    {RegDisinfection, AnyStock, 6, "Ответственное лицо", List, "idp", 16, 2, 0, WholeNumber, Required},
    {RegDisinfection, AnyStock, 7, "Особые отметки", Memo, "osobotm", 0, 2, 0, NoCheck, Optional},

    {RegStaffVaccinations, AnyStock, 0, "Наименование заболевания", List, "IDPR", 38, 2, 0, NoCheck, Required},
    {RegStaffVaccinations, AnyStock, 1, "Фамилия и имя", List, "IDP", 16, 2, 1, NoCheck, Required},
    {RegStaffVaccinations, AnyStock, 2, "Дата плана", Date, "jpdate1", 0, 2, 0, NoCheck, Required},
    {RegStaffVaccinations, AnyStock, 3, "Выполнено", CheckBox, "done", 0, 2, 0, NoCheck, Optional},
    {RegStaffVaccinations, AnyStock, 4, "Дата факта", Date, "jpdate2", 0, 2, 0, DecimalNumber, UniqueWhenFilled},
    {RegStaffVaccinations, StockOn, 5, "Доза", Text, "p_doza", 0, 2, 0, WholeNumber, Required},
    {RegStaffVaccinations, StockOff, 5, "Доза", Text, "p_doza", 0, 2, 0, WholeNumber, Optional},
    {RegStaffVaccinations, AnyStock, 6, "Вакцина", List, "IDM", 39, 2, 0, NoCheck, Optional},
    {RegStaffVaccinations, StockOn, 7, "Серия", List, "id_storage", 22, 2, 0, NoCheck, Optional},
    {RegStaffVaccinations, StockOn, 8, "Завод-изготовитель", Text, "", 255, 2, 1, NoCheck, Optional},
    {RegStaffVaccinations, StockOn, 9, "Годен до", Text, "", 255, 2, 1, NoCheck, Optional},
    {RegStaffVaccinations, StockOn, 10, "Ревакцинация", CheckBox, "vac", 0, 2, 0, NoCheck, Optional},
    {RegStaffVaccinations, StockOn, 11, "Реакция на прививку", Memo, "comment", 0, 2, 0, NoCheck, Optional},
    {RegStaffVaccinations, StockOn, 12, "Медицинский отвод", Memo, "MEDOTV", 0, 2, 0, NoCheck, Optional},

    {RegStaffVaccinations, StockOff, 7, "Серия", Text, "P_SERIA", 0, 2, 0, NoCheck, Optional},
    {RegStaffVaccinations, StockOff, 8, "Завод-изготовитель", List, "P_ID_ZAVOD", 18, 2, 0, NoCheck, Optional},
    {RegStaffVaccinations, StockOff, 9, "Ревакцинация", CheckBox, "vac", 0, 2, 0, NoCheck, Optional},
    {RegStaffVaccinations, StockOff, 10, "Реакция на прививку", Memo, "comment", 0, 2, 0, NoCheck, Optional},
    {RegStaffVaccinations, StockOff, 11, "Медицинский отвод", Memo, "MEDOTV", 0, 2, 0, NoCheck, Optional},

    {RegStoreroomClimate, AnyStock, 0, "Помещение", List, "IDR", 14, 2, 1, NoCheck, Required},
    {RegStoreroomClimate, AnyStock, 1, "Дата замера", Date, "jdate", 0, 2, 1, NoCheck, Unique},
    {RegStoreroomClimate, AnyStock, 2, "Время замера", Time, "time", 0, 2, 0, NoCheck, Required},
    {RegStoreroomClimate, AnyStock, 3, "t сухого терм., °С", Text, "tempS", 0, 2, 0, DecimalNumber, Required},
    {RegStoreroomClimate, AnyStock, 4, "t смоченного терм., °С", Text, "temp", 0, 2, 0, DecimalNumber, Required},
    {RegStoreroomClimate, AnyStock, 5, "Влажность воздуха, %", Text, "vlj", 0, 2, 0, WholeNumber, Required},
};
// clang-format on

}  // namespace

// This is a view over the static array with no copy, valid for the program's life. The staff
// vaccination code has two row sets. AnyStock rows fill positions 0 to 4 and 6. StockOn rows add 5
// and 7 to 12, giving 13 fields, while StockOff rows add 5 and 7 to 11, giving 12. The dose at 5
// is required only with stock keeping. kVaccineScreens names this screen's type at 0, date at 4,
// vaccine at 6 and batch at 7, so both variants must keep those positions.
std::span<const EditorField> StaffScreens() {
    // With stock keeping, the batch at 7 is a list. ShowBatchDetails writes the maker and use-by
    // date into the locked, columnless texts at 8 and 9 (batch + 1 and batch + 2). Without it, the
    // series is typed at 7 and the manufacturer is chosen from list kind 18 at 8. VaccinationDone
    // enables that manufacturer field only in this variant. Ticking or unticking "Выполнено" also
    // raises or lowers the series and manufacturer requirements, so the Required or Optional
    // values here hold only until then.
    return kStaffScreens;
}

}  // namespace kv::registers::editor

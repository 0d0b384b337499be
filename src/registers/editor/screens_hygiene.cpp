// Screens of the oral sanitation, fridge, fridge temperature, pathogen, parasite
// examination, quarantine, deworming and tuberculosis referral registers.

#include "registers/editor/screens_tables.h"

namespace kv::registers::editor {

namespace {

using namespace table_rows;

// clang-format off
const EditorField kHygieneScreens[] = {
    {RegOralSanitation, AnyStock, 0, "Дата", Date, "jdate", 0, 2, 0, NoCheck, Required},
    {RegOralSanitation, AnyStock, 1, "Группа", List, "", 3, 2, 0, NoCheck, Required},
    {RegOralSanitation, AnyStock, 2, "Фамилия и имя", List, "IDCH", 21, 2, 0, NoCheck, Required},
    {RegOralSanitation, AnyStock, 3, "Раствор", List, "IDM", 42, 2, 0, NoCheck, Required},
    {RegOralSanitation, AnyStock, 4, "Доза", Text, "doza", 0, 2, 0, DecimalNumber, Required},
    {RegOralSanitation, AnyStock, 5, "Примечание", Memo, "comment", 0, 2, 0, NoCheck, Optional},

    {RegFridges, AnyStock, 0, "Наименование", Text, "name", 255, 2, 0, NoCheck, Unique},
    {RegFridges, AnyStock, 1, "Примечание", Memo, "comment", 0, 2, 0, NoCheck, Optional},

    {RegFridgeTemperature, AnyStock, 0, "Помещение", List, "IDR", 14, 2, 1, NoCheck, Required},
    {RegFridgeTemperature, AnyStock, 1, "Холодильное оборудование", List, "IDFRG", 32, 2, 1, NoCheck, Required},
    {RegFridgeTemperature, AnyStock, 2, "Дата", Date, "jdate", 0, 2, 1, NoCheck, Unique},
    {RegFridgeTemperature, AnyStock, 3, "Температура", Text, "t", 255, 2, 0, NoCheck, Optional},
    {RegFridgeTemperature, AnyStock, 4, "Примечание", Memo, "comment", 0, 2, 0, NoCheck, Optional},

    {RegPathogenKinds, AnyStock, 0, "Наименование", Text, "name", 255, 2, 0, NoCheck, Unique},
    {RegPathogenKinds, AnyStock, 1, "Примечание", Memo, "comment", 0, 2, 0, NoCheck, Optional},

    {RegParasiteScreening, AnyStock, 0, "Группа", List, "", 3, 2, 0, NoCheck, Required},
    {RegParasiteScreening, AnyStock, 1, "Фамилия и имя", List, "IDCH", 21, 2, 0, NoCheck, Required},
    {RegParasiteScreening, AnyStock, 2, "Обследование", Heading, "", 0, 2, 0, NoCheck, Optional},
    {RegParasiteScreening, AnyStock, 3, "Дата обследования", Date, "jdate1", 0, 2, 0, NoCheck, Optional},
    {RegParasiteScreening, AnyStock, 4, "Результат", Text, "result1", 255, 2, 0, NoCheck, Optional},
    {RegParasiteScreening, AnyStock, 5, "Вид возбудителя", List, "IDIAG", 33, 2, 0, NoCheck, Required},
    {RegParasiteScreening, AnyStock, 6, "Лечение", CheckBox, "cure1", 0, 2, 0, NoCheck, Optional},
    {RegParasiteScreening, AnyStock, 7, "Дата лечения", Date, "date_cure1", 0, 2, 0, NoCheck, Optional},
    {RegParasiteScreening, AnyStock, 8, "Препарат", List, "IDM1", 42, 2, 0, NoCheck, Optional},
    {RegParasiteScreening, AnyStock, 9, "Доза", Text, "doza1", 0, 2, 0, DecimalNumber, Optional},
    {RegParasiteScreening, AnyStock, 10, "Контрольное обследование", CheckBox, "kontrol", 0, 2, 0, NoCheck, Optional},
    {RegParasiteScreening, AnyStock, 11, "Дата контрольного обследования", Date, "jdate2", 0, 2, 0, NoCheck, Optional},
    {RegParasiteScreening, AnyStock, 12, "Результат", Text, "result2", 255, 2, 0, NoCheck, Optional},
    {RegParasiteScreening, AnyStock, 13, "Повторное лечение", CheckBox, "cure2", 0, 2, 0, NoCheck, Optional},
    {RegParasiteScreening, AnyStock, 14, "Дата повторного лечения", Date, "date_cure2", 0, 2, 0, NoCheck, Optional},
    {RegParasiteScreening, AnyStock, 15, "Препарат", List, "IDM2", 42, 2, 0, NoCheck, Optional},
    {RegParasiteScreening, AnyStock, 16, "Доза", Text, "doza2", 0, 2, 0, DecimalNumber, Optional},
    {RegParasiteScreening, AnyStock, 17, "Примечание", Memo, "comment", 0, 2, 0, NoCheck, Optional},

    {RegQuarantine, AnyStock, 0, "Дата", Date, "jdate", 0, 2, 0, NoCheck, Required},
    {RegQuarantine, AnyStock, 1, "Группа", List, "IDG", 3, 2, 0, NoCheck, Required},
    {RegQuarantine, AnyStock, 2, "Диагноз", List, "IDI", 6, 2, 0, NoCheck, Required},
    {RegQuarantine, AnyStock, 3, "Период карантина", Heading, "", 0, 2, 0, NoCheck, Optional},
    {RegQuarantine, AnyStock, 4, "С", Date, "date1", 0, 2, 0, NoCheck, Required},
    {RegQuarantine, AnyStock, 5, "По", Date, "date2", 0, 2, 0, NoCheck, Required},

    {RegDeworming, AnyStock, 0, "Группа", List, "", 3, 2, 0, NoCheck, Required},
    {RegDeworming, AnyStock, 1, "Фамилия и имя", List, "IDCH", 21, 2, 0, NoCheck, Required},
    {RegDeworming, AnyStock, 2, "Дата рождения", Text, "", 0, 2, 0, NoCheck, Optional},
    {RegDeworming, AnyStock, 3, "Дата осмотра", Date, "jdate", 0, 2, 0, NoCheck, Optional},
    {RegDeworming, AnyStock, 4, "Результат осмотра", Text, "res", 255, 2, 0, NoCheck, Optional},

    {RegTuberculosisReferrals, AnyStock, 0, "Группа", List, "", 3, 2, 0, NoCheck, Required},
    {RegTuberculosisReferrals, AnyStock, 1, "Фамилия и имя", List, "IDCH", 21, 2, 0, NoCheck, Required},
    {RegTuberculosisReferrals, AnyStock, 2, "Возраст", Text, "", 0, 2, 0, NoCheck, Optional},
    {RegTuberculosisReferrals, AnyStock, 3, "Дата RM", Date, "dateRM", 0, 2, 0, NoCheck, Required},
    {RegTuberculosisReferrals, AnyStock, 4, "Результат", Text, "res", 255, 2, 0, NoCheck, Optional},
    {RegTuberculosisReferrals, AnyStock, 5, "Дата направления", Date, "date_napr", 0, 2, 0, NoCheck, Optional},
    {RegTuberculosisReferrals, AnyStock, 6, "Дата консультации", Date, "date_kons", 0, 2, 0, NoCheck, Optional},
    {RegTuberculosisReferrals, AnyStock, 7, "Диагноз при отправл. в медучреждение", List, "IDI1", 6, 2, 0, NoCheck, Required},
    {RegTuberculosisReferrals, AnyStock, 8, "Заключительный диагноз", List, "IDI2", 6, 2, 0, NoCheck, Required},
};
// clang-format on

}  // namespace

// Returns a span over a table with static storage, so the span stays valid for the whole run and
// callers copy rows rather than own them. Every row here is AnyStock, so none of them makes
// HasVariants query INF. Rows with an empty column, such as the headings and the group choices,
// name no column of their own. If a register's list period column is one of its Optional date rows
// here, DefineEditorFields makes that field Required at each opening.
std::span<const EditorField> HygieneScreens() {
    // Each register's rows stay contiguous, with their index running from 0 in row order, matching
    // the order ScreenFields emits.
    return kHygieneScreens;
}

}  // namespace kv::registers::editor

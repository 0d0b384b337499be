// Screens of the fixed day cost, anthropometry, dispensary control visits and evaluation
// periods.

#include "registers/editor/screens_tables.h"

namespace kv::registers::editor {

namespace {

using namespace table_rows;

// clang-format off
const EditorField kMeasurementsScreens[] = {
    {RegFixedDayCost, AnyStock, 0, "Возрастная группа", List, "tipg", 0, 2, 0, NoCheck, Required},
    {RegFixedDayCost, AnyStock, 1, "Дата", Date, "datefix", 0, 2, 0, NoCheck, Required},
    {RegFixedDayCost, AnyStock, 2, "Сумма, руб", Text, "sumF", 0, 2, 0, DecimalNumber, Optional},

    {RegAnthropometry, AnyStock, 0, "Группа", List, "", 3, 2, 0, NoCheck, Required},
    {RegAnthropometry, AnyStock, 1, "Фамилия и имя", List, "IDCH", 21, 2, 0, NoCheck, Required},
    {RegAnthropometry, AnyStock, 2, "Дата", Date, "jdate", 0, 2, 0, NoCheck, Required},
    {RegAnthropometry, AnyStock, 3, "Вес", Text, "ves", 255, 2, 0, DecimalNumber, Required},
    {RegAnthropometry, AnyStock, 4, "Рост", Text, "rost", 255, 2, 0, DecimalNumber, Required},
    {RegAnthropometry, AnyStock, 5, "Оценка физического развития", Memo, "ozenka", 0, 2, 0, NoCheck, Optional},

    {RegDispensaryRegister, AnyStock, 0, "Контрольные явки", Heading, "", 0, 2, 0, NoCheck, Optional},
    {RegDispensaryRegister, AnyStock, 1, "Год", Year, "Years", 4, 2, 0, NoCheck, Optional},
    {RegDispensaryRegister, AnyStock, 2, "Весна", CheckBox, "WasS", 0, 2, 0, NoCheck, Optional},
    {RegDispensaryRegister, AnyStock, 3, "Осень", CheckBox, "WasA", 0, 2, 0, NoCheck, Optional},

    {RegEvaluationPeriods, AnyStock, 0, "Группа", List, "idg", 34, 2, 0, NoCheck, Required},
    {RegEvaluationPeriods, AnyStock, 1, "Месяц оценки", List, "mes", 26, 2, 0, NoCheck, Unique},
};
// clang-format on

}  // namespace

// Returns a span over a static table, valid for the whole run. All rows are AnyStock, and each
// register's rows are contiguous with indexes from 0. The fixed day cost amount is Optional here,
// but DefineEditorFields raises any Optional row to Required when its column is that register's
// list period column.
std::span<const EditorField> MeasurementScreens() {
    // The year row of the dispensary register and its two check boxes follow the heading row in
    // index order.
    return kMeasurementsScreens;
}

}  // namespace kv::registers::editor

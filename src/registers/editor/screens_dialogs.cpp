// Screens of the editor's parameter dialogs: the report variant, the quartz register's period,
// room and work, the child choice of the group entry and the defaults of the sanitation day fill.

#include "registers/editor/screens_tables.h"

namespace kv::registers::editor {

namespace {

using namespace table_rows;

// clang-format off
const EditorField kDialogsScreens[] = {
    {RegReportVariantDialog, AnyStock, 0, "за 5 лет по категориям групп", CheckBox, "", 0, 0.5, 0, NoCheck, Optional},
    {RegReportVariantDialog, AnyStock, 1, "за 5 лет по группам", CheckBox, "", 0, 0.5, 0, NoCheck, Optional},
    {RegReportVariantDialog, AnyStock, 2, "за 1 год по категориям групп", CheckBox, "", 0, 0.5, 0, NoCheck, Optional},
    {RegReportVariantDialog, AnyStock, 3, "за 1 год по группам", CheckBox, "", 0, 0.5, 0, NoCheck, Optional},

    {RegQuartzPrintDialog, AnyStock, 0, "Начало периода", Date, "", 0, 2, 0, NoCheck, Required},
    {RegQuartzPrintDialog, AnyStock, 1, "Конец периода", Date, "", 0, 2, 0, NoCheck, Required},
    {RegQuartzPrintDialog, AnyStock, 2, "Помещение", List, "IDR", 14, 2, 0, NoCheck, Required},
    {RegQuartzPrintDialog, AnyStock, 3, "Санитарная работа", List, "IDRW", 15, 2, 0, NoCheck, Required},

    {RegChildrenAge, AnyStock, 0, "Группа", List, "gname", 3, 2, 0, NoCheck, Required},
    {RegChildrenAge, AnyStock, 1, "ФИО", List, "IDCH", 44, 2, 0, NoCheck, Required},

    {RegSanitationFillDefaults, AnyStock, 0, "Дата", Date, "jdate", 0, 2, 0, NoCheck, Required},
    {RegSanitationFillDefaults, AnyStock, 1, "Санитарная работа", List, "IDRW", 15, 2, 0, NoCheck, Required},
    {RegSanitationFillDefaults, AnyStock, 2, "Время", Time, "time1", 0, 2, 0, DecimalNumber, Required},
    {RegSanitationFillDefaults, AnyStock, 3, "Примечание", Memo, "comment", 0, 2, 0, NoCheck, Optional},
};
// clang-format on

}  // namespace

std::span<const EditorField> DialogScreens() {
    return kDialogsScreens;
}

}  // namespace kv::registers::editor

// Screens of the vaccines of a vaccination type, the vaccination and reaction registers
// (two variants each, by stock keeping) and the medicines.

#include "registers/editor/screens_tables.h"

namespace kv::registers::editor {

namespace {

using namespace table_rows;

// clang-format off
const EditorField kVaccinationScreens[] = {
    {RegVaccinations, AnyStock, 0, "Наименование вакцины", List, "IDM", 25, 2, 0, NoCheck, Unique},

    {RegVaccinationRegister, AnyStock, 0, "Наименование заболевания", List, "IDPR", 38, 2, 0, NoCheck, Required},
    {RegVaccinationRegister, AnyStock, 1, "Группа", List, "", 3, 2, 0, NoCheck, Required},
    {RegVaccinationRegister, AnyStock, 2, "Фамилия и имя", List, "IDCH", 21, 2, 0, NoCheck, Required},
    {RegVaccinationRegister, AnyStock, 3, "Дата рождения", Text, "", 50, 2, 1, NoCheck, Optional},
    {RegVaccinationRegister, AnyStock, 4, "Дата плана", Date, "jpdate1", 0, 2, 0, NoCheck, Required},
    {RegVaccinationRegister, AnyStock, 5, "Выполнено", CheckBox, "done", 0, 2, 0, NoCheck, Optional},
    {RegVaccinationRegister, AnyStock, 6, "Дата факта", Date, "jpdate2", 0, 2, 0, DecimalNumber, UniqueWhenFilled},
    {RegVaccinationRegister, AnyStock, 7, "Доза", Text, "p_doza", 0, 2, 0, WholeNumber, Required},
    {RegVaccinationRegister, AnyStock, 8, "Вакцина", List, "IDM", 39, 2, 0, NoCheck, Required},
    {RegVaccinationRegister, StockOn, 9, "Серия", List, "id_storage", 22, 2, 0, NoCheck, Required},
    {RegVaccinationRegister, StockOn, 10, "Завод-изготовитель", Text, "", 255, 2, 1, NoCheck, Optional},
    {RegVaccinationRegister, StockOn, 11, "Годен до", Text, "", 255, 2, 1, NoCheck, Optional},
    {RegVaccinationRegister, StockOn, 12, "Ревакцинация", CheckBox, "vac", 0, 2, 0, NoCheck, Optional},
    {RegVaccinationRegister, StockOn, 13, "Реакция на прививку", Memo, "comment", 0, 2, 0, NoCheck, Optional},
    {RegVaccinationRegister, StockOn, 14, "Медицинский отвод", Memo, "MEDOTV", 0, 2, 0, NoCheck, Optional},

    {RegVaccinationRegister, StockOff, 9, "Серия", Text, "P_SERIA", 0, 2, 0, NoCheck, Optional},
    {RegVaccinationRegister, StockOff, 10, "Завод-изготовитель", List, "P_ID_ZAVOD", 18, 2, 0, NoCheck, Optional},
    {RegVaccinationRegister, StockOff, 11, "Ревакцинация", CheckBox, "vac", 0, 2, 0, NoCheck, Optional},
    {RegVaccinationRegister, StockOff, 12, "Реакция на прививку", Memo, "comment", 0, 2, 0, NoCheck, Optional},
    {RegVaccinationRegister, StockOff, 13, "Медицинский отвод", Memo, "MEDOTV", 0, 2, 0, NoCheck, Optional},

    {RegReactionRegister, AnyStock, 0, "Реакция", List, "IDPR", 35, 2, 0, NoCheck, Required},
    {RegReactionRegister, AnyStock, 1, "Группа", List, "", 3, 2, 0, NoCheck, Required},
    {RegReactionRegister, AnyStock, 2, "Фамилия и имя", List, "IDCH", 21, 2, 0, NoCheck, Required},
    {RegReactionRegister, AnyStock, 3, "Дата", Date, "date_pri", 0, 2, 0, NoCheck, Required},
    {RegReactionRegister, AnyStock, 4, "Вакцина", List, "IDM", 37, 2, 0, NoCheck, Required},
    {RegReactionRegister, AnyStock, 5, "Доза", Text, "doza", 0, 2, 0, DecimalNumber, Required},
    {RegReactionRegister, StockOn, 6, "Серия", List, "id_storage", 22, 2, 0, NoCheck, Required},
    {RegReactionRegister, StockOn, 7, "Завод-изготовитель", Text, "", 0, 2, 1, NoCheck, Required},
    {RegReactionRegister, StockOn, 8, "Годен до", Text, "", 0, 2, 1, NoCheck, Optional},
    {RegReactionRegister, StockOn, 9, "Контроль", Date, "kontrol", 0, 2, 0, NoCheck, Required},
    {RegReactionRegister, StockOn, 10, "Рука", Text, "ruka", 10, 2, 0, NoCheck, Optional},
    {RegReactionRegister, StockOn, 11, "Результат", Text, "rezultat", 255, 2, 0, NoCheck, Optional},
    {RegReactionRegister, StockOn, 12, "Примечание", Memo, "comment", 0, 2, 0, NoCheck, Optional},

    {RegReactionRegister, StockOff, 6, "Серия", Text, "pr_seria", 0, 2, 0, NoCheck, Optional},
    {RegReactionRegister, StockOff, 7, "Завод-изготовитель", List, "pr_id_zavod", 18, 2, 0, NoCheck, Optional},
    {RegReactionRegister, StockOff, 8, "Контроль", Date, "kontrol", 0, 2, 0, NoCheck, Required},
    {RegReactionRegister, StockOff, 9, "Рука", Text, "ruka", 10, 2, 0, NoCheck, Optional},
    {RegReactionRegister, StockOff, 10, "Результат", Text, "rezultat", 255, 2, 0, NoCheck, Optional},
    {RegReactionRegister, StockOff, 11, "Примечание", Memo, "comment", 0, 2, 0, NoCheck, Optional},

    {RegMedicines, AnyStock, 0, "Вид средства", List, "status", 12, 2, 0, NoCheck, Required},
    {RegMedicines, AnyStock, 1, "Наименование", Text, "mname", 255, 2, 0, NoCheck, Unique},
    {RegMedicines, AnyStock, 2, "Срок хранения", Text, "time_storage", 0, 2, 0, WholeNumber, Required},
    {RegMedicines, AnyStock, 3, "Период срока хранения", List, "time_period", 19, 2, 0, NoCheck, Required},
    {RegMedicines, AnyStock, 4, "Серия и завод-изготовитель", CheckBox, "seriazav", 0, 2, 0, NoCheck, Optional},
};
// clang-format on

}  // namespace

// This is a view over the static array with no copy, valid for the program's life. kVaccineScreens
// fixes the vaccination register at type 0, date 6, vaccine 8 and batch 9, and the reaction
// register at type 0, date 3, vaccine 4 and batch 6. Choosing a type refills the vaccine list, and
// entering the date or choosing a vaccine refills the batches in stock. With stock keeping,
// ShowBatchDetails fills the two locked texts after the batch: 10 and 11, or 7 and 8. The StockOff
// rows have no such texts.
std::span<const EditorField> VaccinationScreens() {
    // The vaccination register's birth date at 3 has no column; ShowChildBirthDate writes it when
    // a child is chosen. The group list at 1 also has no column. In the reaction register,
    // FieldChanged proposes the row captioned "Контроль" three days after the date at 3, finding
    // it by caption, so that caption must stay in both variants. On the medicines screen, choosing
    // key 2 in the kind list at 0 makes the tick at 4 required.
    return kVaccinationScreens;
}

}  // namespace kv::registers::editor

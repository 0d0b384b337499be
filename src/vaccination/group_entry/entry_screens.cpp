/*
 * Holds the group entry's static tables: the registers it writes, with their table, base date
 * field index and dependent vaccine list kind, and the fields of each register's screen, each
 * tagged with a stock variant. FindEntryRegister decides which codes have a screen at all.
 * DefineEntryFields then copies that register's rows for the mode and stock setting.
 * EntryFieldIndex finds a field by caption in the copied list, and the posting reads its values by
 * that index.
 */
#include "vaccination/group_entry/entry_screens.h"

namespace kv::vaccination::group_entry {

namespace {

using namespace kv::core;
using namespace kv::registers::editor;
using enum FieldKind;
using enum CheckKind;
using enum Requirement;
using enum StockVariant;

// Members in EntryRegister order: code, table, baseDateField, dependentVaccineKind. Each
// baseDateField indexes that register's date field in the screens below: "Дата факта" at 2 on the
// vaccination fact screens and at 1 on the reaction screen, "Дата" at 1 on parasite screening, and
// "Дата" at 0 on the other two.
const EntryRegister kRegisters[] = {
    {RegVaccinationRegister, "j_priviv", 2, 39},
    {RegReactionRegister, "j_priviv_reaction", 1, 37},
    {RegOralSanitation, "J_SAN", 0, 0},
    {RegParasiteScreening, "J_REG_PAR", 1, 0},
    {RegDeworming, "J_DEG", 0, 0},
};

// Rows: {code, variant, #, caption, kind, column, list kind or length, span, locked, check,
// requirement}. A vaccination is not recorded as done on a day still to come, as in its editor.
// clang-format off
const EditorField kPlanScreen[] = {
    {RegVaccinationRegister, AnyStock, 0, "Заболевание", List, "idpr", 38, 2, 0, NoCheck, Required},
    {RegVaccinationRegister, AnyStock, 1, "Дата плана", Date, "jpdate1", 0, 2, 0, NoCheck, Required},
};

// The stock-on rows "Завод-изготовитель" and "Годен до" are locked and bound to no column: they
// only show what the chosen batch gives. Without stock keeping, the series is typed and the maker
// is chosen from a list, and both are optional.
const EditorField kScreens[] = {
    {RegVaccinationRegister, StockOn, 0, "Заболевание", List, "idpr", 38, 2, 0, NoCheck, Required},
    {RegVaccinationRegister, StockOn, 1, "Дата плана", List, "jpdate1", 43, 2, 0, NoCheck, Required},
    {RegVaccinationRegister, StockOn, 2, "Дата факта", Date, "jpdate2", 0, 2, 0, NotAfterToday, Required},
    {RegVaccinationRegister, StockOn, 3, "Вакцина", List, "idm", 39, 2, 0, NoCheck, Required},
    {RegVaccinationRegister, StockOn, 4, "Доза", Text, "p_doza", 5, 2, 0, DecimalNumber, Required},
    {RegVaccinationRegister, StockOn, 5, "Серия", List, "id_storage", 22, 2, 0, NoCheck, Required},
    {RegVaccinationRegister, StockOn, 6, "Завод-изготовитель", Text, "", 255, 2, 1, NoCheck, Required},
    {RegVaccinationRegister, StockOn, 7, "Годен до", Text, "", 255, 2, 1, NoCheck, Optional},
    {RegVaccinationRegister, StockOn, 8, "Ревакцинация", CheckBox, "vac", 0, 2, 0, NoCheck, Optional},

    {RegVaccinationRegister, StockOff, 0, "Заболевание", List, "idpr", 38, 2, 0, NoCheck, Required},
    {RegVaccinationRegister, StockOff, 1, "Дата плана", List, "jpdate1", 43, 2, 0, NoCheck, Required},
    {RegVaccinationRegister, StockOff, 2, "Дата факта", Date, "jpdate2", 0, 2, 0, NotAfterToday, Required},
    {RegVaccinationRegister, StockOff, 3, "Вакцина", List, "idm", 39, 2, 0, NoCheck, Required},
    {RegVaccinationRegister, StockOff, 4, "Доза", Text, "p_doza", 5, 2, 0, DecimalNumber, Required},
    {RegVaccinationRegister, StockOff, 5, "Серия", Text, "p_seria", 0, 2, 0, NoCheck, Optional},
    {RegVaccinationRegister, StockOff, 6, "Завод-изготовитель", List, "p_id_zavod", 18, 2, 0, NoCheck, Optional},
    {RegVaccinationRegister, StockOff, 7, "Ревакцинация", CheckBox, "vac", 0, 2, 0, NoCheck, Optional},

    {RegReactionRegister, AnyStock, 0, "Реакция", List, "idpr", 35, 2, 0, NoCheck, Required},
    {RegReactionRegister, AnyStock, 1, "Дата факта", Date, "date_pri", 0, 2, 0, NoCheck, Required},
    {RegReactionRegister, AnyStock, 2, "Вакцина", List, "idm", 37, 2, 0, NoCheck, Required},
    {RegReactionRegister, AnyStock, 3, "Доза", Text, "doza", 5, 2, 0, DecimalNumber, Required},
    {RegReactionRegister, StockOn, 4, "Серия", List, "id_storage", 22, 2, 0, NoCheck, Required},
    {RegReactionRegister, StockOn, 5, "Завод-изготовитель", Text, "", 255, 2, 1, NoCheck, Optional},
    {RegReactionRegister, StockOn, 6, "Годен до", Text, "", 255, 2, 1, NoCheck, Optional},
    {RegReactionRegister, StockOff, 4, "Серия", Text, "pr_seria", 0, 2, 0, NoCheck, Optional},
    {RegReactionRegister, StockOff, 5, "Завод-изготовитель", List, "pr_id_zavod", 18, 2, 0, NoCheck, Optional},

    {RegOralSanitation, AnyStock, 0, "Дата", Date, "jdate", 0, 2, 0, NoCheck, Required},
    {RegOralSanitation, AnyStock, 1, "Наименование раствора", List, "idm", 42, 2, 0, NoCheck, Required},
    {RegOralSanitation, AnyStock, 2, "Доза", Text, "doza", 5, 2, 0, DecimalNumber, Required},

    {RegParasiteScreening, AnyStock, 0, "Вид возбудителя", List, "idiag", 33, 2, 0, NoCheck, Required},
    {RegParasiteScreening, AnyStock, 1, "Дата", Date, "jdate1", 0, 2, 0, NoCheck, Required},
    {RegParasiteScreening, AnyStock, 2, "Результат", Text, "result1", 255, 2, 0, NoCheck, Optional},

    {RegDeworming, AnyStock, 0, "Дата", Date, "jdate", 0, 2, 0, NoCheck, Required},
    {RegDeworming, AnyStock, 1, "Результат", Text, "res", 255, 2, 0, NoCheck, Required},
};
// clang-format on

}  // namespace

// Linear scan over kRegisters; a code not listed there yields nullptr, and DefineEntryFields then
// returns no screen.
const EntryRegister* FindEntryRegister(RegisterCode code) {
    for (const EntryRegister& r : kRegisters)
        if (r.code == code) return &r;
    return nullptr;
}

// The reaction register is always a fact screen; the vaccination register is one only when it
// executes its plan.
bool IsFactScreen(RegisterCode code, bool vaccinationFactMode) {
    return code == RegReactionRegister || (code == RegVaccinationRegister && vaccinationFactMode);
}

std::optional<std::vector<EditorField>> DefineEntryFields(RegisterCode code,
                                                          bool vaccinationFactMode,
                                                          bool stockKeeping) {
    if (!FindEntryRegister(code)) return std::nullopt;
    // The plan screen ignores stockKeeping and is returned whole. Its "Дата плана" is a Date
    // field, while on the fact screens it is a List.
    if (code == RegVaccinationRegister && !vaccinationFactMode)
        return std::vector<EditorField>(std::begin(kPlanScreen), std::end(kPlanScreen));
    std::vector<EditorField> fields;
    // AnyStock rows plus those of the wanted variant are kept in table order. Example: the
    // reaction register without stock keeping gives rows 0–3 and the StockOff rows 4 and 5, six
    // fields in all.
    const StockVariant wanted = stockKeeping ? StockOn : StockOff;
    for (const EditorField& f : kScreens)
        if (f.code == code && (f.stock == AnyStock || f.stock == wanted)) fields.push_back(f);
    return fields;
}

// Both sides are compared in upper case and the first match wins. The result -1 is what Entry::At
// in the posting reads as an absent field.
int EntryFieldIndex(std::span<const EditorField> fields, const QString& text) {
    const QString wanted = text.toUpper();
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].Caption().toUpper() == wanted) return int(i);
    return -1;
}

}  // namespace kv::vaccination::group_entry

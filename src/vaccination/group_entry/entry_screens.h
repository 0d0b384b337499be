#pragma once

// The screens of the group entry: for each register it writes, the fields of its one-column
// screen as EditorField rows, and the per-register facts the window and the posting share (the
// table written, the field that gives the base date of the children list). Handlers and the
// posting find fields by caption, so the captions are named here once.

#include <QString>
#include <optional>
#include <span>
#include <vector>

#include "registers/editor/editor_field.h"

namespace kv::vaccination::group_entry {

using kv::core::RegisterCode;
using kv::registers::editor::EditorField;

// Captions the rules address.
namespace caption {
inline const QString Disease = QStringLiteral("Заболевание");
inline const QString Reaction = QStringLiteral("Реакция");
inline const QString PlanDate = QStringLiteral("Дата плана");
inline const QString FactDate = QStringLiteral("Дата факта");
inline const QString Vaccine = QStringLiteral("Вакцина");
inline const QString Dose = QStringLiteral("Доза");
inline const QString Series = QStringLiteral("Серия");
inline const QString Maker = QStringLiteral("Завод-изготовитель");
inline const QString UseBy = QStringLiteral("Годен до");
inline const QString Revaccination = QStringLiteral("Ревакцинация");
}  // namespace caption

// A register the group entry writes.
struct EntryRegister {
    RegisterCode code;
    const char* table;
    int baseDateField;         // the date field whose value is the base date of a children list
    int dependentVaccineKind;  // list kind of "Вакцина" filtered by field 0; 0 = no such rule
};

// The row of `code`; nullptr for a code the group entry does not write.
const EntryRegister* FindEntryRegister(RegisterCode code);

// The screens with a chosen vaccine and fact date: register 20, and 19 executing its plan.
bool IsFactScreen(RegisterCode code, bool vaccinationFactMode);

// The screen of `code`: 19 by plan or fact (and for the fact by stock keeping), 20 by stock
// keeping, 44, 49 and 52 as they are. None for a code without a screen.
std::optional<std::vector<EditorField>> DefineEntryFields(RegisterCode code,
                                                          bool vaccinationFactMode,
                                                          bool stockKeeping);

// The first field whose caption equals `text` when both are in upper case; -1 when none.
int EntryFieldIndex(std::span<const EditorField> fields, const QString& text);

}  // namespace kv::vaccination::group_entry

#pragma once

// Screen descriptions of the record editor: for every register code it opens, the ordered list
// of its fields. The editor builds one labelled control per field in that order; the field
// events and the save find fields by index or by caption. The screens themselves are constant
// tables (screens_*.cpp), one row per field, each row carrying its register code.

#include <QString>
#include <QtGlobal>
#include <optional>
#include <span>
#include <vector>

#include "core/field_description.h"
#include "core/registers.h"

namespace kv::dao {
class Database;
}

namespace kv::registers::editor {

using kv::core::RegisterCode;

// The field description itself (FieldKind, CheckKind, Requirement, StockVariant, ListItem,
// EditorField) is shared with the report parameter windows: it lives in core.
using kv::core::CheckKind;
using kv::core::EditorField;
using kv::core::FieldIndexByCaption;
using kv::core::FieldKind;
using kv::core::ListItem;
using kv::core::Requirement;
using kv::core::StockVariant;

// The inputs of the computed entries and of the variant choice, read once per opening.
struct ScreenContext {
    bool stockKeeping = false;        // INF.VestSkl; Null counts as off
    qint32 loginRole = 0;             // role of the user the login setting names; 0 when none
    bool dismissedAtOpening = false;  // `status` of the opened staff row (code 6)
    bool dismissalDayStored = false;  // its `pdate2` reads as a day
};

// Every code with a screen, ascending.
std::vector<RegisterCode> ScreenCodes();
bool HasScreen(RegisterCode code);

// The screen of `code` as its table gives it, in the variant of `stockKeeping` (which only
// codes 19, 20 and 70 heed); the computed entries at their neutral values. Empty for a code
// without a screen.
std::vector<EditorField> ScreenFields(RegisterCode code, bool stockKeeping);

// The screen the editor assigns at opening: ScreenFields with the computed entries applied
// ("Роль" of code 1 locked for a login whose role is not 0; "Дата увольнения" of code 6 required
// for a staff member dismissed when the editor opened, and locked when her row holds that day).
// None for a code without a screen: the editor then keeps the screen it had.
std::optional<std::vector<EditorField>> DefineEditorFields(RegisterCode code,
                                                           const ScreenContext& context);

// Reads what DefineEditorFields needs for `code` from the database: the stock-keeping switch
// (19, 20, 70), the role of `login` (1; bound as a parameter) and the `status` of staff row
// `recordId` (6). Entries the code does not need stay neutral; a failing read gives the neutral
// value.
ScreenContext ReadScreenContext(kv::dao::Database& db, RegisterCode code, qint32 recordId,
                                const QString& login);

}  // namespace kv::registers::editor

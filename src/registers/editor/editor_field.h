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

#include "core/registers.h"

namespace kv::dao {
class Database;
}

namespace kv::registers::editor {

using kv::core::RegisterCode;

// What the builder makes of a field. 7 and 11 belong to the shared format but occur on no
// screen of this editor; 9 does not exist.
enum class FieldKind : qint8 {
    Text = 0,             // single-line text; listOrLength = maximum length, 0 = none
    List = 1,             // combo box with keys as item data; listOrLength = ListKind
    CheckBox = 2,         // Boolean
    Date = 3,             // date picker
    Memo = 4,             // multi-line text, two grid rows high
    Password = 5,         // caption label only: nothing is built, loaded or saved
    Time = 6,             // date picker showing the time of day
    ListSecondStyle = 7,  // never built by this editor
    Year = 8,             // text with spin buttons
    Heading = 10,         // bold caption label, no control
    ReadOnlyValue = 11,   // never built by this editor
};

// The check of a field's content. Number checks act on single-line texts only.
enum class CheckKind : qint8 {
    NoCheck = 0,
    WholeNumber = 1,
    DecimalNumber = 2,  // "," as the decimal sign
    NotAfterToday = 3,  // dates: a question at save
};

// What the save requires of a field.
enum class Requirement : qint8 {
    Optional = 0,
    Required = 1,
    Unique = 2,            // required, and not in another row (texts and dates)
    UniqueWhenFilled = 3,  // empty passes, a filled text must be unique
};

// Three screens have two variants by the stock-keeping switch INF.VestSkl.
enum class StockVariant : qint8 {
    AnyStock,  // the field is on the screen in both variants
    StockOn,   // only with stock keeping
    StockOff,  // only without it
};

// An item of a list whose items the screen gives itself instead of the list catalogue.
struct ListItem {
    const char* text;  // UTF-8
    qint32 key;        // item data
};

struct EditorField {
    RegisterCode code;
    StockVariant stock;
    int index;            // position on its screen (and variant), counted from 0
    const char* caption;  // UTF-8, an exact text: logic finds fields by it
    FieldKind kind;
    const char* column;  // column of the opened row; "" = not stored
    int listOrLength;    // ListKind of a list, maximum length of a text (0 = none)
    double span;         // control width in span units
    int locked;          // 1 = the user cannot change the field
    CheckKind check;
    Requirement requirement;               // the one entry the editor changes while it is open
    std::span<const ListItem> items = {};  // fixed items that replace the list's ListKind

    QString Caption() const { return QString::fromUtf8(caption); }
    QString Column() const { return QString::fromUtf8(column); }
};

// The inputs of the computed entries and of the variant choice, read once per opening.
struct ScreenContext {
    bool stockKeeping = false;        // INF.VestSkl; Null counts as off
    qint32 loginRole = 0;             // role of the user the login setting names; 0 when none
    bool dismissedAtOpening = false;  // `status` of the opened staff row (code 6)
};

// Every code with a screen, ascending.
std::vector<RegisterCode> ScreenCodes();
bool HasScreen(RegisterCode code);

// The screen of `code` as its table gives it, in the variant of `stockKeeping` (which only
// codes 19, 20 and 70 heed); the computed entries at their neutral values. Empty for a code
// without a screen.
std::vector<EditorField> ScreenFields(RegisterCode code, bool stockKeeping);

// The screen the editor assigns at opening: ScreenFields with the computed entries applied
// ("Роль" of code 1 locked for a login whose role is not 0; "Дата увольнения" of code 6 locked
// and required for a staff member dismissed when the editor opened). None for a code without a
// screen: the editor then keeps the screen it had.
std::optional<std::vector<EditorField>> DefineEditorFields(RegisterCode code,
                                                           const ScreenContext& context);

// Reads what DefineEditorFields needs for `code` from the database: the stock-keeping switch
// (19, 20, 70), the role of `login` (1; bound as a parameter) and the `status` of staff row
// `recordId` (6). Entries the code does not need stay neutral; a failing read gives the neutral
// value.
ScreenContext ReadScreenContext(kv::dao::Database& db, RegisterCode code, qint32 recordId,
                                const QString& login);

// The first field whose caption equals `caption` when both are in upper case; 0 when none (as
// for field 0).
int FieldIndexByCaption(std::span<const EditorField> fields, const QString& caption);

}  // namespace kv::registers::editor

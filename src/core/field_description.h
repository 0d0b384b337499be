#pragma once

// The description of an entry window's field: what the builder makes of it, its check, what
// the save requires of it, its list and its place. The record editor's screens are tables of
// these rows, and the windows that ask a report's parameters describe their fields with them.

#include <QString>
#include <QtGlobal>
#include <span>

#include "core/registers.h"

namespace kv::core {

// What the builder makes of a field. 7 and 11 belong to the shared format but occur on no
// screen of the record editor; 9 does not exist.
enum class FieldKind : qint8 {
    Text = 0,             // single-line text; listOrLength = maximum length, 0 = none
    List = 1,             // combo box with keys as item data; listOrLength = ListKind
    CheckBox = 2,         // Boolean
    Date = 3,             // date picker
    Memo = 4,             // multi-line text, two grid rows high
    Password = 5,         // caption label only: nothing is built, loaded or saved
    Time = 6,             // date picker showing the time of day
    ListSecondStyle = 7,  // never built by the record editor
    Year = 8,             // text with spin buttons
    Heading = 10,         // bold caption label, no control
    ReadOnlyValue = 11,   // never built by the record editor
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

// The first field whose caption equals `caption` when both are in upper case; -1 when none.
int FieldIndexOfCaption(std::span<const EditorField> fields, const QString& caption);
// The same, 0 when none (as for field 0).
int FieldIndexByCaption(std::span<const EditorField> fields, const QString& caption);

}  // namespace kv::core

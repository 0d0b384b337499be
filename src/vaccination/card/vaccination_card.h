#pragma once

// The vaccination type card without its window: the card's fields and their grid, its caption
// and marks, the rule for leaving a text field, the save of a row of "Прививки" (with the allowed
// vaccines of a copy's source), and the list of allowed vaccines with its deletion.

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <optional>
#include <span>
#include <vector>

#include "core/registers.h"
#include "registers/editor/editor_field.h"
#include "registers/editor/editor_save.h"

namespace kv::dao {
class Database;
}

namespace kv::vaccination::card {

using kv::core::RegisterCode;
using kv::registers::editor::CheckKind;
using kv::registers::editor::EditorField;
using kv::registers::editor::FieldKind;
using kv::registers::editor::FieldState;
using kv::registers::editor::Problem;

inline constexpr RegisterCode kCardCode = kv::core::RegVaccinations;  // 18

// ---- Fields ------------------------------------------------------------------------------------

// The card's three fields: the disease name (read-only when `nameLocked`), the type of vaccination
// and the note.
std::vector<EditorField> CardFields(bool nameLocked);
// The first row of the reference book keeps its name, except in a copy.
inline bool NameLocked(qint32 recordId, bool copyMode) {
    return recordId == 1 && !copyMode;
}

// ---- Grid (twips) ------------------------------------------------------------------------------

inline constexpr int kLabelColumnWidth = 2500;
inline constexpr int kSpanUnit = 2200;
inline constexpr int kColumnPitch = 6500;
inline constexpr int kRowPitch = 360;
inline constexpr int kListHeight = 2415;

struct CardPlace {
    int column = 0;
    int controlRow = 0;
    int labelRow = 0;  // a memo's label stands on its second row
};

struct CardLayout {
    std::vector<CardPlace> places;  // one per field
    int lastColumn = 0;             // the last column in use
    int deepestRow = 0;
    int frameWidth = 0;   // the field frame
    int frameHeight = 0;  //
    int windowWidth = 0;  // the window around the frame and the list
    int windowHeight = 0;
};

// One field per row, a memo on two; a column holds 12 rows while the field indexes are at most
// 10 and 13 after that; the next column stands one pitch further right.
CardLayout LayOutCard(std::span<const EditorField> fields);

// The columns of the allowed vaccines' list: an empty own text, the vaccine's name, its key.
struct VariantColumn {
    const char* header;
    int relativeWidth;  // the list's width divided by it; 0 hides the column
    int minWidth;
    int alignment;
    const char* field;
};
std::span<const VariantColumn> VariantColumns();
// The widths of VariantColumns in a list `listWidth` twips wide.
std::vector<int> VariantColumnWidths(int listWidth);

// ---- Caption and marks -------------------------------------------------------------------------

// "Прививки: " and the stored name, or ": Новая прививка *" for a new card or a copy.
QString CardCaption(const QString& title, bool isNew, const QString& storedName);
QString NotFoundMessage(bool copyMode);

// The first change of a stored card marks its caption with " *" once.
struct Marked {
    QString caption;
    bool modified = true;
};
Marked MarkModified(const QString& caption, bool isModified);
// The caption without a trailing " *" mark.
QString UnmarkedCaption(const QString& caption);

// Leaving a single-line text field: the text it gets, and whether the decimal number check
// refused it (the field then takes the focus back with its text selected). Only a decimal
// number's "." becomes a comma; any other text, a name with its full stops, stays as typed.
struct TextLeave {
    QString text;
    bool refused = false;
};
TextLeave LeaveText(CheckKind check, const QString& text);
QString DecimalNumberMessage();

// ---- Queries -----------------------------------------------------------------------------------

QString CardRowQuery(qint32 recordId);
QString CaptionNameQuery(qint32 recordId);
QString VariantsQuery(qint32 recordId);

// ---- Save --------------------------------------------------------------------------------------

struct CardSaveTask {
    std::vector<EditorField> fields;
    std::vector<FieldState> values;  // one per field
    qint32 recordId = 0;             // 0 new; a copy's source until the copy is stored
    bool copyMode = false;
    bool isModified = false;
};

struct CardSaveOutcome {
    std::optional<Problem> problem;        // a check refused; nothing is written
    QString storeError;                    // the file refused the row; nothing is written
    bool stored = false;                   // the row was written
    qint32 recordId = 0;                   // the card's key afterwards
    qint32 savedTypeKey = 0;               // the type chosen in the type list
    std::optional<qint32> secondRecordId;  // the type written to the row
    bool refused() const { return problem || !storeError.isEmpty(); }
};

// The card's save: the field checks, the row added or edited, a copy's vaccine lines, the new key.
// An unchanged card writes nothing. Throws nothing.
CardSaveOutcome SaveCard(kv::dao::Database& db, const CardSaveTask& task);

// ---- Allowed vaccines --------------------------------------------------------------------------

struct VariantRow {
    QString name;  // CR LF pairs as blanks; " " for Null
    QString key;   // the vaccine's key as text
};
// The vaccines allowed for the card's row in the order read. A query that fails throws: the
// card tells it rather than show the card as allowing none.
std::vector<VariantRow> ReadVariants(kv::dao::Database& db, qint32 recordId);
// A vaccine key from a row's text: the number of "0" followed by it.
qint32 VariantKey(const QString& text);

QString DeleteStatement(qint32 vaccineKey, qint32 recordId);
// Deletes the lines of these keys in one transaction; the number of lines deleted. A failure
// (kv::Error) leaves the lines as they were.
int DeleteVariantLines(kv::dao::Database& db, qint32 recordId, std::span<const qint32> keys);
// The 0-based row to select after a deletion from the 1-based index of the first deleted row;
// -1 when none is to be selected.
int RowAfterDelete(int rowCount, int firstDeletedIndex);

}  // namespace kv::vaccination::card

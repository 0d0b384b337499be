#pragma once

// What the list window decides by its register code without any widget: the toolbar and filter
// set-up, the filter lists and the settings keys of the activation and of the filter events, the
// period restored at activation, the list a command acts on, the command of a key or double
// click, the sort state of a list, the status line and the print dispatch.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>
#include <array>
#include <optional>
#include <vector>

#include "core/registers.h"
#include "registers/list/list_definition.h"

namespace kv::registers {

// ---- Toolbar ----------------------------------------------------------------------------

enum class ToolKind : qint8 { Button, Separator, Placeholder };

// A button of the window's toolbar as designed, in toolbar order.
struct ToolbarButton {
    const char16_t* key;  // empty for the unnamed separator
    ToolKind kind;
    const char16_t* tooltip;
    bool shown;
    int widthTwips;  // placeholders
};
const std::vector<ToolbarButton>& ToolbarButtons();

// The drop-down items of the print button, by position 1 to 7 (5 to 7 only where added).
struct PrintMenuItem {
    const char16_t* key;
    const char16_t* text;
};
const std::vector<PrintMenuItem>& PrintMenuItems();

// The lower list's toolbar (14): fixed.
const std::vector<ToolbarButton>& LowerToolbarButtons();

// Place of a control inside the filter frame, in twips.
struct ControlPlace {
    bool visible = true;
    int left = 0;
    int top = 0;
    int width = 0;
};

struct ToolbarSetup {
    QStringList shown;  // keys of the buttons, separators and placeholders shown
    QList<QPair<QString, QString>> tooltips;  // key, tooltip replacing the designed one
    bool printEnabled = false;
    bool printMenu = true;   // the print button carries its drop-down arrow
    QStringList printItems;  // keys of the drop-down items shown and enabled
    int plDispWidth = 2350;  // twips
    int frameLeft = 2640;    // the filter frame, twips
    int frameWidth = 5400;
    std::array<ControlPlace, 3> combos;  // Cm1(0..2)
    bool optionFrame = true;             // the current/removed switch
    int optionFrameLeft = 8160;

    bool IsShown(const QString& key) const { return shown.contains(key); }
    QString Tooltip(const QString& key) const;  // the replaced one, or the designed one
};

// The toolbar and filter set-up of the load for `code`, its steps applied in their order.
ToolbarSetup ToolbarSetupFor(RegisterCode code);

inline constexpr int kPickerWidthTwips = 1800;

// ---- Filters and activation -------------------------------------------------------------

// One filter combo box at activation: the list kind that fills it (-1: not touched; -2: not
// filled, only its tooltip set) and its tooltip.
struct FilterList {
    int kind = -1;
    QString tooltip;
};

// Where the activation restores the filter positions from.
enum class PositionKeys : qint8 {
    None,    // the first filter is hidden
    Single,  // "DG" & code for Cm1(0), which is shown
    Pair,    // "DG" & code & "_0" / "_1"
    Shared,  // 65: "DG" & code for both Cm1(0) and Cm1(1)
    Own,     // 66: "DG" & code for Cm1(0), which keeps its visibility
};

struct FilterSetup {
    std::array<FilterList, 3> lists;
    PositionKeys positions = PositionKeys::None;
    bool startPicker = false;  // shown from the first activation on
    bool endPicker = false;
};
FilterSetup FilterSetupFor(RegisterCode code);

// The key a choice in Cm1(index) writes, and the keys the deactivation writes (Cm1(0), Cm1(1)
// in that order; an empty key: not written).
QString ChoiceKey(RegisterCode code, int index);
std::array<QString, 2> DeactivationKeys(RegisterCode code);
// The keys the activation reads for Cm1(0) and Cm1(1); empty: not restored.
std::array<QString, 2> ActivationKeys(RegisterCode code);
QString PeriodKey(RegisterCode code, int bound);  // bound 1 start, 2 end

// A saved position applied to a list of `count` entries: the entry to select, -1 for none.
int RestoredPosition(const std::optional<QString>& saved, int count);

// The setting that keeps the entry chosen in Cm1(index) by its record key ("DGK" & code & "_" &
// index), beside the position: a position read against a list whose entries changed since, or
// that another filter of the window wrote, reopens on another entry.
QString ChoiceEntryKey(RegisterCode code, int index);
// The entry a filter list of these record keys reopens on: the one whose key was saved, the
// first where that one no longer exists (or none was chosen); without a saved key, the saved
// position as RestoredPosition reads it. -1 for an empty list.
int RestoredEntry(const std::optional<QString>& savedKey,
                  const std::optional<QString>& savedPosition, const std::vector<qint32>& keys);

// The stored text of a date and back; a missing text, a text that is no date or a date of
// the zero year (1899) gives no date.
QString DateSettingText(const QDate& date);
std::optional<QDate> DateFromSetting(const std::optional<QString>& text);

struct Period {
    QDate from;
    QDate to;
    bool writeFrom = false;  // the fallback is to be written back
    bool writeTo = false;
};
// The period of an activation: the admissions hand-over, the fixed periods of 27 and 23 to 26,
// or the stored one with its fallbacks (first of the month, today). `shown`, the period the
// window shows, is given from its second activation on: the window of 27 or 23 to 26 opens on
// its fixed period and then keeps the period she set for as long as it stays open.
Period ActivationPeriod(RegisterCode code, const std::optional<QString>& storedFrom,
                        const std::optional<QString>& storedTo, const QDate& today,
                        const std::optional<QDate>& admissionFrom,
                        const std::optional<Period>& shown = std::nullopt);

// The period's end after the group entry returned: it moves on to `proposed` when that is later,
// never back (the period only widens to show what she wrote).
QDate PeriodEndAfterGroupEntry(const QDate& to, const QDate& proposed);

// ОбновДатаСпр: the bound that `d` lies beyond moves to it; 0 none, 1 the start, 2 the end.
int PeriodBoundToMove(const QDate& from, const QDate& to, const QDate& d);

// ---- Commands ---------------------------------------------------------------------------

enum class RecordCommand : qint8 { None, Add, Edit, Copy, Delete, FocusUpper, FocusFilter };

// The list that the toolbar's record commands act on.
ListPart ActionListFor(RegisterCode code, bool mouseClick, ListPart pressed);
// The list "keyDel" of the toolbar deletes from; nullopt: nothing is deleted (27's upper list
// holds medicines, not batches).
std::optional<ListPart> DeleteListFor(RegisterCode code, ListPart actionList, bool upperHasFocus);

// The command of a key in a list (Qt key code, with any Shift, Ctrl or Alt held: none).
RecordCommand KeyCommand(RegisterCode code, ListPart list, int qtKey, bool modifiers);
// The command of a double click on the upper list.
RecordCommand UpperDoubleClickCommand(RegisterCode code, int rowCount);

// Whether a record command may reach the record commands: never on a list without a key
// column, and edit, copy and delete not on a row without a key (an empty list is left to the
// command, which says so).
bool RecordCommandAllowed(const ListLayout* layout, ListPart list, RecordCommand command,
                          int rowCount, bool currentRowHasKey);
// Why a list without records of its own takes no new row, edit, copy or delete (the rows of
// another register or reference book, shown as this list shows them), and where she enters
// them; empty for a list whose commands are not refused so.
QString NoRecordCommandText(RegisterCode code);

// ---- Sorting and status -----------------------------------------------------------------

// The sort of one list: 1-based header number (1: none) and direction. A click on the same
// header reverses the direction, a click on another keeps it; header 1 does nothing.
struct SortState {
    int column = 1;
    bool descending = false;
    bool Click(int header);  // false when nothing is to be sorted
};

// "Строка: n. Всего строк: m. Выделено строк: k."; empty when there is no current row.
QString RowStatusText(int currentRow, int rowCount, int selected, bool multiSelect = true);
// The list window's line, which follows what its list shows: RowStatusText, and for a list
// without rows (or without a current row) the number of its rows alone, "Всего строк: 0.".
QString ListStatusText(int currentRow, int rowCount, int selected);

// ---- Printing ---------------------------------------------------------------------------

enum class PrintForm : qint8 {
    General,
    Disinfection,       // ЖурналДезДез
    ParasiteScreening,  // ЖурналРегПараз
    IndicatorGroups,
    Indicators,
    Vaccinations,
    StockBalances,  // ПечатьОстатков
    StaffExaminations,
    Dispensary,
};
PrintForm PrintFormFor(RegisterCode code);
// The title of the general print: a kind word and the print title.
QString GeneralPrintTitle(RegisterCode code);

}  // namespace kv::registers

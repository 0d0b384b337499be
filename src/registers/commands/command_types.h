#pragma once

// What the row commands of a list window take and give: the state of the window at the moment
// of the command (explicit values, no controls), the requests to the entry windows and to the
// one-list choice dialog (settable functions the program wires), and the outcomes that the
// window applies afterwards. Questions are asked through the message seam while a command runs;
// a refusal that ends a command comes back as a Problem for the window to show.

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

#include "core/open_request.h"
#include "core/registers.h"
#include "registers/list/list_definition.h"

namespace kv::core {
struct AppState;
}

namespace kv::registers::commands {

using kv::core::RegisterCode;
using kv::registers::ListPart;

// A refusal or failure that ends a command; shown with the exclamation icon.
struct Problem {
    QString text;
};
// Shows the problem through the message seam; nothing for none.
void ShowProblem(const std::optional<Problem>& problem);

// A filter combo: the item data of its entries in order and the position of the chosen one.
struct FilterChoice {
    std::vector<qint32> items;
    int index = -1;  // -1: nothing chosen

    std::optional<qint32> Choice() const;
    // The first position whose item data is `id`; -1 when none.
    int IndexOf(qint32 id) const;
};

// The period pickers of a list window.
struct Period {
    QDate from;
    QDate to;
};
// The period widened to contain `date`: a date on or after the end becomes the end, a date before
// the start the start; a date inside, or a null date, changes nothing. Never inverts the period.
Period WidenPeriod(const Period& period, const QDate& date);

// The list window at the moment of a row command.
struct ListState {
    RegisterCode code = 0;            // the window's own register code
    ListPart list = ListPart::Upper;  // the list the command acts on
    int upperRowCount = 0;
    int lowerRowCount = 0;
    std::optional<qint32> upperKey;     // record key of the upper list's selected row
    std::optional<qint32> upperMaster;  // its master key (14: the staff member "IDP")
    std::optional<qint32> lowerKey;     // record key of the lower list's selected row
    FilterChoice first;                 // Cm1(0)
    FilterChoice second;                // Cm1(1)
    Period period;

    int ActedRowCount() const { return list == ListPart::Upper ? upperRowCount : lowerRowCount; }
    std::optional<qint32> ActedKey() const { return list == ListPart::Upper ? upperKey : lowerKey; }
};

// Which entry window edits a register.
enum class EntryWindow {
    RecordEditor,     // frmSD1
    DocumentsWindow,  // frmPFSch: stock documents 23 to 26 and the dispensary register 61
    VaccinationCard,  // FrmSprav2: register 18
};

// What an entry window opens with: the whole hand-over (a value the command does not name is
// none) and the window that shows it.
struct EditorRequest : kv::core::OpenRequest {
    EntryWindow window = EntryWindow::RecordEditor;
};

// What the entry window left. Read only after a save; a closed window leaves the request's values.
struct EditorResult {
    bool saved = false;
    qint32 recordId = 0;        // the saved row's key
    qint32 secondRecordId = 0;  // the owner the list's first filter is to show
    QDate periodEndDate;        // register 19: the end the editor proposes
    // Screen 101, the parameters of a sanitation fill.
    QDate sanitationDate;
    qint32 sanitationWorkId = 0;
    QString sanitationTime;  // "H:mm:ss"
    QString sanitationNote;
};
using EditorSeam = std::function<EditorResult(const EditorRequest&)>;

// The program's wiring of an editor seam through the hand-over variables: the whole request goes
// into `app`, `show` shows the window modally, the result is read back from `app`.
EditorResult RunThroughHandOver(kv::core::AppState& app, const EditorRequest& request,
                                const std::function<void()>& show);

// The one-list choice dialog (the open order of a receipt, the target group of a copy).
struct ChoiceItem {
    QString text;
    qint32 id = 0;
};
struct ChoiceRequest {
    QString caption;      // the window's caption
    QString listCaption;  // the caption above the list
    std::vector<ChoiceItem> items;
    int selected = -1;  // the entry chosen when the dialog opens
    // The code under which a confirmation records the window's settings ("CMI" & code and the
    // others, section "User"); 0 records nothing.
    int settingsCode = 0;
};
struct ChoiceResult {
    bool confirmed = false;        // false: "Отмена" or closed
    std::optional<qint32> chosen;  // the item data of the chosen entry; none when none was chosen
};
using ChoiceSeam = std::function<ChoiceResult(const ChoiceRequest&)>;
// The settings codes of the two choices: the order a receipt is made from, the groups rows are
// copied to.
inline constexpr int kOrderChoiceCode = 2;
inline constexpr int kGroupChoiceCode = 4;

// What the window does once the entry window has closed, saved or not: run its activation
// routine first (61), put the filters on the given positions, take the period (saving the ends
// that changed under "DTP" & code & "_1" / "_2"), reload, select one row of the upper list, fill
// the lower list for the upper list's selected row and select the saved row there, or only give
// the acted list the focus.
struct EditorFollowUp {
    bool activate = false;
    std::optional<int> firstFilterIndex;
    std::optional<int> secondFilterIndex;
    Period period;
    bool periodStartChanged = false;
    bool periodEndChanged = false;
    std::optional<qint32> selectUpperKey;     // the upper row whose record key this is
    std::optional<qint32> selectUpperMaster;  // 14: the upper row whose staff member this is
    std::optional<qint32> selectLowerKey;     // 14, 27: then the lower row of this record key
    bool focusOnly = false;                   // no reselect: the acted list only gets the focus
};

// The outcome of add, edit and copy.
struct CommandOutcome {
    std::optional<Problem> problem;
    bool editorShown = false;  // `followUp` applies
    EditorFollowUp followUp;
    bool focusFirstFilter = false;  // "Сначала выберите элемент из списка."
    std::optional<RegisterCode> openRegister;  // open or bring forward this register's window
};

// The seams and the date a command runs with.
struct CommandEnv {
    EditorSeam editor;
    ChoiceSeam choose;
    QDate today = QDate::currentDate();
};

}  // namespace kv::registers::commands

/*
 * Joins the list window's row commands to the command logic and applies each outcome back to the
 * window. ConnectListCommands stores the entry windows in a function-local static and fills the
 * ListCommands() seams, so it has to run before any seam fires. Each seam goes through
 * WithDatabase, which skips the command when there is no database and reports a kv::Error. Inside
 * it the seam reads the window's state and runs the command with an Env whose editor callback
 * opens entry windows from that static. The outcome then goes through ApplyCommand or ApplyRun:
 * messages, filters and period first, then one reload, then reselection, focus and status.
 */
#include "registers/commands/ui/list_commands_adapter.h"

#include "core/app_state.h"
#include "core/seams.h"
#include "core/ui/dispatcher.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "registers/commands/delete_rows.h"
#include "registers/commands/edit_commands.h"
#include "registers/commands/group_commands.h"
#include "registers/commands/ui/choice_dialog.h"

namespace kv::registers::commands {

using kv::core::App;
using kv::dao::Database;

namespace {

// The static lets the windows that ConnectListCommands installs outlive that call and reach every
// editor callback Env builds. Before that call, every entry window in it is unset.
EntryWindows& Windows() {
    static EntryWindows windows;
    return windows;
}

// A fresh environment for each command, so `today` is read when the command runs.
CommandEnv Env() {
    CommandEnv env;
    env.editor = [](const EditorRequest& request) { return OpenEntryWindow(Windows(), request); };
    env.choose = ChooseItem;
    env.today = QDate::currentDate();
    return env;
}

FilterChoice ReadFilter(ListWindow& window, int index) {
    return {window.FilterItems(index), window.FilterIndex(index)};
}

// A window without a layout counts as having no lower list.
bool HasLowerList(ListWindow& window) {
    return window.Layout() && window.Layout()->HasLower();
}

// Runs a command on the application's database; nothing without one. The entry windows move
// CurrentRegisterCode, so it is the window's own again before the outcome is applied; a failure
// the command did not turn into a problem of its own is logged and shown, and the window stays
// as it was.
template <typename F>
void WithDatabase(ListWindow& window, F&& command) {
    // Without an application database the command is skipped silently: no message, no change to
    // the window.
    if (!App().AppDb) return;
    try {
        // The second argument lets the command put CurrentRegisterCode back at the moment it
        // chooses: after its entry windows have moved the code and before the outcome is applied.
        command(*App().AppDb,
                [&window] { App().CurrentRegisterCode = window.WindowRegisterCode(); });
    } catch (const kv::Error& e) {
        // The code is restored on failure too, because the entry windows may have moved it before
        // the exception was thrown.
        App().CurrentRegisterCode = window.WindowRegisterCode();
        qWarning("row command of register %d failed: %s", int(window.WindowRegisterCode()),
                 e.what());
        ShowProblem(Problem{e.description()});
    }
}

// No key, or a key not found, leaves both lists as they are. The lower list is refilled only after
// the upper row has actually been selected.
void SelectUpperAndRefill(ListWindow& window, std::optional<qint32> key, bool intoView = true) {
    if (key && window.SelectRowByKey(ListPart::Upper, *key, intoView) && HasLowerList(window))
        window.FillLowerList();
}

// `newRecord`: the card made a record, which comes into view; her edited record is selected
// where its edit put it, and the rows under her pointer stay.
void ApplyCommand(ListWindow& window, ListPart list, const CommandOutcome& out, bool newRecord) {
    // The problem is shown before any other step, including the early returns below.
    ShowProblem(out.problem);
    if (out.focusFirstFilter) window.FocusFilter(0);
    // Opening another register ends the work on this window: none of the editor follow-up is
    // applied.
    if (out.openRegister) {
        App().CurrentRegisterCode = *out.openRegister;
        kv::core::OpenRegisterWindow();
        return;
    }
    // The follow-up is read only when an editor was shown. Otherwise the window is not reloaded.
    if (!out.editorShown) return;
    const EditorFollowUp& f = out.followUp;
    if (f.activate) window.Form_Activate();
    if (f.firstFilterIndex) window.SetFilterIndex(0, *f.firstFilterIndex);
    if (f.secondFilterIndex) window.SetFilterIndex(1, *f.secondFilterIndex);
    if (f.periodStartChanged || f.periodEndChanged)
        window.SetPeriod(f.period.from, f.period.to, f.periodStartChanged, f.periodEndChanged);
    // Filter indices and the period are set before this single reload, so the reload reflects
    // them.
    window.ref();
    // After the reload, the list only gets the focus; no row is reselected.
    if (f.focusOnly) {
        window.FocusList(list);
        return;
    }
    // A master to select takes precedence over an upper key. The lower list is refilled only when
    // that row was found.
    if (f.selectUpperMaster) {
        if (window.SelectRowByMaster(*f.selectUpperMaster) && HasLowerList(window))
            window.FillLowerList();
    } else {
        // `intoView` follows `newRecord`. An added or copied record is scrolled into view; an
        // edited one is selected without scrolling.
        SelectUpperAndRefill(window, f.selectUpperKey, newRecord);
    }
    if (f.selectLowerKey) window.SelectRowByKey(ListPart::Lower, *f.selectLowerKey, newRecord);
}

void RunEditCommand(ListWindow& window, ListPart list,
                    CommandOutcome (*command)(Database&, const ListState&, const CommandEnv&),
                    bool newRecord) {
    // The state is read inside the wrapper, so a window without a database never reads it.
    WithDatabase(window, [&](Database& db, const auto& ownCode) {
        const ListState state = ReadListState(window, list);
        const CommandOutcome out = command(db, state, Env());
        // Restored before ApplyCommand, so that the reload and the selections run under this
        // window's register code.
        ownCode();
        ApplyCommand(window, state.list, out, newRecord);
    });
}

void ApplyRun(ListWindow& window, const RunOutcome& out) {
    if (!out.statusText.isEmpty()) window.SetStatusText(out.statusText);
    ShowProblem(out.problem);
    if (!out.information.isEmpty())
        kv::messages::Show(out.information, kv::messages::Icon::Information);
    if (out.firstFilterIndex) window.SetFilterIndex(0, *out.firstFilterIndex);
    if (out.periodStartChanged || out.periodEndChanged)
        window.SetPeriod(out.period.from, out.period.to, out.periodStartChanged,
                         out.periodEndChanged);
    // The upper key is selected only after the reload, against the fresh rows.
    if (out.reload) {
        window.ref();
        if (out.selectUpperKey) window.SelectRowByKey(ListPart::Upper, *out.selectUpperKey);
    }
    // Said again once the reload's row figures have taken the line.
    if (!out.statusText.isEmpty()) window.SetStatusText(out.statusText);
}

void DeleteRows(ListWindow& window, ListPart list) {
    WithDatabase(window, [&](Database& db, const auto&) {
        DeleteRequest request;
        request.code = window.WindowRegisterCode();
        request.list = list;
        // Every row goes into the request with its selected flag; DeleteSelectedRows decides which
        // rows count.
        for (const ListRowView& row : window.Rows(list))
            request.rows.push_back({row.key, row.column1, row.column2, row.selected, row.title});
        // Read before any reload, so that deleting a lower row can return to the upper row it
        // belonged to.
        request.upperKey = window.CurrentRowKey(ListPart::Upper);
        // Lets the command write status text on the window while it works.
        request.setStatus = [&window](const QString& text) { window.SetStatusText(text); };
        const DeleteOutcome out = DeleteSelectedRows(db, request);

        ShowProblem(out.problem);
        // When the command did not get as far as asking, only the problem is shown and the window
        // stays as it was.
        if (!out.asked) return;
        window.FocusList(list);
        if (out.reload) {
            // Only the lower list is refilled; the upper list and its selection stay.
            if (out.refillLowerOnly) {
                window.FillLowerList();
            } else {
                window.ref();
                // A lower row's deletion keeps the upper row it belonged to.
                if (list == ListPart::Lower) SelectUpperAndRefill(window, request.upperKey);
            }
            // The row at the returned position is selected after the reload, in the list the
            // deletion acted on.
            window.SelectRowAt(list, out.position);
        }
        if (out.activate) window.Form_Activate();
        // After the activation's reload, whose row figures would cover it.
        window.SetStatusText(out.statusText);
    });
}

// A direction of 0 moves up; any other value moves down.
void MoveGroup(ListWindow& window, int direction) {
    WithDatabase(window, [&](Database& db, const auto&) {
        MoveRequest request;
        request.code = window.WindowRegisterCode();
        request.upperListActive = window.ListIsActive(ListPart::Upper);
        request.first = ReadFilter(window, 0);
        // The selected row: the current one when it is selected, else the first selected.
        int current = 0;
        int firstSelected = 0;
        const std::vector<ListRowView> rows = window.Rows(ListPart::Upper);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            request.keys.push_back(rows[i].key);
            if (!rows[i].selected) continue;
            // Positions are 1-based so that 0 can mean none. Rows [unselected, selected, selected
            // and current] give firstSelected 2 and current 3, so position 3. If the current row
            // is not selected, position is 2. With no selected row, position is 0.
            if (firstSelected == 0) firstSelected = int(i) + 1;
            if (rows[i].current) current = int(i) + 1;
        }
        request.position = current != 0 ? current : firstSelected;
        ApplyRun(window,
                 MoveGroupToAgeGroup(db, request,
                                     direction == 0 ? MoveDirection::Up : MoveDirection::Down));
    });
}

}  // namespace

// A snapshot taken before the command runs. The period comes from the window's filter, as do the
// first two filter lists.
ListState ReadListState(ListWindow& window, ListPart list) {
    ListState state;
    state.code = window.WindowRegisterCode();
    state.list = list;
    state.upperRowCount = window.RowCount(ListPart::Upper);
    state.lowerRowCount = window.RowCount(ListPart::Lower);
    state.upperKey = window.CurrentRowKey(ListPart::Upper);
    state.upperMaster = window.CurrentRowMaster(ListPart::Upper);
    state.lowerKey = window.CurrentRowKey(ListPart::Lower);
    state.first = ReadFilter(window, 0);
    state.second = ReadFilter(window, 1);
    const ListFilter filter = window.Filter();
    state.period = {filter.from, filter.to};
    return state;
}

// Any window value other than the two named ones opens the record editor. An unset window shows
// the "not available" notice and returns a default EditorResult.
EditorResult OpenEntryWindow(const EntryWindows& windows, const EditorRequest& request) {
    const std::function<void()>& show =
        request.window == EntryWindow::DocumentsWindow   ? windows.documentsWindow
        : request.window == EntryWindow::VaccinationCard ? windows.vaccinationCard
                                                         : windows.recordEditor;
    if (!show) {
        kv::core::ShowNotAvailable();
        return {};
    }
    return RunThroughHandOver(App(), request, show);
}

// Replaces any windows stored earlier. Add and Copy pass newRecord true, so their record is
// brought into view; Edit and the lower-list double-click pass false.
void ConnectListCommands(EntryWindows windows) {
    Windows() = std::move(windows);
    ListCommandSeams& seams = ListCommands();
    seams.AddRecord = [](ListWindow& w, ListPart list) {
        RunEditCommand(w, list, AddRecord, true);
    };
    seams.EditRecord = [](ListWindow& w, ListPart list) {
        RunEditCommand(w, list, EditRecord, false);
    };
    seams.CopyRecord = [](ListWindow& w, ListPart list) {
        RunEditCommand(w, list, CopyRecord, true);
    };
    seams.LowerListDblClick = [](ListWindow& w) {
        RunEditCommand(w, ListPart::Lower, LowerListDblClick, false);
    };
    seams.DeleteSelectedRows = DeleteRows;
    seams.CopyRowsToGroups = [](ListWindow& w) {
        WithDatabase(w, [&](Database& db, const auto&) {
            // This command gets ChooseItem directly instead of an Env and does not call ownCode.
            ApplyRun(w, CopyRowsToGroups(db, w.WindowRegisterCode(), ReadFilter(w, 0), ChooseItem));
        });
    };
    seams.MoveGroupToAgeGroup = MoveGroup;
    seams.FillSanitationRegister = [](ListWindow& w) {
        WithDatabase(w, [&](Database& db, const auto& ownCode) {
            const ListFilter filter = w.Filter();
            // The fill covers the period of the window's filter. ownCode runs after it, because
            // Env lets the command open entry windows that move the register code.
            const RunOutcome out = FillSanitationRegister(db, {filter.from, filter.to}, Env());
            ownCode();
            ApplyRun(w, out);
        });
    };
}

}  // namespace kv::registers::commands

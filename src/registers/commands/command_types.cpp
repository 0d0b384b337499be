/*
 * Holds the small helpers of the row commands: showing a refusal, reading a filter combo's choice,
 * widening a period to a date, and running an entry window through the hand-over variables of the
 * app state, then reading its outcome back.
 */
#include "registers/commands/command_types.h"

#include "core/app_state.h"
#include "platform/messages.h"

namespace kv::registers::commands {

void ShowProblem(const std::optional<Problem>& problem) {
    if (problem) kv::messages::Show(problem->text, kv::messages::Icon::Exclamation);
}

std::optional<qint32> FilterChoice::Choice() const {
    // A negative index, including -1 for nothing chosen, or one past the items gives none.
    if (index < 0 || index >= int(items.size())) return std::nullopt;
    return items[size_t(index)];
}

int FilterChoice::IndexOf(qint32 id) const {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == id) return int(i);
    return -1;
}

Period WidenPeriod(const Period& period, const QDate& date) {
    Period result = period;
    if (!date.isValid()) return result;
    // Example: for 01.03–31.03, 05.04 becomes the end and 15.02 the start; 31.03 changes nothing.
    if (date >= period.to) {
        if (date != period.to) result.to = date;
    } else if (date < period.from) {
        result.from = date;
    }
    return result;
}

EditorResult RunThroughHandOver(kv::core::AppState& app, const EditorRequest& request,
                                const std::function<void()>& show) {
    app.HandOver(request);
    if (show) show();

    EditorResult result;
    // Read only after `show` returns, since the modal window sets these; a save counts when the
    // cancel flag is 0 or RefreshAfterSave is -1.
    result.saved = app.CancelledFlag == 0 || app.RefreshAfterSave == -1;
    result.recordId = app.CurrentRecordId;
    result.secondRecordId = app.SecondRecordId;
    result.periodEndDate = app.PeriodEndDate;
    result.sanitationDate = app.SanitationFillDate;
    result.sanitationWorkId = app.SanitationFillWorkId;
    result.sanitationTime = app.SanitationFillTime;
    result.sanitationNote = app.SanitationFillNote;
    return result;
}

}  // namespace kv::registers::commands

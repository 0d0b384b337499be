/*
 * Keeps the program's single state: App builds it on first use and hands out that one instance,
 * Reset rebuilds it from the defaults, and HandOver copies an open request into the hand-over
 * variables before an entry window opens.
 */
#include "core/app_state.h"

namespace kv::core {

void AppState::Reset() {
    *this = AppState();
}

void AppState::HandOver(const OpenRequest& r) {
    CurrentRegisterCode = r.registerCode;
    CurrentRecordId = r.recordId;
    CopyMode = r.copyMode;
    CopySourceId = r.copySourceId;
    ParentRecordId = r.parentRecordId;
    SecondRecordId = r.secondRecordId;
    FirstFilterId = r.firstFilterId;
    SecondFilterId = r.secondFilterId;
    CurrentLineId = r.currentLineId;
    FilterListIndex0 = r.filterListIndex0;
    FilterListIndex1 = r.filterListIndex1;
    DocumentDate = r.documentDate;
    PresetRowId = r.presetRowId;
    PresetFridgeId = r.presetFridgeId;
    PresetDate = r.presetDate;
    AttendanceEditDate = r.attendanceEditDate;
    // These two values mean "not saved"; a window that closes without saving leaves them, and a
    // save overwrites them.
    RefreshAfterSave = 0;
    CancelledFlag = -1;
}

AppState& App() {
    static AppState state;
    return state;
}

}  // namespace kv::core

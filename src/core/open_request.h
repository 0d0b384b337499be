#pragma once

#include <QDate>
#include <QtGlobal>

#include "core/registers.h"

namespace kv::core {

// Everything an entry window opens with: the register, the record, a copy or not, the owner, the
// date and the presets. Every opening hands over a whole request: a value it does not name is
// none, never one left by an earlier window.
struct OpenRequest {
    RegisterCode registerCode = 0;
    qint32 recordId = 0;  // 0: a new record
    bool copyMode = false;
    qint32 copySourceId = 0;
    qint32 parentRecordId = 0;
    qint32 secondRecordId = 0;
    qint32 firstFilterId = 0;
    qint32 secondFilterId = 0;
    qint32 currentLineId = 0;
    qint32 filterListIndex0 = -1;
    qint32 filterListIndex1 = -1;
    QDate documentDate;  // null: today
    qint32 presetRowId = 0;
    qint32 presetFridgeId = 0;
    QDate presetDate;
    QDate attendanceEditDate;
};

}  // namespace kv::core

#pragma once

// The program state and the hand-over variables that windows use to give each other their
// task and their result: the opener sets them, shows a modal window and reads them again when
// it returns. One instance for the whole run, reached through App().

#include <QDate>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>

#include "core/open_request.h"
#include "core/registers.h"
#include "platform/dao/database.h"

namespace kv::core {

struct AppState {
    // ---- Program state -------------------------------------------------------------------
    std::unique_ptr<kv::dao::Database> AppDb;  // the one open database
    QString DbPath;                            // setting User/DB: the user's database file
    bool DbOpen = false;                       // a database is open as AppDb
    bool ExclusiveSwitch = false;              // "/m" on the command line
    bool SharedOpenAllowed = false;            // never set: every open is exclusive
    QStringList MonthNames;                    // filled at start-up, indexed by month number
    QStringList MonthShortNames;
    QString MainCaption;
    QString AssistantPagePath;  // the assistant's start page in the program folder
    // The type-ahead of list controls. Start-up switches it on and nothing switches it off,
    // so it starts on here too.
    bool TypeAheadEnabled = true;
    QString ProgramProductName;  // the product name as sent to the maker's service
    // The update window: web mode (a page of WebPageUrl) or update mode (UpdateInfoText).
    bool WebPageMode = false;
    QString WebPageUrl;
    QString UpdateInfoText;
    bool SetPasswordMode = false;  // the password window sets a new password instead of asking

    // ---- Hand-over variables -------------------------------------------------------------
    RegisterCode CurrentRegisterCode = 0;  // the register the next window works on
    qint32 CurrentRecordId = 0;            // the record to open; 0 = new; after a save its key
    bool CopyMode = false;                 // open a copy of CurrentRecordId, saved as a new row
    qint32 CopySourceId = 0;               // the source of a copy
    qint32 ParentRecordId = 0;             // the document or owner of a line
    qint32 SecondRecordId = 0;             // the first filter's choice handed to an entry window
    qint32 FirstFilterId = 0;
    qint32 SecondFilterId = 0;    // the second filter's choice
    qint32 CurrentLineId = 0;     // the document line the documents window opens
    qint32 ChosenItemId = 0;      // the item confirmed in the choice window; -1 = none chosen
    qint32 FilterListIndex0 = 0;  // list positions of the list window's filters (-1 = none)
    qint32 FilterListIndex1 = 0;

    // Dates: a null QDate stands for an unset date (the original's zero date).
    QDate DocumentDate;   // the working date and a document's date
    QDate PeriodEndDate;  // an entry window's proposal for the end of the list's period

    // Presets of the month grids for the record editor.
    qint32 PresetRowId = 0;     // the grid row's key (fridge, staff member, room)
    qint32 PresetFridgeId = 0;  // register 47: the room chosen in the grid
    QDate PresetDate;           // the date of the cell
    QDate AttendanceEditDate;   // the date of the attendance row to edit

    // Result flags, -1 or 0; each window gives its own meaning.
    int RefreshAfterSave = 0;  // entry windows: -1 after a save
    int CancelledFlag = 0;     // -1 when closed without saving, 0 after a save

    // Results of the parameter dialogs.
    int ReportVariant = 0;  // report-variant dialog: 0 to 3

    // The dispensary register's prints (-1/0 flags as the other result flags).
    int DispensaryPrintOneYear = 0;       // -1 the one-year print, 0 the four-year print
    QString DispensaryPrintYear;          // a year as digits: the year, or the period's last year
    qint32 DispensaryPrintGroupId = 0;    // 0 all groups
    int DispensaryPrintAllStatuses = 0;   // -1: current and removed records
    int DispensaryPrintCurrentOnly = 0;   // -1: current records only (when not all)
    int DispensaryPrintConfirmed = 0;     // -1: the parameters were confirmed
    bool DispensaryPrintRemoved = false;  // the prints made from the list: it shows removed records
    QDate PeriodFrom;  // period of the quartz-treatment print; list windows clear both
    QDate PeriodTo;
    qint32 QuartzRoomId = 0;
    qint32 QuartzWorkId = 0;
    QDate SanitationFillDate;  // day fill of the room-sanitation register
    qint32 SanitationFillWorkId = 0;
    QString SanitationFillTime;  // "H:mm:ss"
    QString SanitationFillNote;

    // List windows and the windows they open.
    bool ShowRemovedSwitch = true;        // dispensary register: current records (true) or removed
    bool GroupEntryFromRegister = false;  // the mode of the group entry
    bool GroupEntryFactMode = false;
    bool VaccinationFactMode = false;
    // Set while the group entry clears one selection list, so that clearing builds no list.
    bool ListRebuildSuppressed = false;
    qint32 PresetAgeGroupId = 0;  // presets of the import window
    qint32 PresetIndicatorId = 0;
    QDate PresetAdmissionFrom;  // from the children window to the admissions register
    qint32 PresetAdmissionGroupId = 0;
    bool PresetAdmissionPending = false;

    // Sets every hand-over variable from `request`, and the result flags to "closed without
    // saving", before an entry window opens.
    void HandOver(const OpenRequest& request);

    // Back to the state at program start (closes the database). For tests.
    void Reset();
};

// The one instance.
AppState& App();

}  // namespace kv::core

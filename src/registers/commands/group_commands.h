#pragma once

// Commands of a list window that write many rows at once: copying the evaluation months of a
// group to other groups, moving a group to the next age group (or an evaluation month one row
// up or down), and filling the room-sanitation register for a day.

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

#include "platform/dao/database.h"
#include "registers/commands/command_types.h"

namespace kv::registers::commands {

// What the window does afterwards: show the problem (exclamation) or the information box, set
// the status line, put the first filter on the given position (its own selection handling
// saves the position and reloads), take the period (saving the ends that changed), reload, and
// select the upper row with the given key as the only one.
struct RunOutcome {
    std::optional<Problem> problem;
    QString information;
    QString statusText;
    std::optional<int> firstFilterIndex;
    bool reload = false;
    std::optional<qint32> selectUpperKey;
    Period period;
    bool periodStartChanged = false;
    bool periodEndChanged = false;
};

// Register 66: copies the months of the group chosen in `first` to every other group or to the
// one chosen through `choose`, adding only the months a group lacks. Writes no setting.
RunOutcome CopyRowsToGroups(kv::dao::Database& db, RegisterCode code, const FilterChoice& first,
                            const ChoiceSeam& choose);

enum class MoveDirection { Up, Down };  // "keyUp", "keyDown"

struct MoveRequest {
    RegisterCode code = 0;
    bool upperListActive = false;             // the upper list is the window's active control
    int position = 0;                         // 1-based position of its selected row; 0 none
    std::vector<std::optional<qint32>> keys;  // the record keys of the upper list's rows
    FilterChoice first;                       // 3: the age groups
};
// Register 3 moves the selected group to the age group with the next greater (Up) or smaller
// (Down) year of life, recording the change in the group history; register 66 exchanges the
// selected month with its neighbour.
RunOutcome MoveGroupToAgeGroup(kv::dao::Database& db, const MoveRequest& request,
                               MoveDirection direction);

// Register 13: asks the day, work, time and note on screen 101 through `env.editor`, then
// writes one row per room, replacing after a question the rows of that day, work and time, all
// in one transaction. Nothing happens when the screen is closed; otherwise the period widens to
// the filled day and the list reloads.
RunOutcome FillSanitationRegister(kv::dao::Database& db, const Period& period,
                                  const CommandEnv& env);

}  // namespace kv::registers::commands

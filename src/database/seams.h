#pragma once

// What the database logic asks of its windows (database/ui): settable functions that the
// program wires at start (src/app).

#include <functional>

namespace kv::database {

struct DatabaseSeams {
    // Asks the parameters of the database being made (frmSpros) and writes them into AppDb; it
    // leaves -1 in RefreshAfterSave when the user gave up. Unset (a program without windows):
    // the default parameters are kept.
    std::function<void()> AskNewDatabaseParameters;
};
DatabaseSeams& Seams();

}  // namespace kv::database

#pragma once

// What the benches that set a file of one year beside one of several years share: their
// options, and a new file made as the program makes one.
//   --years N            the years of the larger file
//   --without-indexes    the file without the indexes the program adds for reading by date,
//                        as the files of earlier versions were: the figures before and after
//                        them from one build

#include <sqlite3.h>

#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/app_state.h"
#include "database/check.h"
#include "database/create.h"
#include "platform/dao/database.h"

namespace kv::bench {

struct YearsOptions {
    int years = 0;
    bool withoutIndexes = false;
};

// The options among the arguments; the others are left to the bench.
inline YearsOptions ParseYearsOptions(int argc, char** argv, int defaultYears) {
    YearsOptions o;
    o.years = defaultYears;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--years") == 0 && i + 1 < argc)
            o.years = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--without-indexes") == 0) o.withoutIndexes = true;
    }
    return o;
}

// The steps of the engine's virtual machine in the statements run since the count was last
// reset: a measure of the rows read that the machine's load leaves as it is, where timings on a
// busy machine vary by half.
inline qint64& VmSteps() {
    static qint64 steps = 0;
    return steps;
}
inline void CountVmSteps(void* statement) {
    VmSteps() +=
        sqlite3_stmt_status(static_cast<sqlite3_stmt*>(statement), SQLITE_STMTSTATUS_VM_STEP, 0);
}
inline int CountVmStepsTrace(unsigned, void*, void* statement, void*) {
    CountVmSteps(statement);
    return 0;
}

// A new database file at `path`, open as the program's; exits when it cannot be made.
inline kv::dao::Database& NewFile(const QString& path, const YearsOptions& o) {
    if (!kv::database::CreateDatabaseFile(path, false)) std::exit(1);
    kv::dao::Database& db = *kv::core::App().AppDb;
    sqlite3_trace_v2(db.Handle(), SQLITE_TRACE_PROFILE, CountVmStepsTrace, nullptr);
    if (!o.withoutIndexes) return db;
    for (const kv::database::AddedIndex& x : kv::database::AddedIndexes())
        db.Execute(QStringLiteral("DROP INDEX ") + x.name + QStringLiteral(" ON ") + x.table);
    std::printf("(without the indexes by date)\n");
    return db;
}

}  // namespace kv::bench

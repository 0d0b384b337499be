#pragma once

// What the benches that set a file of one year beside one of several years share: their
// options, a new file made as the program makes one, and a kindergarten's years of marks.
//   --years N            the years of the larger file
//   --without-indexes    the file without the indexes the program adds for reading by date,
//                        as the files of earlier versions were: the figures before and after
//                        them from one build

#include <sqlite3.h>

#include <QDate>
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

// A kindergarten of 450 children in 18 groups of six age groups, with `years` years of daily
// marks and monthly illnesses up to the end of March 2024, the month read; made in SQLite's own
// dialect.
inline void FillYears(kv::dao::Database& db, int years) {
    const QString first = QDate(2024 - years, 4, 1).toString(Qt::ISODate);
    const QString fill[] = {
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                       "6) INSERT INTO type_group (tgname, status, yj) SELECT 'Возраст ' || i, "
                       "CASE WHEN i < 3 THEN -1 ELSE 0 END, i FROM n"),
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                       "18) INSERT INTO groupp (num, gname, IDTG) SELECT i, 'Группа ' || i, 1 + "
                       "(i - 1) / 3 FROM n"),
        QStringLiteral("INSERT INTO j_tgroup (IDTG1, IDTG2, IDG, jtgdate) SELECT 0, IDTG, IDG, "
                       "'2015-09-01' FROM groupp"),
        QStringLiteral("WITH RECURSIVE d(x) AS (SELECT '2024-03-01' UNION ALL SELECT date(x, "
                       "'+1 day') FROM d WHERE x < '2024-03-31') INSERT INTO vih (vdate) SELECT x "
                       "FROM d WHERE strftime('%w', x) IN ('0', '6')"),
        QStringLiteral("INSERT INTO ill (iname, siname) VALUES ('ОРВИ', 'ОРВИ')"),
        QStringLiteral("INSERT INTO j_kar (IDG, date1, date2) VALUES (3, '2024-03-04', "
                       "'2024-03-15')"),
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                       "450) INSERT INTO child (fam, name_sh, IDG, pol, date_arrival, status) "
                       "SELECT 'Фамилия' || substr('00' || i, -3), 'Имя', 1 + (i - 1) % 18, -1, "
                       "'%1', 0 FROM n")
            .arg(first),
        QStringLiteral("INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) SELECT IDCH, 0, IDG, "
                       "date_arrival FROM child"),
        QStringLiteral("WITH RECURSIVE d(x) AS (SELECT '%1' UNION ALL SELECT date(x, '+1 day') "
                       "FROM d WHERE x < '2024-03-31') INSERT INTO j_attend (IDCH, jdate, status, "
                       "statusUch, IDG, t, ped, koga) SELECT c.IDCH, d.x, CASE WHEN (c.IDCH + "
                       "CAST(strftime('%d', d.x) AS INTEGER)) % 9 = 0 THEN 2 WHEN (c.IDCH + "
                       "CAST(strftime('%d', d.x) AS INTEGER)) % 13 = 0 THEN 3 ELSE 1 END, -1, "
                       "c.IDG, 36.6, -1, -1 FROM d, child AS c WHERE strftime('%w', d.x) NOT IN "
                       "('0', '6')")
            .arg(first),
        QStringLiteral("WITH RECURSIVE m(x) AS (SELECT '%1' UNION ALL SELECT date(x, '+1 "
                       "month') FROM m WHERE x < '2024-02-01') INSERT INTO j_ill (IDI, IDCH, "
                       "date1, date2, IDG) SELECT 1, c.IDCH, date(m.x, '+' || (19 + c.IDCH % 9) "
                       "|| ' days'), date(m.x, '+1 month', '+' || (c.IDCH % 20) || ' days'), "
                       "c.IDG FROM m, child AS c WHERE c.IDCH % 3 = 0")
            .arg(first),
    };
    kv::dao::Transaction tr(db);
    for (const QString& sql : fill)
        db.ExecNative(sql);
    tr.commit();
}

}  // namespace kv::bench

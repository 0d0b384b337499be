// The import of a large children's list, pass by pass, each the best of three runs (every run
// printed):
//   open    the workbook read alone;
//   read    the workbook read into the rows of the import list, beside a scripting-language
//           reader's time for the same file (xlrd_read.py, when /usr/bin/python3 has xlrd);
//   memory  the peak memory the first read takes, beside the file's size;
//   check   the check run;
//   import  the import run into a new database (children and their first history rows), beside
//           the bare inserts of the same rows through one prepared statement per table in one
//           transaction.
// Run by hand:
//   /usr/bin/python3 tests/data/workbooks/make_workbooks.py --bench /tmp/wb
//   build/bench/import/bench_import /tmp/wb/bench_children_10000.xls
//   build/bench/import/bench_import /tmp/wb/bench_children_10000.xls read 50    (for a profiler;
//   build/bench/import/bench_import /tmp/wb/bench_children_10000.xls import 5   the pass alone)
// Goals: read 10 times the scripting-language reader; memory 3 times the file; check and import
// 100,000 rows/s; the import 1.5 times the bare inserts.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "core/app_state.h"
#include "database/create.h"
#include "import/column_sets.h"
#include "import/import_pass.h"
#include "import/sheet_reading.h"
#include "platform/dao/database.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/workbook/workbook.h"

using namespace kv::import;

namespace {

constexpr int kRuns = 3;
const RegisterCode kCode = kv::core::RegChildren;

// The milliseconds `work` takes.
double timed(const std::function<void()>& work) {
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

// The best of `kRuns` runs in milliseconds, each run's time printed after `label`; `run` gives
// the time of the part of it that counts.
double best(const char* label, const std::function<double()>& run) {
    std::printf("  %-8s", label);
    double fastest = 1e18;
    for (int i = 0; i < kRuns; ++i) {
        const double ms = run();
        std::printf(" %8.1f", ms);
        fastest = std::min(fastest, ms);
    }
    std::printf(" ms  best %8.1f ms", fastest);
    return fastest;
}

// The process's resident memory now and at its peak, in bytes; the peak can be reset.
qint64 statusBytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ')[0].toLongLong() * 1024;
    return -1;
}
bool resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// A new database with the groups, clinic and illness the bench's list names; AppDb.
kv::dao::Database& newDatabase(const QTemporaryDir& dir, int n) {
    if (!kv::database::CreateDatabaseFile(dir.filePath(QStringLiteral("zolk%1.mdb").arg(n)), false))
        throw kv::Error(1, QStringLiteral("cannot make the database"));
    kv::dao::Database& db = *kv::core::App().AppDb;
    for (int g = 0; g < 20; ++g)
        db.Execute(QStringLiteral("INSERT INTO groupp (num, gname, IDTG) VALUES (?, ?, 1)"),
                   {g + 1, QStringLiteral("Группа %1").arg(g)});
    db.Execute(QStringLiteral("INSERT INTO clinic (cname, chname) VALUES ('П', 'Пол-ка №1')"));
    db.Execute(QStringLiteral("INSERT INTO ill (IDTI, iname, siname) VALUES (1, 'Грипп', 'ОРВИ')"));
    return db;
}

// The rows of a table as stored, to be inserted again.
struct TableRows {
    QString insert;
    std::vector<kv::dao::Params> rows;
};
TableRows storedRows(kv::dao::Database& db, const QString& table) {
    TableRows out;
    kv::dao::Recordset rs = db.OpenRecordset(table);
    QStringList names, marks;
    for (int f = 0; f < rs.FieldCount(); ++f) {
        names << u'[' + rs.FieldName(f) + u']';
        marks << QStringLiteral("?");
    }
    out.insert = QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                     .arg(table, names.join(u','), marks.join(u','));
    for (; !rs.Eof(); rs.MoveNext()) {
        kv::dao::Params values;
        for (int f = 0; f < rs.FieldCount(); ++f)
            values << rs.Value(f);
        out.rows.push_back(std::move(values));
    }
    return out;
}

double xlrdMs(const QString& workbook) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(KV_BENCH_IMPORT_DIR "/xlrd_read.py"), workbook});
    if (!python.waitForFinished(120000) || python.exitCode() != 0) return -1;
    return python.readAllStandardOutput().trimmed().split(' ').value(0).toDouble();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: bench_import WORKBOOK.xls [read|import TIMES]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir dir;
    qputenv("KVARION_HOME", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    kv::messages::ScriptedAnswerer silent;
    try {
        kv::dao::Database& db = newDatabase(dir, 0);
        const ImportColumnSet columns = ColumnSetOf(kCode);
        const std::vector<FieldInfo> types = ReadFieldTypes(db, kCode, columns);
        const auto readRows = [&] {
            const kv::workbook::Workbook book = kv::workbook::OpenWorkbook(path);
            return ReadImportRows(book.ActiveSheet(), kCode, columns, types);
        };
        if (argc == 4) {  // one pass alone, for a profiler
            const QByteArray pass = argv[2];
            const int times = QByteArray(argv[3]).toInt();
            if (pass == "read") {
                for (int i = 0; i < times; ++i)
                    readRows();
            } else if (pass == "import") {
                const std::vector<QStringList> rows = readRows();
                for (int i = 0; i < times; ++i)
                    ImportPass(newDatabase(dir, i + 1), kCode, columns, types).Import(rows);
            }
            return 0;
        }

        // The first read of the process, so that no memory freed before it hides its need.
        const qint64 before = statusBytes("VmRSS:");
        const bool peakKnown = resetPeak();
        std::vector<QStringList> rows = readRows();
        const qint64 peak = statusBytes("VmHWM:") - before;

        const qint64 fileBytes = QFileInfo(path).size();
        std::printf("import of a children's list (%lld bytes, %zu rows) into a new database:\n",
                    fileBytes, rows.size());
        const double openMs =
            best("open", [&] { return timed([&] { kv::workbook::OpenWorkbook(path); }); });
        std::printf("  %10.0f rows/s (the workbook alone)\n", double(rows.size()) / openMs * 1000);
        const double readMs = best("read", [&] { return timed([&] { rows = readRows(); }); });
        std::printf("  %10.0f rows/s\n", double(rows.size()) / readMs * 1000);
        const double xlrd = xlrdMs(path);
        if (xlrd > 0)
            std::printf("  xlrd     best of 3 %.1f ms: read %.1f times as fast (goal 10)\n", xlrd,
                        xlrd / readMs);
        else
            std::printf("  xlrd     not measured (/usr/bin/python3 with xlrd is needed)\n");
        if (peakKnown && peak > 0)
            std::printf("  memory   peak of the read %.1f MB, %.2f times the file (goal 3)\n",
                        double(peak) / 1e6, double(peak) / double(fileBytes));

        CheckOutcome check;
        const double checkMs = best("check", [&] {
            return timed([&] { check = ImportPass(db, kCode, columns, types).Check(rows); });
        });
        std::printf("  %10.0f rows/s (goal: as before, 180000)\n",
                    double(rows.size()) / checkMs * 1000);

        // Each import and each bare run into a new database of its own.
        int made = 1;
        ImportOutcome done;
        const double importMs = best("import", [&] {
            kv::dao::Database& fresh = newDatabase(dir, made++);
            return timed([&] { done = ImportPass(fresh, kCode, columns, types).Import(rows); });
        });
        std::printf("  %10.0f rows/s (goal 100000)\n", double(rows.size()) / importMs * 1000);
        kv::dao::Database& imported = *kv::core::App().AppDb;
        const TableRows children = storedRows(imported, QStringLiteral("child"));
        const TableRows history = storedRows(imported, QStringLiteral("j_gchild"));
        std::printf(
            "  accepted by the check %d, added %d%s%s; stored %zu children, %zu history "
            "rows\n",
            check.count, done.count,
            done.failure.isEmpty() ? "" : ", failure: ", done.failure.toUtf8().constData(),
            children.rows.size(), history.rows.size());
        const double bareMs = best("bare", [&] {
            kv::dao::Database& fresh = newDatabase(dir, made++);
            return timed([&] {
                kv::dao::Transaction transaction(fresh);
                for (const TableRows* table : {&children, &history}) {
                    kv::dao::PreparedStatement insert(fresh, table->insert);
                    for (const kv::dao::Params& values : table->rows)
                        insert.Execute(values);
                }
                transaction.commit();
            });
        });
        std::printf("  import %.2f times the bare inserts (goal 1.5)\n", importMs / bareMs);
    } catch (const kv::Error& e) {
        std::fprintf(stderr, "%s\n", e.description().toUtf8().constData());
        return 1;
    }
    return 0;
}

// The import of a large children's list: the workbook read into rows, the check run and the
// import run into a new database, each pass in rows per second. Run by hand:
//   /usr/bin/python3 tests/data/workbooks/make_workbooks.py --bench /tmp/wb
//   build/bench/import/bench_import /tmp/wb/bench_children_10000.xls
// Goals: reading 100,000 rows/s, the check run and the import run 20,000 rows/s each.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

#include "core/app_state.h"
#include "database/create.h"
#include "import/column_sets.h"
#include "import/import_pass.h"
#include "import/sheet_reading.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/workbook/workbook.h"

using namespace kv::import;

namespace {

void report(const char* pass, size_t rows, qint64 ns, const char* goal) {
    const double seconds = double(ns) / 1e9;
    std::printf("  %-8s %6zu rows %9.1f ms %10.0f rows/s (goal %s)\n", pass, rows,
                seconds * 1000, double(rows) / seconds, goal);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_import WORKBOOK.xls\n");
        return 2;
    }
    QTemporaryDir dir;
    qputenv("KVARION_HOME", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    kv::messages::ScriptedAnswerer silent;
    if (!kv::database::CreateDatabaseFile(dir.filePath(QStringLiteral("zolk.mdb")), false)) {
        std::fprintf(stderr, "cannot make the database\n");
        return 1;
    }
    kv::dao::Database& db = *kv::core::App().AppDb;
    for (int g = 0; g < 20; ++g)
        db.Execute(QStringLiteral("INSERT INTO groupp (num, gname, IDTG) VALUES (?, ?, 1)"),
                   {g + 1, QStringLiteral("Группа %1").arg(g)});
    db.Execute(QStringLiteral("INSERT INTO clinic (cname, chname) VALUES ('П', 'Пол-ка №1')"));
    db.Execute(QStringLiteral("INSERT INTO ill (IDTI, iname, siname) VALUES (1, 'Грипп', 'ОРВИ')"));

    const RegisterCode code = kv::core::RegChildren;
    const ImportColumnSet columns = ColumnSetOf(code);
    const std::vector<FieldInfo> types = ReadFieldTypes(db, code, columns);
    QElapsedTimer timer;
    try {
        timer.start();
        const kv::workbook::Workbook book = kv::workbook::OpenWorkbook(QString::fromLocal8Bit(argv[1]));
        const std::vector<QStringList> rows =
            ReadImportRows(book.ActiveSheet(), code, columns, types);
        const qint64 readNs = timer.nsecsElapsed();

        timer.restart();
        const CheckOutcome check = ImportPass(db, code, columns, types).Check(rows);
        const qint64 checkNs = timer.nsecsElapsed();

        timer.restart();
        const ImportOutcome done = ImportPass(db, code, columns, types).Import(rows);
        const qint64 importNs = timer.nsecsElapsed();

        std::printf("import of a children's list into a new database:\n");
        report("read", rows.size(), readNs, "100000 rows/s");
        report("check", rows.size(), checkNs, "20000 rows/s");
        report("import", rows.size(), importNs, "20000 rows/s");
        std::printf("  accepted by the check %d, added %d%s%s\n", check.count, done.count,
                    done.failure.isEmpty() ? "" : ", failure: ",
                    done.failure.toUtf8().constData());
    } catch (const kv::Error& e) {
        std::fprintf(stderr, "%s\n", e.description().toUtf8().constData());
        return 1;
    }
    return 0;
}

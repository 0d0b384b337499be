// The import of a large children's list, pass by pass, each the best of three runs (every run
// printed):
//   open    the workbook read alone;
//   read    the workbook read into the rows of the import list (which make their texts when
//           asked: the check and the import make them again), beside a scripting-language
//           reader's time for the same file (xlrd_read.py, when /usr/bin/python3 has xlrd);
//   memory  the peak memory the first read takes, beside the file's size;
//   check   the check run against 10,000 stored children: 1,000 of them the sheet's own (asked
//           about), 9,000 namesakes of other sheet rows with another name, so that every row
//           of the sheet meets a stored child of its surname; beside it the check against an
//           empty children table;
//   import  the import run into a new database (children and their first history rows), beside
//           the bare inserts of the same rows through one prepared statement per table in one
//           transaction.
// Run by hand:
//   /usr/bin/python3 tests/data/workbooks/make_workbooks.py --bench /tmp/wb
//   build/bench/import/bench_import /tmp/wb/bench_children_10000.xls
//   build/bench/import/bench_import /tmp/wb/bench_children_10000.xls read 50    (for a profiler;
//   build/bench/import/bench_import /tmp/wb/bench_children_10000.xls check 50    the pass alone;
//   build/bench/import/bench_import /tmp/wb/bench_children_10000.xls check0 50   (no child stored)
//   build/bench/import/bench_import /tmp/wb/bench_children_10000.xls import 5    likewise;
//   build/bench/import/bench_import /tmp/wb/bench_children_10000.xls bare 5      the bare inserts)
// Goals: read 10 times the scripting-language reader; memory 3 times the file; check and import
// 100,000 rows/s; the check 0.35 and the import 1.35 times the bare inserts.
//
// Workbooks made to be hard, about 10 MB each, and their reading alone:
//   build/bench/import/bench_import --hard /tmp/wb        writes hard_*.xls there
//   build/bench/import/bench_import /tmp/wb/hard_merged.xls read-only
//   /usr/bin/time -f "%e s %M KB" build/tools/kvarion-xls/kvarion-xls /tmp/wb/hard_merged.xls
//   >/dev/null
// hard_merged: a tall merged area and 1.3 million small ones; hard_formats: 430,000 cell formats
// sharing one number format of 4,000 characters; hard_aliases: 2,000 sheet entries that point
// at one sheet of 9 MB of text; hard_list_rows: a children's list of 1.2 MB whose 65,535 rows
// are distinct, every import column filled (by tall merged areas); hard_covered: one merged
// area over the whole sheet holding 30,000 characters, no captions (97 KB). Goal for each: the
// read, the walk over the rows and the check under a second, a peak under three times the file.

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
#include "platform/convert.h"
#include "platform/dao/database.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/workbook/workbook.h"
#include "test_workbook_writer.h"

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

// Children stored before the check: every tenth child of the sheet as the sheet has him, and a
// namesake of each other sheet child, of another name. Returns how many were stored.
int storeKnownChildren(kv::dao::Database& db, const ImportRows& rows,
                       const ImportColumnSet& columns) {
    const auto column = [&columns](const char* caption) {
        for (size_t k = 0; k < columns.size(); ++k)
            if (columns[k].ImportCaption == QString::fromUtf8(caption)) return qsizetype(k);
        return qsizetype(-1);
    };
    const qsizetype surname = column("Фамилия"), name = column("Имя"),
                    patronymic = column("Отчество"), born = column("Дата рождения");
    kv::dao::Transaction transaction(db);
    kv::dao::PreparedStatement insert(
        db, QStringLiteral("INSERT INTO child (fam, name_sh, otch, date_ofbirth, IDG) "
                           "VALUES (?, ?, ?, ?, 1)"));
    ImportRows::Reader reader(rows);
    int stored = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const QStringList& cells = reader.Row(i);
        if (cells.value(surname).isEmpty()) continue;
        const bool known = i % 10 == 0;
        insert.Execute(
            {cells.value(surname), known ? cells.value(name) : QStringLiteral("Другое%1").arg(i),
             cells.value(patronymic), kv::convert::ParseDate(cells.value(born)).value_or(QDate())});
        ++stored;
    }
    transaction.commit();
    return stored;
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

// The rows inserted again through one prepared statement per table, in one transaction.
void bareInserts(kv::dao::Database& db, std::initializer_list<const TableRows*> tables) {
    kv::dao::Transaction transaction(db);
    for (const TableRows* table : tables) {
        kv::dao::PreparedStatement insert(db, table->insert);
        for (const kv::dao::Params& values : table->rows)
            insert.Execute(values);
    }
    transaction.commit();
}

double xlrdMs(const QString& workbook) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(KV_BENCH_IMPORT_DIR "/xlrd_read.py"), workbook});
    if (!python.waitForFinished(120000) || python.exitCode() != 0) return -1;
    return python.readAllStandardOutput().trimmed().split(' ').value(0).toDouble();
}

namespace xls = kv::test::xls;

bool save(const QString& path, const xls::Book& book) {
    QFile file(path);
    const QByteArray bytes = xls::File(book);
    std::printf("%s: %lld bytes\n", qPrintable(path), qint64(bytes.size()));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The hard workbooks, each about 10 MB.
bool writeHardWorkbooks(const QString& folder) {
    constexpr qsizetype kSize = 10'000'000;
    // Merged areas: a tall one at the right, then two-cell areas row by row.
    std::vector<xls::Area> areas{{1, 256, 65536, 256}};
    for (int row = 1; qsizetype(areas.size()) * 8 < kSize; ++row)
        for (int c = 1; c + 1 < 256 && qsizetype(areas.size()) * 8 < kSize; c += 2)
            areas.push_back({row, c, row, c + 1});
    xls::Book merged;
    merged.sheets.push_back(xls::Label(1, 1, QStringLiteral("Фамилия")) + xls::MergedCells(areas));

    // Cell formats: one long custom number format shared by every format record.
    xls::Book formats;
    formats.globals = xls::Format(164, QStringLiteral("0") + QString(4000, u'0'));
    QByteArray xf = xls::Xf(164);
    formats.globals.reserve(kSize);
    while (formats.globals.size() < kSize)
        formats.globals += xf;
    const int lastXf = int((formats.globals.size() - 8000) / xf.size()) - 1;
    formats.sheets.push_back(xls::Number(1, 1, 1234.5, lastXf) + xls::Number(2, 1, 7, 0));

    // Sheet entries: 2,000 entries of one sheet holding 9 MB of distinct texts.
    QByteArray cells;
    cells.reserve(kSize);
    for (int i = 0; cells.size() < 9'000'000; ++i)
        cells += xls::Label(i / 200 + 1, i % 200 + 1,
                            QStringLiteral("Текст ячейки номер %1 ").arg(i).repeated(4));
    xls::Book aliases;
    aliases.sheets.push_back(cells);
    aliases.entries.assign(2000, 0);

    // Sheets each inside the one before: a chain of BOF records, every one a sheet entry.
    xls::Book nested;
    QByteArray chain;
    const int links = int(kSize / (20 + 4 + 12 + 2 * 6));  // BOF, EOF, entry with its name
    for (int i = 0; i < links; ++i)
        chain += xls::Bof(0x0010);
    chain += xls::Label(1, 1, QStringLiteral("Фамилия"));
    for (int i = 0; i < links; ++i)
        chain += xls::Eof();
    nested.sheets.push_back(chain);
    for (int i = 0; i < std::min(links, 65536); ++i) {
        nested.entries.push_back(0);
        nested.entryShifts.push_back(20 * i);
    }

    // Numbers: a distinct number in every cell.
    xls::Book numbers;
    QByteArray numberCells;
    numberCells.reserve(kSize);
    for (int i = 0; numberCells.size() < kSize; ++i)
        numberCells += xls::Number(i / 200 + 1, i % 200 + 1, 1000.5 + i);
    numbers.sheets.push_back(numberCells);

    // List rows: a small children's list of 65,535 distinct rows, every import column filled:
    // a distinct number in the first column, a tall merged area under each of the others.
    xls::Book list;
    const ImportColumnSet columns = ColumnSetOf(kCode);
    QByteArray listCells;
    std::vector<xls::Area> tall;
    for (int c = 1; c <= int(columns.size()); ++c) {
        listCells += xls::Label(1, c, columns[size_t(c) - 1].ImportCaption);
        if (c == 1) continue;
        listCells += xls::Label(2, c, QStringLiteral("Текст"));
        tall.push_back({2, c, 65536, c});
    }
    for (int row = 2; row <= 65536; ++row)
        listCells += xls::Number(row, 1, 1000.5 + row);
    list.sheets.push_back(listCells + xls::MergedCells(tall));

    // One merged area over the whole sheet holding a long text, and no captions: every cell
    // of the sheet shows the 30,000 characters (97 KB).
    xls::Book covered;
    covered.sheets.push_back(xls::Label(1, 1, QStringLiteral("Ромашка ").repeated(3750)) +
                             xls::MergedCells({{1, 1, 65536, 256}}));

    return save(folder + QStringLiteral("/hard_covered.xls"), covered) &&
           save(folder + QStringLiteral("/hard_list_rows.xls"), list) &&
           save(folder + QStringLiteral("/hard_nested.xls"), nested) &&
           save(folder + QStringLiteral("/hard_numbers.xls"), numbers) &&
           save(folder + QStringLiteral("/hard_merged.xls"), merged) &&
           save(folder + QStringLiteral("/hard_formats.xls"), formats) &&
           save(folder + QStringLiteral("/hard_aliases.xls"), aliases);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--hard")
        return writeHardWorkbooks(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    if (argc < 2 || argc > 4 || (argc == 3 && QByteArray(argv[2]) != "read-only")) {
        std::fprintf(
            stderr,
            "usage: bench_import WORKBOOK.xls [read-only | read|check|check0|import|bare TIMES]\n"
            "       bench_import --hard FOLDER\n");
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
            } else if (pass == "check0") {
                const ImportRows rows = readRows();
                for (int i = 0; i < times; ++i)
                    ImportPass(db, kCode, columns, types).Check(rows);
            } else if (pass == "check") {
                const ImportRows rows = readRows();
                kv::dao::Database& known = newDatabase(dir, 100);
                storeKnownChildren(known, rows, columns);
                for (int i = 0; i < times; ++i)
                    ImportPass(known, kCode, columns, types).Check(rows);
            } else if (pass == "import") {
                const ImportRows rows = readRows();
                for (int i = 0; i < times; ++i)
                    ImportPass(newDatabase(dir, i + 1), kCode, columns, types).Import(rows);
            } else if (pass == "bare") {
                const ImportRows rows = readRows();
                kv::dao::Database& imported = newDatabase(dir, 1);
                ImportPass(imported, kCode, columns, types).Import(rows);
                const TableRows children = storedRows(imported, QStringLiteral("child"));
                const TableRows history = storedRows(imported, QStringLiteral("j_gchild"));
                for (int i = 0; i < times; ++i)
                    bareInserts(newDatabase(dir, i + 2), {&children, &history});
            }
            return 0;
        }

        // The first read of the process, so that no memory freed before it hides its need.
        const qint64 before = statusBytes("VmRSS:");
        const bool peakKnown = resetPeak();
        ImportRows rows = readRows();
        const qint64 peak = statusBytes("VmHWM:") - before;

        const qint64 fileBytes = QFileInfo(path).size();
        if (argc == 3) {  // the reading alone
            std::printf("reading of %s (%lld bytes, %zu list rows):\n", argv[1], fileBytes,
                        rows.size());
            if (peakKnown && peak > 0)
                std::printf("  memory   peak of the read %.1f MB, %.2f times the file (goal 3)\n",
                            double(peak) / 1e6, double(peak) / double(fileBytes));
            // The rows keep their sheet: the runs below read with no other workbook alive, as
            // the import window does.
            rows = ImportRows();
            best("open", [&] { return timed([&] { kv::workbook::OpenWorkbook(path); }); });
            std::printf("\n");
            best("read", [&] {
                rows = ImportRows();
                return timed([&] { rows = readRows(); });
            });
            std::printf(" (goal 1000 ms)\n");
            best("rows", [&] {
                return timed([&] {
                    ImportRows::Reader reader(rows);
                    for (size_t i = 0; i < rows.size(); ++i)
                        (void)reader.Row(i);
                });
            });
            std::printf(" (the texts of every row made once)\n");
            best("check",
                 [&] { return timed([&] { ImportPass(db, kCode, columns, types).Check(rows); }); });
            std::printf(" (goal 1000 ms)\n");
            return 0;
        }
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
        const double emptyMs = best("check0", [&] {
            return timed([&] { check = ImportPass(db, kCode, columns, types).Check(rows); });
        });
        std::printf("  %10.0f rows/s (no child stored)\n", double(rows.size()) / emptyMs * 1000);
        kv::dao::Database& known = newDatabase(dir, 100);
        const int stored = storeKnownChildren(known, rows, columns);
        CheckOutcome knownCheck;
        const double checkMs = best("check", [&] {
            return timed(
                [&] { knownCheck = ImportPass(known, kCode, columns, types).Check(rows); });
        });
        std::printf("  %10.0f rows/s (%d children stored, %d rows left to add; goal 180000)\n",
                    double(rows.size()) / checkMs * 1000, stored, knownCheck.count);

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
            return timed([&] { bareInserts(fresh, {&children, &history}); });
        });
        std::printf(
            "  check %.2f (with no child stored %.2f), import %.2f times the bare inserts "
            "(goals 0.35 and 1.35)\n",
            checkMs / bareMs, emptyMs / bareMs, importMs / bareMs);
    } catch (const kv::Error& e) {
        std::fprintf(stderr, "%s\n", e.description().toUtf8().constData());
        return 1;
    }
    return 0;
}

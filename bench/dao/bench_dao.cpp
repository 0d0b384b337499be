// Run by hand: a recordset of 100,000 rows x 10 columns against the same query stepped through the
// raw SQLite API — opened only, opened and every field read through Value(), opened and every
// field read through the typed reads — with the peak heap beside the raw data size, the time to
// reach the first and the last row, and the translator's time for a 1 KB text.

#include <malloc.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform/dao/allocator.h"
#include "platform/dao/database.h"
#include "platform/dao/jet_sql.h"

// The heap in use, counted by wrapping the C allocator, so the peak of an open is measured
// rather than guessed.
extern "C" {
// The glibc allocator under its internal names, so the wrappers below reach the real allocator
// rather than calling themselves.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace {
// Bytes in live blocks, by their usable size, which can exceed the size asked for; heapPeak is the
// highest value reached since layerRead last set it to the current use.
std::atomic<long long> heapInUse{0};
std::atomic<long long> heapPeak{0};

// Adds the block's usable size, then raises the peak only if the new total is higher; a failed
// compare_exchange_weak reloads `peak`, so the loop ends once the store succeeds or another thread
// has stored a value at least as high.
void* counted(void* p) {
    if (p) {
        const long long now = heapInUse += (long long)malloc_usable_size(p);
        long long peak = heapPeak.load(std::memory_order_relaxed);
        while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
        }
    }
    return p;
}
// Must run while the block is still live, because malloc_usable_size reads the block's header;
// null adds and removes nothing.
void uncount(void* p) {
    if (p) heapInUse -= (long long)malloc_usable_size(p);
}
}  // namespace

extern "C" {
void* malloc(size_t size) noexcept {
    return counted(__libc_malloc(size));
}
void* calloc(size_t count, size_t size) noexcept {
    return counted(__libc_calloc(count, size));
}
// The old block is uncounted before the call because after it `p` may already be freed; the block
// returned is then counted whole.
void* realloc(void* p, size_t size) noexcept {
    uncount(p);
    return counted(__libc_realloc(p, size));
}
void* memalign(size_t alignment, size_t size) noexcept {
    return counted(__libc_memalign(alignment, size));
}
void* aligned_alloc(size_t alignment, size_t size) noexcept {
    return counted(__libc_memalign(alignment, size));
}
// On failure `*out` is left as it was and ENOMEM is returned.
int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
    void* p = counted(__libc_memalign(alignment, size));
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void free(void* p) noexcept {
    uncount(p);
    __libc_free(p);
}
}

using kv::dao::Database;
using kv::dao::Recordset;

namespace {

// BENCH_ROUNDS when it is positive; unset, zero or negative gives 7.
constexpr int kRows = 100000;
const int kRounds = qEnvironmentVariableIntValue("BENCH_ROUNDS") > 0
                        ? qEnvironmentVariableIntValue("BENCH_ROUNDS")
                        : 7;
// Ordered by id so the raw loop and every layer run walk the same rows in the same order.
const char* const kQuery = "SELECT * FROM t ORDER BY id";

double msSince(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// The raw loop reads each value as the engine hands it out; `bytes` is their size: texts as
// stored, eight bytes a number.
double rawRead(sqlite3* db, qint64& checksum, qint64& bytes) {
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, kQuery, -1, &stmt, nullptr);
    const int n = sqlite3_column_count(stmt);
    bytes = 0;
    // Steps until the engine returns anything but a row, whether the end or an error.
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_INTEGER:
                    checksum += sqlite3_column_int64(stmt, i);
                    bytes += 8;
                    break;
                case SQLITE_FLOAT:
                    checksum += qint64(sqlite3_column_double(stmt, i));
                    bytes += 8;
                    break;
                case SQLITE_TEXT: {
                    const int size = sqlite3_column_bytes(stmt, i);
                    // The text's length plus its first byte; NULL and blob values fall to the
                    // default and add to neither sum.
                    checksum += size + sqlite3_column_text(stmt, i)[0];
                    bytes += size;
                    break;
                }
                default:
                    break;
            }
        }
    }
    sqlite3_finalize(stmt);
    return msSince(timer);
}

// Used as an index into `best` in main: None 0, Values 1, Typed 2, in the order of `names`.
enum class Reads { None, Values, Typed };

// Values of any type the switch does not list add nothing to the checksum.
void readValues(Recordset& rs, qint64& checksum) {
    const int n = rs.FieldCount();
    for (; !rs.Eof(); rs.MoveNext()) {
        for (int i = 0; i < n; ++i) {
            const QVariant v = rs.Value(i);
            switch (v.typeId()) {
                case QMetaType::QString: {
                    const QString s = v.toString();
                    checksum += s.size() + (s.isEmpty() ? 0 : s[0].unicode());
                    break;
                }
                case QMetaType::LongLong:
                    checksum += v.toLongLong();
                    break;
                case QMetaType::Double:
                    checksum += qint64(v.toDouble());
                    break;
                case QMetaType::QDate:
                    checksum += v.toDate().day();
                    break;
                default:
                    break;
            }
        }
    }
}

// As a list model reads: each column by its index, looked up once, through the read of its type.
void readTyped(Recordset& rs, qint64& checksum) {
    // Each index is looked up once, before the loop, so the per-row work is the typed reads alone.
    const int id = rs.FieldIndex(QStringLiteral("id"));
    const int born = rs.FieldIndex(QStringLiteral("born"));
    const int status = rs.FieldIndex(QStringLiteral("status"));
    const int proz = rs.FieldIndex(QStringLiteral("proz"));
    const int texts[] = {
        rs.FieldIndex(QStringLiteral("fam")), rs.FieldIndex(QStringLiteral("name")),
        rs.FieldIndex(QStringLiteral("otch")), rs.FieldIndex(QStringLiteral("adress"))};
    const int numbers[] = {rs.FieldIndex(QStringLiteral("idg")),
                           rs.FieldIndex(QStringLiteral("num"))};
    for (; !rs.Eof(); rs.MoveNext()) {
        checksum +=
            rs.Int(id) + rs.Date(born).day() + (rs.Bool(status) ? 1 : 0) + qint64(rs.Double(proz));
        for (int i : texts) {
            const QString s = rs.Text(i);
            checksum += s.size() + (s.isEmpty() ? 0 : s[0].unicode());
        }
        for (int i : numbers)
            checksum += rs.Int(i);
    }
}

struct LayerRun {
    double ms = 0;
    long long peak = 0;  // heap bytes above what was in use before the open
};

// Setting the peak to the current use makes peak minus `before` the growth during this open and
// its reads; the inner scope destroys the recordset before the timer is read, so its teardown is
// timed too.
LayerRun layerRead(Database& db, Reads reads, qint64& checksum) {
    const long long before = heapInUse.load();
    heapPeak = before;
    QElapsedTimer timer;
    timer.start();
    {
        Recordset rs = db.OpenRecordset(QString::fromLatin1(kQuery));
        if (reads == Reads::Values) readValues(rs, checksum);
        if (reads == Reads::Typed) readTyped(rs, checksum);
    }
    return {msSince(timer), heapPeak.load() - before};
}

// Nanoseconds to make row `n` current and read a field of it, averaged over many visits.
double reachNs(Recordset& rs, int n, qint64& checksum) {
    // The result is total nanoseconds divided by 1,000,000, so one visit's cost shows even when it
    // is a few nanoseconds.
    constexpr int kVisits = 1000000;
    QElapsedTimer timer;
    timer.start();
    for (int k = 0; k < kVisits; ++k) {
        rs.SetAbsolutePosition(n);
        checksum += rs.Int(0) + rs.AbsolutePosition();
    }
    return double(timer.nsecsElapsed()) / kVisits;
}

}  // namespace

int main(int argc, char* argv[]) {
    kv::dao::TuneAllocator();  // as the program does at start
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    auto db = Database::Create(dir.filePath(QStringLiteral("bench.mdb")));
    db->Execute(QStringLiteral(
        "CREATE TABLE t ([id] COUNTER, [fam] STRING(50), [name] STRING(50), [otch] STRING(50), "
        "[born] DATETIME, [idg] INTEGER, [status] BIT, [proz] SINGLE, [adress] MEMO, [num] "
        "INTEGER)"));
    db->BeginTrans();
    // Rows i = 1..kRows: for i = 10, born is '2019-0' || 2 || '-1' || 1, that is '2019-02-11';
    // status -(i % 2) gives 0 or -1; proz is i * 0.5.
    db->ExecNative(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < %1) "
                       "INSERT INTO t (fam, name, otch, born, idg, status, proz, adress, num) "
                       "SELECT 'Иванов' || i, 'Пётр', 'Сергеевич', '2019-0' || (i % 9 + 1) || '-1' "
                       "|| (i % 9), i % 12, "
                       "-(i % 2), i * 0.5, 'г. Москва, ул. Ленина, д. ' || i, i FROM n")
            .arg(kRows));
    db->CommitTrans();

    qint64 checksum = 0, rawBytes = 0;
    // Starting at 1e9 lets the first round's time replace it through std::min; `best` starts the
    // same way.
    double rawMs = 1e9;
    LayerRun best[3] = {{1e9, 0}, {1e9, 0}, {1e9, 0}};
    // One peak over all rounds and all three kinds of read, not one per kind.
    long long peak = 0;
    for (int round = 0; round < kRounds; ++round) {
        // rawBytes is set again in each round; every round reads the same rows, so it ends with
        // the same value.
        rawMs = std::min(rawMs, rawRead(db->Handle(), checksum, rawBytes));
        for (Reads reads : {Reads::None, Reads::Values, Reads::Typed}) {
            const LayerRun run = layerRead(*db, reads, checksum);
            LayerRun& b = best[int(reads)];
            b.ms = std::min(b.ms, run.ms);
            peak = std::max(peak, run.peak);
        }
    }
    std::printf("rows %d x 10 columns, best of %d\n", kRows, kRounds);
    std::printf("raw sqlite3 step loop:           %7.1f ms\n", rawMs);
    const char* const names[] = {"open only", "open + Value() reads", "open + typed reads"};
    for (int i = 0; i < 3; ++i)
        std::printf("%-32s %7.1f ms  ratio %.2f\n", names[i], best[i].ms, best[i].ms / rawMs);
    // Megabytes here are 1e6 bytes, and the ratio compares the heap growth with the bytes the raw
    // loop counted.
    std::printf("peak heap of an open and its reads: %.1f MB, raw data %.1f MB, ratio %.2f\n",
                double(peak) / 1e6, double(rawBytes) / 1e6, double(peak) / double(rawBytes));

    {
        Recordset rs = db->OpenRecordset(QString::fromLatin1(kQuery));
        std::printf("reach a row and read it: first %.1f ns, last of %d %.1f ns\n",
                    reachNs(rs, 0, checksum), kRows, reachNs(rs, kRows - 1, checksum));
        // Deleted rows change nothing: every 100th of the first 10,000 goes (undone after).
        db->BeginTrans();
        // Each earlier delete takes a position out, so position n*99 falls on original row n*100:
        // n = 3 gives position 297, row 300.
        for (int n = 0; n < 100; ++n) {
            rs.SetAbsolutePosition(n * 99);
            rs.Delete();
        }
        std::printf("after 100 deletes:       first %.1f ns, last of %d %.1f ns\n",
                    reachNs(rs, 0, checksum), rs.RecordCount(),
                    reachNs(rs, rs.RecordCount() - 1, checksum));
        // The rollback undoes the 100 deletes, leaving table t as it was before them.
        db->Rollback();
    }

    QString text = QStringLiteral(
        "SELECT fam & \" \" & iif(name is null,\"\",name) & \" \" & otch AS fio, born, "
        "iif(status=-1,\"выбыл\",\"\") as s, proz + 1 as p FROM t WHERE born <= #05/01/2024# ");
    // The clauses are appended until the UTF-8 form reaches 1024 bytes; the Cyrillic letters take
    // two bytes each, so the text has fewer than 1024 characters.
    while (text.toUtf8().size() < 1024)
        text += QStringLiteral(" and idg <> 99 and fam <> \"x\"");
    constexpr int kTranslations = 2000;
    QElapsedTimer timer;
    timer.start();
    int length = 0;
    // Summing the lengths uses every translation's result.
    for (int i = 0; i < kTranslations; ++i)
        length += int(kv::dao::TranslateJet(text).size());
    std::printf("translator, %lld-byte text: %.1f us per text (%d)\n",
                qlonglong(text.toUtf8().size()), double(timer.nsecsElapsed()) / 1e3 / kTranslations,
                length > 0 && checksum != 0);
    return 0;
}

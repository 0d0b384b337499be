// Run by hand: a recordset of 100,000 rows x 10 columns opened and every field read, against the
// same query stepped through the raw SQLite API; and the translator's time for a 1 KB text.

#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

#include "platform/dao/database.h"
#include "platform/dao/jet_sql.h"

using kv::dao::Database;

namespace {

constexpr int kRows = 100000;
const int kRounds = qEnvironmentVariableIntValue("BENCH_ROUNDS") > 0
                        ? qEnvironmentVariableIntValue("BENCH_ROUNDS")
                        : 5;
const char* const kQuery = "SELECT * FROM t ORDER BY id";

double rawRead(sqlite3* db, qint64& checksum) {
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, kQuery, -1, &stmt, nullptr);
    const int n = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_INTEGER:
                    checksum += sqlite3_column_int64(stmt, i);
                    break;
                case SQLITE_FLOAT:
                    checksum += qint64(sqlite3_column_double(stmt, i));
                    break;
                case SQLITE_TEXT:
                    checksum += sqlite3_column_bytes(stmt, i) + sqlite3_column_text(stmt, i)[0];
                    break;
                default:
                    break;
            }
        }
    }
    sqlite3_finalize(stmt);
    return timer.nsecsElapsed() / 1e6;
}

double openMs = 0;

double layerRead(Database& db, qint64& checksum) {
    QElapsedTimer timer;
    timer.start();
    kv::dao::Recordset rs = db.OpenRecordset(QString::fromLatin1(kQuery));
    openMs = timer.nsecsElapsed() / 1e6;
    const int n = rs.FieldCount();
    for (; !rs.Eof(); rs.MoveNext()) {
        for (int i = 0; i < n; ++i) {
            const QVariant v = rs.Value(i);
            if (v.typeId() == QMetaType::QString) {
                const QString s = v.toString();
                checksum += s.size() + (s.isEmpty() ? 0 : s[0].unicode());
            } else {
                checksum += v.toLongLong();
            }
        }
    }
    return timer.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    auto db = Database::Create(dir.filePath(QStringLiteral("bench.mdb")));
    db->Execute(QStringLiteral(
        "CREATE TABLE t ([id] COUNTER, [fam] STRING(50), [name] STRING(50), [otch] STRING(50), "
        "[born] DATETIME, [idg] INTEGER, [status] BIT, [proz] SINGLE, [adress] MEMO, [num] "
        "INTEGER)"));
    db->BeginTrans();
    db->ExecNative(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < %1) "
                       "INSERT INTO t (fam, name, otch, born, idg, status, proz, adress, num) "
                       "SELECT 'Иванов' || i, 'Пётр', 'Сергеевич', '2019-0' || (i % 9 + 1) || '-1' "
                       "|| (i % 9), i % 12, "
                       "-(i % 2), i * 0.5, 'г. Москва, ул. Ленина, д. ' || i, i FROM n")
            .arg(kRows));
    db->CommitTrans();

    qint64 raw = 0, layer = 0;
    double rawMs = 1e9, layerMs = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        rawMs = std::min(rawMs, rawRead(db->Handle(), raw));
        layerMs = std::min(layerMs, layerRead(*db, layer));
    }
    std::printf("rows %d x 10 columns, best of %d\n", kRows, kRounds);
    std::printf("raw sqlite3 step: %.1f ms\n", rawMs);
    std::printf("recordset open + every field read: %.1f ms\n", layerMs);
    std::printf("  of which open (all rows read): %.1f ms\n", openMs);
    std::printf("ratio: %.2f\n", layerMs / rawMs);

    QString text = QStringLiteral(
        "SELECT fam & \" \" & iif(name is null,\"\",name) & \" \" & otch AS fio, born, "
        "iif(status=-1,\"выбыл\",\"\") as s, proz + 1 as p FROM t WHERE born <= #05/01/2024# ");
    while (text.toUtf8().size() < 1024)
        text += QStringLiteral(" and idg <> 99 and fam <> \"x\"");
    constexpr int kTranslations = 2000;
    QElapsedTimer timer;
    timer.start();
    int length = 0;
    for (int i = 0; i < kTranslations; ++i)
        length += int(kv::dao::TranslateJet(text).size());
    std::printf("translator, %lld-byte text: %.1f us per text (%d)\n",
                qlonglong(text.toUtf8().size()), timer.nsecsElapsed() / 1e3 / kTranslations,
                length > 0);
    return 0;
}

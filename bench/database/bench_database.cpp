// Run by hand: the structure check of an up-to-date file, empty and holding about 50 MB of rows.
// The check reads the file's structure only, so its time must not grow with the rows.
// With --upgrade (and --years N, 6 unless given): the one-off upgrade of a file of N years made
// before the program's indexes, whose children moved halfway: the step makes the indexes and
// puts every mark in step with the history; --keep FILE keeps a copy of the file before it.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "../bench_years.h"
#include "core/app_state.h"
#include "database/check.h"
#include "platform/dao/database.h"
#include "platform/messages.h"

using kv::dao::Database;

namespace {

const int kRounds = qEnvironmentVariableIntValue("BENCH_ROUNDS") > 0
                        ? qEnvironmentVariableIntValue("BENCH_ROUNDS")
                        : 5;

// Every box is answered at once and counted; the check of a sound file shows none.
class Silent : public kv::messages::Handler {
  public:
    int shown = 0;
    kv::messages::Answer message(const kv::messages::Message&) override {
        ++shown;
        return kv::messages::Answer::Ok;
    }
    QString fileDialog(kv::messages::FileRequest&) override { return QString(); }
    int dialog(QDialog&) override { return 0; }
};

// The median time of the check in milliseconds.
double timeCheck(const QString& path) {
    std::vector<double> times;
    for (int i = 0; i < kRounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!kv::database::CheckDatabase(path, false)) {
            std::fprintf(stderr, "the check failed\n");
            std::exit(1);
        }
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Attendance rows with notes until the file holds about `megabytes`.
void fill(const QString& path, int megabytes) {
    auto db = Database::Open(path);
    const QString note = QString(200, u'з');
    db->BeginTrans();
    int row = 0;
    while (QFileInfo(path).size() < qint64(megabytes) * 1024 * 1024) {
        for (int i = 0; i < 5000; ++i, ++row)
            db->Execute(QStringLiteral("INSERT INTO j_attend (IDCH, jdate, status, comment, "
                                       "sostkoga) VALUES (?, ?, 1, ?, ?)"),
                        {row % 300 + 1, QDate(2020, 1, 1).addDays(row % 1500), note,
                         QStringLiteral("чистая")});
        db->CommitTrans();
        db->BeginTrans();
    }
    db->CommitTrans();
}

// The one-off upgrade on copies of a file of `years` years; prints the median time.
int benchUpgrade(const QString& folder, int years, const QString& keep) {
    const QString path = folder + QStringLiteral("/old.mdb");
    kv::dao::Database& db = kv::bench::NewFile(path, {years, true});
    kv::bench::FillYears(db, years);
    // A third of the children moved to the next group halfway, their marks left in the old one.
    db.ExecNative(
        QStringLiteral(
            "INSERT INTO j_gchild (IDCH, IDG1, IDG2, jgcdate) SELECT IDCH, IDG, IDG % 18 + 1, "
            "date('2024-04-01', '-%1 months') FROM child WHERE IDCH % 3 = 0")
            .arg(years * 6));
    const QString marks = db.OpenRecordset(QStringLiteral("select count(*) from j_attend")).Text(0);
    kv::core::App().AppDb.reset();
    if (!keep.isEmpty()) QFile::copy(path, keep);
    std::vector<double> times;
    for (int i = 0; i < kRounds; ++i) {
        const QString copy = folder + QStringLiteral("/copy%1.mdb").arg(i);
        QFile::copy(path, copy);
        QElapsedTimer timer;
        timer.start();
        if (!kv::database::CheckExistingFile(copy, copy, {}).ready) {
            std::fprintf(stderr, "the upgrade failed\n");
            return 1;
        }
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        QFile::remove(copy);
    }
    std::sort(times.begin(), times.end());
    std::printf(
        "one-off upgrade (indexes made, marks put in step), %d years, %s marks, %.1f MB, "
        "median of %d: %.0f ms\n",
        years, qPrintable(marks), double(QFileInfo(path).size()) / 1e6, kRounds,
        times[times.size() / 2]);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Silent silent;
    kv::messages::SetHandler(&silent);
    QTemporaryDir dir;
    QString keep;
    bool upgrade = false;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--keep") == 0 && i + 1 < argc)
            keep = QString::fromLocal8Bit(argv[i + 1]);
        if (qstrcmp(argv[i], "--upgrade") == 0) upgrade = true;
    }
    if (upgrade)
        return benchUpgrade(dir.path(), kv::bench::ParseYearsOptions(argc, argv, 6).years, keep);
    const QString path = dir.filePath(QStringLiteral("zolk.mdb"));
    if (!kv::database::CheckDatabase(path, true) || !kv::database::CheckDatabase(path, false)) {
        std::fprintf(stderr, "cannot make the file\n");
        return 1;
    }
    const double empty = timeCheck(path);
    fill(path, 50);
    const double full = timeCheck(path);
    std::printf("structure check, up-to-date file, median of %d:\n", kRounds);
    std::printf("  empty file        %8.2f ms\n", empty);
    std::printf("  %5.1f MB of rows  %8.2f ms (goal: under 50 ms)\n",
                double(QFileInfo(path).size()) / (1024.0 * 1024.0), full);
    std::printf("  messages shown    %d\n", silent.shown);
    kv::messages::SetHandler(nullptr);
    return 0;
}

// Run by hand: the structure check of an up-to-date file, empty and holding about 50 MB of rows.
// The check reads the file's structure only, so its time must not grow with the rows.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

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

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Silent silent;
    kv::messages::SetHandler(&silent);
    QTemporaryDir dir;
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

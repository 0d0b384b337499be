// Run by hand: the start-up pass (the group history and the records of old files put in step)
// on a sound file of N years (--years N, 6 unless given): its first start, which reads every
// record once, and the starts after it (median of five, and what they asked of the engine).
// BENCH_KEEP=FILE keeps the file.

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "../bench_years.h"
#include "app/startup.h"
#include "core/app_state.h"
#include "core/group_history.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const kv::bench::YearsOptions o = kv::bench::ParseYearsOptions(argc, argv, 6);
    QTemporaryDir dir;
    const QString path = qEnvironmentVariableIsSet("BENCH_KEEP")
                             ? qEnvironmentVariable("BENCH_KEEP")
                             : dir.filePath(QStringLiteral("pass.mdb"));
    kv::dao::Database& db = kv::bench::NewFile(path, o);
    kv::bench::FillYears(db, o.years);
    kv::core::PersonDaysSource() = kv::app::PersonDaysOfRegisters;
    // The first pass completes what the fill left, and reads every record once.
    QElapsedTimer first;
    first.start();
    kv::core::InitGroupHistory();
    std::printf("start-up pass, %d years, first start: %.1f ms\n", o.years,
                double(first.nsecsElapsed()) / 1e6);
    std::vector<double> times;
    qint64 steps = 0;
    for (int i = 0; i < 5; ++i) {
        kv::bench::VmSteps() = 0;
        QElapsedTimer timer;
        timer.start();
        const kv::core::GroupHistoryPass pass = kv::core::InitGroupHistory();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        steps = kv::bench::VmSteps();
        if (pass.mended.Any()) std::printf("mended on a sound file\n");
    }
    std::sort(times.begin(), times.end());
    std::printf("start-up pass, %d years, sound file: %.1f ms (median of 5), %lld engine steps\n",
                o.years, times[2], static_cast<long long>(steps));
    return 0;
}

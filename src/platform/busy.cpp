#include "platform/busy.h"

#include <QElapsedTimer>
#include <QList>

namespace kv::busy {

namespace detail {
int g_running = 0;
}  // namespace detail

namespace {

// One level of the stack of works and pauses; the top one decides what is shown.
struct Level {
    bool pause = false;
    QString what;
    qint64 startedMs = 0;  // of the work, or when the pause above it ended
    bool atOnce = false;
};

struct State {
    View* view = nullptr;
    Clock clock;
    QList<Level> levels;
    bool cursorOn = false;
    bool progressShown = false;
    qint64 paintedMs = 0;
};

State& S() {
    static State state;
    return state;
}

qint64 Now() {
    if (S().clock) return S().clock();
    static QElapsedTimer timer;
    if (!timer.isValid()) timer.start();
    return timer.elapsed();
}

// The name of the work under way: the outermost work above the last pause.
const Level* RunningWork() {
    const QList<Level>& levels = S().levels;
    if (levels.isEmpty() || levels.last().pause) return nullptr;
    qsizetype first = levels.size() - 1;
    while (first > 0 && !levels[first - 1].pause)
        --first;
    return &levels[first];
}

// Whether a work under way asks for its window at once.
bool ShownAtOnce() {
    const QList<Level>& levels = S().levels;
    for (qsizetype i = levels.size() - 1; i >= 0 && !levels[i].pause; --i)
        if (levels[i].atOnce) return true;
    return false;
}

// Brings what is shown in line with the top of the stack.
void Show() {
    State& s = S();
    const Level* work = RunningWork();
    detail::g_running = work ? 1 : 0;
    if (!s.view) return;
    if (s.progressShown && !work) {
        s.progressShown = false;
        s.view->hideProgress();
    }
    if (s.cursorOn != (work != nullptr)) {
        s.cursorOn = work != nullptr;
        s.view->setWaitCursor(s.cursorOn);
    }
}

}  // namespace

View::~View() = default;

View* SetView(View* view) {
    State& s = S();
    View* previous = s.view;
    if (previous && previous != view) {
        if (s.progressShown) previous->hideProgress();
        if (s.cursorOn) previous->setWaitCursor(false);
    }
    s.view = view;
    s.cursorOn = false;
    s.progressShown = false;
    Show();
    return previous;
}

void SetClock(Clock clock) {
    S().clock = std::move(clock);
}

Work::Work(const QString& what, Progress progress) {
    S().levels.append(Level{false, what, Now(), progress == Progress::AtOnce});
    Show();
    if (progress == Progress::AtOnce) Tick();
}

Work::~Work() {
    if (!S().levels.isEmpty()) S().levels.removeLast();
    Show();
}

Pause::Pause() {
    S().levels.append(Level{true, QString(), 0});
    Show();
}

Pause::~Pause() {
    State& s = S();
    if (!s.levels.isEmpty()) s.levels.removeLast();
    // The time after a box counts from its close.
    const qint64 now = Now();
    for (qsizetype i = s.levels.size() - 1; i >= 0 && !s.levels[i].pause; --i)
        s.levels[i].startedMs = now;
    Show();
}

void detail::Tick() {
    State& s = S();
    const Level* work = RunningWork();
    if (!s.view || !work) return;
    const qint64 now = Now();
    if (!s.progressShown) {
        if (now - work->startedMs <= kProgressAfterMs && !ShownAtOnce()) return;
        s.progressShown = true;
        s.paintedMs = now;
        s.view->showProgress(work->what, now - work->startedMs);
        return;
    }
    if (now - s.paintedMs < kRepaintEveryMs) return;
    s.paintedMs = now;
    s.view->keepPainted(now - work->startedMs);
}

}  // namespace kv::busy

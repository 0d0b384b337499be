#pragma once

// Long work shows that it is working: while a command's Work lives, the windows show the wait
// cursor, and once it has run for more than two seconds a small window tells what is being done,
// kept painted while the work goes on. The work reports that it goes on through Tick(), which the
// data layer calls for every row it reads or writes and the page layout for every page. A box or
// modal window that the work opens (through the message seam) suspends all of it while it is up:
// the user answers with the usual cursor, and the time counts again from its close.
//
// This side holds the rules (Qt Core only); what is shown is the window side's View
// (platform/ui/busy_view.h), installed at start. Without one nothing is shown.

#include <QString>
#include <functional>

namespace kv::busy {

// What the window side shows.
class View {
  public:
    virtual ~View();
    virtual void setWaitCursor(bool on) = 0;
    // Shows the progress window with the work's name; `elapsedMs` since the work began.
    virtual void showProgress(const QString& what, qint64 elapsedMs) = 0;
    virtual void hideProgress() = 0;
    // Keeps the progress window painted, and its time current, while the work goes on.
    virtual void keepPainted(qint64 elapsedMs) = 0;
};

// Installs `view` (nullptr: none) and returns the one it replaces.
View* SetView(View* view);

// The milliseconds since some fixed moment; tests replace the clock (nullptr: the real one).
using Clock = std::function<qint64()>;
void SetClock(Clock clock);

// After this long a work shows the progress window; it is then repainted at most this often.
inline constexpr qint64 kProgressAfterMs = 2000;
inline constexpr qint64 kRepaintEveryMs = 100;

// When a work's progress window comes: past kProgressAfterMs, or at once for a work known to be
// long (the one-off upgrade of a file), so that her wait has a word from its start.
enum class Progress { AfterDelay, AtOnce };

// One command that may take long, from its construction to its destruction; `what` names it in
// the progress window ("Печать журнала"). Works nest: the outermost one names the work, and a
// nested work shown at once brings the window at once.
class Work {
  public:
    explicit Work(const QString& what, Progress progress = Progress::AfterDelay);
    ~Work();
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;
};

// A box or modal window shown during a work: the work's signs are away while it lives.
class Pause {
  public:
    Pause();
    ~Pause();
    Pause(const Pause&) = delete;
    Pause& operator=(const Pause&) = delete;
};

namespace detail {
extern int g_running;  // works under way and not paused
void Tick();
}  // namespace detail

// Whether a work is under way and not paused by a box or window that asks her: its loop keeps
// the windows painted and nothing else may act meanwhile.
inline bool Running() {
    return detail::g_running > 0;
}

// The work goes on; cheap when no work runs.
inline void Tick() {
    if (detail::g_running > 0) detail::Tick();
}

}  // namespace kv::busy

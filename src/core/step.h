#pragma once

// The one rule for the steps of start-up, of the main window and of the windows: a failing step
// is skipped and the next one runs, and what she asked for and did not get is said.
// - Start-up's steps (OnFailure::ShowMessage) tell the user "Произошла непредвиденная ошибка."
//   with the error's number and text: the program may then lack its database or its window,
//   and the user must learn why.
// - The main window's own conveniences (OnFailure::Log: its icon, its placement, the state of its
//   bars) only log the failure: a box at every start for a window placed by default would stand
//   in her way.
// - A step of what she asked for (a command, a report, a window to open, a list to read) is told:
//   Told names what was not done and why, and the work around it goes on.

#include <QSet>
#include <QString>
#include <functional>

#include "platform/error.h"

namespace kv::core {

enum class OnFailure { Log, ShowMessage };

// Shows the start-up failure message for the exception being handled (call only in a catch).
void ShowStepFailure() noexcept;

template <typename F>
void Step(OnFailure onFailure, F&& step) {
    try {
        step();
    } catch (...) {
        if (onFailure == OnFailure::ShowMessage)
            ShowStepFailure();
        else
            kv::LogContinuedFailure("step skipped");
    }
}

// Why the failure being handled failed, as she reads it: the error's text. Call only in a catch
// block.
QString FailureCause() noexcept;
// What she is told of the failure being handled: `what` was not done ("Отчет «…» не
// сформирован."), a blank line, and why. Call only in a catch block.
QString FailureMessage(const QString& what) noexcept;
// Logs the failure being handled, in the log of failures and in the action log, and tells her
// (FailureMessage). Call only in a catch block.
void TellFailure(const QString& what) noexcept;

// A step of what she asked for: a failure is told (TellFailure) and the work around it goes on.
// True when the step ran through.
template <typename F>
bool Told(const QString& what, F&& step) {
    try {
        step();
        return true;
    } catch (...) {
        TellFailure(what);
        return false;
    }
}

// What a window's step that failed did not do: "Окно «title»: действие не выполнено.".
QString WindowActionNotDone(const QString& title);

// The steps of one window, `what` naming it: a failure is logged and told every time; a step
// the window runs at every activation (Once) is told once while the window lives, since the box
// that tells it activates the window again.
class WindowSteps {
  public:
    explicit WindowSteps(std::function<QString()> what) : what_(std::move(what)) {}
    template <typename F>
    bool Run(F&& step) {
        return run(false, std::forward<F>(step));
    }
    template <typename F>
    bool Once(F&& step) {
        return run(true, std::forward<F>(step));
    }

  private:
    template <typename F>
    bool run(bool once, F&& step) {
        try {
            step();
            return true;
        } catch (...) {
            tell(once);
            return false;
        }
    }
    void tell(bool once) noexcept;
    std::function<QString()> what_;
    QSet<QString> told_;
};

}  // namespace kv::core

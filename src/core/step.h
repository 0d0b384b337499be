#pragma once

// The one rule for the steps of start-up and of the main window: a failing step is skipped and
// the next one runs.
// - Start-up's steps (OnFailure::ShowMessage) tell the user "Произошла непредвиденная ошибка."
//   with the error's number and text: the program may then lack its database or its window,
//   and the user must learn why.
// - The main window's steps (OnFailure::Log) only log the failure: its load and commands go on
//   as though the step had done nothing, and a box at every menu command would stand in the
//   user's way for a step that is no more than a convenience (an icon, a placement).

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

}  // namespace kv::core

#pragma once

// The one-list choice dialog of the row commands: a caption, a list with its caption, "OK" and
// "Отмена". It remembers nothing between showings.

#include "registers/commands/command_types.h"

namespace kv::registers::commands {

// Shows the dialog modally through the message seam and returns the user's choice.
ChoiceResult ChooseItem(const ChoiceRequest& request);

}  // namespace kv::registers::commands

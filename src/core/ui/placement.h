#pragma once

// The main window's placement applied to and read from the window (the arithmetic is
// core/placement.h).

#include "core/placement.h"

class QWidget;

namespace kv::core {

// Applies the stored placement to the main window. The figures are outer ones, frame included;
// a window whose frame is not known yet is sized again as soon as it is shown with one.
void PlaceMainWindow(QWidget& window);
// Stores the window's placement as it closes: outer position and size (frame included) unless
// it is minimised, the state always.
void SaveMainWindowPlacement(const QWidget& window);

}  // namespace kv::core

#pragma once

// The main window's placement applied to and read from the window, and where the child windows
// stand inside its frame (the arithmetic is core/placement.h).

#include <QSize>
#include <optional>

#include "core/placement.h"

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace kv::core {

// Applies the stored placement to the main window. The figures are outer ones, frame included;
// a window whose frame is not known yet is sized again as soon as it is shown with one.
void PlaceMainWindow(QWidget& window);
// Stores the window's placement as it closes: outer position and size (frame included) unless
// it is minimised, the state always.
void SaveMainWindowPlacement(const QWidget& window);

// Sizes and places a child window just shown in `area`. A window that gave itself a size
// (`designed`, without the frame) keeps it: ours place their controls by hand, without a layout
// from which the frame could learn it. One without (the month grids) would open at the size of its
// controls' hints, a strip too narrow to read: it takes the frame's whole room. The window opens
// one cascade step from the window opened before it, wholly inside the frame and shrunk to the
// frame when larger. One that opened maximised (the active window was) stays so and gets that
// place for when it is restored.
void PlaceNewChildWindow(QMdiArea& area, QMdiSubWindow& sub, std::optional<QSize> designed);

// "Каскад": the windows that are not minimised, each keeping its size (shrunk to the frame when
// larger), one title bar apart inside the frame, the active one on top.
void CascadeChildWindows(QMdiArea& area);

// Keeps the child windows of `area` wholly inside its room: made smaller, the room moves (and
// shrinks where larger) each window that is neither minimised nor maximised into it, and a
// window restored later comes back into it too (see PrepareChildWindow); the frame is made no
// smaller than its windows' least sizes.
void KeepChildWindowsInside(QMdiArea& area);

// What every child window of the frame gets before it is shown: once minimised it is as wide as
// its whole title needs (up to half the frame), so that minimised windows stay told apart, and
// lined up again, all as wide, whenever one changes state; maximised or restored it keeps the
// keys in the control that had them; restored, it lies wholly inside the frame's room; and
// it leaves Ctrl+F4 to the frame's command, which closes the active child window wherever the
// focus is (its own system-menu key works only with the focus inside it).
void PrepareChildWindow(QMdiSubWindow& sub);

// The property of a child window that is being shown and placed: the focus its state changes
// move on the way is the opener's to settle, not the watch's to put back.
extern const char* const kBeingPlaced;

}  // namespace kv::core

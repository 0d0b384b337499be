#pragma once

// What she sees of a control on the screen, and the control's window brought where she sees it.
// A key that writes acts on a cell or row she sees: the control having the keys is not enough,
// since another window may lie over it, its child window may have been dragged past the frame's
// edge, or the frame past the screen's.

#include <QRect>
#include <QRegion>

class QAbstractItemView;
class QModelIndex;
class QWidget;

namespace kv::core {

// The part of `rect` (in `widget`'s coordinates) shown on the screen: inside the widget and
// every widget that holds it (the child window, the frame's room) and inside the screens, not
// under a widget stacked over it (another child window in front, a pane of kept rows), nor
// under another window of the program that stays over its window (one it owns, one that stays
// on top). Empty when the widget or its window is not shown, the window manager's rolling a
// window up to its title included.
QRegion SeenPart(const QWidget& widget, const QRect& rect);

inline bool Seen(const QWidget& widget, const QRect& rect) {
    return !SeenPart(widget, rect).isEmpty();
}

// Brings the window that holds `widget` where she sees it: its child window in front and moved
// (shrunk where larger) wholly into the frame's room; its top-level window so onto its screen's
// work area, and raised.
void BringIntoSight(QWidget& widget);

// Before a key that writes acts on the cell `index` of `view`: true when it may act, the cell
// on the screen as she pressed. One she did not see (the view scrolled it away, `inView` false
// by the view's own judgement, its kept rows counted; another window over it; past the frame's
// or the screen's edge) is brought into sight where it can be, the status line says why nothing
// was done, and the key does nothing more. A key or click begun before the table came into sight,
// or just after (kv::keys::ActHeld), does nothing either, and says so.
bool InSightForKey(QAbstractItemView& view, const QModelIndex& index, bool inView);

}  // namespace kv::core

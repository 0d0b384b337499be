#pragma once

// A key or click that writes acts on a cell she sees (kv::core::InSightForKey); one that was
// held, or only brought its cell into sight, leaves a word in the status line that asks her to
// press again. The word stands until the act it asked for: once a key or click acts, the status
// line shows again what it showed before the word.

class QAbstractItemView;
class QModelIndex;

namespace kv::core {

// InSightForKey: true when the act may go ahead, and then the word of a press before it is
// taken back from the status line (unless something has said more since).
bool InSightForAct(QAbstractItemView& view, const QModelIndex& index, bool inView);

}  // namespace kv::core

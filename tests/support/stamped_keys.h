#pragma once

#include <QEvent>
#include <QString>

class QWindow;

namespace kv::test {

// A key pressed or let go `msAgo` ms before now, given to `window` only now, as the platform
// gives a key she pressed while the program was busy: stamped with her time, not the program's.
bool KeyStamped(QWindow* window, QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers,
                const QString& text, qint64 msAgo);

}  // namespace kv::test

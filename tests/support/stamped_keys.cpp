// Keys stamped with the time her hand pressed them, as the platform stamps a key the program
// takes only later because it was busy (filling a grid, opening a card). The toolkit's own test
// entry stamps a key with the time it is handed over; its stamped form is in the platform layer's
// headers.

#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>

#include "stamped_keys.h"

#include <QWindow>
#include <algorithm>

namespace kv::test {

bool KeyStamped(QWindow* window, QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers,
                const QString& text, qint64 msAgo) {
    const qint64 now = QWindowSystemInterfacePrivate::eventTime.elapsed();
    const auto stamp = ulong(std::max<qint64>(0, now - std::max<qint64>(0, msAgo)));
    return QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
        window, stamp, type, key, modifiers, text);
}

}  // namespace kv::test

/*
 * Asks the X server, through the toolkit's own XCB connection, whether the window manager shows a
 * widget's top-level window. XAtomNumber looks up atom numbers by name and keeps each nonzero
 * answer. ShownByWindowManager reads the window's _NET_WM_STATE list and answers true whenever
 * there is no X connection, window handle, atom or reply.
 */
#include "platform/ui/window_shown.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QHash>
#include <QWidget>
#include <QWindow>
#include <cstdlib>

#include <xcb/xcb.h>

namespace kv::platform {

namespace {

xcb_connection_t* XConnection() {
    // nativeInterface gives null off X11, so callers then get no connection.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

}  // namespace

quint32 XAtomNumber(const char* name) {
    // Atoms stay fixed for the connection, so only nonzero numbers are kept; a failed lookup is
    // asked again next time.
    static QHash<QByteArray, quint32> known;
    if (const auto it = known.constFind(name); it != known.cend()) return *it;
    xcb_connection_t* connection = XConnection();
    if (!connection) return 0;
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, quint16(qstrlen(name)), name), nullptr);
    const quint32 atom = reply ? reply->atom : 0;
    // XCB replies are allocated with malloc and the caller must free them; freeing null does
    // nothing.
    std::free(reply);
    if (atom) known.insert(name, atom);
    return atom;
}

bool ShownByWindowManager(const QWidget& widget) {
    const QWindow* handle = widget.window()->windowHandle();
    xcb_connection_t* connection = XConnection();
    const quint32 state = XAtomNumber("_NET_WM_STATE");
    if (!handle || !connection || !state) return true;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, xcb_window_t(handle->winId()), state, XCB_ATOM_ATOM, 0, 64),
        nullptr);
    if (!reply) return true;
    const quint32 shaded = XAtomNumber("_NET_WM_STATE_SHADED");
    const quint32 hidden = XAtomNumber("_NET_WM_STATE_HIDDEN");
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    // The value length is in bytes: for example, 12 bytes give 3 atoms.
    const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
    bool shown = true;
    for (int i = 0; i < count; ++i)
        if (atoms[i] == shaded || atoms[i] == hidden) shown = false;
    std::free(reply);
    return shown;
}

}  // namespace kv::platform

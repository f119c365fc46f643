// SPDX-License-Identifier: MIT
// The window's state on X11: _NET_WM_STATE_ABOVE and _NET_WM_STATE_SKIP_TASKBAR, asked of the
// window manager with a client message, or written into the window's own state without one.
#include "common/platform/qt/WindowState.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vistela {
namespace {

// Waits for the server's answer. The 0 asks for the atom to be created when it does not exist yet;
// a failed request gives XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    free(reply);
    return atom;
}

// Reads a property of 32-bit values; a missing property, another type or a failed request gives an
// empty list.
std::vector<xcb_atom_t> AtomList(xcb_connection_t* connection, xcb_window_t window,
                                 xcb_atom_t property, xcb_atom_t type) {
    // The length is counted in 32-bit units: at most 64 values, or 256 bytes, are read.
    const auto cookie = xcb_get_property(connection, 0, window, property, type, 0, 64);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    std::vector<xcb_atom_t> atoms;
    if (reply != nullptr && reply->format == 32) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        // The value's length is in bytes: 8 bytes make 2 atoms.
        atoms.assign(values, values + xcb_get_property_value_length(reply) / 4);
    }
    free(reply);
    return atoms;
}

}  // namespace

void KeepAboveWithoutTaskBarButton(QWidget* window) {
    // Only the xcb platform talks to an X server through a connection of its own.
    if (window == nullptr || !window->isVisible() ||
        QGuiApplication::platformName() != QLatin1String("xcb")) {
        return;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The connection belongs to the toolkit, so it is used here but never closed.
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
    const xcb_atom_t above = Atom(connection, "_NET_WM_STATE_ABOVE");
    const xcb_atom_t skipTaskbar = Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t check = Atom(connection, "_NET_SUPPORTING_WM_CHECK");

    // The property holds a window id, not atoms, but both are 32 bits wide and only its presence
    // counts.
    if (!AtomList(connection, root, check, XCB_ATOM_WINDOW).empty()) {
        // A window manager keeps the state of a mapped window: ask it.
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = state;
        message.data.data32[0] = 1;  // add
        message.data.data32[1] = above;
        message.data.data32[2] = skipTaskbar;
        message.data.data32[3] = 1;  // from an application
        // Sent to the root window with these two masks, since that is where a window manager
        // listens for such requests.
        xcb_send_event(connection, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    } else {
        // The write below replaces the whole property, so the present states are read first and
        // kept. With one other state there, the list grows to three; a second call finds both
        // atoms and leaves it at three.
        std::vector<xcb_atom_t> atoms = AtomList(connection, id, state, XCB_ATOM_ATOM);
        for (const xcb_atom_t atom : {above, skipTaskbar}) {
            if (std::find(atoms.begin(), atoms.end(), atom) == atoms.end()) atoms.push_back(atom);
        }
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(atoms.size()), atoms.data());
    }
    // Requests wait in the connection's buffer; without the flush they could stay there until
    // something else sends them.
    xcb_flush(connection);
}

}  // namespace vistela

// SPDX-License-Identifier: MIT
// Device pixels: on X11, the root window's size, and a window moved by its X id through the
// connection Qt holds; elsewhere, the toolkit's own scaling.
#include "common/platform/qt/DevicePixels.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#if defined(VISTELA_WITH_XCB)
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#endif

namespace vistela {
namespace {

// The scaled size, for a screen whose device size the window system does not give here.
QSize ScaledSize(const QScreen* screen) {
    return (QSizeF(screen->geometry().size()) * screen->devicePixelRatio()).toSize();
}

#if defined(VISTELA_WITH_XCB)
// The connection to the X server when Qt runs on xcb.
xcb_connection_t* Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}
#endif

}  // namespace

const QScreen* ScreenOf(const QWidget* window) {
    const QScreen* screen = window != nullptr ? window->screen() : nullptr;
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

ScreenScale ScaleOf(const QScreen* screen) {
    if (screen == nullptr) return {};
    return {screen->logicalDotsPerInch(), screen->devicePixelRatio()};
}

QSize ScreenSizeInDevicePixels(const QScreen* screen) {
    if (screen == nullptr) return {};
#if defined(VISTELA_WITH_XCB)
    xcb_connection_t* connection = Connection();
    // With one screen, the root window is that screen; the size of one of several would take
    // the RandR extension.
    if (connection != nullptr && QGuiApplication::screens().size() == 1) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_get_geometry_reply_t* reply =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, root), nullptr);
        const QSize size =
            reply != nullptr ? QSize(reply->width, reply->height) : ScaledSize(screen);
        free(reply);
        return size;
    }
#endif
    return ScaledSize(screen);
}

void MoveToDevicePixels(QWidget* window, QPoint offset) {
    if (window == nullptr) return;
    const QScreen* screen = window->screen();
    const double ratio = screen != nullptr ? screen->devicePixelRatio() : 1.0;
    // A screen's top-left corner is the same in logical and device pixels.
    const QPoint origin = screen != nullptr ? screen->geometry().topLeft() : QPoint();
    window->move(origin + (QPointF(offset) / ratio).toPoint());
#if defined(VISTELA_WITH_XCB)
    xcb_connection_t* connection = Connection();
    if (connection == nullptr) return;
    // After the toolkit's own request, so that this place is the one that stays.
    const QPoint place = origin + offset;
    const std::uint32_t values[] = {static_cast<std::uint32_t>(place.x()),
                                    static_cast<std::uint32_t>(place.y())};
    xcb_configure_window(connection, static_cast<xcb_window_t>(window->winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(connection);
#endif
}

void FlushWindowRequests() {
#if defined(VISTELA_WITH_XCB)
    xcb_connection_t* connection = Connection();
    if (connection == nullptr) return;
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
#endif
}

}  // namespace vistela

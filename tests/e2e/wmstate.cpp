// SPDX-License-Identifier: MIT
// Command-line probe for the end-to-end tests under a window manager: asks it to add or remove
// one _NET_WM_STATE atom of a window, as a pager or the user would. "close" asks the window
// itself to close, as a window manager does on a click of its cross (with or without one).
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int Close(Window window) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "e2e_wmstate: cannot open the display\n");
        return 1;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[2], "close") == 0) {
        return Close(static_cast<Window>(std::strtoul(argv[1], nullptr, 0)));
    }
    if (argc != 4 || (std::strcmp(argv[2], "add") != 0 && std::strcmp(argv[2], "remove") != 0)) {
        std::fprintf(stderr,
                     "usage: e2e_wmstate WINDOW add|remove _NET_WM_STATE_... | WINDOW close\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "e2e_wmstate: cannot open the display\n");
        return 1;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = std::strcmp(argv[2], "add") == 0 ? 1 : 0;
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, argv[3], False));
    event.xclient.data.l[3] = 2;  // from a pager
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}

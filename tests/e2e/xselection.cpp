// SPDX-License-Identifier: MIT
// Command-line probe of X selections for the end-to-end tests: owner, text, and clearing.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

// Runs one of three actions on a selection named on the command line, over a single X connection.
// Asking for the owner and clearing it are plain requests to the server. Reading the text takes an
// exchange with the owning client: a conversion is requested, the answer is awaited as an event,
// and the text is then fetched from a property.
int usage() {
    std::fprintf(stderr,
                 "usage: e2e_xselection owner SELECTION   print the owner's window id (0x0: none)\n"
                 "       e2e_xselection text SELECTION    print the selection as UTF-8 text\n"
                 "       e2e_xselection clear SELECTION   leave the selection without owner\n");
    return 2;
}

// Asks the owner for the selection as UTF8_STRING and prints the answer; 5 s at most.
int printText(Display* display, Atom selection) {
    // The owner's answer needs a window to go to: the property is stored on it and SelectionNotify
    // is sent to it. It is never mapped, so it does not show on the screen.
    const Window requestor =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom property = XInternAtom(display, "VISTELA_E2E_SELECTION", False);
    XConvertSelection(display, selection, utf8, property, requestor, CurrentTime);
    XFlush(display);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        XEvent event;
        // This check does not block, which lets the loop keep its deadline even when the owner
        // never answers.
        if (!XCheckTypedWindowEvent(display, requestor, SelectionNotify, &event)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        // None here is the protocol's refusal: the selection has no owner, or its owner cannot
        // give UTF8_STRING.
        if (event.xselection.property == None) {
            std::fprintf(stderr, "e2e_xselection: nobody holds text in this selection\n");
            return 1;
        }
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // The length is in units of 32 bits, so 1 << 20 asks for up to 4 MiB. True deletes the
        // property once it has been read to its end.
        XGetWindowProperty(display, requestor, property, 0, 1 << 20, True, AnyPropertyType, &type,
                           &format, &count, &after, &data);
        if (data == nullptr) return 1;
        // The count is in items of the given format, not in bytes: 5 items of format 8 make 5
        // bytes.
        std::fwrite(data, 1, count * static_cast<unsigned long>(format / 8), stdout);
        std::fputc('\n', stdout);
        XFree(data);
        return 0;
    }
    std::fprintf(stderr, "e2e_xselection: no answer from the selection's owner\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return usage();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "e2e_xselection: cannot open the display\n");
        return 1;
    }
    const Atom selection = XInternAtom(display, argv[2], False);
    int result = 0;
    if (std::strcmp(argv[1], "owner") == 0) {
        std::printf("0x%lx\n", static_cast<unsigned long>(XGetSelectionOwner(display, selection)));
    } else if (std::strcmp(argv[1], "text") == 0) {
        result = printText(display, selection);
    } else if (std::strcmp(argv[1], "clear") == 0) {
        XSetSelectionOwner(display, selection, None, CurrentTime);
        // Waits until the server has handled the change, so a probe started afterwards sees it.
        XSync(display, False);
    } else {
        result = usage();
    }
    XCloseDisplay(display);
    return result;
}

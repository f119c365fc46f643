// SPDX-License-Identifier: MIT
// Command-line probe of what the screen shows, for the end-to-end tests: the colours of a
// rectangle of the root window, most frequent first.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace {

// Reads a rectangle of the root window in one request, counts how often each pixel value occurs,
// and prints the totals. The counts are gathered in a map keyed by colour, then copied to a
// vector, because the order wanted is by count and not by key. The X connection is needed just for
// the capture and is closed before the sorting.
int usage() {
    std::fprintf(
        stderr,
        "usage: e2e_xcolours X Y WIDTH HEIGHT\n"
        "  prints \"colours N\", then up to 16 lines \"rrggbb count\", most frequent first\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) return usage();
    const int x = std::atoi(argv[1]);
    const int y = std::atoi(argv[2]);
    const int width = std::atoi(argv[3]);
    const int height = std::atoi(argv[4]);
    // Must come before the casts to unsigned below, where -1 would turn into a huge size.
    if (width <= 0 || height <= 0) return usage();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "e2e_xcolours: cannot open the display\n");
        return 1;
    }
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        std::fprintf(stderr, "e2e_xcolours: cannot read %dx%d at %d,%d\n", width, height, x, y);
        XCloseDisplay(display);
        return 1;
    }
    std::map<unsigned long, long> counts;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            // Keeps the low 24 bits, so 0xff112233 and 0x00112233 count as one colour, 112233.
            ++counts[XGetPixel(image, column, row) & 0xffffffUL];
        }
    }
    XDestroyImage(image);
    XCloseDisplay(display);

    std::vector<std::pair<unsigned long, long>> sorted(counts.begin(), counts.end());
    // Colours with equal counts come out in no guaranteed order.
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.second > b.second; });
    std::printf("colours %zu\n", sorted.size());
    // The first line printed gives the full number even when the list is cut: 40 colours print
    // "colours 40" and 16 lines.
    for (std::size_t i = 0; i < sorted.size() && i < 16; ++i) {
        std::printf("%06lx %ld\n", sorted[i].first, sorted[i].second);
    }
    return 0;
}

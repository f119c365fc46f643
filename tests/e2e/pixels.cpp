// SPDX-License-Identifier: MIT
// Command-line probe of what a window shows, for the end-to-end tests.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

// Connects to the X server, copies the whole window into a client-side image and answers from that
// copy. With coordinates it prints one pixel; without, it collects the colour of each pixel in a
// set and prints the set's size. Both paths go through the same conversion, which brings a pixel
// to eight bits a channel whatever the image's masks are.
int usage() {
    std::fprintf(stderr,
                 "usage: e2e_pixels WINDOW X Y   print the colour at X,Y of WINDOW as rrggbb\n"
                 "       e2e_pixels WINDOW       print the number of colours WINDOW shows\n");
    return 2;
}

unsigned long Rgb(XImage* image, int x, int y) {
    const unsigned long pixel = XGetPixel(image, x, y);
    const auto channel = [pixel](unsigned long mask) {
        unsigned long value = pixel & mask;
        // Shifts mask and value down together until the mask starts at bit 0, so that the mask is
        // also the channel's maximum. A mask of 0xf800 becomes 0x1f, and a value of 16 then scales
        // to 16 * 255 / 31 = 131.
        while (mask != 0 && (mask & 1) == 0) {
            mask >>= 1;
            value >>= 1;
        }
        return mask == 0 ? 0 : value * 255 / mask;
    };
    return channel(image->red_mask) << 16 | channel(image->green_mask) << 8 |
           channel(image->blue_mask);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) return usage();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "e2e_pixels: cannot open the display\n");
        return 1;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) return 1;
    XImage* image =
        XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr) {
        std::fprintf(stderr, "e2e_pixels: no image of window %s\n", argv[1]);
        return 1;
    }
    if (argc == 4) {
        const int x = std::atoi(argv[2]);
        const int y = std::atoi(argv[3]);
        // The image is exactly as large as the window, so the last valid pixel is width - 1,
        // height - 1.
        if (x < 0 || y < 0 || x >= attributes.width || y >= attributes.height) return usage();
        std::printf("%06lx\n", Rgb(image, x, y));
    } else {
        std::set<unsigned long> colours;
        for (int y = 0; y < attributes.height; ++y) {
            for (int x = 0; x < attributes.width; ++x) colours.insert(Rgb(image, x, y));
        }
        std::printf("%zu\n", colours.size());
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    return 0;
}

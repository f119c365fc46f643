// SPDX-License-Identifier: MIT
// Places and sizes in the screen's own pixels. At a fractional scale (1.5 at 144 dpi, say) the
// toolkit's logical pixels fall between device pixels, and a place in logical pixels can be
// a device pixel off: these keep to device pixels.
#pragma once

#include <QPoint>
#include <QSize>

class QScreen;
class QWidget;

namespace vistela {

// The screen `window` is on, or the primary screen while it is on none (not shown yet) or
// for no window at all; nullptr without any screen.
const QScreen* ScreenOf(const QWidget* window);

// The logical resolution and the device-pixel ratio of a screen, which turn twips into
// pixels: 96 dpi and 1 without a screen.
struct ScreenScale {
    double dpi = 96.0;
    double ratio = 1.0;
};
ScreenScale ScaleOf(const QScreen* screen);
inline ScreenScale ScaleOf(const QWidget* window) {
    return ScaleOf(ScreenOf(window));
}

// The size of `screen` in device pixels, as the window system counts them.
QSize ScreenSizeInDevicePixels(const QScreen* screen);

// Places the top-level `window`'s top-left corner `offset` device pixels from the top-left
// corner of its screen. The window system is told the place itself where it can be, so that
// no rounding of the toolkit's scale shifts it; the toolkit keeps the nearest logical place.
void MoveToDevicePixels(QWidget* window, QPoint offset);

// Returns once the window system has every request this process made so far (a round trip to
// the X server; nothing elsewhere), so that what another process asks for next comes after.
void FlushWindowRequests();

}  // namespace vistela

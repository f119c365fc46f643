// SPDX-License-Identifier: MIT
// Window and control places are designed in twips (1/1440 inch); screens count pixels.
#pragma once

namespace vistela {

inline constexpr int kTwipsPerInch = 1440;

struct TwipsRect {
    int left, top, width, height;
};

// Pixels for a length in twips at the given logical dots per inch, to the nearest pixel.
int TwipsToPixels(double twips, double dpi);
// Twips for a length in pixels.
double PixelsToTwips(double pixels, double dpi);

// Device pixels for a length in twips on a screen of `dpi` logical dots per inch and `ratio`
// device pixels to a logical one, to the nearest device pixel: rounding once, at the end, so
// that the length is exact at any scale, fractional ones included.
int TwipsToDevicePixels(double twips, double dpi, double ratio);
// Twips for a length in device pixels.
double DevicePixelsToTwips(double pixels, double dpi, double ratio);

}  // namespace vistela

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

}  // namespace vistela

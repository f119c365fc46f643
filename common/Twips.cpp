// SPDX-License-Identifier: MIT
// Twips to pixels and back.
#include "common/Twips.h"

#include <cmath>

namespace vistela {

// Scales by dpi / 1440, rounding only on the way to pixels: 100 twips at 96 dpi give 6.67, so 7.
// The device versions first multiply dpi by ratio.
int TwipsToPixels(double twips, double dpi) {
    return static_cast<int>(std::lround(twips * dpi / kTwipsPerInch));
}

double PixelsToTwips(double pixels, double dpi) {
    return pixels * kTwipsPerInch / dpi;
}

int TwipsToDevicePixels(double twips, double dpi, double ratio) {
    return TwipsToPixels(twips, dpi * ratio);
}

double DevicePixelsToTwips(double pixels, double dpi, double ratio) {
    return PixelsToTwips(pixels, dpi * ratio);
}

}  // namespace vistela

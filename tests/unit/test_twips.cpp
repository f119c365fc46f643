// SPDX-License-Identifier: MIT
// Twips to device pixels at the scales desktops use: rounded once, so exact at any of them.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "common/Twips.h"

namespace vistela {
namespace {

struct DeviceCase {
    const char* name;
    double twips;
    double ratio;  // device pixels to a logical pixel, at 96 logical dots per inch
    int expected;
};

void PrintTo(const DeviceCase& c, std::ostream* os) {
    *os << c.name;
}

class TwipsToDevicePixelsTest : public testing::TestWithParam<DeviceCase> {};

TEST_P(TwipsToDevicePixelsTest, GivesTheNearestDevicePixel) {
    const DeviceCase& c = GetParam();
    EXPECT_EQ(TwipsToDevicePixels(c.twips, 96, c.ratio), c.expected)
        << c.twips << " twips at a scale of " << c.ratio;
}

TEST_P(TwipsToDevicePixelsTest, ComesBackToTheTwipsOfThatPixel) {
    const DeviceCase& c = GetParam();
    const double back = DevicePixelsToTwips(c.expected, 96, c.ratio);
    // Within half a device pixel of the twips it came from.
    EXPECT_LE(std::abs(back - c.twips), kTwipsPerInch / (96 * c.ratio) / 2)
        << c.expected << " device pixels at a scale of " << c.ratio << " read back as " << back;
}

// 15 twips a device pixel at 1, 12 at 1.25, 10 at 1.5, 7.5 at 2. The corner places are those
// of a 1280 x 1024 screen: the screen less the window less 200 and 800 twips.
INSTANTIATE_TEST_SUITE_P(
    Table, TwipsToDevicePixelsTest,
    testing::Values(DeviceCase{"Scale1Zero", 0, 1, 0}, DeviceCase{"Scale1Whole", 7245, 1, 483},
                    DeviceCase{"Scale1CornerLeft", 11755, 1, 784},
                    DeviceCase{"Scale1CornerTop", 9415, 1, 628},
                    DeviceCase{"Scale125Whole", 7248, 1.25, 604},
                    DeviceCase{"Scale125HalfRoundsUp", 7254, 1.25, 605},
                    DeviceCase{"Scale125Fraction", 8710, 1.25, 726},
                    // A logical pixel first (5350 / 15 = 356.67, so 357) would give 535.5 device
                    // pixels, rounded to 536: one off the 535 the twips give.
                    DeviceCase{"Scale15CornerLeft", 5350, 1.5, 535},
                    DeviceCase{"Scale15CornerTop", 4290, 1.5, 429},
                    DeviceCase{"Scale15HalfRoundsUp", 7245, 1.5, 725},
                    DeviceCase{"Scale15Negative", -60, 1.5, -6},
                    DeviceCase{"Scale15NegativeHalfRoundsAway", -45, 1.5, -5},
                    DeviceCase{"Scale2Whole", 7245, 2, 966},
                    DeviceCase{"Scale2ThirdRoundsDown", 11755, 2, 1567},
                    DeviceCase{"Scale2Negative", -60, 2, -8}),
    [](const testing::TestParamInfo<DeviceCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vistela

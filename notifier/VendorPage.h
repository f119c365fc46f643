// SPDX-License-Identifier: MIT
// The advertising count announced by the maker's vendor page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vistela {

// `"MaxP" CONTENT="` opens the count and `">` closes it, as in
// <META NAME="MaxP" CONTENT="4">. Case and spacing must match exactly.
inline constexpr std::string_view kMarkerStart = "\"MaxP\" CONTENT=\"";
inline constexpr std::string_view kMarkerEnd = "\">";
// The cycle length when the text between the markers is not a usable number.
inline constexpr std::int16_t kDefaultPubMax = 4;

// The text between the first start marker and the first end marker after it; empty when
// there is no start marker, no end marker after it, or the end marker begins inside the start
// marker. Positions are not limited in range.
std::optional<std::string> FindCountText(std::string_view page, std::string_view markerStart,
                                         std::string_view markerEnd);

// The cycle length for a count text: its value rounded half to even, or 4 when it is not a
// number, does not fit 16 bits, or is the largest 16-bit value (the corse step adds one to it).
std::int16_t CycleLength(std::string_view countText, char decimalPoint);

// The random start in the cycle: the largest integer not above length x r, r in [0, 1), the
// product taken in single precision.
std::int16_t RandomStart(std::int16_t length, float r);

}  // namespace vistela

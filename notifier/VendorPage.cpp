// SPDX-License-Identifier: MIT
// Reading the advertising count off the vendor page.
#include "notifier/VendorPage.h"

#include <cmath>
#include <limits>

#include "common/Convert.h"

namespace vistela {

std::optional<std::string> FindCountText(std::string_view page, std::string_view markerStart,
                                         std::string_view markerEnd) {
    const std::size_t start = page.find(markerStart);
    if (start == std::string_view::npos) return std::nullopt;
    // The end marker is searched from the character after the start marker's first one, so
    // it may begin inside the start marker; then nothing is taken.
    const std::size_t end = page.find(markerEnd, start + 1);
    const std::size_t countBegin = start + markerStart.size();
    if (end == std::string_view::npos || end < countBegin) return std::nullopt;
    return std::string(page.substr(countBegin, end - countBegin));
}

std::int16_t CycleLength(std::string_view countText, char decimalPoint) {
    const std::optional<std::int16_t> value = ToInt16(countText, decimalPoint);
    if (!value || *value == std::numeric_limits<std::int16_t>::max()) return kDefaultPubMax;
    return *value;
}

std::int16_t RandomStart(std::int16_t length, float r) {
    const float product = static_cast<float>(length) * r;
    return static_cast<std::int16_t>(std::floor(product));
}

}  // namespace vistela

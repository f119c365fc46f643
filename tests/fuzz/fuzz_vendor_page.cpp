// SPDX-License-Identifier: MIT
// The advertising count of the vendor page, on any page: the text found lies between the
// first start marker and an end marker after it, and the cycle length is that text's value or
// the default.
#include <cstdint>
#include <limits>
#include <string_view>

#include "FuzzSupport.h"
#include "common/Convert.h"
#include "notifier/VendorPage.h"

using namespace vistela;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string> count = FindCountText(page, kMarkerStart, kMarkerEnd);
    if (!count) return 0;

    const std::size_t begin = page.find(kMarkerStart) + kMarkerStart.size();
    if (page.substr(begin, count->size()) != *count ||
        page.substr(begin + count->size(), kMarkerEnd.size()) != kMarkerEnd)
        fuzz::ScratchFile::Fail("count not between the markers: " + fuzz::Shown(*count));

    const std::int16_t length = CycleLength(*count, '.');
    const std::optional<std::int16_t> value = ToInt16(*count, '.');
    const bool usable = value && *value != std::numeric_limits<std::int16_t>::max();
    if (length != (usable ? *value : kDefaultPubMax))
        fuzz::ScratchFile::Fail("cycle length " + std::to_string(length));
    for (const float r : {0.0f, 0.5f, 0.99999994f}) (void)RandomStart(length, r);
    return 0;
}

// SPDX-License-Identifier: MIT
// The advertising rotation of the lower pane: general pages, then the corse page, then the
// perso page.
#pragma once

#include <cstdint>
#include <string_view>

namespace vistela {

// Endings appended to the advertising base address.
inline constexpr std::string_view kGeneralPage = ".html";
inline constexpr std::string_view kCorsePage = "corse.html";
inline constexpr std::string_view kPersoPage = "perso.html";

struct AdvertisingCycle {
    std::int16_t PubIndex = 0;  // position in the cycle
    std::int16_t PubMax = 0;    // length announced by the vendor page

    // One step: the ending of the page to show now; moves the position on.
    std::string_view Step();
};

}  // namespace vistela

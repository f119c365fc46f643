// SPDX-License-Identifier: MIT
// The notifier window as designed: its client area and its controls' places, in twips.
#pragma once

#include "common/Twips.h"

namespace vistela {

inline constexpr int kNotifierClientWidth = 7245;
inline constexpr int kNotifierClientHeight = 5145;
inline constexpr TwipsRect kWebBrowser1Place{-60, -60, 7575, 4395};
inline constexpr TwipsRect kWebPubPlace{-60, 3780, 7575, 1635};
inline constexpr TwipsRect kCmdMiniPlace{6900, 0, 375, 375};

}  // namespace vistela

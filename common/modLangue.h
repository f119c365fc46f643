// SPDX-License-Identifier: MIT
// The 39 numbered texts of the program, in French and English.
#pragma once

#include <cstdint>
#include <string>

namespace vistela::modLangue {

inline constexpr std::int16_t kTextCount = 39;

// The text of `number` (1 to 39) in `language` ("fr" or "en", exactly); "" otherwise.
std::string GetText(std::int16_t number, const std::string& language);

}  // namespace vistela::modLangue

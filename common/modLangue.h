// SPDX-License-Identifier: MIT
// The 39 numbered texts of the program, in French and English.
#pragma once

#include <cstdint>
#include <string>

namespace vistela::modLangue {

inline constexpr std::int16_t kTextCount = 39;

// The text of `number` (1 to 39) in `language` ("fr" or "en", exactly); "" otherwise.
std::string GetText(std::int16_t number, const std::string& language);

// The local build's failure messages, which are not numbered texts: French for "fr", English
// for any other language, so that a failure never shows an empty box.
std::string CannotCreateFolder(const std::string& folder, const std::string& language);
std::string CannotCopy(const std::string& source, const std::string& target,
                       const std::string& language);
std::string CannotWrite(const std::string& file, const std::string& language);

}  // namespace vistela::modLangue

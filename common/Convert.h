// SPDX-License-Identifier: MIT
// Numeric text as the settings and the vendor page write it, and UTF-8 character counting.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vistela {

// The decimal point of the user's locale (LC_NUMERIC), "." when none is set.
char LocaleDecimalPoint();

// Reads a number written as: blanks, an optional sign, digits with at most one decimal point
// (`decimalPoint`), blanks; at least one digit. Rounds to the nearest integer, a half going to
// the even neighbour. Empty when the text is not such a number or the result does not fit
// 16 bits.
std::optional<std::int16_t> ToInt16(std::string_view text, char decimalPoint);

// Product of two 16-bit values, empty when it does not fit 16 bits.
std::optional<std::int16_t> MulInt16(std::int16_t a, std::int16_t b);

// The byte-order mark that may open a UTF-8 file.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Spaces and tabs.
bool IsBlank(char c);
// The text without the blanks at either end.
std::string_view TrimBlanks(std::string_view text);
// ASCII letters in lower case; every other byte as it is.
std::string LowerAscii(std::string_view text);
// Equal but for the letter case of ASCII letters.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// Number of characters (code points) of UTF-8 text; a stray byte counts as one character.
std::size_t CharCount(std::string_view utf8);
// The first `count` characters of UTF-8 text.
std::string_view FirstChars(std::string_view utf8, std::size_t count);

}  // namespace vistela

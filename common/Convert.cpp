// SPDX-License-Identifier: MIT
// Numeric text to 16-bit integers with exact half-to-even rounding, and UTF-8 counting.
#include "common/Convert.h"

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstring>

namespace vistela {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Length in bytes of the character starting at `pos`: a well-formed UTF-8 sequence, or one
// byte for anything else (a stray continuation byte, a cut sequence, an invalid lead byte).
std::size_t CharLength(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    }
    if (pos + length > text.size()) return 1;
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) return 1;
    }
    return length;
}

char FoldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = FoldCase(c);
    return lower;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    return true;
}

char LocaleDecimalPoint() {
    const std::lconv* conv = std::localeconv();
    if (conv == nullptr || conv->decimal_point == nullptr || conv->decimal_point[0] == '\0') {
        return '.';
    }
    return conv->decimal_point[0];
}

std::optional<std::int16_t> ToInt16(std::string_view text, char decimalPoint) {
    std::string_view number = TrimBlanks(text);

    bool negative = false;
    if (!number.empty() && (number.front() == '+' || number.front() == '-')) {
        negative = number.front() == '-';
        number.remove_prefix(1);
    }

    std::string_view whole = number;
    std::string_view fraction;
    if (const std::size_t point = number.find(decimalPoint); point != std::string_view::npos) {
        whole = number.substr(0, point);
        fraction = number.substr(point + 1);
    }
    if (whole.empty() && fraction.empty()) return std::nullopt;
    for (char c : whole) {
        if (!IsDigit(c)) return std::nullopt;
    }
    for (char c : fraction) {
        if (!IsDigit(c)) return std::nullopt;  // also a second decimal point
    }

    // The magnitude of the whole part, stopped as soon as it is beyond any 16-bit result.
    constexpr std::int32_t kBeyond = 40000;
    std::int32_t magnitude = 0;
    for (char c : whole) {
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > kBeyond) return std::nullopt;
    }

    // Round on the digits: above a half goes up, below stays, exactly a half goes to even.
    if (!fraction.empty()) {
        const char first = fraction.front();
        bool roundUp = first > '5';
        if (first == '5') {
            const bool moreThanHalf = fraction.find_first_not_of('0', 1) != std::string_view::npos;
            roundUp = moreThanHalf || (magnitude % 2 != 0);
        }
        if (roundUp) ++magnitude;
    }

    const std::int32_t value = negative ? -magnitude : magnitude;
    if (value < INT16_MIN || value > INT16_MAX) return std::nullopt;
    return static_cast<std::int16_t>(value);
}

std::optional<std::int16_t> MulInt16(std::int16_t a, std::int16_t b) {
    const std::int32_t product = static_cast<std::int32_t>(a) * static_cast<std::int32_t>(b);
    if (product < INT16_MIN || product > INT16_MAX) return std::nullopt;
    return static_cast<std::int16_t>(product);
}

std::size_t CharCount(std::string_view utf8) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < utf8.size(); pos += CharLength(utf8, pos)) ++count;
    return count;
}

std::string_view FirstChars(std::string_view utf8, std::size_t count) {
    std::size_t pos = 0;
    std::size_t n = 0;
    while (n < count && pos < utf8.size()) {
        // Runs of ASCII, the common case, go a byte a character without decoding.
        const std::size_t run = std::min(count - n, utf8.size() - pos);
        std::size_t ascii = 0;
        // Eight bytes at a time while none has its high bit set.
        constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
        std::uint64_t word = 0;
        while (ascii + sizeof word <= run) {
            std::memcpy(&word, utf8.data() + pos + ascii, sizeof word);
            if ((word & kHighBits) != 0) break;
            ascii += sizeof word;
        }
        while (ascii < run && static_cast<unsigned char>(utf8[pos + ascii]) < 0x80) ++ascii;
        pos += ascii;
        n += ascii;
        if (n < count && pos < utf8.size()) {
            pos += CharLength(utf8, pos);
            ++n;
        }
    }
    return utf8.substr(0, pos);
}

}  // namespace vistela

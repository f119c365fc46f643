// SPDX-License-Identifier: MIT
// UTF-8, Windows-1252 and UTF-16 (either byte order) to and from UTF-8.
#include "common/TextEncoding.h"

#include <array>
#include <cstdint>

#include "common/Convert.h"  // kUtf8Bom

namespace vistela {
namespace {

// Converts text through single code points: NextCodePoint reads them for the validity test and for
// both encoders, and AppendUtf8 writes them for both decoders. DecodeText looks for a byte-order
// mark first, then tests for valid UTF-8, and takes Windows-1252 as the last resort. EncodeText
// goes the other way and puts the mark back. Broken input becomes U+FFFD on the way, and
// IsValidUtf8 has to tell that sign of an error from a real U+FFFD in the text.
constexpr std::uint32_t kReplacement = 0xFFFD;

// Windows-1252 from 0x80 to 0x9F; the five bytes it leaves unassigned map to the control
// characters of the same number, as Windows maps them.
constexpr std::array<std::uint16_t, 32> k1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The ranges give one to four bytes, six bits in each byte after the first: U+20AC becomes E2 82
// AC. Surrogates are not checked here, so callers replace lone ones first.
void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The code point that starts at `pos` of valid UTF-8; `pos` moves past it. Invalid bytes give
// U+FFFD, one byte at a time.
std::uint32_t NextCodePoint(std::string_view utf8, std::size_t& pos) {
    const auto byte = [&utf8](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    const unsigned char lead = byte(pos);
    std::size_t length = 1;
    std::uint32_t code = lead;
    // Leads are tested from the highest down, so each later test needs only a lower bound. No
    // UTF-8 sequence starts with F8 or above.
    if (lead >= 0xF8) {
        ++pos;
        return kReplacement;
    }
    if (lead >= 0xF0) {
        length = 4;
        code = lead & 0x07;
    } else if (lead >= 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0x80) {
        // A byte from 80 to BF only continues a sequence, so here it has lost its lead.
        ++pos;
        return kReplacement;
    }
    // The sequence is cut short by the end of the text; this test also keeps the loop below within
    // bounds.
    if (pos + length > utf8.size()) {
        ++pos;
        return kReplacement;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            // Moving one byte, not the whole length, lets the next call read the offending byte as
            // a lead: C3 41 gives U+FFFD and then "A".
            ++pos;
            return kReplacement;
        }
        code = (code << 6) | (byte(pos + i) & 0x3F);
    }
    pos += length;
    // Overlong forms and encoded surrogates come back as the number they spell, C0 80 as 0 for
    // instance; IsValidUtf8 refuses them by comparing that number with the length.
    return code;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    const auto unit = [&bytes, bigEndian](std::size_t i) -> std::uint32_t {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (first << 8) | second : (second << 8) | first;
    };
    // Units are two bytes, so an odd byte at the end is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::uint32_t code = unit(i);
        if (code >= 0xD800 && code <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 &&
            unit(i + 2) <= 0xDFFF) {
            // Each half carries ten bits: D83D DE00 gives 10000 + (3D << 10) + 200 = 1F600, all in
            // hexadecimal. The extra step below skips the second half, which would otherwise be
            // read again as a lone surrogate.
            code = 0x10000 + ((code - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = kReplacement;
        }
        AppendUtf8(out, code);
    }
    return out;
}

std::string Utf8ToUtf16(std::string_view utf8, bool bigEndian) {
    std::string out;
    const auto put = [&out, bigEndian](std::uint32_t unit) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    };
    // The mark goes through the same lambda as the text, so its bytes come out as FF FE or FE FF
    // to match the order chosen.
    put(0xFEFF);
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::uint32_t code = NextCodePoint(utf8, pos);
        if (code >= 0x10000) {
            // The reverse of the pairing in Utf16ToUtf8: 1F600 less 10000 is F600, whose upper
            // bits 3D and lower bits 200 give D83D DE00.
            put(0xD800 + ((code - 0x10000) >> 10));
            put(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            put(code);
        }
    }
    return out;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Outside the table's range a byte's number is already its code point, so E9 becomes
        // U+00E9.
        AppendUtf8(out, byte >= 0x80 && byte < 0xA0 ? k1252High[byte - 0x80] : byte);
    }
    return out;
}

// Gives up at the first character without a place, so no partial text is returned. Invalid UTF-8
// ends the same way, since U+FFFD is not in the table.
std::optional<std::string> Utf8ToWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::uint32_t code = NextCodePoint(utf8, pos);
        // Codes from 80 to 9F are left to the table search, where U+0081 is found but U+0080 is
        // not.
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            out += static_cast<char>(code);
            continue;
        }
        std::size_t high = 0;
        while (high < k1252High.size() && k1252High[high] != code) ++high;
        if (high == k1252High.size()) return std::nullopt;
        // The index is the distance from 80: U+0153 stands at index 28, so its byte is 9C.
        out += static_cast<char>(0x80 + high);
    }
    return out;
}

bool StartsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t start = pos;
        const std::uint32_t code = NextCodePoint(bytes, pos);
        const std::size_t length = pos - start;
        // A real U+FFFD is spelled EF BF BD and is valid; with other bytes the code means that
        // decoding failed.
        if (code == kReplacement && bytes.substr(start, 3) != "\xEF\xBF\xBD") return false;
        // Overlong forms, surrogates and code points beyond Unicode are not UTF-8.
        if ((length == 2 && code < 0x80) || (length == 3 && code < 0x800) ||
            (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
    }
    return true;
}

DecodedText DecodeText(std::string_view bytes) {
    if (StartsWith(bytes, "\xFF\xFE")) {
        return {TextEncoding::kUtf16Le, Utf16ToUtf8(bytes.substr(2), false)};
    }
    if (StartsWith(bytes, "\xFE\xFF")) {
        return {TextEncoding::kUtf16Be, Utf16ToUtf8(bytes.substr(2), true)};
    }
    // Must precede the validity test: the mark is itself valid UTF-8 and would stay in the text as
    // a character.
    if (StartsWith(bytes, kUtf8Bom)) {
        return {TextEncoding::kUtf8Bom, std::string(bytes.substr(kUtf8Bom.size()))};
    }
    // Empty input is valid and so counts as UTF-8 without a mark.
    if (IsValidUtf8(bytes)) return {TextEncoding::kUtf8, std::string(bytes)};
    return {TextEncoding::kWindows1252, Windows1252ToUtf8(bytes)};
}

std::optional<std::string> EncodeText(TextEncoding encoding, std::string_view utf8) {
    switch (encoding) {
        case TextEncoding::kUtf8:
            return std::string(utf8);
        case TextEncoding::kUtf8Bom:
            return std::string(kUtf8Bom) + std::string(utf8);
        case TextEncoding::kWindows1252:
            return Utf8ToWindows1252(utf8);
        case TextEncoding::kUtf16Le:
            return Utf8ToUtf16(utf8, false);
        case TextEncoding::kUtf16Be:
            return Utf8ToUtf16(utf8, true);
    }
    // Reached only with a number outside the enumeration.
    return std::nullopt;
}

}  // namespace vistela

// SPDX-License-Identifier: MIT
// The numeric conversion of settings and the vendor page: input = the decimal point, then the
// text. Where the text is a plain decimal number short enough for a double to hold exactly
// enough, the result agrees with rounding that double half to even; a result always reads
// back from its own decimal text; products agree with 32-bit arithmetic.
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "common/Convert.h"

using namespace vistela;

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value the text stands for, when it is blanks, a sign, at most five significant whole
// digits, a point and at most ten fraction digits, blanks; otherwise empty. `syntax` tells
// whether the text has the shape of a number at all.
std::optional<double> Reference(std::string_view text, char point, bool& syntax) {
    std::string_view number = TrimBlanks(text);
    std::string plain;
    if (!number.empty() && (number.front() == '+' || number.front() == '-')) {
        plain += number.front();
        number.remove_prefix(1);
    }
    const std::size_t at = number.find(point);
    std::string_view whole = number.substr(0, at);
    const std::string_view fraction =
        at == std::string_view::npos ? std::string_view() : number.substr(at + 1);
    syntax = !(whole.empty() && fraction.empty());
    for (const char c : whole) syntax = syntax && IsDigit(c);
    for (const char c : fraction) syntax = syntax && IsDigit(c);
    if (!syntax) return std::nullopt;
    while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
    if (whole.size() > 5 || fraction.size() > 10) return std::nullopt;
    plain += std::string(whole.empty() ? "0" : whole) + "." + std::string(fraction) + "0";
    return std::strtod(plain.c_str(), nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const char point = static_cast<char>(data[0]);
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::optional<std::int16_t> result = ToInt16(text, point);

    bool syntax = false;
    const std::optional<double> reference = Reference(text, point, syntax);
    if (!syntax && result) fuzz::ScratchFile::Fail("a number from " + fuzz::Shown(text));
    if (reference) {
        std::fesetround(FE_TONEAREST);
        const double rounded = std::nearbyint(*reference);
        const bool fits = rounded >= -32768.0 && rounded <= 32767.0;
        if (fits != result.has_value() || (fits && *result != static_cast<std::int16_t>(rounded)))
            fuzz::ScratchFile::Fail("wrong value for " + fuzz::Shown(text));
    }
    if (result) {
        if (ToInt16(std::to_string(*result), '.') != result)
            fuzz::ScratchFile::Fail("its own text reads otherwise: " + std::to_string(*result));
        for (const std::int16_t factor : {std::int16_t{6}, std::int16_t{-1}, *result}) {
            const std::int32_t exact = std::int32_t{*result} * factor;
            const std::optional<std::int16_t> product = MulInt16(*result, factor);
            const bool fits = exact >= -32768 && exact <= 32767;
            if (fits != product.has_value() || (fits && *product != exact))
                fuzz::ScratchFile::Fail("wrong product for " + std::to_string(*result));
        }
    }
    return 0;
}

// SPDX-License-Identifier: MIT
// Numeric text to 16-bit integers, and character counting of UTF-8 text.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "common/Convert.h"

namespace vistela {
namespace {

// An empty expected value means the text is refused, either because it is not a number or because
// the rounded result does not fit in 16 bits.
struct NumberCase {
    const char* name;
    std::string text;
    char decimalPoint;
    std::optional<std::int16_t> expected;
};

// Without this the framework would describe a case by its contents in failure messages.
void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.name;
}

// The decimal sign comes from the case, so the results do not depend on the locale of the machine.
class ConvertToInt16Test : public testing::TestWithParam<NumberCase> {};

TEST_P(ConvertToInt16Test, ReadsTheNumberOrNothing) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(ToInt16(c.text, c.decimalPoint), c.expected) << "text: \"" << c.text << "\"";
}

// Halves round to the even neighbour: 2.5 gives 2 and -3.5 gives -4. Every digit counts, as
// 2.5000000000000000000001 must give 3 although a double would hold it as exactly 2.5. The range
// is checked after rounding: 32767.49 fits as 32767 and 32767.5 becomes 32768 and is refused,
// while -32768.5 rounds to the even -32768 and is accepted.
INSTANTIATE_TEST_SUITE_P(
    Table, ConvertToInt16Test,
    testing::Values(
        NumberCase{"Plain", "15", '.', 15}, NumberCase{"Plus", "+7", '.', 7},
        NumberCase{"Minus", "-5", '.', -5}, NumberCase{"MinusZero", "-0", '.', 0},
        NumberCase{"LeadingZeros", "000000000000042", '.', 42},
        NumberCase{"BlanksAround", " \t 30\t ", '.', 30},
        NumberCase{"BlankInside", "3 0", '.', std::nullopt},
        NumberCase{"BlankAfterSign", "- 5", '.', std::nullopt},
        NumberCase{"DecimalPoint", "2.6", '.', 3}, NumberCase{"DecimalComma", "2,6", ',', 3},
        NumberCase{"PointWhereCommaIsTheDecimal", "2.6", ',', std::nullopt},
        NumberCase{"CommaWhereThePointIsTheDecimal", "2,6", '.', std::nullopt},
        NumberCase{"HalfZeroToEven", "0.5", '.', 0}, NumberCase{"HalfOneToEven", "1.5", '.', 2},
        NumberCase{"HalfTwoToEven", "2.5", '.', 2}, NumberCase{"HalfMinusTwo", "-2.5", '.', -2},
        NumberCase{"HalfMinusThree", "-3.5", '.', -4},
        NumberCase{"JustAboveHalf", "2.5000000000000000000001", '.', 3},
        NumberCase{"JustBelowHalf", "2.4999999999999999999999", '.', 2},
        NumberCase{"LongZeroTail", "2.50000000000000000000", '.', 2},
        NumberCase{"TrailingPoint", "5.", '.', 5}, NumberCase{"LeadingPoint", ".5", '.', 0},
        NumberCase{"LeadingPointAboveHalf", ".51", '.', 1},
        NumberCase{"Largest", "32767", '.', 32767},
        NumberCase{"AboveLargest", "32768", '.', std::nullopt},
        NumberCase{"RoundsAboveLargest", "32767.5", '.', std::nullopt},
        NumberCase{"RoundsDownToLargest", "32767.49", '.', 32767},
        NumberCase{"Smallest", "-32768", '.', -32768},
        NumberCase{"BelowSmallest", "-32769", '.', std::nullopt},
        NumberCase{"HalfBelowSmallestToEven", "-32768.5", '.', -32768},
        NumberCase{"Huge", "99999999999999999999", '.', std::nullopt},
        NumberCase{"Empty", "", '.', std::nullopt}, NumberCase{"Blank", " ", '.', std::nullopt},
        NumberCase{"Letters", "abc", '.', std::nullopt},
        NumberCase{"TrailingLetters", "5min", '.', std::nullopt},
        NumberCase{"Exponent", "1e3", '.', std::nullopt},
        NumberCase{"TwoPoints", "1.2.3", '.', std::nullopt},
        NumberCase{"SignOnly", "+", '.', std::nullopt},
        NumberCase{"PointOnly", ".", '.', std::nullopt},
        NumberCase{"TwoSigns", "+-1", '.', std::nullopt},
        NumberCase{"Hexadecimal", "0x10", '.', std::nullopt}),
    [](const testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

// 5461 times 6 is 32766 and fits, while 5462 times 6 is 32772 and does not. The range reaches one
// further below zero than above it, so -32768 is a valid result but its negation is not.
TEST(ConvertMulInt16Test, EmptyOnlyBeyond16Bits) {
    EXPECT_EQ(MulInt16(5461, 6), 32766);
    EXPECT_EQ(MulInt16(-5461, 6), -32766);
    EXPECT_EQ(MulInt16(5462, 6), std::nullopt);
    EXPECT_EQ(MulInt16(-5462, 6), std::nullopt);
    EXPECT_EQ(MulInt16(-32768, 1), -32768);
    EXPECT_EQ(MulInt16(-32768, -1), std::nullopt);
}

// The text has 9 characters in 16 bytes, with characters of one, two, three and four bytes. Each
// cut must end after a whole character, and a count beyond the end gives the whole text.
TEST(ConvertUtf8Test, CountsAndCutsCharactersNotBytes) {
    const std::string text = "d\xC3\xA9j\xC3\xA0 \xE2\x82\xAC \xF0\x9F\x98\x80!";  // "déjà € 😀!"
    EXPECT_EQ(CharCount(text), 9u);
    EXPECT_EQ(FirstChars(text, 2), "d\xC3\xA9");
    EXPECT_EQ(FirstChars(text, 6), "d\xC3\xA9j\xC3\xA0 \xE2\x82\xAC");
    EXPECT_EQ(FirstChars(text, 8), "d\xC3\xA9j\xC3\xA0 \xE2\x82\xAC \xF0\x9F\x98\x80");
    EXPECT_EQ(FirstChars(text, 9), text);
    EXPECT_EQ(FirstChars(text, 100), text);
    EXPECT_EQ(FirstChars(text, 0), "");
    EXPECT_EQ(CharCount(""), 0u);
}

TEST(ConvertUtf8Test, LongAsciiRunsAroundOtherCharacters) {
    // Long runs are counted several bytes at a time: the counts must not drift at the edges.
    const std::string run(21, 'x');
    // That makes 65 characters in 68 bytes, since the two characters between the runs take two and
    // three bytes.
    const std::string text = run + "\xC3\xA9" + run + "\xE2\x82\xAC" + run;  // 21 + 1 + 21 + 1 + 21
    // The counts lie around 8 and 16, at both sides of each longer character, at the full length
    // and beyond it.
    for (std::size_t count : {0u, 7u, 8u, 9u, 16u, 21u, 22u, 23u, 30u, 43u, 44u, 45u, 65u, 99u}) {
        SCOPED_TRACE(count);
        // The result is a view into the text, so the text has to outlive it.
        const std::string_view cut = FirstChars(text, count);
        EXPECT_EQ(CharCount(cut), std::min<std::size_t>(count, 65));
        // Comparing with the start of the text shows that the cut neither skips nor changes a
        // byte, which the character count alone would not reveal.
        EXPECT_EQ(cut, std::string_view(text).substr(0, cut.size()));
    }
    // The first 21 bytes are the plain run, so what remains is the two-byte character, whole.
    EXPECT_EQ(FirstChars(text, 22).substr(21), "\xC3\xA9");
    // The 43 characters before this one take 44 bytes, because one of them has two. The added 1 is
    // that extra byte.
    EXPECT_EQ(FirstChars(text, 44).substr(43 + 1), "\xE2\x82\xAC");
}

// Malformed text still gets a definite count, with no byte dropped. Some literals are written in
// pieces because a hexadecimal escape would otherwise take in a following letter such as b or A as
// another digit.
TEST(ConvertUtf8Test, AStrayByteIsOneCharacter) {
    // A lone continuation byte, a lead byte cut short by the end, and a Latin-1 byte.
    EXPECT_EQ(CharCount("a\x80"
                        "b"),
              3u);
    EXPECT_EQ(CharCount("ab\xC3"), 3u);
    // The Latin-1 byte has the form of a lead byte for three bytes, but the t after it is no
    // continuation, so each of the three bytes counts as one character.
    EXPECT_EQ(CharCount("\xE9t\xE9"), 3u);
    EXPECT_EQ(FirstChars("\xE9t\xE9", 2), "\xE9t");
    // A lead byte followed by a non-continuation byte does not swallow it.
    EXPECT_EQ(FirstChars("\xC3"
                         "A"
                         "B",
                         2),
              "\xC3"
              "A");
}

}  // namespace
}  // namespace vistela

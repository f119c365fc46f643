// SPDX-License-Identifier: MIT
// The text table: language selection, number range, and the exact characters of tricky texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "common/modLangue.h"

namespace vistela::modLangue {
namespace {

// Code points of UTF-8 text: every byte that is not a continuation byte starts one.
std::size_t CodePoints(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char byte : text) {
        // The mask keeps a byte's top two bits, which are 10 in a continuation byte. "é" is C3 A9:
        // C3 gives C0 and is counted, A9 gives 80 and is not, so the letter counts once.
        if ((byte & 0xC0) != 0x80) ++count;
    }
    return count;
}

// One row of the table test. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits or underscores; an empty expected text means there is none for that
// language and number.
struct Lookup {
    const char* name;
    const char* language;
    std::int16_t number;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup and shows, for example, "fr" 36 in messages
// instead of the struct's raw bytes.
void PrintTo(const Lookup& lookup, std::ostream* out) {
    *out << '"' << lookup.language << "\" " << lookup.number;
}

class TextLookup : public ::testing::TestWithParam<Lookup> {};

TEST_P(TextLookup, GivesTheTableText) {
    const Lookup& c = GetParam();
    EXPECT_EQ(GetText(c.number, c.language), c.expected);
}

// Texts are compared byte for byte, so leading, trailing and repeated blanks count. Numbers run
// from 1 to 39, and 0, 40 and -1 give an empty text.
INSTANTIATE_TEST_SUITE_P(
    Table, TextLookup,
    ::testing::Values(
        Lookup{"FrenchFirst", "fr", 1, "Afficher"},
        Lookup{"FrenchLeadingBlank", "fr", 36, " minutes"},
        Lookup{"EnglishAsWritten", "en", 5, "Unistall"}, Lookup{"EnglishLast", "en", 39, "Samples"},
        Lookup{"FrenchAccents", "fr", 5, "Désinstaller"},
        Lookup{"EnglishThreeBlanks", "en", 16, "Command your Pro version   (Pay)"},
        Lookup{"FrenchTrailingBlank", "fr", 35, "Regarder si un nouveau contenu toutes les "},
        Lookup{"EnglishLeadingBlank", "en", 38, " exist, replace existing files ?"},
        Lookup{"FrenchTrailingBackslash", "fr", 24,
               "Fichiers programmes (installation conseillée dans C:\\Program Files\\"},
        Lookup{"EnglishBackslashes", "en", 25,
               "Files system (Installation in : C:\\Windows\\System32)"},
        Lookup{"UpperCaseLanguage", "FR", 1, ""}, Lookup{"MixedCaseLanguage", "Fr", 1, ""},
        Lookup{"OtherLanguage", "de", 1, ""}, Lookup{"EmptyLanguage", "", 1, ""},
        Lookup{"FrenchZero", "fr", 0, ""}, Lookup{"FrenchForty", "fr", 40, ""},
        Lookup{"FrenchNegative", "fr", -1, ""}, Lookup{"EnglishZero", "en", 0, ""},
        Lookup{"EnglishForty", "en", 40, ""}, Lookup{"EnglishNegative", "en", -1, ""}),
    [](const ::testing::TestParamInfo<Lookup>& info) { return std::string(info.param.name); });

TEST(TextTable, EveryNumberHasATextInBothLanguagesAndNoneInOthers) {
    for (std::int16_t number = 1; number <= kTextCount; ++number) {
        SCOPED_TRACE(number);
        EXPECT_FALSE(GetText(number, "fr").empty());
        EXPECT_FALSE(GetText(number, "en").empty());
        // "fr " and "english" begin with a valid code, so these show that the whole string must
        // match, not just its start.
        for (const char* language : {"FR", "Fr", "EN", "de", "", "fr ", "english"}) {
            EXPECT_EQ(GetText(number, language), "") << language;
        }
    }
}

TEST(TextTable, TextTwentyIsTwoSentencesAroundOneLineFeed) {
    struct Case {
        const char* language;
        std::size_t length;
        std::size_t lineFeedPosition;  // counted from 1, in characters
    };
    // The length includes the line feed: in English 51 characters come before it and 130 - 52 = 78
    // after, in French 67 and 153 - 68 = 85.
    for (const Case& c : {Case{"en", 130, 52}, Case{"fr", 153, 68}}) {
        SCOPED_TRACE(c.language);
        const std::string text = GetText(20, c.language);
        EXPECT_EQ(CodePoints(text), c.length);
        const std::size_t lineFeed = text.find('\n');
        ASSERT_NE(lineFeed, std::string::npos);
        // find gives a byte offset, while the expected position counts characters, and an accented
        // letter takes two bytes. Counting the code points before the line feed and adding 1 gives
        // the position counted from 1.
        EXPECT_EQ(CodePoints(text.substr(0, lineFeed)) + 1, c.lineFeedPosition);
        EXPECT_EQ(text.find('\n', lineFeed + 1), std::string::npos);
        EXPECT_EQ(text[lineFeed - 1], ' ');  // the first sentence keeps its trailing blank
        EXPECT_NE(text[lineFeed + 1], ' ');  // the second follows the line feed directly
    }
}

}  // namespace
}  // namespace vistela::modLangue

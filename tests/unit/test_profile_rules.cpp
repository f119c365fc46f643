// SPDX-License-Identifier: MIT
// The rules of profile files through IniRead and IniWrite, the same table on every platform:
// on Windows it runs against the system's own profile functions, elsewhere against ours, so
// both readers are held to one set of answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "common/RegFile.h"
#include "common/modIni.h"
#include "common/modRegistre.h"
#include "support/TempDir.h"

namespace vistela {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Drives modIni::IniRead and modIni::IniWrite on temporary Param.ini files and checks both the
// values returned and the bytes stored. The first table fixes one answer for each file content.
// The second takes keys that are awkward to store and accepts either a value that reads back or a
// refusal that leaves the file alone. The last tests fix the encoding a write uses and follow
// settings from folders with non-ASCII names into LoadSettings. Values pass through the calls as
// UTF-8, whatever encoding the file has.
std::string Bytes(const std::string& path) {
    std::ifstream in(fs::path(path), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// UTF-16 with its byte-order mark, from ASCII text.
std::string Utf16(const std::string& ascii, bool bigEndian) {
    // The mark is FE FF for big-endian and FF FE for little-endian text; a reader tells the two
    // orders apart by it.
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : ascii) {
        // An ASCII letter is one zero byte and the letter itself, in the order chosen: "P" gives
        // 00 50 or 50 00. Appending single chars keeps the zeros, where a C string would end at
        // the first one.
        out += bigEndian ? '\0' : c;
        out += bigEndian ? c : '\0';
    }
    return out;
}
std::string Utf16Le(const std::string& ascii) {
    return Utf16(ascii, false);
}

struct RuleCase {
    const char* name;
    std::string content;
    const char* section;
    const char* key;
    // Mostly "d", which no row stores as its value, so an answer of "d" means that the key was not
    // found.
    const char* defaultValue;
    std::string expected;
};

// Test names and failure messages name the case, not its bytes.
void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

class ProfileRulesTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ProfileRulesTest, ReadsAsTheWindowsCall) {
    const RuleCase& c = GetParam();
    TempDir dir;
    const std::string file = dir.Write("Param.ini", c.content);
    EXPECT_EQ(modIni::IniRead(c.section, c.key, file, c.defaultValue), c.expected);
}

// The longest value that comes back. With quotes the result is no plain cut: 253 letters return
// whole, 254 return as 253, and 255 return as 254. Dropping the quotes and then cutting to 254
// would fail the middle case.
const std::string k254(254, 'a');

// A header runs to its last closing bracket, so "[Pa]ram]" names "Pa]ram" and not "Pa". In
// KeyWithoutEqualsHidesALaterOne the bare Page line ends the search, and the default is returned
// although Page=x follows. A default loses trailing spaces but keeps leading ones and a trailing
// tab. In Windows1252Letters the byte 80 is the euro sign, which returns as three bytes of UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Table, ProfileRulesTest,
    ::testing::Values(
        RuleCase{"CrLfLines", "[Param]\r\nPage=x\r\n", "Param", "Page", "d", "x"},
        RuleCase{"CrOnlyLines", "[Param]\rPage=x\rOther=y\r", "Param", "Page", "d", "x"},
        RuleCase{"HeaderWithoutClosingBracket", "[Param\nPage=x\n", "Param", "Page", "d", "d"},
        RuleCase{"HeaderUpToTheLastBracket", "[Pa]ram]\nPage=x\n", "Pa", "Page", "d", "d"},
        RuleCase{"HeaderWithBracketInside", "[Pa]ram]\nPage=x\n", "Pa]ram", "Page", "d", "x"},
        RuleCase{"TextAfterTheHeader", "[Param] old\nPage=x\n", "Param", "Page", "d", "x"},
        RuleCase{"EmptyHeader", "[]\nPage=x\n", "", "Page", "d", "d"},
        RuleCase{"QuotedValueOf253", "[Param]\nPage=\"" + std::string(253, 'a') + "\"\n", "Param",
                 "Page", "", std::string(253, 'a')},
        RuleCase{"QuotedValueOf254", "[Param]\nPage=\"" + k254 + "\"\n", "Param", "Page", "",
                 std::string(253, 'a')},
        RuleCase{"QuotedValueOf255", "[Param]\nPage=\"" + k254 + "a\"\n", "Param", "Page", "",
                 k254},
        RuleCase{"PlainValueOf255", "[Param]\nPage=" + k254 + "a\n", "Param", "Page", "", k254},
        RuleCase{"Utf16LeWithByteOrderMark", Utf16Le("[Param]\r\nPage=x\r\n"), "Param", "Page", "d",
                 "x"},
        RuleCase{"Utf16BeWithByteOrderMark", Utf16("[Param]\r\nPage=x\r\n", true), "Param", "Page",
                 "d", "x"},
        RuleCase{"DefaultLosesTrailingSpaces", "", "Param", "Page", "  dd  ", "  dd"},
        RuleCase{"DefaultKeepsTrailingTab", "", "Param", "Page", "dd\t", "dd\t"},
        RuleCase{"ValueEndingInCtrlZ", "[Param]\nPage=x\x1A\n", "Param", "Page", "d", "x"},
        RuleCase{"ValueEndingInOtherWhiteSpace", "[Param]\nPage= x\t\v\f\n", "Param", "Page", "d",
                 "x"},
        RuleCase{"SemicolonStartsNoComment", "[Param]\n;Page=x\n", "Param", ";Page", "d", "x"},
        RuleCase{"SemicolonKeyIsAnotherKey", "[Param]\n;Page=x\n", "Param", "Page", "d", "d"},
        RuleCase{"KeyWithoutEqualsHidesALaterOne", "[Param]\nPage\nPage=x\n", "Param", "Page", "d",
                 "d"},
        RuleCase{"BlanksAroundNamesAndValue", "  [ Param ]  \n  page  =  x y  \n", " PARAM ",
                 "Page ", "d", "x y"},
        RuleCase{"OnlyTheFirstOfTwoSections", "[Param]\nA=1\n[Param]\nPage=x\n", "Param", "Page",
                 "d", "d"},
        RuleCase{"MismatchedQuotesStay", "[Param]\nPage=\"x'\n", "Param", "Page", "d", "\"x'"},
        RuleCase{"Utf8ByteOrderMark", "\xEF\xBB\xBF[Param]\nPage=x\n", "Param", "Page", "d", "x"},
        // A file written on Windows, in its 8-bit code page.
        RuleCase{"Windows1252Letters", "[Param]\nPage=\xE9t\xE9 \x80\n", "Param", "Page", "d",
                 "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC"},
        // A lead byte without its follower is no UTF-8: the whole file is Windows-1252.
        RuleCase{"BrokenUtf8IsWindows1252", "[Param]\nA=\xC3\xA9\nPage=\xC3(\n", "Param", "Page",
                 "d", "\xC3\x83("}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// ----- A write must read back or fail -----

struct WriteCase {
    const char* name;
    std::string content;  // the file before the write
    const char* key;
};

// Test names and failure messages name the case, not its bytes.
void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class ProfileWriteReadsBackTest : public ::testing::TestWithParam<WriteCase> {};

// Does not fix which outcome a row has, only that the return value tells the truth about it.
TEST_P(ProfileWriteReadsBackTest, WrittenValueReadsBackOrTheWriteFails) {
    const WriteCase& c = GetParam();
    TempDir dir;
    const std::string file = dir.Write("Param.ini", c.content);
    const std::int32_t written = modIni::IniWrite("Param", c.key, "v", file);
    // The default differs from the written "v", so a key that cannot be found is not taken for a
    // successful write.
    const std::string back = modIni::IniRead("Param", c.key, file, "<none>");
    if (written != 0) {
        EXPECT_EQ(back, "v") << "reported written, but does not read back";
    } else {
        EXPECT_EQ(Bytes(file), c.content) << "a refused write changed the file";
    }
}

// Stored plainly, the key "[Pa]ge" would give the line "[Pa]ge=v", which reads as a header named
// Pa and would end [Param] early. In KeyWithoutEquals a new Page=v added behind the bare Page line
// would never be found, as the first table shows.
INSTANTIATE_TEST_SUITE_P(
    Table, ProfileWriteReadsBackTest,
    ::testing::Values(WriteCase{"LastLineIsABareCrHeader", "[Param\r", "Page"},
                      WriteCase{"CrOnlyFile", "[Param]\rA=1\r", "Page"},
                      WriteCase{"KeyStartingWithBracket", "[Param]\n", "[Page"},
                      WriteCase{"KeyStartingWithBracketAndHeaderAfter", "[Param]\n[Other]\n",
                                "[Pa]ge"},
                      WriteCase{"KeyStartingWithSemicolon", "[Param]\n;Page=old\n", ";Page"},
                      WriteCase{"KeyWithoutEquals", "[Param]\nPage\nA=1\n", "Page"}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// ----- Encodings and folder names -----

TEST(ProfileEncoding, NewFileHoldsTheSystemsEightBitText) {
    TempDir dir;
    const std::string file = dir / "Param.ini";
    ASSERT_NE(modIni::IniWrite("Param", "Page", "http://m\xC3\xA9t\xC3\xA9o.test/", file), 0);
    EXPECT_EQ(modIni::IniRead("Param", "Page", file, ""), "http://m\xC3\xA9t\xC3\xA9o.test/");
#ifdef _WIN32
    const std::string stored = "http://m\xE9t\xE9o.test/";  // the ANSI code page, Windows-1252
#else
    const std::string stored = "http://m\xC3\xA9t\xC3\xA9o.test/";  // UTF-8
#endif
    // Searches for the key and its stored bytes instead of comparing the whole file, which leaves
    // the line ends open.
    EXPECT_NE(Bytes(file).find("Page=" + stored), std::string::npos) << Bytes(file);
}

TEST(ProfileEncoding, Windows1252FileStaysSoOrRefusesWhatItCannotHold) {
    TempDir dir;
    const std::string file = dir.Write("Param.ini", "[Param]\r\nPage=\xE9t\xE9\r\n");
    ASSERT_NE(modIni::IniWrite("Param", "Langue", "gar\xC3\xA7on", file), 0);
    // The two UTF-8 bytes of the c with cedilla are stored as the single byte E7, matching the
    // file's encoding, and the added line ends in CR LF like the others.
    EXPECT_EQ(Bytes(file), "[Param]\r\nPage=\xE9t\xE9\r\nLangue=gar\xE7on\r\n");
    // Cyrillic has no place in Windows-1252.
    const std::string before = Bytes(file);
    EXPECT_EQ(modIni::IniWrite("Param", "Page", "\xD0\x9F\xD0\xBE", file), 0);
    EXPECT_EQ(Bytes(file), before);
}

TEST(ProfileEncoding, Utf16LeFileIsWrittenInUtf16Le) {
    TempDir dir;
    const std::string file = dir.Write("Param.ini", Utf16Le("[Param]\r\nPage=old\r\n"));
    ASSERT_NE(modIni::IniWrite("Param", "Page", "new", file), 0);
    ASSERT_NE(modIni::IniWrite("Param", "Langue", "fr", file), 0);
    // Covers a replaced value and an added key at once. Comparing the whole file also shows that
    // the byte-order mark is still there and was not written a second time.
    EXPECT_EQ(Bytes(file), Utf16Le("[Param]\r\nPage=new\r\nLangue=fr\r\n"));
    EXPECT_EQ(modIni::IniRead("Param", "Page", file, ""), "new");
}

// Folder names outside the ANSI code page, as a user's folder or a copy's name may be.
TEST(ProfileEncoding, FolderNamesOutsideTheCodePage) {
    TempDir dir;
    for (const char* folder : {"\xC5\x81ukasz", "\xD0\x9F\xD0\xBE\xD0\xB3\xD0\xBE\xD0\xB4\xD0\xB0",
                               "\xE5\xA4\xA9\xE6\xB0\x97"}) {
        SCOPED_TRACE(folder);
        // The cast makes the path constructor read the bytes as UTF-8. A plain char string would
        // be taken in the ANSI code page on Windows and name another folder.
        const fs::path path =
            dir.Path() / fs::path(std::u8string(reinterpret_cast<const char8_t*>(folder)));
        fs::create_directories(path);
        // Turns the path back into UTF-8 in a plain std::string, the form in which the profile
        // calls take file names here.
        const std::u8string utf8 = (path / "Param.ini").u8string();
        const std::string file(utf8.begin(), utf8.end());
        ASSERT_NE(modIni::IniWrite("Param", "Page", "http://info.test/", file), 0);
        ASSERT_NE(modIni::IniWrite("Param", "DelaiInfo", "5", file), 0);
        EXPECT_EQ(modIni::IniRead("Param", "Page", file, ""), "http://info.test/");
        // Looks through the real path: a write and a read that both garbled the name the same way
        // would agree with each other, but leave no file here.
        EXPECT_TRUE(fs::is_regular_file(path / "Param.ini"));
        // A copy in such a folder reads its settings at start-up.
        RegFileStore noStore(dir / "none.reg");
        SharedSettings settings;
        // Must be set before LoadSettings, which has no other argument naming this file; the store
        // it gets points to a file the test never creates.
        settings.IniFile = file;
        EXPECT_EQ(modRegistre::LoadSettings(settings, noStore), "http://info.test/");
        // DelaiInfo is in minutes and there are six ticks to a minute, so 5 gives 30.
        EXPECT_EQ(settings.ScanTicks, 30);
    }
}

}  // namespace
}  // namespace vistela

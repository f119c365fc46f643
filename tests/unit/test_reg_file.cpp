// SPDX-License-Identifier: MIT
// The per-user store read from regedit exports on real temporary files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "common/RegFile.h"
#include "support/TempDir.h"

namespace vistela {
namespace {

namespace fs = std::filesystem;

// Writes registry export text to temporary files and checks what RegFileStore gives back through
// OpenKey, QueryValue and CloseKey. A test builds the file first and then constructs the store on
// its path; Read does the open, query and close, and hands back the type and raw bytes to compare.
// One table runs the same set of values through several encodings, headers and line ends. A second
// table holds files that must read as an empty store, and also checks what the constructor prints
// on standard error. Tests between them cover letter case, deletions and the status and size that
// a query returns.
constexpr const char* kV5 = "Windows Registry Editor Version 5.00";
constexpr const char* kV4 = "REGEDIT4";
// The path has no root key in front: OpenKey takes it relative to the HKEY_CURRENT_USER section of
// the export.
constexpr const char* kSettings = "SoftWare\\Orvanti\\Vistela\\Settings";

// UTF-8 text (characters of the basic plane) as UTF-16LE with its byte-order mark.
std::string Utf16Le(const std::string& utf8) {
    // The mark is part of the result, so a test that wants text without it has to cut off the
    // first two bytes.
    std::string out = "\xFF\xFE";
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        std::uint32_t code = byte;
        std::size_t length = 1;
        // The lead byte decides how many bytes belong to the character and how many of its own
        // bits count. For C3 A9 the lead leaves 3, and the loop below makes (3 << 6) | 0x29 =
        // 0xE9, written as E9 00. The input must hold complete sequences of at most three bytes,
        // since a single 16-bit unit is written per character.
        if (byte >= 0xE0) {
            code = byte & 0x0F;
            length = 3;
        } else if (byte >= 0xC0) {
            code = byte & 0x1F;
            length = 2;
        }
        for (std::size_t k = 1; k < length; ++k) {
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        out += static_cast<char>(code & 0xFF);
        out += static_cast<char>(code >> 8);
        i += length;
    }
    return out;
}

// Binary mode keeps the line ends and byte-order marks of a case exactly as given. The temporary
// stream is closed at the end of the statement, so the bytes are on disk before a store opens the
// path.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct Found {
    std::uint32_t type;
    std::vector<unsigned char> data;
};

// The value's type and bytes, or nothing when the key or the value cannot be read.
std::optional<Found> Read(UserStore& store, const std::string& subKey, const std::string& name) {
    UserStore::Key key = 0;
    if (store.OpenKey(subKey, key) != kRegSuccess) return std::nullopt;
    std::optional<Found> found;
    std::uint32_t type = kRegNone;
    std::uint32_t size = 0;
    if (store.QueryValue(key, name, type, nullptr, size) == kRegSuccess) {
        // The eight spare bytes make the buffer larger than the value, so the second call has to
        // lower room to the true size: "abcdef" reports 7, gets a room of 15 and must come back
        // with 7. They also keep the pointer non-null for a value of zero bytes, which would
        // otherwise look like another size query.
        std::vector<unsigned char> data(size + 8, 0xCC);
        std::uint32_t room = static_cast<std::uint32_t>(data.size());
        EXPECT_EQ(store.QueryValue(key, name, type, data.data(), room), kRegSuccess);
        EXPECT_EQ(room, size) << name << ": the copy is not the size reported first";
        data.resize(room);
        found = Found{type, data};
    }
    // Reached whether or not the value was found; the early return above leaves nothing to close
    // because the key did not open.
    store.CloseKey(key);
    return found;
}

// Stored strings carry their terminating zero, so the expected bytes of "fr" are 66 72 00.
std::vector<unsigned char> Text(const std::string& text) {
    std::vector<unsigned char> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

// ----- Every value type, in every encoding and header -----

struct FormatCase {
    const char* name;
    const char* header;
    bool utf16;
    const char* lineEnd;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in messages in place of
// the raw bytes of the struct.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

class RegFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(RegFormatTest, ReadsEveryValueType) {
    const FormatCase& c = GetParam();
    const std::string nl = c.lineEnd;
    // The text is written once in UTF-8 and converted afterwards, so the cases differ in encoding,
    // header and line end but not in content. It includes hex data continued over three lines with
    // indented followers, escaped quotes and backslashes, an equals sign inside a name, and a
    // section of another root key.
    const std::string text =
        std::string(c.header) + nl + nl +
        "[HKEY_CURRENT_USER\\SoftWare\\Orvanti\\Vistela\\Settings]" + nl +
        "\"urlInfo\"=\"http://h/\\\"q\\\" back\\\\slash caf\xC3\xA9\"" + nl +
        "\"DelaiInfo\"=dword:0000001e" + nl + "\"Negative\"=dword:FFFFFFFB" + nl +
        "\"Expand\"=hex(2):25,00,41,00,25,00,00,00" + nl + "\"Multi\"=hex(7):61,00,00,00,00,00" +
        nl + "\"Binary\"=hex:01,02,\\" + nl + "  03,04,\\" + nl + "  ff" + nl +
        "\"Quad\"=hex(b):01,00,00,00,00,00,00,00" + nl + "\"Nothing\"=hex:" + nl +
        "\"Empty\"=\"\"" + nl + "\"with \\\"quotes\\\" and = sign\"=\"odd name\"" + nl +
        "@=\"the default\"" + nl + nl +
        "[HKEY_LOCAL_MACHINE\\SoftWare\\Orvanti\\Vistela\\Settings]" + nl +
        "\"Machine\"=\"not the user's\"" + nl;
    testing::TempDir folder;
    WriteFile((folder.Path() / "Settings.reg"), c.utf16 ? Utf16Le(text) : text);
    RegFileStore store((folder.Path() / "Settings.reg").string());

    // A lambda returning void may use ASSERT, and a failure leaves just this call, so the
    // remaining values are still checked.
    const auto expect = [&store](const std::string& name, std::uint32_t type,
                                 const std::vector<unsigned char>& data) {
        SCOPED_TRACE(name);
        const std::optional<Found> found = Read(store, kSettings, name);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->type, type);
        EXPECT_EQ(found->data, data);
    };
    // The accented letter is expected as UTF-8 in the UTF-16 cases too, so the store converts text
    // on reading.
    expect("urlInfo", kRegSz, Text("http://h/\"q\" back\\slash caf\xC3\xA9"));
    // Numbers come back as four bytes, lowest first: 0000001e gives 1e 00 00 00.
    expect("DelaiInfo", kRegDword, {0x1e, 0, 0, 0});
    expect("Negative", kRegDword, {0xfb, 0xff, 0xff, 0xff});
    // Data written as hex is returned byte for byte with the type from the parentheses; the
    // two-byte characters here are not converted.
    expect("Expand", kRegExpandSz, {0x25, 0, 0x41, 0, 0x25, 0, 0, 0});
    expect("Multi", kRegMultiSz, {0x61, 0, 0, 0, 0, 0});
    expect("Binary", kRegBinary, {1, 2, 3, 4, 0xff});
    // The type in parentheses is hexadecimal, so hex(b) is type 11.
    expect("Quad", 11, {1, 0, 0, 0, 0, 0, 0, 0});
    // A value with no bytes still exists, which differs from an absent one; the empty string after
    // it has one byte, its terminator.
    expect("Nothing", kRegBinary, {});
    expect("Empty", kRegSz, {0});
    expect("with \"quotes\" and = sign", kRegSz, Text("odd name"));
    // The default value, written as @ in the file, is looked up under the empty name.
    expect("", kRegSz, Text("the default"));
    // The same subkey under HKEY_LOCAL_MACHINE must not leak into the user's settings.
    EXPECT_FALSE(Read(store, kSettings, "Machine").has_value());
}

INSTANTIATE_TEST_SUITE_P(Formats, RegFormatTest,
                         ::testing::Values(FormatCase{"Version5Utf8", kV5, false, "\r\n"},
                                           FormatCase{"Version5Utf16", kV5, true, "\r\n"},
                                           FormatCase{"Regedit4Ansi", kV4, false, "\r\n"},
                                           FormatCase{"Regedit4Utf16", kV4, true, "\n"},
                                           FormatCase{"Version5Utf8LineFeeds", kV5, false, "\n"}),
                         [](const ::testing::TestParamInfo<FormatCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(RegFileTest, Utf8ByteOrderMarkAndCommentsAccepted) {
    testing::TempDir folder;
    // Blank lines and the byte-order mark may come before the header, but the comment stands after
    // it; the HeaderNotFirst case below shows that a comment ahead of the header is refused.
    WriteFile((folder.Path() / "Settings.reg"),
              "\xEF\xBB\xBF\n  \nREGEDIT4\n; exported by hand\n"
              "[HKEY_CURRENT_USER\\SoftWare\\Orvanti\\Vistela\\Settings]\n\"Langue\"=\"fr\"\n");
    RegFileStore store((folder.Path() / "Settings.reg").string());
    const std::optional<Found> found = Read(store, kSettings, "Langue");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->data, Text("fr"));
}

TEST(RegFileTest, KeyAndValueNamesIgnoreLetterCase) {
    testing::TempDir folder;
    WriteFile((folder.Path() / "Settings.reg"),
              std::string(kV5) +
                  "\n[hkey_current_user\\SOFTWARE\\orvanti\\Vistela\\SETTINGS]\n"
                  "\"URLINFO\"=\"u\"\n");
    RegFileStore store((folder.Path() / "Settings.reg").string());
    const std::optional<Found> found =
        Read(store, "software\\Orvanti\\VISTELA\\settings", "urlInfo");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->data, Text("u"));
    EXPECT_TRUE(Read(store, kSettings, "UrlInfo").has_value());
}

// The file is applied from top to bottom, so a later line can undo an earlier one. Removing Gone
// takes its subkey Below along, and Back, made again after its removal, holds "b" but no longer
// "a".
TEST(RegFileTest, DeletionsApplyInOrder) {
    testing::TempDir folder;
    WriteFile((folder.Path() / "Settings.reg"),
              std::string(kV5) +
                  "\n[HKEY_CURRENT_USER\\SoftWare\\Orvanti\\Vistela\\Settings]\n"
                  "\"urlInfo\"=\"u\"\n\"Langue\"=\"fr\"\n\"Langue\"=-\n"
                  "[HKEY_CURRENT_USER\\SoftWare\\Orvanti\\Gone\\Below]\n\"a\"=\"b\"\n"
                  "[-HKEY_CURRENT_USER\\SoftWare\\Orvanti\\Gone]\n"
                  "[HKEY_CURRENT_USER\\SoftWare\\Orvanti\\Back]\n\"a\"=\"1\"\n"
                  "[-HKEY_CURRENT_USER\\SoftWare\\Orvanti\\Back]\n"
                  "[HKEY_CURRENT_USER\\SoftWare\\Orvanti\\Back]\n\"b\"=\"2\"\n");
    RegFileStore store((folder.Path() / "Settings.reg").string());
    EXPECT_TRUE(Read(store, kSettings, "urlInfo").has_value());
    EXPECT_FALSE(Read(store, kSettings, "Langue").has_value());
    UserStore::Key key = 0;
    EXPECT_EQ(store.OpenKey("SoftWare\\Orvanti\\Gone", key), kRegFileNotFound);
    EXPECT_EQ(store.OpenKey("SoftWare\\Orvanti\\Gone\\Below", key), kRegFileNotFound);
    EXPECT_FALSE(Read(store, "SoftWare\\Orvanti\\Back", "a").has_value());
    EXPECT_TRUE(Read(store, "SoftWare\\Orvanti\\Back", "b").has_value());
}

TEST(RegFileTest, QueryReportsSizesAndStatusesAsTheRegistryDoes) {
    testing::TempDir folder;
    WriteFile((folder.Path() / "Settings.reg"),
              std::string(kV5) +
                  "\n[HKEY_CURRENT_USER\\SoftWare\\Orvanti\\Vistela\\Settings]\n"
                  "\"urlInfo\"=\"abcdef\"\n");
    RegFileStore store((folder.Path() / "Settings.reg").string());

    UserStore::Key key = 0;
    EXPECT_EQ(store.OpenKey("SoftWare\\Orvanti\\Nowhere", key), kRegFileNotFound);
    // Importing a key makes the keys above it.
    ASSERT_EQ(store.OpenKey("SoftWare\\Orvanti", key), kRegSuccess);
    std::uint32_t type = kRegNone;
    std::uint32_t size = 0;
    // The parent key exists without values of its own, so the key opens and the query is what
    // fails.
    EXPECT_EQ(store.QueryValue(key, "urlInfo", type, nullptr, size), kRegFileNotFound);
    store.CloseKey(key);

    ASSERT_EQ(store.OpenKey(kSettings, key), kRegSuccess);
    EXPECT_EQ(store.QueryValue(key, "urlInfo", type, nullptr, size), kRegSuccess);
    EXPECT_EQ(type, kRegSz);
    // Six characters and the terminating zero.
    EXPECT_EQ(size, 7u);

    char small[4] = {'x', 'x', 'x', 'x'};
    // The size goes in as the room available and comes out as the size of the value, so it has to
    // be set again before each call that passes a buffer.
    size = sizeof small;
    // With four bytes of room for seven, the status tells that more is needed and size gives the
    // full 7, enough for a caller to retry.
    EXPECT_EQ(store.QueryValue(key, "urlInfo", type, small, size), kRegMoreData);
    EXPECT_EQ(size, 7u);

    char exact[7] = {};
    size = sizeof exact;
    EXPECT_EQ(store.QueryValue(key, "urlInfo", type, exact, size), kRegSuccess);
    // The length is given explicitly so that the terminating zero takes part in the comparison.
    EXPECT_EQ(std::string(exact, 7), std::string("abcdef\0", 7));

    EXPECT_EQ(store.QueryValue(key, "Absent", type, nullptr, size), kRegFileNotFound);
    store.CloseKey(key);
    // A closed key and the key 0 must both fail; the exact status is left open.
    EXPECT_NE(store.QueryValue(key, "urlInfo", type, nullptr, size), kRegSuccess);
    EXPECT_NE(store.QueryValue(0, "urlInfo", type, nullptr, size), kRegSuccess);
}

// ----- Files that read as an empty store -----

struct BadCase {
    const char* name;
    // No content and empty content are separate cases: the first leaves the path without a file,
    // the second creates one of zero bytes.
    std::optional<std::string> content;  // none: no file
    bool saysNoHeader = false;           // one line on stderr says the first line is missing
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class RegBadFileTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(RegBadFileTest, ReadsAsAnEmptyStore) {
    const BadCase& c = GetParam();
    testing::TempDir folder;
    if (c.content) WriteFile((folder.Path() / "Settings.reg"), *c.content);
    const std::string path = (folder.Path() / "Settings.reg").string();
    ::testing::internal::CaptureStderr();
    RegFileStore store(path);
    // Both stores are built while standard error is captured, and the text is compared in full, so
    // a second store on the same path must not repeat the message.
    RegFileStore again(path);  // the program opens its store more than once
    const std::string said = ::testing::internal::GetCapturedStderr();
    UserStore::Key key = 0;
    // A single malformed line discards the whole file: UnclosedKey has a good key and value before
    // the bad line, yet the settings key is not found.
    EXPECT_EQ(store.OpenKey(kSettings, key), kRegFileNotFound);
    if (c.saysNoHeader) {
        EXPECT_EQ(said, "Vistela: " + path +
                            " does not begin with the line \"Windows Registry Editor Version "
                            "5.00\" (or \"REGEDIT4\"); its settings are ignored\n");
    } else {
        EXPECT_EQ(said, "");
    }
}

// The leading line feed ends the header line that a case puts in front; without a header it is a
// blank first line.
const std::string kKeyLine = "\n[HKEY_CURRENT_USER\\SoftWare\\Orvanti\\Vistela\\Settings]\n";
const std::string kGood = "\"urlInfo\"=\"u\"\n";

// Files with a missing or wrong first line produce the message, while a missing file, an empty
// file and errors after a good header stay silent. Cutting two bytes from the UTF-16 text removes
// its mark, so its first line is not recognised as a header.
INSTANTIATE_TEST_SUITE_P(
    Table, RegBadFileTest,
    ::testing::Values(
        BadCase{"MissingFile", std::nullopt}, BadCase{"EmptyFile", ""},
        BadCase{"NoHeader", kKeyLine + kGood, true},
        BadCase{"WrongHeader", "Windows Registry Editor Version 4.00" + kKeyLine + kGood, true},
        BadCase{"HeaderNotFirst", "; note\nREGEDIT4" + kKeyLine + kGood, true},
        BadCase{"Utf16WithoutByteOrderMark", Utf16Le(kV4 + kKeyLine + kGood).substr(2), true},
        BadCase{"UnterminatedString", kV4 + kKeyLine + "\"urlInfo\"=\"u\n"},
        BadCase{"UnknownEscape", kV4 + kKeyLine + "\"urlInfo\"=\"a\\nb\"\n"},
        BadCase{"TextAfterString", kV4 + kKeyLine + "\"urlInfo\"=\"u\" x\n"},
        BadCase{"ShortDword", kV4 + kKeyLine + "\"DelaiInfo\"=dword:1e\n"},
        BadCase{"NonHexDword", kV4 + kKeyLine + "\"DelaiInfo\"=dword:0000001g\n"},
        BadCase{"BadHexByte", kV4 + kKeyLine + "\"Bin\"=hex:01,2x\n"},
        BadCase{"ContinuationAtEnd", kV4 + kKeyLine + "\"Bin\"=hex:01,\\\n"},
        BadCase{"UnknownData", kV4 + kKeyLine + "\"urlInfo\"=qword:1\n"},
        BadCase{"NoEquals", kV4 + kKeyLine + "\"urlInfo\"\n"},
        BadCase{"BareWord", kV4 + kKeyLine + "urlInfo=\"u\"\n"},
        BadCase{"UnclosedKey", kV4 + kKeyLine + kGood + "[HKEY_CURRENT_USER\\Other\n"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vistela

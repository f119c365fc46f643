// SPDX-License-Identifier: MIT
// The three start-up settings resolved from Param.ini, then the per-user store, then the
// defaults, on real temporary files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <random>
#include <string>

#include "common/RegFile.h"
#include "common/modRegistre.h"
#include "support/TempDir.h"

namespace vistela {
namespace {

namespace fs = std::filesystem;

// Writes a Param.ini and a Settings.reg into a temporary folder, runs modRegistre::LoadSettings on
// them and checks the page it returns and the fields it fills in SharedSettings. The files have to
// be in place before the store is constructed, and IniFile has to be set before the load. One
// table covers page, language and scan period, and a later loop covers Watch, Ignore and
// Highlight. Between them, a fixture keeps one store and one open key to check the statuses and
// results of RegQueryValue.
void WriteFile(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// A store file holding the product's settings key with these value lines.
std::string Store(const std::string& valueLines) {
    return "Windows Registry Editor Version 5.00\r\n\r\n"
           "[HKEY_CURRENT_USER\\SoftWare\\Orvanti\\Vistela\\Settings]\r\n" +
           valueLines;
}

struct SettingsCase {
    const char* name;
    // An absent file and a file that lacks a setting are different inputs, hence the optional;
    // both lead on to the next source.
    std::optional<std::string> ini;    // Param.ini, none: no file
    std::optional<std::string> store;  // Settings.reg, none: no file
    std::string page;
    std::string language;
    // Six ticks for each unit of DelaiInfo, so 5 gives 30 and 30 gives 180. The result has to fit
    // 16 signed bits.
    std::int16_t scanTicks;
};

// Makes failure messages show the case name instead of the bytes of the struct.
void PrintTo(const SettingsCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(LoadSettingsTest, ResolvesFileThenStoreThenDefaults) {
    const SettingsCase& c = GetParam();
    testing::TempDir folder;
    const fs::path ini = folder.Path() / "Param.ini";
    const fs::path reg = folder.Path() / "Settings.reg";
    if (c.ini) WriteFile(ini, *c.ini);
    if (c.store) WriteFile(reg, *c.store);
    // Constructed even when the case has no store file; the store then reads as empty and the
    // defaults apply.
    RegFileStore store(reg.string());
    SharedSettings settings;
    settings.IniFile = ini.string();

    // The page is the return value, while language and ticks are written into settings, so the
    // load has to come before the two checks below.
    EXPECT_EQ(modRegistre::LoadSettings(settings, store), c.page);
    EXPECT_EQ(settings.CurrentLanguage, c.language);
    EXPECT_EQ(settings.ScanTicks, c.scanTicks);
}

// Longer than the 254 characters that the LongPageCut case expects to be kept.
const std::string k300 = std::string(300, 'p');

// Each setting falls through on its own, and an empty period counts as absent while "abc" does
// not: it gives the default 90 although the store holds 30. 2.5 is rounded to 2 before the
// multiplication, giving 12 rather than 15 or 18. 5461 * 6 = 32766 still fits, but 5462 * 6 =
// 32772 does not and gives 90; negative periods within range are kept. Store numbers are turned
// into text where text is wanted, expandable strings are ignored, and one malformed line loses the
// whole store, including the good address before it.
INSTANTIATE_TEST_SUITE_P(
    Table, LoadSettingsTest,
    ::testing::Values(
        SettingsCase{"NoFileNoStore", std::nullopt, std::nullopt, "", "en", 90},
        SettingsCase{"FileHoldsAll", "[Param]\nPage=http://f/\nLangue=fr\nDelaiInfo=30\n",
                     std::nullopt, "http://f/", "fr", 180},
        SettingsCase{"Period5", "[Param]\nDelaiInfo=5\n", std::nullopt, "", "en", 30},
        SettingsCase{"Period60", "[Param]\nDelaiInfo=60\n", std::nullopt, "", "en", 360},
        SettingsCase{"NotNumericPeriodSkipsTheStore", "[Param]\nDelaiInfo=abc\n",
                     Store("\"DelaiInfo\"=dword:0000001e\r\n"), "", "en", 90},
        SettingsCase{"EmptyPeriodGoesToTheStore", "[Param]\nDelaiInfo=\n",
                     Store("\"DelaiInfo\"=dword:0000001e\r\n"), "", "en", 180},
        SettingsCase{"PeriodZero", "[Param]\nDelaiInfo=0\n", std::nullopt, "", "en", 0},
        SettingsCase{"PeriodNegative", "[Param]\nDelaiInfo=-5\n", std::nullopt, "", "en", -30},
        SettingsCase{"PeriodHalfToEven", "[Param]\nDelaiInfo=2.5\n", std::nullopt, "", "en", 12},
        SettingsCase{"PeriodWithExponent", "[Param]\nDelaiInfo=1e3\n", std::nullopt, "", "en", 90},
        SettingsCase{"LargestPeriod", "[Param]\nDelaiInfo=5461\n", std::nullopt, "", "en", 32766},
        SettingsCase{"TicksBeyond16Bits", "[Param]\nDelaiInfo=5462\n", std::nullopt, "", "en", 90},
        SettingsCase{"TicksBelow16Bits", "[Param]\nDelaiInfo=-5462\n", std::nullopt, "", "en", 90},
        SettingsCase{"PeriodBeyond16Bits", "[Param]\nDelaiInfo=40000\n", std::nullopt, "", "en",
                     90},
        SettingsCase{"OtherLanguageKept", "[Param]\nLangue=de\n", std::nullopt, "", "de", 90},
        SettingsCase{"LongPageCut", "[Param]\nPage=" + k300 + "\n", std::nullopt,
                     k300.substr(0, 254), "en", 90},
        SettingsCase{"QuotedPage", "[Param]\nPage=\"http://q/\"\n", std::nullopt, "http://q/", "en",
                     90},
        SettingsCase{"AbsentKeyInExistingSection", "[Param]\nLangue=fr\n", std::nullopt, "", "fr",
                     90},
        SettingsCase{"StoreHoldsAll", std::nullopt,
                     Store("\"urlInfo\"=\"http://s/\"\r\n\"Langue\"=\"fr\"\r\n"
                           "\"DelaiInfo\"=\"30\"\r\n"),
                     "http://s/", "fr", 180},
        SettingsCase{"FileWinsOverStore", "[Param]\nPage=http://f/\nLangue=en\nDelaiInfo=5\n",
                     Store("\"urlInfo\"=\"http://s/\"\r\n\"Langue\"=\"fr\"\r\n"
                           "\"DelaiInfo\"=\"30\"\r\n"),
                     "http://f/", "en", 30},
        SettingsCase{"ExpandableUrlIgnored", std::nullopt,
                     Store("\"urlInfo\"=hex(2):68,00,3a,00,00,00\r\n"), "", "en", 90},
        SettingsCase{"NumberUrl", std::nullopt, Store("\"urlInfo\"=dword:00000007\r\n"), "7", "en",
                     90},
        SettingsCase{"NegativeNumberPeriod", std::nullopt,
                     Store("\"DelaiInfo\"=dword:fffffffb\r\n"), "", "en", -30},
        SettingsCase{"NumberLanguage", std::nullopt, Store("\"Langue\"=dword:0000000c\r\n"), "",
                     "12", 90},
        SettingsCase{"EmptyStoreLanguage", std::nullopt, Store("\"Langue\"=\"\"\r\n"), "", "en",
                     90},
        SettingsCase{"StorePeriodNotNumeric", std::nullopt, Store("\"DelaiInfo\"=\"soon\"\r\n"), "",
                     "en", 90},
        SettingsCase{"MalformedStore", std::nullopt,
                     Store("\"urlInfo\"=\"http://s/\"\r\nnonsense\r\n"), "", "en", 90}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) {
        // The name becomes part of the test name, so it must be unique in the table and made of
        // letters and digits.
        return std::string(info.param.name);
    });

// ----- RegQueryValue statuses -----

class RegQueryValueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The entries cover a plain string, a number, an unsupported type, a string without any
        // bytes, a string without a terminator and a number one byte too long.
        WriteFile(file_, Store("\"Text\"=\"abc\"\r\n"
                               "\"Number\"=dword:ffffff85\r\n"
                               "\"Binary\"=hex:01,02\r\n"
                               "\"ZeroBytes\"=hex(1):\r\n"
                               "\"Unterminated\"=hex(1):41,42\r\n"
                               "\"LongNumber\"=hex(4):01,00,00,00,00\r\n"));
        // The store is optional so that it can be built here, after the file has been written, and
        // not together with the other members.
        store_.emplace(file_.string());
        // A fatal failure in SetUp keeps the test body from running with a key that did not open.
        ASSERT_EQ(store_->OpenKey(kSettingsSubKey, key_), kRegSuccess);
    }
    void TearDown() override {
        // TearDown also runs after a failed SetUp, when the store may not have been built yet.
        if (store_) store_->CloseKey(key_);
    }

    std::int32_t Query(const std::string& name, RegVariant& value) {
        return modRegistre::RegQueryValue(*store_, key_, name, value);
    }

    // Order matters: file_ is initialised from folder_, and store_, declared later, is destroyed
    // before the folder.
    testing::TempDir folder_;
    fs::path file_ = folder_.Path() / "Settings.reg";
    std::optional<RegFileStore> store_;
    UserStore::Key key_ = 0;
};

TEST_F(RegQueryValueTest, ReadsTextAndSignedNumbers) {
    RegVariant value;
    EXPECT_EQ(Query("Text", value), 0);
    EXPECT_EQ(value, RegVariant(std::string("abc")));
    // The four bytes are read as a signed number: ffffff85 is 0x7b below 2^32, hence -123.
    EXPECT_EQ(Query("Number", value), 0);
    EXPECT_EQ(value, RegVariant(std::int32_t{-123}));
    EXPECT_EQ(VariantText(value), "-123");
    // The text is the stored bytes without the last one, whatever that is.
    EXPECT_EQ(Query("Unterminated", value), 0);
    EXPECT_EQ(value, RegVariant(std::string("A")));
}

// The status alone does not tell whether a value was delivered: ZeroBytes returns 0 and still
// leaves the variable as it was. A caller therefore has to give it a known content beforehand. The
// unsupported binary type gives -1, and five bytes for a four-byte number give kRegMoreData.
TEST_F(RegQueryValueTest, UnreadableValuesLeaveTheOutParameter) {
    const RegVariant before = std::string("unchanged");
    struct Row {
        const char* name;
        std::int32_t status;
    };
    for (const Row& row : {Row{"Absent", kRegFileNotFound}, Row{"Binary", -1}, Row{"ZeroBytes", 0},
                           Row{"LongNumber", kRegMoreData}}) {
        SCOPED_TRACE(row.name);
        // A fresh copy for each row, so a change made by one row cannot affect the next.
        RegVariant value = before;
        EXPECT_EQ(Query(row.name, value), row.status);
        EXPECT_EQ(value, before);
    }
}

TEST(RegReadValueTest, MissingKeyIsEmpty) {
    testing::TempDir folder;
    RegFileStore store((folder.Path() / "none.reg").string());
    // RegReadValue returns the value itself and no status, so a key that cannot be opened shows up
    // as the empty alternative of the variant.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        modRegistre::RegReadValue(store, kSettingsSubKey, "urlInfo")));
}

}  // namespace
}  // namespace vistela

namespace vistela {
namespace {

// Each of the three is resolved separately: in "file wins" the Watch and Highlight of the file
// beat those of the store, while Ignore, given in neither, stays empty. Highlight is on by default
// and a 0 turns it off; a word such as "no" leaves it on.
TEST(WatchSettingsTest, FileThenStoreThenNone) {
    const struct {
        const char* name;
        std::string ini;
        std::string store;
        std::string watch, ignore;
        bool highlight;
    } cases[] = {
        {"none", "[Param]\n", "", "", "", true},
        {"file", "[Param]\nWatch=#news > p\nIgnore=Updated at [0-9:]+\nHighlight=0\n", "",
         "#news > p", "Updated at [0-9:]+", false},
        {"store", "[Param]\n",
         Store("\"Watch\"=\"main\"\r\n\"Ignore\"=\"x+\"\r\n\"Highlight\"=dword:00000000\r\n"),
         "main", "x+", false},
        {"file wins", "[Param]\nWatch=.a\nHighlight=1\n",
         Store("\"Watch\"=\"main\"\r\n\"Highlight\"=\"0\"\r\n"), ".a", "", true},
        {"any other highlight marks", "[Param]\nHighlight=no\n", "", "", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir folder;
        const fs::path ini = folder.Path() / "Param.ini";
        const fs::path reg = folder.Path() / "Settings.reg";
        WriteFile(ini, c.ini);
        // Here an empty string stands for no store file, unlike the optional in SettingsCase.
        if (!c.store.empty()) WriteFile(reg, c.store);
        RegFileStore store(reg.string());
        // New for each case, so fields set by an earlier case cannot pass for defaults.
        SharedSettings settings;
        settings.IniFile = ini.string();
        // The returned page is dropped because these cases look at the fields alone.
        modRegistre::LoadSettings(settings, store);
        EXPECT_EQ(settings.Watch, c.watch);
        EXPECT_EQ(settings.Ignore, c.ignore);
        EXPECT_EQ(settings.Highlight, c.highlight);
    }
}

}  // namespace
}  // namespace vistela

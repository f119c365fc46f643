// SPDX-License-Identifier: MIT
// Settings files that are not settings files: a folder, a FIFO, an endless device, a file
// beyond the bound. Each counts as missing, with one line on standard error, and start-up
// goes on with the next source of settings.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "common/RegFile.h"
#include "common/modIni.h"
#include "common/modRegistre.h"
#include "common/platform/SettingsFile.h"
#include "support/TempDir.h"

namespace vistela {
namespace {

namespace fs = std::filesystem;

enum class Kind { kFolder, kFifo, kLinkToDevZero, kBeyondTheBound, kAtTheBound };

struct HostileCase {
    const char* name;
    Kind kind;
    bool ignored;  // counts as missing, with a line on standard error
};

// Test names and failure messages name the case, not its bytes.
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

// Puts the kind of thing at `path`; a file at or beyond the bound is `content` and a comment
// line that fills it up.
void Place(Kind kind, const fs::path& path, const std::string& content) {
    switch (kind) {
        case Kind::kFolder:
            fs::create_directory(path);
            break;
        case Kind::kFifo:
#ifndef _WIN32
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
#endif
            break;
        case Kind::kLinkToDevZero:
            fs::create_symlink("/dev/zero", path);
            break;
        case Kind::kBeyondTheBound:
        case Kind::kAtTheBound: {
            const std::size_t size =
                sys::kMaxSettingsFileBytes + (kind == Kind::kAtTheBound ? 0 : 1);
            std::ofstream(path, std::ios::binary)
                << content << ';' << std::string(size - content.size() - 1, 'x');
            break;
        }
    }
}

const std::string kIni = "[Param]\r\nPage=http://ini.test/\r\nDelaiInfo=5\r\n";
const std::string kStore =
    "Windows Registry Editor Version 5.00\r\n\r\n"
    "[HKEY_CURRENT_USER\\SoftWare\\Orvanti\\Vistela\\Settings]\r\n"
    "\"urlInfo\"=\"http://store.test/\"\r\n\"Langue\"=\"fr\"\r\n\"DelaiInfo\"=dword:0000001e\r\n";

class SettingsFileKindTest : public ::testing::TestWithParam<HostileCase> {
protected:
    struct Outcome {
        std::string page;
        SharedSettings settings;
        std::string errors;
    };

    // Start-up with Param.ini and Settings.reg in a fresh folder, `hostile` in place of one.
    Outcome Load(const std::string& hostile) {
        const fs::path ini = dir.Path() / "Param.ini";
        const fs::path reg = dir.Path() / "Settings.reg";
        for (const auto& [path, content] : {std::pair{ini, kIni}, std::pair{reg, kStore}}) {
            if (path.filename() == hostile) {
                Place(GetParam().kind, path, content);
            } else {
                std::ofstream(path, std::ios::binary) << content;
            }
        }
        Outcome outcome;
        outcome.settings.IniFile = ini.string();
        ::testing::internal::CaptureStderr();
        RegFileStore store(reg.string());
        outcome.page = modRegistre::LoadSettings(outcome.settings, store);
        outcome.errors = ::testing::internal::GetCapturedStderr();
        return outcome;
    }

    void ExpectOneLineOrNone(const std::string& errors, const std::string& file) {
        if (GetParam().ignored) {
            EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
            EXPECT_NE(errors.find(file), std::string::npos) << errors;
        } else {
            EXPECT_EQ(errors, "");
        }
    }

    testing::TempDir dir;
};

TEST_P(SettingsFileKindTest, ParamIniCountsAsMissing) {
    const Outcome outcome = Load("Param.ini");
    ExpectOneLineOrNone(outcome.errors, "Param.ini");
    if (GetParam().ignored) {
        EXPECT_EQ(outcome.page, "http://store.test/");
        EXPECT_EQ(outcome.settings.ScanTicks, 180);
    } else {
        EXPECT_EQ(outcome.page, "http://ini.test/");
        EXPECT_EQ(outcome.settings.ScanTicks, 30);
    }
    EXPECT_EQ(outcome.settings.CurrentLanguage, "fr");
}

TEST_P(SettingsFileKindTest, SettingsRegCountsAsMissing) {
    const Outcome outcome = Load("Settings.reg");
    ExpectOneLineOrNone(outcome.errors, "Settings.reg");
    EXPECT_EQ(outcome.page, "http://ini.test/");
    EXPECT_EQ(outcome.settings.ScanTicks, 30);
    EXPECT_EQ(outcome.settings.CurrentLanguage, GetParam().ignored ? "en" : "fr");
}

const HostileCase kHostileCases[] = {
#ifndef _WIN32  // no FIFOs or devices among Windows files
    {"Fifo", Kind::kFifo, true},
    {"LinkToDevZero", Kind::kLinkToDevZero, true},
#endif
    {"Folder", Kind::kFolder, true},
    {"OneByteBeyondTheBound", Kind::kBeyondTheBound, true},
    {"AtTheBound", Kind::kAtTheBound, false},
};

// A write into such a Param.ini fails at once; so does one that would take a file at the
// bound beyond it, where start-up would not read it any more.
TEST_P(SettingsFileKindTest, WriteIntoParamIniFails) {
    const fs::path ini = dir.Path() / "Param.ini";
    Place(GetParam().kind, ini, kIni);
    EXPECT_EQ(modIni::IniWrite("Param", "Langue", "fr", ini.string()), 0);
    if (GetParam().kind == Kind::kAtTheBound) {
        EXPECT_EQ(fs::file_size(ini), sys::kMaxSettingsFileBytes);
        EXPECT_EQ(modIni::IniRead("Param", "Page", ini.string(), ""), "http://ini.test/");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SettingsFileKindTest, ::testing::ValuesIn(kHostileCases),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace vistela

// SPDX-License-Identifier: MIT
// Platform facts on real folders: which files count as ordinary, file search, per-user paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "common/platform/System.h"
#include "support/Links.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#endif

namespace vistela::sys {
namespace {

namespace fs = std::filesystem;

// A fresh, empty folder under the system's temporary folder, removed with everything in it.
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        // The random number keeps test processes that run side by side out of each other's
        // folders. create_directories reports no error for a folder that already exists, so a
        // repeated name would go unnoticed and bring in old files.
        folder_ = fs::temp_directory_path() / ("vistela-system-" + std::to_string(random()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // With an error code, remove_all reports a failure there instead of throwing, so a folder
        // that cannot be removed does not fail the test.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // The stream is a temporary that closes at the end of its statement, so the one-byte file is
    // complete on disk before its full path is returned.
    std::string File(const std::string& name) {
        std::ofstream(folder_ / name) << "x";
        return (folder_ / name).string();
    }
    std::string Folder(const std::string& name) {
        fs::create_directories(folder_ / name);
        return (folder_ / name).string();
    }
    // Builds the full path and creates nothing, which lets tests name missing files, link targets
    // and links still to be made.
    std::string Path(const std::string& name) const { return (folder_ / name).string(); }
    // The result is a bare file name, not a path like those from File and Folder, so tests compare
    // it with the name alone.
    std::string Find(const std::string& prefix, const std::string& suffix) const {
        return FirstMatchingFile(folder_.string(), prefix, suffix);
    }

    fs::path folder_;
};

using SystemFirstMatchingFile = TempFolder;

// Each decoy breaks one condition: "other.exe" lacks the prefix, "xunins000.exe" has it but not at
// the start, and "unins000.dat" differs from "unins000.exe" only in its suffix.
TEST_F(SystemFirstMatchingFile, FindsTheOneMatchAmongOthers) {
    File("other.exe");
    File("xunins000.exe");
    File("unins000.dat");
    File("unins000.exe");
    EXPECT_EQ(Find("unins", ".exe"), "unins000.exe");
    EXPECT_EQ(Find("unins", ".dat"), "unins000.dat");
}

TEST_F(SystemFirstMatchingFile, ReturnsOneOfSeveralMatches) {
    // Folder order is unspecified, so any member of the set is a right answer. "unins.exe" is the
    // shortest possible match, with nothing between prefix and suffix.
    const std::set<std::string> matches{"unins000.exe", "unins001.exe", "unins.exe"};
    for (const std::string& name : matches) File(name);
    File("setup.exe");
    EXPECT_EQ(matches.count(Find("unins", ".exe")), 1u);
}

TEST_F(SystemFirstMatchingFile, NoMatchGivesEmpty) {
    EXPECT_EQ(Find("unins", ".exe"), "");
    // One file has only the prefix and the other only the suffix, so neither half is enough alone.
    // The last check shows that a missing folder gives an empty result too.
    File("uninstall.txt");
    File("setup.exe");
    EXPECT_EQ(Find("unins", ".exe"), "");
    EXPECT_EQ(FirstMatchingFile(Path("missing"), "unins", ".exe"), "");
}

TEST_F(SystemFirstMatchingFile, PrefixAndSuffixDoNotShareCharacters) {
    // "abc" starts with "ab" and ends with "bc", but both together need 2 + 2 = 4 characters and
    // it has 3. "abbc" has exactly 4 and matches.
    File("abc");
    EXPECT_EQ(Find("ab", "bc"), "");
    File("abbc");
    EXPECT_EQ(Find("ab", "bc"), "abbc");
}

TEST_F(SystemFirstMatchingFile, SkipsDirectoriesNamedLikeAMatch) {
    Folder("unins000.exe");
    EXPECT_EQ(Find("unins", ".exe"), "");
    File("unins001.exe");
    EXPECT_EQ(Find("unins", ".exe"), "unins001.exe");
}

#ifndef _WIN32
// A leading dot hides a name even when the prefix asks for that dot. The empty suffix puts no
// condition on a name's end, so prefix, letter case and the hidden rule decide alone.
TEST_F(SystemFirstMatchingFile, SkipsHiddenFilesAndCountsLetterCase) {
    File(".unins000");
    Folder(".unins001");
    File("UNINS002");
    EXPECT_EQ(Find(".unins", ""), "");
    EXPECT_EQ(Find("unins", ""), "");
    File(".unins003");
    File("unins004");
    EXPECT_EQ(Find("unins", ""), "unins004");
    EXPECT_EQ(Find("UNINS", ""), "UNINS002");
}

using SystemIsOrdinaryFile = TempFolder;

TEST_F(SystemIsOrdinaryFile, OnlyVisibleRegularFilesCount) {
    const std::string plain = File("Info.ico");
    const std::string hidden = File(".Info.ico");
    const std::string folder = Folder("Icons");
    // create_symlink takes the target first, then the link. A link is judged by what it leads to:
    // the one to a plain file counts, while those to a folder or to the never created "gone.ico"
    // do not.
    fs::create_symlink(plain, Path("link.ico"));
    fs::create_symlink(folder, Path("link-to-folder"));
    fs::create_symlink(Path("gone.ico"), Path("dangling.ico"));
    struct Case {
        std::string path;
        bool ordinary;
    };
    for (const Case& c :
         {Case{plain, true}, Case{Path("link.ico"), true}, Case{hidden, false}, Case{folder, false},
          Case{Path("link-to-folder"), false}, Case{Path("dangling.ico"), false},
          Case{Path("missing.ico"), false}, Case{"", false}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsOrdinaryFile(c.path), c.ordinary);
    }
}

// Sets (or clears) an environment variable for one test and puts the old value back after.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, const char* value) : name_(name) {
        // The old value is copied before the variable is changed, because setenv and unsetenv may
        // invalidate the pointer that getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // An empty old_ means the variable did not exist, so it is removed again; setting it to ""
    // would leave a different state.
    ~EnvironmentValue() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals passed in
    // these tests do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SystemUserStoreFilePath, FollowsXdgConfigHomeWhenItIsAnAbsolutePath) {
    const EnvironmentValue home("HOME", "/home/tester");
    struct Case {
        const char* xdg;
        const char* expected;
    };
    // Unset, empty and relative values all fall back to ".config" under HOME, and only the
    // absolute path is used as given.
    for (const Case& c :
         {Case{"/tmp/config", "/tmp/config/Orvanti/Vistela/Settings.reg"},
          Case{nullptr, "/home/tester/.config/Orvanti/Vistela/Settings.reg"},
          Case{"", "/home/tester/.config/Orvanti/Vistela/Settings.reg"},
          Case{"relative/config", "/home/tester/.config/Orvanti/Vistela/Settings.reg"}}) {
        SCOPED_TRACE(c.xdg == nullptr ? "(unset)" : c.xdg);
        // Destroyed at the end of each pass, so every case starts from the variable's original
        // value.
        const EnvironmentValue xdg("XDG_CONFIG_HOME", c.xdg);
        EXPECT_EQ(UserStoreFilePath(), c.expected);
    }
}

TEST(SystemLocalBuildBase, IsVistelaInTheHomeFolder) {
    {
        const EnvironmentValue home("HOME", "/home/tester");
        EXPECT_EQ(LocalBuildBase(), "/home/tester/Vistela");
    }
    // With HOME unset, the expected folder comes from the password entry of the effective user.
    // The block above has already ended, so its HOME value is gone by now.
    const passwd* entry = getpwuid(geteuid());
    ASSERT_NE(entry, nullptr);
    const EnvironmentValue home("HOME", nullptr);
    EXPECT_EQ(LocalBuildBase(), std::string(entry->pw_dir) + "/Vistela");
}
#else
// Hidden and system files are marked by attributes on Windows, and names ignore letter case.
void SetAttributes(const std::string& path, DWORD attributes) {
    // A failed ASSERT leaves only this helper, not the calling test, which goes on with the
    // attributes unchanged.
    ASSERT_TRUE(::SetFileAttributesW(fs::path(path).c_str(), attributes));
}

TEST_F(SystemFirstMatchingFile, SkipsHiddenAndSystemFilesAndIgnoresLetterCase) {
    SetAttributes(File("unins000.exe"), FILE_ATTRIBUTE_HIDDEN);
    SetAttributes(File("unins001.exe"), FILE_ATTRIBUTE_SYSTEM);
    Folder("unins002.exe");
    EXPECT_EQ(Find("unins", ".exe"), "");
    // The lower-case prefix and suffix match this name, and the result keeps the letter case
    // stored on disk.
    File("UNINS003.EXE");
    EXPECT_EQ(Find("unins", ".exe"), "UNINS003.EXE");
}

using SystemIsOrdinaryFile = TempFolder;

TEST_F(SystemIsOrdinaryFile, OnlyFilesWithoutHiddenOrSystemAttributeCount) {
    const std::string plain = File("Info.ico");
    const std::string hidden = File("hidden.ico");
    const std::string system = File("system.ico");
    SetAttributes(hidden, FILE_ATTRIBUTE_HIDDEN);
    SetAttributes(system, FILE_ATTRIBUTE_SYSTEM);
    const std::string folder = Folder("Icons");
    struct Case {
        std::string path;
        bool ordinary;
    };
    for (const Case& c : {Case{plain, true}, Case{hidden, false}, Case{system, false},
                          Case{folder, false}, Case{Path("missing.ico"), false}, Case{"", false}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsOrdinaryFile(c.path), c.ordinary);
    }
}

TEST(SystemLocalBuildBase, IsVistelaOnDriveC) {
    EXPECT_EQ(LocalBuildBase(), "C:\\Vistela");
    EXPECT_EQ(PathSeparator(), "\\");
    EXPECT_EQ(ExecutableSuffix(), ".exe");
}
#endif

using SystemIsLink = TempFolder;

// Files and folders are no links, whatever the standard library of a tool chain says of them; a
// link is one, to a file, to a folder or to nothing, and is not followed.
TEST_F(SystemIsLink, OnlyLinksAreLinks) {
    const std::string plain = File("Info.ico");
    const std::string folder = Folder("Icons");
    // A missing file and an empty path must give false as well, not an error.
    for (const std::string& path : {plain, folder, Path("missing.ico"), std::string()}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(IsLink(path));
    }
    // An empty string means the link was made; otherwise it is the reason. The last argument tells
    // whether the target is a folder, which Windows needs to know. If this first link fails, the
    // rest is skipped, but the checks above have already run.
    const std::string why = testing::MakeSymbolicLink(plain, Path("link.ico"), false);
    if (!why.empty()) GTEST_SKIP() << "no symbolic links here: " << why;
    ASSERT_EQ(testing::MakeSymbolicLink(folder, Path("link-to-folder"), true), "");
    ASSERT_EQ(testing::MakeSymbolicLink(Path("gone.ico"), Path("dangling.ico"), false), "");
    for (const char* name : {"link.ico", "link-to-folder", "dangling.ico"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(IsLink(Path(name)));
    }
}

}  // namespace
}  // namespace vistela::sys

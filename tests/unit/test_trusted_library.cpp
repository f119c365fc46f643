// SPDX-License-Identifier: MIT
// Loading code only from a file nobody else may change, and from the very file checked: real
// files and folders in a temporary folder, real owners and rights, the system's loader.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "common/platform/TrustedLibrary.h"
#include "tests/support/TempDir.h"

namespace vistela::sys {
namespace {

namespace fs = std::filesystem;
using State = TrustedLibrary::State;

std::string NameOf(const TrustedLibrary& library) {
    using Sample = const char* (*)();
    const auto sample = reinterpret_cast<Sample>(library.Symbol("vistela_sample_library"));
    return sample != nullptr ? sample() : "";
}

class TrustedLibraryTest : public ::testing::Test {
public:
    // A copy of sample library `which` ("a" or "b") at `name` inside the test's folder.
    std::string Place(const std::string& which, const std::string& name) {
        std::string target = dir / name;
        fs::create_directories(fs::path(target).parent_path());
        fs::copy_file(which == "a" ? VISTELA_SAMPLE_A : VISTELA_SAMPLE_B, target,
                      fs::copy_options::overwrite_existing);
        ::chmod(target.c_str(), 0755);
        return target;
    }
    // Gives `path` to a group that is not the user's private one: the super-user's choice,
    // or else another group of the user's (the test is skipped without one).
    void GiveToAnotherGroup(const std::string& path) {
        gid_t other = 0;
        if (::geteuid() == 0) {
            const group* entry = ::getgrnam("nogroup");
            other = entry != nullptr ? entry->gr_gid : 65534;
        } else {
            gid_t groups[64];
            const int count = ::getgroups(64, groups);
            for (int i = 0; i < count && other == 0; ++i) {
                if (groups[i] != ::getegid()) other = groups[i];
            }
            if (other == 0) GTEST_SKIP() << "the user belongs to no other group";
        }
        ASSERT_EQ(::chown(path.c_str(), static_cast<uid_t>(-1), other), 0);
    }
    static uid_t Nobody() {
        const passwd* entry = ::getpwnam("nobody");
        return entry != nullptr ? entry->pw_uid : 65534;
    }

    testing::TempDir dir;
};

TEST_F(TrustedLibraryTest, LoadsACheckedFileAndFindsItsSymbols) {
    TrustedLibrary library(Place("a", "lib/sample.so"));
    ASSERT_EQ(library.GetState(), State::Opened) << library.Reason();
    EXPECT_EQ(library.Path(), fs::canonical(dir / "lib").string() + "/sample.so");
    ASSERT_TRUE(library.Load()) << library.Reason();
    EXPECT_EQ(library.GetState(), State::Loaded);
    EXPECT_EQ(NameOf(library), "a");
    EXPECT_EQ(library.Symbol("no_such_symbol"), nullptr);
}

TEST_F(TrustedLibraryTest, LoadsTheFileThatWasCheckedEvenWhenItsNameNowNamesAnother) {
    // Another file renamed into the checked one's place between the check and the load:
    // the load reads the open file, never the name again.
    const std::string path = Place("a", "lib/swapped.so");
    TrustedLibrary library(path);
    ASSERT_EQ(library.GetState(), State::Opened) << library.Reason();
    fs::rename(Place("b", "lib/other.so"), path);
    ASSERT_TRUE(library.Load()) << library.Reason();
    EXPECT_EQ(NameOf(library), "a");
    // A library checked after the swap is the new one.
    TrustedLibrary later(path);
    ASSERT_TRUE(later.Load()) << later.Reason();
    EXPECT_EQ(NameOf(later), "b");
}

TEST_F(TrustedLibraryTest, WritableByTheUsersPrivateGroupIsWritableByTheUserAlone) {
    const passwd* user = ::getpwuid(::geteuid());
    const group* own = ::getgrgid(::getegid());
    if (user == nullptr || own == nullptr || std::string(user->pw_name) != own->gr_name) {
        GTEST_SKIP() << "the user has no private group";
    }
    const std::string path = Place("a", "lib/sample.so");
    ASSERT_EQ(::chown((dir / "lib").c_str(), static_cast<uid_t>(-1), ::getegid()), 0);
    ASSERT_EQ(::chown(path.c_str(), static_cast<uid_t>(-1), ::getegid()), 0);
    ::chmod((dir / "lib").c_str(), 0775);
    ::chmod(path.c_str(), 0775);
    TrustedLibrary library(path);
    EXPECT_EQ(library.GetState(), State::Opened) << library.Reason();
}

TEST_F(TrustedLibraryTest, LinksInTheFoldersAreResolvedOnceAndTheRealPathChecked) {
    Place("a", "real/sample.so");
    fs::create_directory_symlink(dir / "real", dir / "linked");
    TrustedLibrary library(dir / "linked/sample.so");
    ASSERT_EQ(library.GetState(), State::Opened) << library.Reason();
    EXPECT_EQ(library.Path(), fs::canonical(dir / "real").string() + "/sample.so");
}

// What is at the library's place, or above it, and what the check says of it.
struct Case {
    const char* name;
    void (*prepare)(TrustedLibraryTest& test, const std::string& path);
    State expected;
};

// Test names and failure messages name the case, not its bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class TrustedLibraryRefusal : public TrustedLibraryTest,
                              public ::testing::WithParamInterface<Case> {};

TEST_P(TrustedLibraryRefusal, SaysWhatIsWrong) {
    const std::string path = dir / "lib/sample.so";
    fs::create_directories(dir / "lib");
    GetParam().prepare(*this, path);
    if (IsSkipped()) return;
    TrustedLibrary library(path);
    EXPECT_EQ(library.GetState(), GetParam().expected) << library.Reason();
    EXPECT_FALSE(library.Load());
    if (GetParam().expected == State::Unsafe) {
        EXPECT_FALSE(library.Reason().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, TrustedLibraryRefusal,
    ::testing::Values(
        Case{"Nothing", [](TrustedLibraryTest&, const std::string&) {}, State::Missing},
        Case{"NoFolder",
             [](TrustedLibraryTest&, const std::string& path) {
                 fs::remove(fs::path(path).parent_path());
             },
             State::Missing},
        Case{"FileIsALink",
             [](TrustedLibraryTest& test, const std::string& path) {
                 fs::create_symlink(test.Place("a", "elsewhere.so"), path);
             },
             State::Unsafe},
        Case{"FileIsAFolder",
             [](TrustedLibraryTest&, const std::string& path) { fs::create_directory(path); },
             State::Unsafe},
        Case{"FileIsAPipe",
             [](TrustedLibraryTest&, const std::string& path) { ::mkfifo(path.c_str(), 0600); },
             State::Unsafe},
        Case{"FileWritableByAnotherGroup",
             [](TrustedLibraryTest& test, const std::string&) {
                 const std::string path = test.Place("a", "lib/sample.so");
                 ::chmod(path.c_str(), 0775);
                 test.GiveToAnotherGroup(path);
             },
             State::Unsafe},
        Case{"FileWritableByOthers",
             [](TrustedLibraryTest& test, const std::string&) {
                 ::chmod(test.Place("a", "lib/sample.so").c_str(), 0757);
             },
             State::Unsafe},
        Case{"FolderWritableByOthers",
             [](TrustedLibraryTest& test, const std::string& path) {
                 test.Place("a", "lib/sample.so");
                 ::chmod(fs::path(path).parent_path().c_str(), 0777);
             },
             State::Unsafe},
        Case{"FolderAboveWritableByAnotherGroup",
             [](TrustedLibraryTest& test, const std::string&) {
                 test.Place("a", "lib/sample.so");
                 ::chmod(test.dir.Path().c_str(), 0770);
                 test.GiveToAnotherGroup(test.dir.Path().string());
             },
             State::Unsafe}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Owners other than the user need the super-user to set them up.
class TrustedLibraryOwners : public TrustedLibraryTest {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "changing a file's owner needs the super-user";
    }
};

TEST_F(TrustedLibraryOwners, AFolderAboveOwnedByAnotherUserIsRefused) {
    const std::string path = Place("a", "theirs/mine/sample.so");
    ASSERT_EQ(::chown((dir / "theirs").c_str(), Nobody(), 0), 0);
    TrustedLibrary library(path);
    EXPECT_EQ(library.GetState(), State::Unsafe);
    EXPECT_NE(library.Reason().find("/theirs belongs to another user"), std::string::npos)
        << library.Reason();
    EXPECT_FALSE(library.Load());
}

TEST_F(TrustedLibraryOwners, AFileOwnedByAnotherUserIsRefused) {
    const std::string path = Place("a", "lib/sample.so");
    ASSERT_EQ(::chown(path.c_str(), Nobody(), 0), 0);
    TrustedLibrary library(path);
    EXPECT_EQ(library.GetState(), State::Unsafe) << library.Reason();
}

TEST_F(TrustedLibraryOwners, TheSuperUsersStickyFolderMayBeWritableByAll) {
    // As /tmp: there nobody may rename or remove what belongs to others.
    const std::string path = Place("a", "shared/mine/sample.so");
    ASSERT_EQ(::chmod((dir / "shared").c_str(), 01777), 0);
    TrustedLibrary sticky(path);
    EXPECT_EQ(sticky.GetState(), State::Opened) << sticky.Reason();
    // Owned by another user, the same folder is refused: its owner may move what is in it.
    ASSERT_EQ(::chown((dir / "shared").c_str(), Nobody(), 0), 0);
    TrustedLibrary theirs(path);
    EXPECT_EQ(theirs.GetState(), State::Unsafe) << theirs.Reason();
}

// Writes `text` into the file at `path`; true when all of it went.
bool WriteAll(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0) return false;
    const bool done = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return done;
}

TEST_F(TrustedLibraryOwners, InANestedUserNamespaceTheSystemsFoldersStillCount) {
    // A user's library, seen from a user namespace of that user's own (a sandbox, or the
    // tests' isolation as a user other than root): there the system's folders above it show
    // an unmapped owner; the rights still decide.
    constexpr uid_t kUser = 43210;
    const std::string mine = Place("a", "mine/sample.so");
    const std::string open = Place("a", "open/sample.so");
    ::chmod((dir / "open").c_str(), 0777);
    for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) {
        ASSERT_EQ(::lchown(entry.path().c_str(), kUser, kUser), 0);
    }
    ASSERT_EQ(::chown(dir.Path().c_str(), kUser, kUser), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kUser) != 0 || ::setuid(kUser) != 0) {
            ::_exit(10);
        }
        ::prctl(PR_SET_DUMPABLE, 1);                     // its /proc/self files are its own again
        if (::unshare(CLONE_NEWUSER) != 0) ::_exit(11);  // no user namespaces here
        const std::string map = "0 " + std::to_string(kUser) + " 1";
        if (!WriteAll("/proc/self/setgroups", "deny") || !WriteAll("/proc/self/uid_map", map) ||
            !WriteAll("/proc/self/gid_map", map)) {
            ::_exit(12);
        }
        const bool mineOpened = TrustedLibrary(mine).GetState() == State::Opened;
        const bool openRefused = TrustedLibrary(open).GetState() == State::Unsafe;
        ::_exit(mineOpened && openRefused ? 0 : mineOpened ? 2 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) >= 10) {
        GTEST_SKIP() << "no user namespace could be made here (step " << WEXITSTATUS(status) << ")";
    }
    EXPECT_NE(WEXITSTATUS(status), 1) << "the user's own library was refused";
    EXPECT_NE(WEXITSTATUS(status), 2) << "a folder writable by others was accepted";
}

}  // namespace
}  // namespace vistela::sys

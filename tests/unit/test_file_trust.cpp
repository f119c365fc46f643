// SPDX-License-Identifier: MIT
// Whether others may change a file or a folder, on real ones: the user's own are safe; one
// that every account may write is not, nor one that is not there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/Paths.h"
#include "common/platform/FileTrust.h"
#include "support/TempDir.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
// The headers after <windows.h> need it first.
// clang-format off
#include <windows.h>
#include <aclapi.h>
// clang-format on
#endif

namespace vistela {
namespace {

namespace fs = std::filesystem;

// Lets every account write `path`, as a careless copy or a shared folder would.
void LetEveryoneWrite(const std::string& path) {
#ifdef _WIN32
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const std::wstring wide = PathFromUtf8(path).wstring();
    ASSERT_EQ(GetNamedSecurityInfoW(wide.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                    nullptr, nullptr, &list, nullptr, &descriptor),
              ERROR_SUCCESS);
    EXPLICIT_ACCESSW grant{};
    grant.grfAccessPermissions = GENERIC_WRITE;
    grant.grfAccessMode = GRANT_ACCESS;
    grant.grfInheritance = NO_INHERITANCE;
    grant.Trustee.TrusteeForm = TRUSTEE_IS_NAME;
    grant.Trustee.ptstrName = const_cast<wchar_t*>(L"Everyone");
    PACL widened = nullptr;
    ASSERT_EQ(SetEntriesInAclW(1, &grant, list, &widened), ERROR_SUCCESS);
    ASSERT_EQ(SetNamedSecurityInfoW(const_cast<wchar_t*>(wide.c_str()), SE_FILE_OBJECT,
                                    DACL_SECURITY_INFORMATION, nullptr, nullptr, widened, nullptr),
              ERROR_SUCCESS);
    LocalFree(widened);
    LocalFree(descriptor);
#else
    fs::permissions(path, fs::perms::others_write, fs::perm_options::add);
#endif
}

TEST(FileTrust, OnlyTheUsersOwnFilesAndFoldersAreSafe) {
    testing::TempDir dir;
    const std::string file = dir.Write("vistela_engine.dll", "code");
    const std::string folder = dir / "plugins";
    fs::create_directories(folder);
    EXPECT_FALSE(sys::OthersMayChange(file));
    EXPECT_FALSE(sys::OthersMayChange(folder));
    EXPECT_TRUE(sys::OthersMayChange(dir / "missing.dll"));

    LetEveryoneWrite(file);
    LetEveryoneWrite(folder);
    EXPECT_TRUE(sys::OthersMayChange(file));
    EXPECT_TRUE(sys::OthersMayChange(folder));
}

}  // namespace
}  // namespace vistela

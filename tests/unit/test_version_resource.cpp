// SPDX-License-Identifier: MIT
// The version resource and program icon that the executable carries, read back by the
// system from a program that links them.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// Gives the version block of the running test program, or an empty vector when either system call
// fails, so callers have one thing to test.
std::vector<char> OwnVersionInfo() {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path, &ignored);
    std::vector<char> data(size);
    // The size is tested first, so a program without the resource never reaches the read. A failed
    // read drops the zero-filled buffer.
    if (size == 0 || !::GetFileVersionInfoW(path, 0, size, data.data())) data.clear();
    return data;
}

// The path names one string table: 0409 is US English and 04B0 is code page 1200, Unicode.
std::wstring Text(std::vector<char>& data, const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    // A missing string turns into a visible mismatch instead of a null pointer read below.
    if (!::VerQueryValueW(data.data(), query.c_str(), &value, &length)) return L"<none>";
    // The value points into data, and the returned string is a copy of it.
    return static_cast<const wchar_t*>(value);
}

TEST(VersionResource, NamesVersionCompanyAndLanguage) {
    std::vector<char> data = OwnVersionInfo();
    ASSERT_FALSE(data.empty());
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // MAKELONG takes the low word first, so this is 0x00020000: major 2, minor 0.
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(0, 2));  // 2.0
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);              // .0.0
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(0, 2));
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);

    EXPECT_EQ(Text(data, L"ProductName"), L"Vistela");
    EXPECT_EQ(Text(data, L"InternalName"), L"Vistela");
    EXPECT_EQ(Text(data, L"OriginalFilename"), L"Vistela.exe");
    EXPECT_EQ(Text(data, L"CompanyName"), L"Orvanti");
    EXPECT_EQ(Text(data, L"FileVersion"), L"2.00");
    EXPECT_EQ(Text(data, L"ProductVersion"), L"2.00");

    WORD* translation = nullptr;
    ASSERT_TRUE(::VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation",
                                 reinterpret_cast<void**>(&translation), &length));
    // The language word comes first; 1033 is 0x0409, the language in the path Text asks for.
    EXPECT_EQ(translation[0], 1033);
}

TEST(VersionResource, CarriesTheProgramIconInBothSizes) {
    for (const int size : {32, 16}) {
        SCOPED_TRACE(size);
        const HANDLE icon =
            ::LoadImageW(::GetModuleHandleW(nullptr), L"IDI_ICON1", IMAGE_ICON, size, size, 0);
        EXPECT_NE(icon, nullptr);
        // Loaded without LR_SHARED, the icon belongs to the caller.
        if (icon != nullptr) ::DestroyIcon(static_cast<HICON>(icon));
    }
}

}  // namespace

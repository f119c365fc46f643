// SPDX-License-Identifier: MIT
// UTF-8 text to and from the ANSI code page, for the Win32 "A" functions.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <string_view>

namespace vistela::win32 {

// Converts text between UTF-8 and the ANSI code page by way of UTF-16, since Win32 has no direct
// conversion: the input is decoded to wide text, then encoded again. Both steps call the system
// twice, first for the size, then to fill a string of that size. Empty input and a failed size
// query both give an empty string, so a caller cannot tell them apart.
inline std::wstring ToWide(std::string_view text, UINT codePage) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    const int needed = ::MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
    if (needed <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), needed);
    return wide;
}

inline std::string FromWide(std::wstring_view wide, UINT codePage) {
    if (wide.empty()) return {};
    const int length = static_cast<int>(wide.size());
    // The explicit length, rather than -1, keeps a terminating NUL out of the count: a wide "é"
    // gives 2 for CP_UTF8.
    const int needed =
        ::WideCharToMultiByte(codePage, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return {};
    std::string text(static_cast<std::size_t>(needed), '\0');
    ::WideCharToMultiByte(codePage, 0, wide.data(), length, text.data(), needed, nullptr, nullptr);
    return text;
}

// Characters the code page lacks become its default character ("?").
inline std::string Utf8ToAnsi(std::string_view utf8) {
    return FromWide(ToWide(utf8, CP_UTF8), CP_ACP);
}
inline std::string AnsiToUtf8(std::string_view ansi) {
    return FromWide(ToWide(ansi, CP_ACP), CP_UTF8);
}

}  // namespace vistela::win32

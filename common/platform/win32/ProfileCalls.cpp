// SPDX-License-Identifier: MIT
// Profile-file calls on Windows: the Win32 profile functions, with text in the ANSI code page.
#include "common/platform/ProfileCalls.h"

#include <string_view>
#include <vector>

#include "common/platform/win32/AnsiText.h"

// <windows.h> maps these names to their "A" or "W" forms; ours are plain functions.
#undef GetPrivateProfileString
#undef WritePrivateProfileString

namespace vistela::sys {
namespace {

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

bool IsBlankOnly(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, int bufferSize,
                                    const std::string& file) {
    if (bufferSize <= 0) return {};
    const std::string ansiSection = win32::Utf8ToAnsi(section);
    const std::string ansiKey = win32::Utf8ToAnsi(key);
    const std::string ansiDefault = win32::Utf8ToAnsi(defaultValue);
    const std::string ansiFile = win32::Utf8ToAnsi(file);

    std::vector<char> buffer(static_cast<std::size_t>(bufferSize), '\0');
    ::GetPrivateProfileStringA(ansiSection.c_str(), ansiKey.c_str(), ansiDefault.c_str(),
                               buffer.data(), static_cast<DWORD>(buffer.size()), ansiFile.c_str());
    buffer.back() = '\0';  // the call always ends the copy inside the buffer; make sure of it
    const std::string_view copied(buffer.data());  // up to the first character with code 0
    return win32::AnsiToUtf8(copied);
}

std::int32_t WritePrivateProfileString(const std::string& section, const std::string& key,
                                       const std::string& value, const std::string& file) {
    // The same refusals as on every other platform: a line break would add other lines, a
    // "]" in a section or a "=" in a key would read back as another name, and an empty
    // section or key would be taken by the system as a request to delete.
    if (IsBlankOnly(section) || IsBlankOnly(key)) return 0;
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return 0;
    if (section.find(']') != std::string::npos || key.find('=') != std::string::npos) return 0;
    const std::string ansiSection = win32::Utf8ToAnsi(section);
    const std::string ansiKey = win32::Utf8ToAnsi(key);
    const std::string ansiValue = win32::Utf8ToAnsi(value);
    const std::string ansiFile = win32::Utf8ToAnsi(file);
    return ::WritePrivateProfileStringA(ansiSection.c_str(), ansiKey.c_str(), ansiValue.c_str(),
                                        ansiFile.c_str())
               ? 1
               : 0;
}

}  // namespace vistela::sys

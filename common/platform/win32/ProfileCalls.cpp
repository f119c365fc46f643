// SPDX-License-Identifier: MIT
// Profile-file calls on Windows: the wide Win32 profile functions with a wide path, so that
// any folder name works; the file's content stays in the ANSI code page (or in UTF-16 when
// the file already is), as the system keeps it.
#include "common/platform/ProfileCalls.h"

#include <vector>

#include "common/ProfileFile.h"
#include "common/platform/win32/AnsiText.h"

namespace vistela::sys {
namespace {

std::wstring Wide(const std::string& utf8) {
    return win32::ToWide(utf8, CP_UTF8);
}

std::string GetString(const std::wstring& section, const std::wstring& key,
                      const std::wstring& defaultValue, std::size_t bufferSize,
                      const std::wstring& file) {
    std::vector<wchar_t> buffer(bufferSize, L'\0');
    ::GetPrivateProfileStringW(section.c_str(), key.c_str(), defaultValue.c_str(), buffer.data(),
                               static_cast<DWORD>(buffer.size()), file.c_str());
    buffer.back() = L'\0';  // the call always ends the copy inside the buffer; make sure of it
    return win32::FromWide(buffer.data(), CP_UTF8);  // up to the first character with code 0
}

}  // namespace

std::string ProfileGetString(const std::string& section, const std::string& key,
                             const std::string& defaultValue, int bufferSize,
                             const std::string& file) {
    if (bufferSize <= 0) return {};
    return GetString(Wide(section), Wide(key), Wide(defaultValue),
                     static_cast<std::size_t>(bufferSize), Wide(file));
}

std::int32_t ProfileWriteString(const std::string& section, const std::string& key,
                                const std::string& value, const std::string& file) {
    // The same refusals as on every other platform.
    if (!IsWritableProfileEntry(section, key, value)) return 0;
    const std::wstring wideSection = Wide(section);
    const std::wstring wideKey = Wide(key);
    const std::wstring wideFile = Wide(file);
    if (!::WritePrivateProfileStringW(wideSection.c_str(), wideKey.c_str(), Wide(value).c_str(),
                                      wideFile.c_str())) {
        return 0;
    }
    // The system stores what the file's code page can hold; a value that does not come back
    // (a character outside the code page, a line that reads as something else) is a failure.
    const std::wstring none = L"\x1 no value \x1";
    const std::string readBack =
        GetString(wideSection, wideKey, none, value.size() + 2, wideFile);
    return readBack == ProfileValueAsRead(value) ? 1 : 0;
}

}  // namespace vistela::sys

// SPDX-License-Identifier: MIT
// Profile-file calls on Windows: the wide Win32 profile functions with a wide path, so that
// any folder name works; the file's content stays in the ANSI code page (or in UTF-16 when
// the file already is), as the system keeps it.
#include "common/platform/ProfileCalls.h"

#include <vector>

#include "common/ProfileFile.h"
#include "common/platform/SettingsFile.h"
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

// Puts the file back as it was before a write that did not read back.
void Restore(const std::wstring& file, const SettingsFileRead& before) {
    if (before.status != SettingsFileRead::kRead) {
        ::DeleteFileW(file.c_str());
        return;
    }
    const HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    ::WriteFile(handle, before.bytes.data(), static_cast<DWORD>(before.bytes.size()), &written,
                nullptr);
    ::CloseHandle(handle);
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
    // Not into a folder, a device or a file larger than any settings file.
    const SettingsFileRead before = ReadSettingsFile(file);
    if (before.status == SettingsFileRead::kRefused) return 0;
    if (!::WritePrivateProfileStringW(wideSection.c_str(), wideKey.c_str(), Wide(value).c_str(),
                                      wideFile.c_str())) {
        return 0;
    }
    // The system stores what the file's code page can hold; a value that does not come back
    // (a character outside the code page, a line that reads as something else), or a file
    // grown beyond what start-up reads, is a failure, and the file goes back to what it was.
    const std::wstring none = L"\x1 no value \x1";
    const std::string readBack = GetString(wideSection, wideKey, none, value.size() + 2, wideFile);
    const bool readable = ReadSettingsFile(file).status == SettingsFileRead::kRead;
    if (readBack == ProfileValueAsRead(value) && readable) return 1;
    Restore(wideFile, before);
    return 0;
}

}  // namespace vistela::sys

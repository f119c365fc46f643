// SPDX-License-Identifier: MIT
// File-system and process facts on Windows: attribute flags, wildcard search, ".exe".
#include "common/platform/System.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdlib>
#include <string>

namespace vistela::sys {
namespace {

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (size <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                        nullptr, nullptr);
    return utf8;
}

bool IsOrdinaryAttributes(DWORD attributes) {
    constexpr DWORD kNotOrdinary =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & kNotOrdinary) == 0;
}

// Case-insensitive equality of two UTF-16 pieces, as the file system compares names.
bool SameNamePiece(const wchar_t* a, const wchar_t* b, std::size_t length) {
    if (length == 0) return true;
    return CompareStringOrdinal(a, static_cast<int>(length), b, static_cast<int>(length), TRUE) ==
           CSTR_EQUAL;
}

// The search also matches short (8.3) names; keep only long names that really fit.
bool NameFits(const std::wstring& name, const std::wstring& prefix, const std::wstring& suffix) {
    if (name.size() < prefix.size() + suffix.size()) return false;
    return SameNamePiece(name.data(), prefix.data(), prefix.size()) &&
           SameNamePiece(name.data() + name.size() - suffix.size(), suffix.data(), suffix.size());
}

}  // namespace

std::string ExecutableSuffix() {
    return ".exe";
}

std::string WithoutExecutableSuffix(const std::string& name) {
    const std::wstring wide = Wide(name);
    const std::wstring suffix = Wide(ExecutableSuffix());
    if (wide.size() <= suffix.size() ||
        !SameNamePiece(wide.data() + wide.size() - suffix.size(), suffix.data(), suffix.size())) {
        return name;
    }
    return Utf8(wide.substr(0, wide.size() - suffix.size()));
}

namespace {

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9, in any letter case, alone or followed by
// an extension ("nul.txt").
bool IsReservedDeviceName(const std::string& name) {
    std::string stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    for (char& c : stem) c = AsciiUpper(c);
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
           stem[3] >= '1' && stem[3] <= '9';
}

}  // namespace

std::tm LocalTime(std::time_t when) {
    std::tm local{};
    localtime_s(&local, &when);
    return local;
}

bool TakesFileName(const std::string& name) {
    if (name.find_first_of("/\\:<>\"|?*") != std::string::npos) return false;
    // Windows drops a trailing blank or dot from a file name, so the file would not be found
    // under the name the user typed.
    if (!name.empty() && (name.back() == ' ' || name.back() == '.')) return false;
    return !IsReservedDeviceName(name);
}

std::string PathSeparator() {
    return "\\";
}

bool IsLink(const std::string& path) {
    // The system's own answer: this tool chain's std::filesystem cannot tell a link on Windows.
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool IsOrdinaryFile(const std::string& path) {
    return IsOrdinaryAttributes(GetFileAttributesW(Wide(path).c_str()));
}

std::string FirstMatchingFile(const std::string& folder, const std::string& prefix,
                              const std::string& suffix) {
    std::wstring pattern = Wide(folder);
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    const std::wstring widePrefix = Wide(prefix);
    const std::wstring wideSuffix = Wide(suffix);
    pattern += widePrefix + L"*" + wideSuffix;

    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return "";
    std::string result;
    do {
        const std::wstring name = found.cFileName;
        if (IsOrdinaryAttributes(found.dwFileAttributes) &&
            NameFits(name, widePrefix, wideSuffix)) {
            result = Utf8(name);
            break;
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return result;
}

std::string LocalBuildBase() {
    return "C:\\Vistela";
}

std::string UserStoreFilePath() {
    // The store lives in the registry here; this file is only where a file-based store would go.
    const wchar_t* appData = _wgetenv(L"APPDATA");
    const std::wstring base = appData != nullptr ? appData : L"C:";
    return Utf8(base) + "\\Orvanti\\Vistela\\Settings.reg";
}

bool RunsAsSuperUser() {
    return false;
}

std::string RunningExecutablePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return Utf8(path);
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace vistela::sys

// SPDX-License-Identifier: MIT
// Libraries on Windows: the file must be there and is loaded by its full path, with the
// program's own folder and the system folder as the only places its dependencies come from.
// The file and its folder are checked by their access lists: nobody but the user and the
// system may change them.
#include "common/platform/TrustedLibrary.h"

#include <windows.h>

#include "common/platform/FileTrust.h"
#include "common/platform/win32/AnsiText.h"

namespace vistela::sys {

TrustedLibrary::TrustedLibrary(const std::string& path) : path_(path) {
    Open(path);
}

void TrustedLibrary::Open(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(win32::ToWide(path, CP_UTF8).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        reason_ = path + ": not found";
        state_ = State::Missing;
    } else if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        reason_ = path + " is not a regular file";
        state_ = State::Unsafe;
    } else if (OthersMayChange(path)) {
        reason_ = path + ": others may change it";
        state_ = State::Unsafe;
    } else if (OthersMayChange(path.substr(0, path.find_last_of("/\\")))) {
        reason_ = path + ": others may change its folder";
        state_ = State::Unsafe;
    } else {
        state_ = State::Opened;
    }
}

TrustedLibrary::~TrustedLibrary() = default;

bool TrustedLibrary::Load() {
    if (state_ == State::Loaded) return true;
    if (state_ != State::Opened) return false;
    handle_ = LoadLibraryExW(win32::ToWide(path_, CP_UTF8).c_str(), nullptr,
                             LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (handle_ == nullptr) {
        reason_ = path_ + ": cannot be loaded (error " + std::to_string(GetLastError()) + ")";
        state_ = State::Failed;
        return false;
    }
    state_ = State::Loaded;
    return true;
}

void* TrustedLibrary::Symbol(const char* name) const {
    if (handle_ == nullptr) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

}  // namespace vistela::sys

// SPDX-License-Identifier: MIT
// The instance lock on Windows: the file opened without sharing, for as long as it is held.
#include "common/platform/InstanceLock.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <filesystem>

#include "common/Paths.h"

namespace vistela {

InstanceLock::~InstanceLock() {
    if (handle_ != kNone) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool InstanceLock::TryLock(const std::string& path) {
    if (handle_ != kNone) return true;
    const HANDLE file = CreateFileW(PathFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    handle_ = reinterpret_cast<std::intptr_t>(file);
    return true;
}

}  // namespace vistela

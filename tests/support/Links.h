// SPDX-License-Identifier: MIT
// Symbolic links for the tests, made with the platform's own call.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "common/Paths.h"
#include "common/platform/System.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace vistela::testing {

// Makes `link` a symbolic link to `target` (a folder's when `folder`); "" when done, else why
// this system cannot. Wine, for one, reports a link made and makes none.
inline std::string MakeSymbolicLink(const std::string& target, const std::string& link,
                                    bool folder) {
#ifdef _WIN32
    const std::wstring wideTarget = PathFromUtf8(target).wstring();
    const std::wstring wideLink = PathFromUtf8(link).wstring();
    const DWORD flags =
        (folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    if (!CreateSymbolicLinkW(wideLink.c_str(), wideTarget.c_str(), flags)) {
        return "CreateSymbolicLinkW failed (error " + std::to_string(GetLastError()) + ")";
    }
    if (!sys::IsLink(link)) return "CreateSymbolicLinkW reported a link made, yet none is there";
    return "";
#else
    std::error_code error;
    if (folder) {
        std::filesystem::create_directory_symlink(target, link, error);
    } else {
        std::filesystem::create_symlink(target, link, error);
    }
    return error ? error.message() : "";
#endif
}

}  // namespace vistela::testing

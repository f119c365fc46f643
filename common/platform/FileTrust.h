// SPDX-License-Identifier: MIT
// Whether a file or folder could be changed by someone other than the user and the system:
// code is loaded only from files, in folders, that nobody else may change.
#pragma once

#include <string>

namespace vistela::sys {

// True when an account other than the user's and the system's own may write `path`, delete
// it, or change who may (on POSIX: another owner, or write bits for group or others; on
// Windows: an entry of its access list granting such rights to any other account, or no
// access list at all), and when that cannot be told (`path` missing, say).
bool OthersMayChange(const std::string& path);

// Whether the installed copy of the maker's site at `path` (its folder, or a page) could be
// changed by someone else: OthersMayChange on POSIX; never on Windows, where the installer puts
// the site in the program's own folder and its rights are the installer's business.
bool OthersMayChangeSite(const std::string& path);

}  // namespace vistela::sys

// SPDX-License-Identifier: MIT
// The profile-file calls of this platform: the Win32 profile functions on Windows, our own
// implementation of the same rules (ProfileFile.h) elsewhere. Their names are not those of
// the Win32 functions, which <windows.h> turns into macros.
#pragma once

#include <cstdint>
#include <string>

namespace vistela::sys {

std::string ProfileGetString(const std::string& section, const std::string& key,
                             const std::string& defaultValue, int bufferSize,
                             const std::string& file);
std::int32_t ProfileWriteString(const std::string& section, const std::string& key,
                                const std::string& value, const std::string& file);

}  // namespace vistela::sys

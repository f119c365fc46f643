// SPDX-License-Identifier: MIT
// The profile-file calls of this platform: the Win32 profile functions on Windows, our own
// implementation of the same rules (ProfileFile.h) elsewhere.
#pragma once

#include <cstdint>
#include <string>

namespace vistela::sys {

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, int bufferSize,
                                    const std::string& file);
std::int32_t WritePrivateProfileString(const std::string& section, const std::string& key,
                                       const std::string& value, const std::string& file);

}  // namespace vistela::sys

// SPDX-License-Identifier: MIT
// Profile-file calls on systems without the Win32 profile functions: our own implementation.
#include "common/platform/ProfileCalls.h"

#include "common/ProfileFile.h"

namespace vistela::sys {

std::string ProfileGetString(const std::string& section, const std::string& key,
                             const std::string& defaultValue, int bufferSize,
                             const std::string& file) {
    return ReadProfileValue(section, key, defaultValue, bufferSize, file);
}

std::int32_t ProfileWriteString(const std::string& section, const std::string& key,
                                const std::string& value, const std::string& file) {
    return WriteProfileValue(section, key, value, file);
}

}  // namespace vistela::sys

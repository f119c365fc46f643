// SPDX-License-Identifier: MIT
// One value of a profile file, through the platform's profile calls.
#include "common/modIni.h"

#include "common/platform/ProfileCalls.h"

namespace vistela::modIni {
namespace {

// A buffer of 255 characters: the value comes back whole up to 254 characters.
constexpr int kBufferSize = 255;

}  // namespace

std::int32_t IniWrite(const std::string& section, const std::string& key, const std::string& value,
                      const std::string& file) {
    return sys::ProfileWriteString(section, key, value, file);
}

std::string IniRead(const std::string& section, const std::string& key, const std::string& file,
                    const std::string& defaultValue) {
    const std::string buffer = sys::ProfileGetString(section, key, defaultValue, kBufferSize, file);
    return buffer.substr(0, buffer.find('\0'));  // the text before the first code 0
}

}  // namespace vistela::modIni

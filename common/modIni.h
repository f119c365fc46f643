// SPDX-License-Identifier: MIT
// One value of a profile file.
#pragma once

#include <cstdint>
#include <string>

namespace vistela::modIni {

// Non-zero on success.
std::int32_t IniWrite(const std::string& section, const std::string& key, const std::string& value,
                      const std::string& file);
// The value, at most 254 characters, or the default.
std::string IniRead(const std::string& section, const std::string& key, const std::string& file,
                    const std::string& defaultValue);

}  // namespace vistela::modIni

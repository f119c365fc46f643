// SPDX-License-Identifier: MIT
// Profile (INI) files with the rules of the Windows profile functions, on every platform.
#pragma once

#include <string>

namespace vistela {

// Copies the value of `key` in `section` of `file` into a result of at most `bufferSize` - 1
// characters; the default when the file, the section or the key is missing.
// Section and key match without regard to letter case; blanks around names and values are
// trimmed; one pair of surrounding quotes is dropped; the first of duplicate sections or keys
// wins; a UTF-8 byte-order mark and CRLF line ends are accepted.
std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& defaultValue, int bufferSize,
                             const std::string& file);

// Stores the value, creating the file, the section and the key as needed and keeping every
// other line as it was. The file is replaced atomically: it holds either the old or the new
// content, never a part. Returns non-zero on success.
int WriteProfileString(const std::string& section, const std::string& key, const std::string& value,
                       const std::string& file);

}  // namespace vistela

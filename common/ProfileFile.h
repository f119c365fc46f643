// SPDX-License-Identifier: MIT
// Profile (INI) files with the rules of the Windows profile functions, on every platform.
#pragma once

#include <string>
#include <string_view>

namespace vistela {

// Copies the value of `key` in `section` of `file` into a result of at most `bufferSize` - 1
// characters; the default (without its trailing spaces) when the file, the section or the key
// is missing. The rules of the Windows call:
// - lines end at CR, LF or both; a line is read without the blanks around it (space, tab,
//   the other ASCII white space and Ctrl-Z);
// - "[" up to the last "]" of a line names a section; "[" without a "]" is not a header;
//   the lines before the first header form the section "";
// - any other line is a key, up to its first "="; a key without "=" has no value;
//   ";" starts no comment;
// - section and key match without regard to letter case; the first of duplicate sections or
//   keys wins; one pair of surrounding quotes is dropped;
// - the file may be UTF-8 (with or without its byte-order mark), UTF-16 with its byte-order
//   mark, or Windows-1252 (bytes that are not UTF-8).
// A file that is not an ordinary file, or is larger than a settings file can be, is missing.
std::string ReadProfileValue(const std::string& section, const std::string& key,
                             const std::string& defaultValue, int bufferSize,
                             const std::string& file);

// Stores the value, creating the file, the section and the key as needed and keeping every
// other line, and the file's encoding, as they were. The file is replaced atomically: it holds
// either the old or the new content, never a part. A write that would not read back as
// ProfileValueAsRead(value) is not made. Returns non-zero on success.
int WriteProfileValue(const std::string& section, const std::string& key, const std::string& value,
                      const std::string& file);

// Space, tab, the other ASCII white space and Ctrl-Z (the old end-of-file mark): the blanks
// the profile functions drop around section names, keys and values.
bool IsProfileSpace(char c);
std::string_view TrimProfileSpace(std::string_view text);

// What reading a stored `value` gives, with room enough: without the blanks around it and
// without one pair of surrounding quotes.
std::string ProfileValueAsRead(std::string_view value);

// Section, key and value that a write accepts on every platform: a line break would start
// other lines; a "]" in a section or a "=" in a key would read back as another name; an
// empty section or key would be taken as a request to delete.
bool IsWritableProfileEntry(std::string_view section, std::string_view key, std::string_view value);

}  // namespace vistela

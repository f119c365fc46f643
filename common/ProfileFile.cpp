// SPDX-License-Identifier: MIT
// Reads and rewrites one value of a profile file, keeping every other line as it was.
#include "common/ProfileFile.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "common/Convert.h"
#include "common/NewFile.h"
#include "common/Paths.h"
#include "common/TextEncoding.h"
#include "common/platform/FileCalls.h"
#include "common/platform/SettingsFile.h"

namespace vistela {

bool IsProfileSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '\x1A';
}

std::string_view TrimProfileSpace(std::string_view text) {
    while (!text.empty() && IsProfileSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsProfileSpace(text.back())) text.remove_suffix(1);
    return text;
}

namespace {

namespace fs = std::filesystem;

// One line of the file: its text without the line end, and the line end itself ("\r\n",
// "\n", "\r", or "" for a last line without one).
struct Line {
    std::string text;
    std::string end;
};

// What a line means.
struct Parsed {
    enum Kind { kOther, kSection, kKey } kind = kOther;
    std::string_view name;   // section name or key, trimmed
    std::string_view value;  // key value, trimmed
    bool hasValue = false;   // a key line with "="
};

Parsed ParseLine(std::string_view raw) {
    const std::string_view line = TrimProfileSpace(raw);
    Parsed parsed;
    if (line.empty()) return parsed;
    if (line.front() == '[') {
        const std::size_t close = line.rfind(']');
        if (close != 0 && close != std::string_view::npos) {
            parsed.kind = Parsed::kSection;
            parsed.name = TrimProfileSpace(line.substr(1, close - 1));
            return parsed;
        }
    }
    parsed.kind = Parsed::kKey;
    const std::size_t equals = line.find('=');
    parsed.name = TrimProfileSpace(line.substr(0, equals));
    if (equals != std::string_view::npos) {
        parsed.value = TrimProfileSpace(line.substr(equals + 1));
        parsed.hasValue = true;
    }
    return parsed;
}

std::vector<Line> SplitLines(const std::string& text) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back({text.substr(pos), ""});
            break;
        }
        const std::size_t next = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
        lines.push_back({text.substr(pos, end - pos), text.substr(end, next - end)});
        pos = next;
    }
    return lines;
}

// The lines of one section: its header (none for the unnamed section at the top) and its
// body, from `begin` up to the next header.
struct SectionLines {
    std::optional<std::size_t> header;
    std::size_t begin = 0;
    std::size_t end = 0;
};

std::optional<SectionLines> FindSection(const std::vector<Line>& lines, std::string_view name) {
    std::optional<SectionLines> found;
    if (name.empty()) found = SectionLines{std::nullopt, 0, 0};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Parsed parsed = ParseLine(lines[i].text);
        if (parsed.kind != Parsed::kSection) continue;
        if (found) {
            found->end = i;
            return found;
        }
        // The unnamed section comes first, so a later "[]" never wins.
        if (EqualsIgnoringCase(parsed.name, name)) found = SectionLines{i, i + 1, 0};
    }
    if (found) found->end = lines.size();
    return found;
}

// The first line of the section that holds `key`.
std::optional<std::size_t> FindKey(const std::vector<Line>& lines, const SectionLines& section,
                                   std::string_view key) {
    for (std::size_t i = section.begin; i < section.end; ++i) {
        const Parsed parsed = ParseLine(lines[i].text);
        if (parsed.kind == Parsed::kKey && EqualsIgnoringCase(parsed.name, key)) return i;
    }
    return std::nullopt;
}

std::string_view DropLastChar(std::string_view utf8) {
    return utf8.empty() ? utf8 : FirstChars(utf8, CharCount(utf8) - 1);
}

// The value as the Windows call copies it into a buffer of `bufferSize` characters: a quoted
// value loses its quotes only when the closing one fits, and the closing quote's place is
// then cleared, so that a quoted value of exactly `bufferSize` - 1 characters loses its last.
std::string CopyValue(std::string_view value, std::size_t bufferSize) {
    bool quoted = false;
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        quoted = true;
        value.remove_prefix(1);  // the closing quote stays for now
    }
    std::string_view copy = FirstChars(value, bufferSize - 1);
    if (quoted && bufferSize >= CharCount(value)) copy = DropLastChar(copy);
    return std::string(copy);
}

// The content of a settings file as UTF-8, or nothing when it is missing or not read.
std::optional<DecodedText> ReadProfileText(const std::string& file) {
    sys::SettingsFileRead read = sys::ReadSettingsFile(file);
    if (read.status != sys::SettingsFileRead::kRead) return std::nullopt;
    return DecodeText(read.bytes);
}

// The value of `key` in `section` of the lines; nothing when the section, the key or its
// value is missing.
std::optional<std::string> LookUp(const std::vector<Line>& lines, std::string_view section,
                                  std::string_view key, std::size_t bufferSize) {
    const std::optional<SectionLines> found = FindSection(lines, section);
    if (!found) return std::nullopt;
    const std::optional<std::size_t> line = FindKey(lines, *found, key);
    if (!line) return std::nullopt;
    const Parsed parsed = ParseLine(lines[*line].text);
    if (!parsed.hasValue) return std::nullopt;
    return CopyValue(parsed.value, bufferSize);
}

// ----- Atomic replacement -----

using sys::KeepOwnerAndMode;
using sys::SyncFolder;

// Writes `content` to a fresh, uniquely named file beside `target`, then renames it over the
// target. On any failure the temporary file is removed and the target is untouched.
bool ReplaceFile(const fs::path& target, const std::string& content) {
    const fs::path folder = target.parent_path();
    const bool exists = fs::exists(target);

    fs::path tempPath;
    const int fd = CreateFileBeside(target, ".tmp", 0666, tempPath);
    if (fd < 0) return false;
    if (exists) KeepOwnerAndMode(fd, target);
    bool ok = WriteAllTo(fd, content.data(), content.size());
    ok = SyncAndClose(fd) && ok;

    std::error_code error;
    if (ok) {
        fs::rename(tempPath, target, error);
        ok = !error;
    }
    if (!ok) {
        fs::remove(tempPath, error);
        return false;
    }
    SyncFolder(folder);
    return true;
}

}  // namespace

std::string ReadProfileValue(const std::string& section, const std::string& key,
                             const std::string& defaultValue, int bufferSize,
                             const std::string& file) {
    if (bufferSize <= 0) return {};
    const auto size = static_cast<std::size_t>(bufferSize);
    if (const std::optional<DecodedText> text = ReadProfileText(file)) {
        const std::vector<Line> lines = SplitLines(text->utf8);
        std::optional<std::string> value =
            LookUp(lines, TrimProfileSpace(section), TrimProfileSpace(key), size);
        if (value) return std::move(*value);
    }
    // The default loses its trailing spaces, all but a first character.
    std::string_view fallback = defaultValue;
    while (fallback.size() > 1 && fallback.back() == ' ') fallback.remove_suffix(1);
    return std::string(FirstChars(fallback, size - 1));
}

std::string ProfileValueAsRead(std::string_view value) {
    const std::string_view trimmed = TrimProfileSpace(value);
    return CopyValue(trimmed, CharCount(trimmed) + 2);
}

bool IsWritableProfileEntry(std::string_view section, std::string_view key,
                            std::string_view value) {
    const auto hasLineBreak = [](std::string_view text) {
        return text.find_first_of("\r\n") != std::string_view::npos;
    };
    if (TrimProfileSpace(section).empty() || TrimProfileSpace(key).empty()) return false;
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value)) return false;
    return section.find(']') == std::string_view::npos && key.find('=') == std::string_view::npos;
}

int WriteProfileValue(const std::string& section, const std::string& key, const std::string& value,
                      const std::string& file) {
    if (!IsWritableProfileEntry(section, key, value)) return 0;
    const std::string_view wantedSection = TrimProfileSpace(section);
    const std::string_view wantedKey = TrimProfileSpace(key);

    std::error_code error;
    fs::path target = PathFromUtf8(file);
    if (fs::is_symlink(target, error)) {
        target = fs::canonical(target, error);
        if (error) return 0;
    }
    // A new file is UTF-8 here; an existing one keeps its encoding.
    DecodedText old;
    const sys::SettingsFileRead read = sys::ReadSettingsFile(Utf8FromPath(target));
    if (read.status == sys::SettingsFileRead::kRefused) return 0;
    if (read.status == sys::SettingsFileRead::kRead) old = DecodeText(read.bytes);

    std::vector<Line> lines = SplitLines(old.utf8);
    std::string lineEnd = "\n";
    for (const Line& line : lines) {
        if (!line.end.empty()) {
            lineEnd = line.end;
            break;
        }
    }
    const std::string keyLine = std::string(wantedKey) + "=" + value;

    const std::optional<SectionLines> found = FindSection(lines, wantedSection);
    const std::optional<std::size_t> keyAt =
        found ? FindKey(lines, *found, wantedKey) : std::nullopt;
    if (!found) {
        if (!lines.empty() && lines.back().end.empty()) lines.back().end = lineEnd;
        lines.push_back({"[" + std::string(wantedSection) + "]", lineEnd});
        lines.push_back({keyLine, lineEnd});
    } else if (keyAt) {
        // Everything up to and including "=" stays as it was; only the value changes.
        std::string& text = lines[*keyAt].text;
        const std::size_t equals = text.find('=');
        text =
            equals == std::string::npos ? text + "=" + value : text.substr(0, equals + 1) + value;
    } else {
        // After the section's last line that is not blank (a named section has a header).
        std::size_t lastFilled = *found->header;
        for (std::size_t i = found->begin; i < found->end; ++i) {
            if (!TrimProfileSpace(lines[i].text).empty()) lastFilled = i;
        }
        if (lines[lastFilled].end.empty()) lines[lastFilled].end = lineEnd;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastFilled + 1),
                     Line{keyLine, lineEnd});
    }

    std::string updated;
    updated.reserve(old.utf8.size() + keyLine.size() + 32);
    for (const Line& line : lines) updated += line.text + line.end;

    const std::optional<std::string> bytes = EncodeText(old.encoding, updated);
    if (!bytes) return 0;  // a character the file's encoding cannot hold
    if (bytes->size() > sys::kMaxSettingsFileBytes) return 0;  // it could not be read again

    // The new bytes must decode to the new text, and give the value back as every reader
    // reads them: bytes that are not UTF-8 in the value, or a Windows-1252 file that the
    // write turns into valid UTF-8, would make this or other values read as other letters.
    const std::string reread = DecodeText(*bytes).utf8;
    if (reread != updated) return 0;
    const std::optional<std::string> readBack =
        LookUp(SplitLines(reread), wantedSection, wantedKey, reread.size() + 2);
    if (readBack != ProfileValueAsRead(value)) return 0;
    return ReplaceFile(target, *bytes) ? 1 : 0;
}

}  // namespace vistela

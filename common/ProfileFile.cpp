// SPDX-License-Identifier: MIT
// Reads and rewrites one value of a profile file, keeping every other line as it was.
#include "common/ProfileFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "common/Convert.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vistela {
namespace {

namespace fs = std::filesystem;

// One line of the file: its bytes without the line end, and the line end itself ("\r\n",
// "\n", or "" for a last line without one).
struct Line {
    std::string text;
    std::string end;
};

// What a line means, after the blanks around it are set aside.
struct Parsed {
    enum Kind { kOther, kSection, kKey } kind = kOther;
    std::string_view name;   // section name or key, trimmed
    std::string_view value;  // key value, trimmed
};

Parsed ParseLine(std::string_view raw) {
    const std::string_view line = TrimBlanks(raw);
    Parsed parsed;
    if (line.empty() || line.front() == ';') return parsed;
    if (line.front() == '[') {
        std::string_view name = line.substr(1);
        if (const std::size_t close = name.find(']'); close != std::string_view::npos) {
            name = name.substr(0, close);
        }
        parsed.kind = Parsed::kSection;
        parsed.name = TrimBlanks(name);
        return parsed;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return parsed;
    parsed.kind = Parsed::kKey;
    parsed.name = TrimBlanks(line.substr(0, equals));
    parsed.value = TrimBlanks(line.substr(equals + 1));
    return parsed;
}

std::optional<std::string> ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return content;
}

// Splits the content into lines; the byte-order mark stays in the first line's text.
std::vector<Line> SplitLines(const std::string& content) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < content.size()) {
        const std::size_t newline = content.find('\n', pos);
        if (newline == std::string::npos) {
            lines.push_back({content.substr(pos), ""});
            break;
        }
        std::size_t textEnd = newline;
        if (textEnd > pos && content[textEnd - 1] == '\r') --textEnd;
        lines.push_back(
            {content.substr(pos, textEnd - pos), content.substr(textEnd, newline + 1 - textEnd)});
        pos = newline + 1;
    }
    return lines;
}

std::string_view WithoutBom(const std::vector<Line>& lines, std::size_t index) {
    std::string_view text = lines[index].text;
    if (index == 0 && text.substr(0, kUtf8Bom.size()) == kUtf8Bom)
        text.remove_prefix(kUtf8Bom.size());
    return text;
}

// Index of the header of the first section named `section`.
std::optional<std::size_t> FindSection(const std::vector<Line>& lines, std::string_view section) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Parsed parsed = ParseLine(WithoutBom(lines, i));
        if (parsed.kind == Parsed::kSection && EqualsIgnoringCase(parsed.name, section)) return i;
    }
    return std::nullopt;
}

std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// ----- Atomic replacement -----

#ifdef _WIN32
int OpenExclusive(const std::string& path, int mode) {
    return ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                   mode & (_S_IREAD | _S_IWRITE));
}
long WriteSome(int fd, const char* data, std::size_t size) {
    return ::_write(fd, data, static_cast<unsigned>(size));
}
bool SyncFile(int fd) {
    return ::_commit(fd) == 0;
}
bool CloseFile(int fd) {
    return ::_close(fd) == 0;
}
void KeepOwnerAndMode(int, const fs::path&) {}
void SyncFolder(const fs::path&) {}
#else
int OpenExclusive(const std::string& path, int mode) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
}
long WriteSome(int fd, const char* data, std::size_t size) {
    return ::write(fd, data, size);
}
bool SyncFile(int fd) {
    return ::fsync(fd) == 0;
}
bool CloseFile(int fd) {
    return ::close(fd) == 0;
}
// The new file takes the old one's permission bits exactly (the creation mask does not apply)
// and, where allowed, its owner.
void KeepOwnerAndMode(int fd, const fs::path& original) {
    struct stat info {};
    if (::stat(original.c_str(), &info) != 0) return;
    if (::fchown(fd, info.st_uid, info.st_gid) != 0) {
        // Only the super-user may give a file away; the caller's own file stays its own.
    }
    ::fchmod(fd, info.st_mode & 07777);
}
void SyncFolder(const fs::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
#endif

// Writes `content` to a fresh, uniquely named file beside `target`, then renames it over the
// target. On any failure the temporary file is removed and the target is untouched.
bool ReplaceFile(const fs::path& target, const std::string& content) {
    const fs::path folder = target.parent_path();
    std::random_device seed;
    std::mt19937_64 random(seed());
    const bool exists = fs::exists(target);

    std::string tempPath;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        char suffix[20];
        std::snprintf(suffix, sizeof suffix, ".%016llx", static_cast<unsigned long long>(random()));
        tempPath = (folder / ("." + target.filename().string() + suffix + ".tmp")).string();
        fd = OpenExclusive(tempPath, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    bool ok = true;
    if (exists) KeepOwnerAndMode(fd, target);
    std::size_t written = 0;
    while (ok && written < content.size()) {
        const long n = WriteSome(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
        } else {
            written += static_cast<std::size_t>(n);
        }
    }
    ok = ok && SyncFile(fd);
    ok = CloseFile(fd) && ok;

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

std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& defaultValue, int bufferSize,
                             const std::string& file) {
    const std::size_t room = bufferSize > 0 ? static_cast<std::size_t>(bufferSize - 1) : 0;
    const auto result = [room](std::string_view text) {
        return std::string(FirstChars(text, room));
    };

    const std::string_view wantedSection = TrimBlanks(section);
    const std::string_view wantedKey = TrimBlanks(key);
    const std::optional<std::string> content = ReadWholeFile(file);
    if (!content) return result(defaultValue);
    const std::vector<Line> lines = SplitLines(*content);
    const std::optional<std::size_t> header = FindSection(lines, wantedSection);
    if (!header) return result(defaultValue);

    for (std::size_t i = *header + 1; i < lines.size(); ++i) {
        const Parsed parsed = ParseLine(lines[i].text);
        if (parsed.kind == Parsed::kSection) break;
        if (parsed.kind == Parsed::kKey && EqualsIgnoringCase(parsed.name, wantedKey)) {
            return result(Unquote(parsed.value));
        }
    }
    return result(defaultValue);
}

int WriteProfileString(const std::string& section, const std::string& key, const std::string& value,
                       const std::string& file) {
    const std::string_view wantedSection = TrimBlanks(section);
    const std::string_view wantedKey = TrimBlanks(key);
    // A line break would start other lines, and so other keys or sections, in the file; a
    // "]" in a section name or a "=" in a key would make the line read back as something else.
    if (wantedSection.empty() || wantedKey.empty()) return 0;
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return 0;
    if (wantedSection.find(']') != std::string_view::npos) return 0;
    if (wantedKey.find('=') != std::string_view::npos) return 0;

    std::error_code error;
    fs::path target(file);
    if (fs::is_symlink(target, error)) {
        target = fs::canonical(target, error);
        if (error) return 0;
    }
    std::string content;
    if (fs::exists(target, error)) {
        if (!fs::is_regular_file(target, error)) return 0;
        std::optional<std::string> old = ReadWholeFile(target);
        if (!old) return 0;
        content = std::move(*old);
    } else if (error) {
        return 0;
    }

    std::vector<Line> lines = SplitLines(content);
    std::string lineEnd = "\n";
    for (const Line& line : lines) {
        if (!line.end.empty()) {
            lineEnd = line.end;
            break;
        }
    }
    const std::string keyLine = std::string(wantedKey) + "=" + value;

    const std::optional<std::size_t> header = FindSection(lines, wantedSection);
    if (!header) {
        if (!lines.empty() && lines.back().end.empty()) lines.back().end = lineEnd;
        lines.push_back({"[" + std::string(wantedSection) + "]", lineEnd});
        lines.push_back({keyLine, lineEnd});
    } else {
        std::size_t lastFilled = *header;
        bool replaced = false;
        for (std::size_t i = *header + 1; i < lines.size(); ++i) {
            const Parsed parsed = ParseLine(lines[i].text);
            if (parsed.kind == Parsed::kSection) break;
            if (parsed.kind == Parsed::kKey && EqualsIgnoringCase(parsed.name, wantedKey)) {
                // Everything up to and including "=" stays as it was; only the value changes.
                std::string& text = lines[i].text;
                text = text.substr(0, text.find('=') + 1) + value;
                replaced = true;
                break;
            }
            if (!TrimBlanks(lines[i].text).empty()) lastFilled = i;
        }
        if (!replaced) {
            if (lines[lastFilled].end.empty()) lines[lastFilled].end = lineEnd;
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastFilled + 1),
                         Line{keyLine, lineEnd});
        }
    }

    std::string updated;
    updated.reserve(content.size() + keyLine.size() + 32);
    for (const Line& line : lines) updated += line.text + line.end;
    return ReplaceFile(target, updated) ? 1 : 0;
}

}  // namespace vistela

// SPDX-License-Identifier: MIT
// Reads a regedit export into the keys and values of the current user's root.
#include "common/RegFile.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>

#include "common/Convert.h"
#include "common/TextEncoding.h"
#include "common/platform/SettingsFile.h"

namespace vistela {
namespace {

// Loads a regedit export into memory and answers registry-style open, query and close calls from
// it. The constructor decodes the file, ParseRegText turns it into a list of operations, and these
// are replayed in file order into keys_, where later lines override earlier ones. Paths and value
// names are lowered both when stored and when looked up, which makes the lookups ignore letter
// case. Parsing ends before the replay starts, so a file with one unreadable line adds nothing to
// the store.
constexpr std::string_view kRoot = "HKEY_CURRENT_USER";
// What QueryValue returns for a handle that is 0, out of range or already closed.
constexpr std::int32_t kInvalidHandle = 6;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// Key paths are compared in lower case, without a trailing separator.
std::string KeyPath(std::string_view path) {
    while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
    // Stored paths and those given to OpenKey both pass through here, so "Software\Demo\" and
    // "software\demo" meet at the same entry.
    return LowerAscii(path);
}

// Gives -1 for anything that is not a hex digit; callers test for it before they use the number.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The lines are views into `text`, which must outlive them. CR is dropped only just before LF, and
// a final LF adds no empty line after it.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (newline == std::string_view::npos) break;
        text.remove_prefix(newline + 1);
    }
    return lines;
}

// One instruction of the file, applied in order.
struct Operation {
    // kOtherRoot also stands for a request to delete the whole root; either way the values that
    // follow are skipped until the next key line.
    enum Kind { kOpenKey, kDeleteKey, kOtherRoot, kSetValue, kDeleteValue } kind;
    std::string path;  // kOpenKey, kDeleteKey: lower-case path under the root
    std::string name;  // kSetValue, kDeleteValue: lower-case value name, "" for the default
    std::uint32_t type = kRegNone;
    std::vector<unsigned char> data;
};

// A quoted text starting at text[pos] == '"', with \\ and \" inside; `pos` ends after the
// closing quote.
std::optional<std::string> ParseQuoted(std::string_view text, std::size_t& pos) {
    std::string out;
    for (++pos; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '"') {
            ++pos;
            return out;
        }
        if (c == '\\') {
            // A backslash before any other character, or at the end of the text, makes the whole
            // value unreadable.
            if (pos + 1 >= text.size() || (text[pos + 1] != '\\' && text[pos + 1] != '"')) {
                return std::nullopt;
            }
            out += text[++pos];
        } else {
            out += c;
        }
    }
    return std::nullopt;  // no closing quote
}

// Comma-separated bytes of two hex digits each; empty text is no bytes.
std::optional<std::vector<unsigned char>> ParseHexBytes(std::string_view text) {
    std::vector<unsigned char> bytes;
    text = TrimBlanks(text);
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = TrimBlanks(text.substr(0, comma));
        if (item.size() != 2 || HexDigit(item[0]) < 0 || HexDigit(item[1]) < 0) return std::nullopt;
        bytes.push_back(static_cast<unsigned char>(HexDigit(item[0]) * 16 + HexDigit(item[1])));
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
        // "01,02" gives two bytes, while "01," is refused; without this test the loop would end
        // and accept it.
        if (TrimBlanks(text).empty()) return std::nullopt;  // a comma with nothing after it
    }
    return bytes;
}

// The data after "=" of a value line; `more` supplies the continuation lines of hex data.
template <typename NextLine>
std::optional<Operation> ParseData(std::string_view data, NextLine more) {
    // The name stays empty here; ParseRegText fills it in once the data is parsed.
    Operation op{Operation::kSetValue, {}, {}, kRegNone, {}};
    if (data == "-") {
        op.kind = Operation::kDeleteValue;
        return op;
    }
    if (!data.empty() && data.front() == '"') {
        std::size_t pos = 0;
        std::optional<std::string> text = ParseQuoted(data, pos);
        if (!text || !TrimBlanks(data.substr(pos)).empty()) return std::nullopt;
        op.type = kRegSz;
        op.data.assign(text->begin(), text->end());
        // The closing zero counts as data, so "abc" is stored as four bytes and QueryValue reports
        // a size of 4.
        op.data.push_back(0);
        return op;
    }
    if (StartsWithNoCase(data, "dword:")) {
        const std::string_view digits = data.substr(6);
        // Exactly eight digits are required, so the number always fits its 32 bits.
        if (digits.size() != 8) return std::nullopt;
        std::uint32_t number = 0;
        for (char c : digits) {
            if (HexDigit(c) < 0) return std::nullopt;
            number = number * 16 + static_cast<std::uint32_t>(HexDigit(c));
        }
        op.type = kRegDword;
        // Lowest byte first: dword:00000102 is stored as 02 01 00 00.
        for (int i = 0; i < 4; ++i)
            op.data.push_back(static_cast<unsigned char>(number >> (8 * i)));
        return op;
    }
    if (!StartsWithNoCase(data, "hex")) return std::nullopt;
    data.remove_prefix(3);
    op.type = kRegBinary;
    if (!data.empty() && data.front() == '(') {
        const std::size_t close = data.find(')');
        // The "(" is at 0, so a `close` from 2 to 9 means one to eight digits, which cannot
        // overflow `type`. For "hex(7):" it is 2.
        if (close == std::string_view::npos || close < 2 || close > 9) return std::nullopt;
        std::uint32_t type = 0;
        for (char c : data.substr(1, close - 1)) {
            if (HexDigit(c) < 0) return std::nullopt;
            type = type * 16 + static_cast<std::uint32_t>(HexDigit(c));
        }
        op.type = type;
        data.remove_prefix(close + 1);
    }
    if (data.empty() || data.front() != ':') return std::nullopt;
    std::string bytes(data.substr(1));
    // A trailing backslash joins the next line. The comma before it stays, so "01,02,\" followed
    // by "  03" becomes "01,02,03". A file that ends right after a backslash is refused.
    while (!TrimBlanks(bytes).empty() && TrimBlanks(bytes).back() == '\\') {
        bytes = std::string(TrimBlanks(bytes));
        bytes.pop_back();
        std::optional<std::string_view> next = more();
        if (!next) return std::nullopt;
        bytes += TrimBlanks(*next);
    }
    std::optional<std::vector<unsigned char>> parsed = ParseHexBytes(bytes);
    if (!parsed) return std::nullopt;
    op.data = std::move(*parsed);
    return op;
}

// The instructions of a whole file, or nothing when it is not a regedit export or holds a
// line that cannot be read; a file with text but without the export's first line sets
// `noHeader`.
std::optional<std::vector<Operation>> ParseRegText(std::string_view text, bool& noHeader) {
    const std::vector<std::string_view> lines = SplitLines(text);
    std::size_t i = 0;
    while (i < lines.size() && TrimBlanks(lines[i]).empty()) ++i;
    // A blank file gives nothing but leaves `noHeader` alone, so no message is shown for it.
    if (i == lines.size()) return std::nullopt;
    const std::string_view header = TrimBlanks(lines[i]);
    if (header != "REGEDIT4" && header != "Windows Registry Editor Version 5.00") {
        noHeader = true;
        return std::nullopt;
    }

    std::vector<Operation> ops;
    for (++i; i < lines.size(); ++i) {
        const std::string_view line = TrimBlanks(lines[i]);
        if (line.empty() || line.front() == ';') continue;

        if (line.front() == '[') {
            // The size test refuses "[]", so `path` has at least one character when its front is
            // read.
            if (line.back() != ']' || line.size() < 3) return std::nullopt;
            std::string_view path = line.substr(1, line.size() - 2);
            const bool remove = path.front() == '-';
            if (remove) path.remove_prefix(1);
            const std::size_t separator = path.find('\\');
            const std::string_view root = path.substr(0, separator);
            const std::string_view rest = separator == std::string_view::npos
                                              ? std::string_view()
                                              : path.substr(separator + 1);
            Operation op{Operation::kOtherRoot, {}, {}, kRegNone, {}};
            // Naming the root alone opens the path "", but deleting it is kept as kOtherRoot and
            // removes no key.
            if (EqualsIgnoringCase(root, kRoot) && !(remove && KeyPath(rest).empty())) {
                op.kind = remove ? Operation::kDeleteKey : Operation::kOpenKey;
                op.path = KeyPath(rest);
            }
            ops.push_back(std::move(op));
            continue;
        }

        std::string name;
        std::size_t pos = 0;
        // "@" leaves the name empty, which is how the default value is stored.
        if (line.front() == '@') {
            pos = 1;
        } else if (line.front() == '"') {
            std::optional<std::string> quoted = ParseQuoted(line, pos);
            if (!quoted) return std::nullopt;
            name = std::move(*quoted);
        } else {
            return std::nullopt;
        }
        const std::string_view afterName = TrimBlanks(line.substr(pos));
        if (afterName.empty() || afterName.front() != '=') return std::nullopt;
        // Advances the outer loop's own index, so that continuation lines are not parsed again as
        // instructions.
        const auto more = [&lines, &i]() -> std::optional<std::string_view> {
            if (i + 1 >= lines.size()) return std::nullopt;
            return lines[++i];
        };
        std::optional<Operation> op = ParseData(TrimBlanks(afterName.substr(1)), more);
        if (!op) return std::nullopt;
        op->name = LowerAscii(name);
        ops.push_back(std::move(*op));
    }
    return ops;
}

}  // namespace

// A file that is missing or refused leaves the store empty, and OpenKey then answers
// kRegFileNotFound for every key; the refused one is also reported.
RegFileStore::RegFileStore(const std::string& path) {
    const sys::SettingsFileRead read = sys::ReadSettingsFile(path);
    if (read.status == sys::SettingsFileRead::kRefused) {
        sys::ReportIgnoredSettingsFile(path, read.problem);
    }
    if (read.status != sys::SettingsFileRead::kRead) return;
    bool noHeader = false;
    const std::optional<std::vector<Operation>> ops =
        ParseRegText(DecodeText(read.bytes).utf8, noHeader);
    if (noHeader) {
        // Written by hand, the first line is the easiest to forget; without it nothing of the
        // file is taken, which the user would otherwise never learn.
        sys::ReportIgnoredSettingsFile(
            path,
            "does not begin with the line \"Windows Registry Editor Version 5.00\" (or "
            "\"REGEDIT4\")");
    }
    if (!ops) return;

    // The key that value lines apply to; while it is null, before the first key line or after a
    // deleted or foreign key, they are skipped.
    Values* current = nullptr;
    for (const Operation& op : *ops) {
        switch (op.kind) {
            case Operation::kOpenKey: {
                // Importing a key creates every key above it as well.
                for (std::size_t sep = op.path.find('\\'); sep != std::string::npos;
                     sep = op.path.find('\\', sep + 1)) {
                    // Indexing creates the entry if needed: for "a\b\c" this adds "a" and "a\b",
                    // and leaves the values of existing keys alone.
                    keys_[op.path.substr(0, sep)];
                }
                current = &keys_[op.path];
                break;
            }
            case Operation::kDeleteKey: {
                // The separator keeps siblings out: deleting "a\b" removes "a\b\c" but not "a\bc".
                const std::string below = op.path + "\\";
                for (auto it = keys_.begin(); it != keys_.end();) {
                    const bool inside = it->first == op.path || it->first.starts_with(below);
                    it = inside ? keys_.erase(it) : std::next(it);
                }
                // The erased keys may include the current one, so the pointer must not be kept.
                current = nullptr;
                break;
            }
            case Operation::kOtherRoot:
                current = nullptr;
                break;
            case Operation::kSetValue:
                if (current != nullptr) (*current)[op.name] = Value{op.type, op.data};
                break;
            case Operation::kDeleteValue:
                if (current != nullptr) current->erase(op.name);
                break;
        }
    }
}

std::int32_t RegFileStore::OpenKey(const std::string& subKey, Key& key) {
    const auto found = keys_.find(KeyPath(subKey));
    if (found == keys_.end()) return kRegFileNotFound;
    open_.push_back(&found->second);
    // The handle is the position in open_ plus one, which leaves 0 free to mean no key. On failure
    // `key` is left unchanged.
    key = open_.size();
    return kRegSuccess;
}

// `size` holds the buffer's room on entry and the value's full size on return, also with
// kRegMoreData, so a caller can enlarge its buffer and ask again. `type` is set in that case too.
std::int32_t RegFileStore::QueryValue(Key key, const std::string& name, std::uint32_t& type,
                                      void* data, std::uint32_t& size) {
    if (key == 0 || key > open_.size() || open_[key - 1] == nullptr) return kInvalidHandle;
    const Values& values = *open_[key - 1];
    const auto found = values.find(LowerAscii(name));
    if (found == values.end()) return kRegFileNotFound;
    const Value& value = found->second;
    type = value.type;
    const auto needed = static_cast<std::uint32_t>(value.data.size());
    // Without a buffer the call only asks for the size and type.
    if (data == nullptr) {
        size = needed;
        return kRegSuccess;
    }
    if (size < needed) {
        size = needed;
        return kRegMoreData;
    }
    // An empty value may have a null data pointer, which memcpy must not be given.
    if (needed > 0) std::memcpy(data, value.data.data(), needed);
    size = needed;
    return kRegSuccess;
}

void RegFileStore::CloseKey(Key key) {
    // The slot is cleared rather than removed, since erasing it would shift the handles after it.
    // Closing twice, or closing 0, does nothing.
    if (key > 0 && key <= open_.size()) open_[key - 1] = nullptr;
}

}  // namespace vistela

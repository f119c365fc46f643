// SPDX-License-Identifier: MIT
// Request targets: path and query, percent-decoding, and paths that cannot climb out of the root.
#include "tools/siteserver/UrlPath.h"

namespace vistela::siteserver {
namespace {

// Splits request targets and turns encoded paths into plain segments. SplitTarget leaves the
// escapes in place; CheckPath decodes first and splits on slashes afterwards, so "%2e%2e" is
// caught as ".." and "%2F" separates like a slash. ParseQuery works the other way round, splitting
// before it decodes, so an encoded "&" or "=" stays part of its value. JoinPath builds the one
// spelling under which a path can be compared.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Target SplitTarget(std::string_view target) {
    for (const std::string_view scheme : {"http://", "https://"}) {
        if (target.starts_with(scheme)) {
            const auto pathStart = target.find_first_of("/?", scheme.size());
            target = pathStart == std::string_view::npos ? std::string_view("/")
                                                         : target.substr(pathStart);
            break;
        }
    }
    Target result;
    const auto question = target.find('?');
    const std::string_view path = target.substr(0, question);
    result.path = path.empty() ? std::string(1, '/') : std::string(path);
    if (question != std::string_view::npos) result.query = std::string(target.substr(question + 1));
    return result;
}

std::optional<std::string> PercentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // Both digits must be there: "%4" has size 2 and fails at i = 0, while "%41" passes
            // and gives 4 * 16 + 1 = 65, "A".
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::map<std::string, std::string> ParseQuery(std::string_view query) {
    std::map<std::string, std::string> values;
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        // Skips the gap in "a=1&&b=2" and after a trailing "&".
        if (pair.empty()) continue;
        const auto equal = pair.find('=');
        const auto key = PercentDecode(pair.substr(0, equal), true);
        const auto value = PercentDecode(
            equal == std::string_view::npos ? std::string_view() : pair.substr(equal + 1), true);
        // A pair with a broken escape is left out and the others still count. A key without "="
        // gets an empty value.
        if (key && value) values[*key] = *value;
    }
    return values;
}

PathCheck CheckPath(std::string_view encodedPath) {
    PathCheck check;
    // A plus sign is a literal character in a path; it stands for a blank only in a query.
    const auto decoded = PercentDecode(encodedPath, false);
    if (!decoded) {
        check.verdict = PathCheck::Verdict::BadEncoding;
        return check;
    }
    std::string_view rest = *decoded;
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (segment.empty() || segment == ".") continue;
        // On Windows, appending a drive name to a filesystem path can replace the whole path
        // before it, and a backslash separates folders there. A NUL would end the name early in
        // system calls.
        const bool drive = segment.size() == 2 && segment[1] == ':';
        if (segment == ".." || drive || segment.find('\0') != std::string_view::npos ||
            segment.find('\\') != std::string_view::npos) {
            check.verdict = PathCheck::Verdict::Refused;
            // Drops what was collected so far, such as "a" from "/a/../b", so a refused path names
            // nothing.
            check.segments.clear();
            return check;
        }
        check.segments.emplace_back(segment);
    }
    return check;
}

// Repeated and trailing slashes are gone by now: "/a//b/" comes back as "/a/b".
std::string JoinPath(const std::vector<std::string>& segments) {
    if (segments.empty()) return "/";
    std::string path;
    for (const auto& segment : segments) path += "/" + segment;
    return path;
}

}  // namespace vistela::siteserver

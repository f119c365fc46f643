// SPDX-License-Identifier: MIT
// Request targets: path and query, percent-decoding, and paths that cannot climb out of the root.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vistela::siteserver {

// The path and the query of a request target, both still percent-encoded. An absolute target
// ("http://host/path?q") is reduced to its path and query.
struct Target {
    std::string path;
    std::string query;
};
Target SplitTarget(std::string_view target);

// Decodes %XX escapes (and '+' as a blank when `plusIsSpace`); empty when an escape is broken.
std::optional<std::string> PercentDecode(std::string_view text, bool plusIsSpace);

// The decoded values of a query ("a=1&b=x%20y"); a key given twice keeps its last value.
std::map<std::string, std::string> ParseQuery(std::string_view query);

// What a percent-encoded path names, as decoded segments without empty or "." segments.
struct PathCheck {
    enum class Verdict { Ok, BadEncoding, Refused };
    Verdict verdict = Verdict::Ok;
    std::vector<std::string> segments;
};
// Refuses a path with a ".." segment (before or after decoding), a NUL, a backslash or a
// segment that is a drive name ("C:"), so that no path can name anything above the root.
PathCheck CheckPath(std::string_view encodedPath);

// The segments as one normalised path: "/" alone, or "/a/b".
std::string JoinPath(const std::vector<std::string>& segments);

}  // namespace vistela::siteserver

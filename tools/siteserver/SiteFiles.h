// SPDX-License-Identifier: MIT
// The files of the served folder: lookup that stays inside the root, content types, and the
// current minute filled into ".php" pages.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vistela::siteserver {

// The placeholder of a ".php" page that is replaced by the local time "HH:MM".
inline constexpr std::string_view kMinutePlaceholder = "{{MINUTE}}";

// Every occurrence of the placeholder in `text` replaced by `minute`.
std::string FillMinute(std::string text, std::string_view minute);

// The local time as "HH:MM".
std::string CurrentMinute();

// "text/html; charset=utf-8" for .html, .htm and .php, "image/x-icon" for .ico, ...
std::string ContentTypeFor(const std::filesystem::path& file);

class SiteFiles {
public:
    // `root` must be an existing folder.
    explicit SiteFiles(const std::filesystem::path& root);

    struct Lookup {
        enum class Verdict { Found, Missing, Refused };
        Verdict verdict = Verdict::Missing;
        std::string body;
        std::string contentType;
    };
    // The file named by checked path segments; a folder stands for its "index.html". A name
    // that resolves (through a link) outside the root is refused.
    Lookup Find(const std::vector<std::string>& segments) const;

    const std::filesystem::path& Root() const { return root_; }

private:
    std::filesystem::path root_;
};

}  // namespace vistela::siteserver

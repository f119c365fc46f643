// SPDX-License-Identifier: MIT
// The files of the served folder: lookup that stays inside the root, content types, and the
// current minute filled into ".php" pages.
#include "tools/siteserver/SiteFiles.h"

#include <array>
#include <fstream>
#include <iterator>

namespace vistela::siteserver {
namespace {

namespace fs = std::filesystem;

// Finds and reads the files of one folder. Find appends the segments to the root, resolves links,
// checks with Inside that the real file is still under the root, and reads it whole into the
// Lookup. A ".php" page is not executed: only its minute placeholder is filled in. The extension
// is lowered for both the content type and that test, so "A.PHP" is handled like "a.php".
std::string LowerExtension(const fs::path& file) {
    std::string extension = file.extension().string();
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return extension;
}

// True when `path` (made canonical) lies in `root` (canonical), the root itself included.
bool Inside(const fs::path& root, const fs::path& path) {
    // Compared name by name, not as text: "/srv/site2" begins with the text "/srv/site" but
    // differs in its last part.
    auto rootPart = root.begin();
    auto pathPart = path.begin();
    for (; rootPart != root.end(); ++rootPart, ++pathPart) {
        if (pathPart == path.end() || *rootPart != *pathPart) return false;
    }
    return true;
}

}  // namespace

std::string FillMinute(std::string text, std::string_view minute) {
    // The search goes on behind the inserted text, so a replacement that itself held the
    // placeholder could not loop forever.
    for (auto at = text.find(kMinutePlaceholder); at != std::string::npos;
         at = text.find(kMinutePlaceholder, at + minute.size())) {
        text.replace(at, kMinutePlaceholder.size(), minute);
    }
    return text;
}

std::string CurrentMinute() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 8> text{};
    std::strftime(text.data(), text.size(), "%H:%M", &local);
    return text.data();
}

std::string ContentTypeFor(const fs::path& file) {
    const std::string extension = LowerExtension(file);
    if (extension == ".html" || extension == ".htm" || extension == ".php") {
        return "text/html; charset=utf-8";
    }
    if (extension == ".ico") return "image/x-icon";
    if (extension == ".css") return "text/css; charset=utf-8";
    if (extension == ".js") return "text/javascript; charset=utf-8";
    if (extension == ".txt") return "text/plain; charset=utf-8";
    if (extension == ".png") return "image/png";
    if (extension == ".svg") return "image/svg+xml";
    return "application/octet-stream";
}

// Throws when the folder does not exist. Links in the root are resolved here because Inside
// compares it with paths whose links are resolved too.
SiteFiles::SiteFiles(const fs::path& root) : root_(fs::canonical(root)) {}

SiteFiles::Lookup SiteFiles::Find(const std::vector<std::string>& segments) const {
    Lookup lookup;
    fs::path candidate = root_;
    for (const auto& segment : segments) candidate /= segment;

    std::error_code error;
    // No segments leave the root itself, so "/" becomes its "index.html". The error argument keeps
    // these tests from throwing.
    if (fs::is_directory(candidate, error)) candidate /= "index.html";
    if (!fs::is_regular_file(candidate, error)) return lookup;  // missing, or a dangling link
    const fs::path real = fs::canonical(candidate, error);
    if (error || !Inside(root_, real)) {
        lookup.verdict = Lookup::Verdict::Refused;
        return lookup;
    }

    // Opens the resolved path, the one that was checked. A file that cannot be opened stays
    // Missing.
    std::ifstream in(real, std::ios::binary);
    if (!in) return lookup;
    lookup.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Goes by the requested name, not the link's target: "page.html" linked to "data.bin" is
    // served as HTML.
    lookup.contentType = ContentTypeFor(candidate);
    if (LowerExtension(candidate) == ".php") {
        lookup.body = FillMinute(std::move(lookup.body), CurrentMinute());
    }
    lookup.verdict = Lookup::Verdict::Found;
    return lookup;
}

}  // namespace vistela::siteserver

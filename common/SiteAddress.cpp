// SPDX-License-Identifier: MIT
// Where the maker's site is, and the addresses of its pages.
#include "common/SiteAddress.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/BuildSettings.h"
#include "common/Paths.h"
#include "common/platform/FileTrust.h"

namespace vistela {
namespace {

// Picks where the site's pages are read from and turns folders into file: addresses and back. A
// server set at build time wins; otherwise the candidate folders are tried in order and the first
// that passes TrustedSite becomes the base. FileAddress encodes a folder and LocalSiteFolder
// decodes it, and SitePage uses the latter's empty result to tell a server from a site on disk.
constexpr std::string_view kFileScheme = "file://";

bool EndsWith(std::string_view text, std::string_view end) {
    // The size test comes first: with a shorter text the subtraction would wrap around and substr
    // would throw.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A site is read from a folder, and a vendor page, that nobody but the user and the system may
// change: a folder named at build time may not exist on this machine, and anybody could make
// it, with a payment page of their own.
bool TrustedSite(const std::filesystem::path& folder) {
    // With an error code, a missing folder or a refused access makes the page test false instead
    // of throwing.
    std::error_code error;
    const std::filesystem::path page = folder / "vistela.html";
    if (!std::filesystem::is_regular_file(page, error)) return false;
    for (const std::filesystem::path& path : {folder, page}) {
        if (sys::OthersMayChangeSite(Utf8FromPath(path))) return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> InstalledSiteFolders(const std::string& executableFolder) {
    std::vector<std::string> folders;
    const auto add = [&folders](const std::filesystem::path& folder) {
        // Normalizing works on the text alone, so "/opt/a/bin/../share" becomes "/opt/a/share"
        // even where no such folder exists, and two spellings of one folder are tried once.
        const std::string text = Utf8FromPath(folder.lexically_normal());
        if (!text.empty() && std::find(folders.begin(), folders.end(), text) == folders.end()) {
            folders.push_back(text);
        }
    };
    // The "/" of paths appends a relative setting; an absolute one would replace the executable's
    // folder.
    add(PathFromUtf8(executableFolder) / PathFromUtf8(std::string(build::kSiteFromBinary)));
    add(PathFromUtf8(std::string(build::kSiteInstallDir)));
    add(PathFromUtf8(std::string(build::kSitePackageDir)));
    add(PathFromUtf8(std::string(build::kSiteBuildDir)));
    return folders;
}

std::string SiteBase(const std::string& executableFolder) {
    if (!build::kSite.empty()) return std::string(build::kSite);
    return InstalledSiteBase(executableFolder);
}

std::string InstalledSiteBase(const std::string& executableFolder) {
    const std::vector<std::string> folders = InstalledSiteFolders(executableFolder);
    for (const std::string& folder : folders) {
        if (TrustedSite(PathFromUtf8(folder))) return FileAddress(folder);
    }
    return FileAddress(std::string(build::kSitePackageDir));
}

std::string LocalSiteFolder(std::string_view siteBase) {
    if (siteBase.substr(0, kFileScheme.size()) != kFileScheme) return {};
    const std::string_view encoded = siteBase.substr(kFileScheme.size());
    std::string folder;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        // Both digits must lie within the text: "%20" gives 2 * 16 + 0 = 32, a blank, while a "%2"
        // at the end is kept as written.
        if (encoded[i] == '%' && i + 2 < encoded.size() && HexValue(encoded[i + 1]) >= 0 &&
            HexValue(encoded[i + 2]) >= 0) {
            folder += static_cast<char>(HexValue(encoded[i + 1]) * 16 + HexValue(encoded[i + 2]));
            i += 2;
        } else {
            folder += encoded[i];
        }
    }
    // "/C:/site" names a Windows drive's folder.
    if (folder.size() > 2 && folder[0] == '/' && folder[2] == ':') folder.erase(0, 1);
    return folder;
}

std::string SitePage(std::string_view siteBase, std::string_view path) {
    std::string address = std::string(siteBase) + std::string(path);
    // Only an ending is replaced, so a path with a query after ".php" keeps its name.
    if (!LocalSiteFolder(siteBase).empty() && EndsWith(path, ".php")) {
        address.replace(address.size() - 4, 4, ".html");
    }
    return address;
}

std::string FileAddress(const std::string& folder) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string address(kFileScheme);
    if (folder.empty() || folder[0] != '/') address += '/';  // a drive: file:///C:/...
    for (const char c : folder) {
        // Unsigned, so that a byte above 127 gives indexes from 0 to 15 into kHex: 0xE9 becomes
        // "%E9". A "%" in a folder's name is encoded too, as "%25", which lets LocalSiteFolder
        // restore it.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') ||
                           std::string_view("-._~/:").find(c) != std::string_view::npos;
        if (plain) {
            address += c;
        } else if (c == '\\') {
            address += '/';
        } else {
            address += '%';
            address += kHex[byte >> 4];
            address += kHex[byte & 15];
        }
    }
    return address;
}

}  // namespace vistela

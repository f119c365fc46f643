// SPDX-License-Identifier: MIT
// The addresses of the maker's site: on the maker's server named at build time, or, without
// one, in the copy of the site installed with Vistela, read from disk as file: addresses.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vistela {

// The folders that may hold the installed site, in the order they are tried: beside the
// executable's folder as an installed tree keeps it, where this build installs it, where the
// Debian package puts it (for copies in folders of their own) and where the build staged it.
// Only a folder holding the vendor page counts, and only if nobody but the user and the system
// may change the folder or the page.
std::vector<std::string> InstalledSiteFolders(const std::string& executableFolder);

// The beginning of every site address: the build's server ("http://host:port"), or the file:
// address of the first of the folders that holds it ("file:///usr/share/vistela/site"). With
// no server and no installed site, the Debian package's place, so that what fails to load
// names where the site belongs.
std::string SiteBase(const std::string& executableFolder);
// The file: address of the installed site, whatever server the build names.
std::string InstalledSiteBase(const std::string& executableFolder);

// The folder of a file: site base, or empty for a server.
std::string LocalSiteFolder(std::string_view siteBase);

// The address of a page of the site by its path on the server ("/vistela.php"). On disk the
// server's ".php" pages are plain ".html" files, since nothing runs them there.
std::string SitePage(std::string_view siteBase, std::string_view path);

// The file: address of an absolute folder, percent-encoded where an address needs it.
std::string FileAddress(const std::string& folder);

// The vendor page: requested at every start, and the fallback info page.
inline std::string VendorPageUrl(std::string_view site) {
    return SitePage(site, "/vistela.php");
}
// Common beginning of the advertising pages: ".html", "corse.html", "perso.html" follow.
inline std::string AdBaseUrl(std::string_view site) {
    return std::string(site) + "/vistela/pub";
}
inline std::string PaymentPageUrl(std::string_view site) {
    return SitePage(site, "/page20.php");
}

}  // namespace vistela

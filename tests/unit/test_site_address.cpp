// SPDX-License-Identifier: MIT
// The addresses of the maker's site: the installed copy found from the executable's folder,
// its file: addresses, and the server's pages as the files they are on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "common/Paths.h"
#include "common/SiteAddress.h"

namespace vistela {
namespace {

namespace fs = std::filesystem;

TEST(SiteAddress, ServerPagesKeepTheirNamesAndFilesAreHtml) {
    struct Case {
        const char* base;
        const char* path;
        const char* address;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8470", "/vistela.php", "http://127.0.0.1:8470/vistela.php"},
        {"https://orvanti.example", "/page20.php", "https://orvanti.example/page20.php"},
        {"file:///usr/share/vistela/site", "/vistela.php",
         "file:///usr/share/vistela/site/vistela.html"},
        {"file:///usr/share/vistela/site", "/bourse.php",
         "file:///usr/share/vistela/site/bourse.html"},
        {"file:///usr/share/vistela/site", "/meteo.html",
         "file:///usr/share/vistela/site/meteo.html"},
        // Only the name's end: a folder or a query is no page name.
        {"file:///opt/a.php/site", "/meteo.html", "file:///opt/a.php/site/meteo.html"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SitePage(c.base, c.path), c.address) << c.base << c.path;
    }
    EXPECT_EQ(VendorPageUrl("file:///s"), "file:///s/vistela.html");
    EXPECT_EQ(PaymentPageUrl("http://h:1"), "http://h:1/page20.php");
    EXPECT_EQ(AdBaseUrl("file:///s") + "corse.html", "file:///s/vistela/pubcorse.html");
}

TEST(SiteAddress, FileAddressesEncodeWhatAnAddressCannotCarry) {
    struct Case {
        const char* folder;
        const char* address;
    };
    const Case cases[] = {
        {"/usr/share/vistela/site", "file:///usr/share/vistela/site"},
        {"/home/ann/my site#1?", "file:///home/ann/my%20site%231%3F"},
        {"/home/zoé/100%", "file:///home/zo%C3%A9/100%25"},
        {"C:/Program Files/Vistela", "file:///C:/Program%20Files/Vistela"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileAddress(c.folder), c.address);
        // And back: the folder the transfer may read is the one the address names.
        EXPECT_EQ(LocalSiteFolder(FileAddress(c.folder)), c.folder);
    }
    EXPECT_EQ(LocalSiteFolder("http://127.0.0.1:8470"), "");
    EXPECT_EQ(LocalSiteFolder("https://orvanti.example"), "");
}

class InstalledSite : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        root_ = fs::temp_directory_path() / ("vistela-site-" + std::to_string(random()));
        fs::create_directories(root_ / "bin");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    std::string Bin() const { return Utf8FromPath(root_ / "bin"); }
    fs::path root_;
};

TEST_F(InstalledSite, FoundBesideTheExecutableAsAnInstalledTreeKeepsIt) {
    const fs::path site = root_ / "share" / "vistela" / "site";
    fs::create_directories(site);
    std::ofstream(site / "vistela.html") << "<p>vendor</p>";

    const auto folders = InstalledSiteFolders(Bin());
    ASSERT_FALSE(folders.empty());
    EXPECT_EQ(folders.front(), Utf8FromPath(site));
    EXPECT_EQ(InstalledSiteBase(Bin()), FileAddress(Utf8FromPath(site)));
#ifndef _WIN32
    // The packaged site is looked for too, for copies in folders of their own.
    EXPECT_NE(std::find(folders.begin(), folders.end(), "/usr/share/vistela/site"), folders.end());
#endif
}

TEST_F(InstalledSite, AFolderWithoutTheVendorPageIsPassedOver) {
    // An empty folder of that name is no site: the next place is tried, and with no site
    // anywhere the address names the Debian package's place.
    fs::create_directories(root_ / "share" / "vistela" / "site");
    const std::string found = InstalledSiteBase(Bin());
    bool elsewhere = false;
    for (const std::string& folder : InstalledSiteFolders(Bin())) {
        if (fs::exists(PathFromUtf8(folder) / "vistela.html") &&
            InstalledSiteBase(Utf8FromPath(PathFromUtf8(folder) / "x")) == FileAddress(folder)) {
            EXPECT_EQ(found, FileAddress(folder));
            elsewhere = true;
            break;
        }
    }
    if (!elsewhere) {
        EXPECT_EQ(found, "file:///usr/share/vistela/site");
    }
}

#ifndef _WIN32
TEST_F(InstalledSite, AFolderOthersMayChangeIsPassedOver) {
    const fs::path site = root_ / "share" / "vistela" / "site";
    fs::create_directories(site);
    std::ofstream(site / "vistela.html") << "<p>vendor</p>";
    fs::permissions(site, fs::perms::others_write, fs::perm_options::add);
    EXPECT_NE(InstalledSiteBase(Bin()), FileAddress(Utf8FromPath(site)));
    fs::permissions(site, fs::perms::others_write, fs::perm_options::remove);
    fs::permissions(site / "vistela.html", fs::perms::group_write, fs::perm_options::add);
    EXPECT_NE(InstalledSiteBase(Bin()), FileAddress(Utf8FromPath(site)));
    fs::permissions(site / "vistela.html", fs::perms::group_write, fs::perm_options::remove);
    EXPECT_EQ(InstalledSiteBase(Bin()), FileAddress(Utf8FromPath(site)));
}
#endif

}  // namespace
}  // namespace vistela

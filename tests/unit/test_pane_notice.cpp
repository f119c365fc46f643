// SPDX-License-Identifier: MIT
// The pane's notices: in the configured language, with a link to the page that cannot break
// out of its attribute whatever the address holds.
#include <gtest/gtest.h>

#include "common/PaneNotice.h"

namespace vistela {
namespace {

// Builds the pane's notice pages and searches the returned HTML for the expected text, the escaped
// link and any raw tag, first with an ordinary address in both languages, then with an address and
// a type that contain markup themselves.
TEST(PaneNotice, EachNoticeInEachLanguageLinksToThePage) {
    const std::string url = "http://example.test/a?b=1&c=2";
    const struct {
        const char* name;
        std::string page;
        const char* text;
    } rows[] = {
        {"type, French", UnshownTypeNotice(url, "application/pdf", "fr"),
         "Cette page (application/pdf) ne peut pas être affichée ici."},
        {"type, English", UnshownTypeNotice(url, "application/pdf", "en"),
         "This page (application/pdf) cannot be shown here."},
        {"too large, French", TooLargeNotice(url, "fr"), "Ouvrir dans le navigateur"},
        {"too large, English", TooLargeNotice(url, "en"), "Open in the browser"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NE(row.page.find(row.text), std::string::npos) << row.page;
        // The ampersand between b=1 and c=2 must be escaped in the link. The search takes in both
        // quotes of the attribute, so an address that was cut or had text added fails too.
        EXPECT_NE(row.page.find("href=\"http://example.test/a?b=1&amp;c=2\""), std::string::npos)
            << row.page;
        EXPECT_EQ(row.page.find("<script"), std::string::npos);
    }
}

TEST(PaneNotice, AddressAndTypeStayText) {
    const std::string page =
        UnshownTypeNotice("http://x/\"><script>alert(1)</script>", "text/<b>", "en");
    EXPECT_EQ(page.find("<script"), std::string::npos) << page;
    EXPECT_EQ(page.find("<b>"), std::string::npos) << page;
    // The quote right after the host would end the attribute if it stayed raw, so it must be
    // escaped along with the angle brackets.
    EXPECT_NE(page.find("href=\"http://x/&quot;&gt;&lt;script&gt;"), std::string::npos) << page;
}

}  // namespace
}  // namespace vistela

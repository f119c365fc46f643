// SPDX-License-Identifier: MIT
// Which navigations a pane lets through, for both policies.
#include <gtest/gtest.h>

#include "common/platform/Browser.h"

namespace vistela {
namespace {

// One table serves both policies: the last column applies when clicks are refused, and with clicks
// allowed every kind must pass.
TEST(BrowserPolicy, RefusesOnlyClickedLinksAndSubmittedFormsWhenAsked) {
    struct Row {
        const char* name;
        NavigationKind kind;
        bool acceptedWhenRefusingClicks;
    };
    // A redirect is judged by its own kind, so it passes even in a pane that refuses clicked
    // links.
    const Row rows[] = {
        {"typed", NavigationKind::Typed, true},
        {"link clicked", NavigationKind::LinkClicked, false},
        {"form submitted", NavigationKind::FormSubmitted, false},
        {"back or forward", NavigationKind::BackForward, true},
        {"reload", NavigationKind::Reload, true},
        {"redirect", NavigationKind::Redirect, true},
        {"other", NavigationKind::Other, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AcceptsNavigation(PanePolicy{.refuseLinkClicks = true}, row.kind),
                  row.acceptedWhenRefusingClicks);
        // Without the refusal the expected value is true for every row, so the table needs no
        // second column.
        EXPECT_TRUE(AcceptsNavigation(PanePolicy{.refuseLinkClicks = false}, row.kind));
        // The error-page setting has no say in navigation.
        EXPECT_EQ(AcceptsNavigation(PanePolicy{.showErrorPage = true, .refuseLinkClicks = true},
                                    row.kind),
                  row.acceptedWhenRefusingClicks);
    }
}

// Three conditions must hold together: a web address, a request by the user, and a pane that does
// not refuse clicked links. The rows vary the address, and the checks in the loop take away the
// other two conditions one at a time.
TEST(BrowserPolicy, NewWindowsOpenWebAddressesTheUserAskedForInTheDesktopBrowser) {
    struct Row {
        const char* name;
        const char* url;
        bool opened;
    };
    const Row rows[] = {
        {"web page", "http://www.example.org/x", true},
        {"secure web page", "https://www.example.org/x?a=1#b", true},
        {"scheme in capitals", "HTTPS://WWW.EXAMPLE.ORG/", true},
        {"local file", "file:///etc/passwd", false},
        {"script", "javascript:alert(1)", false},
        {"blank window", "about:blank", false},
        {"mail", "mailto:someone@example.org", false},
        {"scheme only", "http://", false},
        {"empty", "", false},
        {"scheme later in the text", "file:///tmp/http://x", false},
    };
    // The third argument says whether the user asked for the window. Even a good web address is
    // ignored when it is false.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(
            ForNewWindow(PanePolicy{}, row.url, true) == NewWindowAction::OpenInDesktopBrowser,
            row.opened);
        // Not asked for by the user, or in a pane that refuses clicked links: never.
        EXPECT_EQ(ForNewWindow(PanePolicy{}, row.url, false), NewWindowAction::Ignore);
        EXPECT_EQ(ForNewWindow(PanePolicy{.refuseLinkClicks = true}, row.url, true),
                  NewWindowAction::Ignore);
    }
}

}  // namespace
}  // namespace vistela

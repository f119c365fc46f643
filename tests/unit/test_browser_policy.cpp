// SPDX-License-Identifier: MIT
// Which navigations a pane lets through, for both policies.
#include <gtest/gtest.h>

#include "common/platform/Browser.h"

namespace vistela {
namespace {

TEST(BrowserPolicy, RefusesOnlyClickedLinksAndSubmittedFormsWhenAsked) {
    struct Row {
        const char* name;
        NavigationKind kind;
        bool acceptedWhenRefusingClicks;
    };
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
        EXPECT_TRUE(AcceptsNavigation(PanePolicy{.refuseLinkClicks = false}, row.kind));
        // The error-page setting has no say in navigation.
        EXPECT_EQ(AcceptsNavigation(PanePolicy{.showErrorPage = true, .refuseLinkClicks = true},
                                    row.kind),
                  row.acceptedWhenRefusingClicks);
    }
}

}  // namespace
}  // namespace vistela

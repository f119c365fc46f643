// SPDX-License-Identifier: MIT
// The navigation rule of a web pane, as a plain decision.
#include <algorithm>
#include <cctype>

#include "common/platform/Browser.h"

namespace vistela {

bool AcceptsNavigation(const PanePolicy& policy, NavigationKind kind) {
    if (!policy.refuseLinkClicks) return true;
    return kind != NavigationKind::LinkClicked && kind != NavigationKind::FormSubmitted;
}

NewWindowAction ForNewWindow(const PanePolicy& policy, const std::string& url, bool userInitiated) {
    // A page that opens windows by itself would open the desktop's browser at every poll.
    if (policy.refuseLinkClicks || !userInitiated) return NewWindowAction::Ignore;
    const auto startsWith = [&url](const std::string& scheme) {
        return url.size() > scheme.size() &&
               std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
                   return a == std::tolower(static_cast<unsigned char>(b));
               });
    };
    // Only web pages: a file or another scheme's handler could run something on the desktop.
    return startsWith("http://") || startsWith("https://") ? NewWindowAction::OpenInDesktopBrowser
                                                           : NewWindowAction::Ignore;
}

}  // namespace vistela

// SPDX-License-Identifier: MIT
// The navigation rule of a web pane, as a plain decision.
#include "common/platform/Browser.h"

namespace vistela {

bool AcceptsNavigation(const PanePolicy& policy, NavigationKind kind) {
    if (!policy.refuseLinkClicks) return true;
    return kind != NavigationKind::LinkClicked && kind != NavigationKind::FormSubmitted;
}

}  // namespace vistela

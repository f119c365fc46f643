// SPDX-License-Identifier: MIT
// Page text where this build has no HTML parser: no rule is applied, the whole text is
// compared, and a rule that is set is said to be unavailable.
#include "notifier/PageText.h"

namespace vistela {

bool PageTextAvailable() {
    return false;
}

std::string VisibleText(std::string_view) {
    return {};
}

bool SelectorReads(std::string_view) {
    return true;
}

bool ExpressionCompiles(std::string_view) {
    return true;
}

ComparedText WatchedText(std::string_view html, const WatchRule& rule) {
    ComparedText result;
    result.text.assign(html);
    if (!rule.watch.empty()) result.selectorProblem = WatchProblem::Unavailable;
    if (!rule.ignore.empty()) result.expressionProblem = WatchProblem::Unavailable;
    return result;
}

}  // namespace vistela

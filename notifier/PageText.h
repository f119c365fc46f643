// SPDX-License-Identifier: MIT
// The text of a page as the notifier compares it: the visible text of the whole page or of
// the part a CSS selector picks, with what a regular expression matches taken out. The page
// is read with an HTML parser of its own, never with the browser engine.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vistela {

// What to compare of a page: both empty is the whole text, byte for byte.
struct WatchRule {
    std::string watch;   // a CSS selector: only the text of the elements it matches
    std::string ignore;  // a regular expression: the text it matches is taken out
    bool Active() const { return !watch.empty() || !ignore.empty(); }
};

// Why a rule was not applied as it stands.
enum class WatchProblem {
    None,
    BadSelector,     // the selector cannot be read
    NothingMatched,  // the selector matches no element of the page
    BadExpression,   // the expression does not compile
    Unavailable,     // this build reads no HTML: the whole text is compared
};

struct ComparedText {
    std::string text;
    // Each part of the rule that could not be applied falls out; the other still holds.
    WatchProblem selectorProblem = WatchProblem::None;
    WatchProblem expressionProblem = WatchProblem::None;
};

// False in a build without the HTML parser: rules are then never applied.
bool PageTextAvailable();

// The visible text of `html`: no markup, scripts, styles or comments; blanks collapsed; one
// line per block. Empty when nothing can be read of it.
std::string VisibleText(std::string_view html);

// The text of `html` that `rule` compares; an inactive rule gives the page's text itself.
ComparedText WatchedText(std::string_view html, const WatchRule& rule);

// Whether `selector` reads as a selector; `expression` as an expression. Empty ones do.
bool SelectorReads(std::string_view selector);
bool ExpressionCompiles(std::string_view expression);

// The runs of words of `now` that are new against `before`, in their order in `now`, each
// run its words joined by single blanks. Runs never cross a line end.
std::vector<std::string> NewRuns(std::string_view before, std::string_view now);

}  // namespace vistela

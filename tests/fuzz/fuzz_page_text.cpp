// SPDX-License-Identifier: MIT
// The compared text of any page under any rule: the input's first line is the selector, its
// second the expression, the rest the page. Whatever they are, the comparison ends, a rule that
// is set either holds or says why not, the visible text has no blank at its ends and no empty
// line, and the new runs of a page against itself are none.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "notifier/PageText.h"

using namespace vistela;

namespace {

std::string_view Line(std::string_view& rest) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    WatchRule rule;
    rule.watch = std::string(Line(rest));
    rule.ignore = std::string(Line(rest));
    const ComparedText compared = WatchedText(rest, rule);
    if (compared.selectorProblem == WatchProblem::BadSelector && SelectorReads(rule.watch))
        fuzz::ScratchFile::Fail("a selector that reads was refused: " + fuzz::Shown(rule.watch));
    if ((compared.expressionProblem == WatchProblem::BadExpression) ==
        (ExpressionCompiles(rule.ignore) || rule.ignore.empty()))
        fuzz::ScratchFile::Fail("the expression's problem does not match: " +
                                fuzz::Shown(rule.ignore));
    const std::string text = VisibleText(rest);
    if (!text.empty() && (text.front() == ' ' || text.back() == ' ' || text.front() == '\n' ||
                          text.back() == '\n' || text.find("\n\n") != std::string::npos))
        fuzz::ScratchFile::Fail("visible text with blanks at its ends or an empty line");
    if (!NewRuns(text, text).empty()) fuzz::ScratchFile::Fail("new runs in a page against itself");
    return 0;
}

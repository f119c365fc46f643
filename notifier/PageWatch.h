// SPDX-License-Identifier: MIT
// What the notifier compares of the info page from one poll to the next, what it marks as new
// when the page comes up, and what the tray tip says of the last checks.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform/Transfer.h"
#include "notifier/PageText.h"

namespace vistela {

class PageWatch {
public:
    PageWatch() = default;
    PageWatch(WatchRule rule, bool highlight) : rule_(std::move(rule)), highlight_(highlight) {}

    const WatchRule& Rule() const { return rule_; }
    bool Highlights() const { return highlight_; }

    // A page whose text differs from the last one byte for byte (or the first one): whether
    // it counts as a change. Without a rule, any difference does.
    bool Changed(std::string_view page);
    // The runs of words of `page` that are new since the page shown before, and it becomes
    // the page shown. Nothing the first time, or when marking is off.
    std::vector<std::string> MarksFor(std::string_view page);

    // The rule's problem found by the last comparison, in `language`; "" when none.
    std::string Problem(const std::string& language) const;
    // The same, once: "" when it was already said and has not changed since.
    std::string NewProblem(const std::string& language);

private:
    // The text compared, or shown, of `page`; problems recorded.
    std::string CompareText(std::string_view page);

    WatchRule rule_;
    bool highlight_ = true;
    std::optional<std::string> compared_;  // of the last page, with a rule
    std::optional<std::string> shown_;     // of the page shown last
    WatchProblem selectorProblem_ = WatchProblem::None;
    WatchProblem expressionProblem_ = WatchProblem::None;
    WatchProblem saidSelector_ = WatchProblem::None;
    WatchProblem saidExpression_ = WatchProblem::None;
};

// Why a check failed, in a few words of `language`: "HTTP 401: the page needs a login".
std::string FailureText(const TransferFailure& failure, const std::string& language);

// The tip's second line: when the page was last checked and last changed (or that the last
// check failed, and why), then the rule's problem, if any. `checked` 0: not checked yet.
std::string CheckLine(std::time_t checked, std::time_t changed,
                      const std::optional<TransferFailure>& failure, const std::string& problem,
                      const std::string& language);

}  // namespace vistela

// SPDX-License-Identifier: MIT
// Which validators a poll sends, so that a server's wrong "not modified" costs a bounded delay.
// A 304 answer says that the version the request named is still the server's latest; servers
// whose Last-Modified or ETag does not follow their content say so of a changed page. After an
// hour of 304 answers, or five in a row, a poll goes without validators and gets the page.
#pragma once

#include <chrono>
#include <optional>

#include "common/platform/Transfer.h"

namespace vistela {

class Revalidation {
public:
    using Clock = std::chrono::steady_clock;
    // The longest the page may go unsent, and the most 304 answers in a row.
    static constexpr std::chrono::hours kLongest{1};
    static constexpr int kMostNotModified = 5;

    // What the next poll names of the kept version `kept`: its ETag alone when it has one
    // (a server weighs If-None-Match first, and a stale date must not speak for the tag), else
    // its Last-Modified; nothing when the page is due to be sent whole.
    Validators ToSend(const Validators& kept, Clock::time_point now) const;
    // A poll completed: answered 304, or with the page.
    void Answered(bool notModified, Clock::time_point now);

private:
    int notModified_ = 0;                        // 304 answers since the page was last sent
    std::optional<Clock::time_point> lastSent_;  // when the page was last sent whole
};

}  // namespace vistela

// SPDX-License-Identifier: MIT
// The validators a poll sends: the ETag alone when there is one, and none once the server has
// answered 304 for an hour or five times in a row, so that a stale date or tag is found out.
#include <gtest/gtest.h>

#include "common/Revalidation.h"

namespace vistela {
namespace {

using std::chrono::minutes;
const Validators kBoth{"\"v1\"", "Fri, 18 Dec 2026 10:00:00 GMT"};
const Validators kDateOnly{"", "Fri, 18 Dec 2026 10:00:00 GMT"};
const Validators kTagOnly{"\"v1\"", ""};

TEST(Revalidation, NamesTheTagAloneWhenThereIsOneElseTheDate) {
    const Revalidation revalidation;
    const auto now = Revalidation::Clock::now();
    EXPECT_EQ(revalidation.ToSend(kBoth, now), kTagOnly);
    EXPECT_EQ(revalidation.ToSend(kTagOnly, now), kTagOnly);
    EXPECT_EQ(revalidation.ToSend(kDateOnly, now), kDateOnly);
    EXPECT_EQ(revalidation.ToSend({}, now), Validators{});
}

// Polls at a given period, each answered 304 while validators were sent: which of them went
// without validators (1-based).
std::vector<int> UnconditionalPolls(minutes period, int polls) {
    Revalidation revalidation;
    auto now = Revalidation::Clock::time_point{} + std::chrono::hours(100);
    revalidation.Answered(false, now);  // the page, sent whole
    std::vector<int> unconditional;
    for (int poll = 1; poll <= polls; ++poll) {
        now += period;
        const bool named = !revalidation.ToSend(kDateOnly, now).empty();
        if (!named) unconditional.push_back(poll);
        // A stale date: every conditional poll is answered 304, the others with the page.
        revalidation.Answered(named, now);
    }
    return unconditional;
}

TEST(Revalidation, AStaleVersionCostsAtMostAnHourOrFivePolls) {
    const struct {
        const char* name;
        minutes period;
        std::vector<int> unconditional;
    } rows[] = {
        // Every sixth poll at short periods.
        {"every minute", minutes(1), {6, 12, 18}},
        // At 15 minutes the hour comes first: the fourth poll is an hour after the page.
        {"every 15 minutes", minutes(15), {4, 8, 12, 16}},
        {"every 20 minutes", minutes(20), {3, 6, 9, 12, 15, 18}},
        {"every 2 hours", minutes(120), {1, 2, 3}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const int polls = row.unconditional.back();
        EXPECT_EQ(UnconditionalPolls(row.period, polls), row.unconditional);
    }
}

TEST(Revalidation, APageSentWholeStartsTheCountAgain) {
    Revalidation revalidation;
    auto now = Revalidation::Clock::time_point{} + std::chrono::hours(100);
    for (int i = 0; i < 4; ++i) revalidation.Answered(true, now += minutes(1));
    revalidation.Answered(false, now += minutes(1));  // the server sent the page
    for (int i = 0; i < 4; ++i) revalidation.Answered(true, now += minutes(1));
    EXPECT_EQ(revalidation.ToSend(kBoth, now += minutes(1)), kTagOnly);
    revalidation.Answered(true, now);
    EXPECT_EQ(revalidation.ToSend(kBoth, now += minutes(1)), Validators{});
}

}  // namespace
}  // namespace vistela

// SPDX-License-Identifier: MIT
// Polling of the vendor page and the info page, and change detection.
#include <gtest/gtest.h>

#include "notifier/Notifier.h"
#include "notifier/VendorPage.h"
#include "support/NotifierRig.h"

namespace vistela {
namespace {

using testing::TempDir;

constexpr std::int16_t kFailed = Transfer::kStateError;
constexpr std::int16_t kDone = Transfer::kStateResponseCompleted;
const NotifierAddresses kAddresses{"http://maker.test/vistela.php",
                                   "http://maker.test/vistela/pub"};
const std::string kInfoUrl = "http://info.test/page.html";

std::string VendorPage(const std::string& count) {
    return "<HTML><HEAD><META NAME=\"MaxP\" CONTENT=\"" + count + "\"></HEAD></HTML>";
}

class PollingTest : public ::testing::Test, protected testing::NotifierRig {
protected:
    // Started with the given period in minutes; the window is shown as after start-up.
    Notifier& Start(const std::string& period = "15") {
        dir.Write("Param.ini", "[Param]\nPage=" + kInfoUrl + "\nDelaiInfo=" + period + "\n");
        return NotifierRig::Start("Vistela", kAddresses, [this] { return random; });
    }
    void Answer(std::int16_t state, const std::string& body = "") { inet.Complete({state, body}); }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) notifier->Tick();
    }

    float random = 0.5f;
};

TEST_F(PollingTest, PollsOnEveryScanTicksPlusOneTick) {
    const struct {
        const char* period;
        std::vector<int> pollTicks;  // ticks, counted from 1, that start a poll within 200
    } cases[] = {
        {"15", {91, 182}}, {"0", {}},  // filled below: every tick
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period);
        Start(c.period);
        Answer(kFailed);  // the vendor request
        inet.requests.clear();
        std::vector<int> polls;
        for (int tick = 1; tick <= 200; ++tick) {
            notifier->Tick();
            if (!inet.requests.empty()) {
                EXPECT_EQ(inet.requests.back(), kInfoUrl);
                polls.push_back(tick);
                inet.requests.clear();
                Answer(kFailed);
            }
        }
        std::vector<int> expected = c.pollTicks;
        if (expected.empty()) {
            for (int tick = 1; tick <= 200; ++tick) expected.push_back(tick);
        }
        EXPECT_EQ(polls, expected);
    }
}

TEST_F(PollingTest, APollDueWhileARequestRunsWaitsForTheNextPeriod) {
    Start("0");
    ASSERT_EQ(inet.requests.size(), 1u);  // the vendor page, still running
    Ticks(3);
    EXPECT_EQ(inet.requests.size(), 1u);
    Answer(kFailed);
    notifier->Tick();
    EXPECT_EQ(inet.requests.size(), 2u);
}

TEST_F(PollingTest, VendorPageGivesTheAdvertisingCycle) {
    const std::string filler(40000, 'x');  // positions past the 16-bit range
    const struct {
        const char* name;
        std::string page;
        std::int16_t pubMax;
        std::int16_t pubIndex;  // with r = 0.5
        std::string lastContent;
    } cases[] = {
        {"count 7", VendorPage("7"), 7, 3, "7"},
        {"not a number", VendorPage("abc"), 4, 2, "abc"},
        {"nothing between the markers", VendorPage(""), 4, 2, ""},
        {"half to even", VendorPage("2.5"), 2, 1, "2.5"},
        {"negative count", VendorPage("-3"), -3, -2, "-3"},
        {"past 16 bits", VendorPage("40000"), 4, 2, "40000"},
        {"the corse step would overflow", VendorPage("32767"), 4, 2, "32767"},
        {"largest usable count", VendorPage("32766"), 32766, 16383, "32766"},
        {"end marker inside the start marker", "<META NAME=\"MaxP\" CONTENT=\">", 0, 0,
         "<META NAME=\"MaxP\" CONTENT=\">"},
        {"other letter case", "<meta name=\"maxp\" content=\"7\">", 0, 0,
         "<meta name=\"maxp\" content=\"7\">"},
        {"no end marker", "\"MaxP\" CONTENT=\"7", 0, 0, "\"MaxP\" CONTENT=\"7"},
        {"two start markers", VendorPage("3") + VendorPage("9"), 3, 1, "3"},
        {"far into the page", filler + VendorPage("5"), 5, 2, "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        Answer(kDone, c.page);
        EXPECT_EQ(notifier->Advertising().PubMax, c.pubMax);
        EXPECT_EQ(notifier->Advertising().PubIndex, c.pubIndex);
        EXPECT_EQ(notifier->LastContent(), c.lastContent);
        EXPECT_TRUE(notifier->WatchStarted());
        // Watching starts at once; the vendor page itself shows nothing.
        ASSERT_EQ(inet.requests.size(), 2u);
        EXPECT_EQ(inet.requests[1], kInfoUrl);
        EXPECT_TRUE(webInfo.navigations.empty());
        inet = testing::FakeTransfer();
    }
}

TEST(RandomStart, TakesTheFloorOfTheSinglePrecisionProduct) {
    EXPECT_EQ(RandomStart(4, 0.0f), 0);
    EXPECT_EQ(RandomStart(4, 0.9999999f), 3);
    EXPECT_EQ(RandomStart(1, 0.7f), 0);
    EXPECT_EQ(RandomStart(0, 0.7f), 0);
    EXPECT_EQ(RandomStart(-3, 0.5f), -2);
}

TEST_F(PollingTest, AChangedPageBringsTheWindowUpAndAnEqualOneDoesNot) {
    Start();
    Answer(kDone, VendorPage("4"));
    window.visible = false;
    window.minimized = true;

    Answer(kDone, "first text");
    EXPECT_EQ(webInfo.navigations, std::vector<std::string>{kInfoUrl});
    EXPECT_EQ(webPub.navigations, std::vector<std::string>{kAddresses.adBaseUrl + ".html"});
    EXPECT_TRUE(window.visible);
    EXPECT_FALSE(window.minimized);
    EXPECT_EQ(window.topmost, 1);
    EXPECT_EQ(window.moves.size(), 1u);  // not moved by a change
    EXPECT_EQ(notifier->LastContent(), "first text");

    window.visible = false;
    Answer(kDone, "first text");
    EXPECT_FALSE(window.visible);
    EXPECT_EQ(webInfo.navigations.size(), 1u);

    Answer(kDone, "First text");  // letter case counts
    EXPECT_TRUE(window.visible);
    EXPECT_EQ(webInfo.navigations.size(), 2u);
}

TEST_F(PollingTest, EmptyAnswersAlwaysCountAsChanged) {
    Start();
    Answer(kDone, VendorPage("4"));
    for (const char* body : {"", "", "text", ""}) {
        SCOPED_TRACE(body);
        window.visible = false;
        Answer(kDone, body);
        EXPECT_TRUE(window.visible);
    }
}

TEST_F(PollingTest, FailuresHideTheWindowAndKeepTheState) {
    Start();
    Answer(kFailed);  // the vendor request fails: the next answer is read as the vendor page
    EXPECT_FALSE(window.visible);
    EXPECT_TRUE(window.minimized);
    EXPECT_FALSE(notifier->WatchStarted());
    window.visible = true;
    window.minimized = false;

    Answer(kDone, VendorPage("2"));
    EXPECT_TRUE(notifier->WatchStarted());
    EXPECT_EQ(notifier->Advertising().PubMax, 2);
    Answer(kDone, "page");
    EXPECT_TRUE(window.visible);

    Answer(kFailed);
    EXPECT_FALSE(window.visible);
    EXPECT_TRUE(window.minimized);
    EXPECT_EQ(notifier->LastContent(), "page");
    EXPECT_TRUE(notifier->WatchStarted());
}

TEST_F(PollingTest, TheWholeAnswerIsReadUnderTheBusyCursor) {
    Start();
    Answer(kDone, VendorPage("4"));
    std::string body;
    for (int i = 0; i < 5000; ++i) body += static_cast<char>('a' + i % 26);
    Answer(kDone, body);
    EXPECT_EQ(notifier->LastContent(), body);
    EXPECT_EQ(window.busySpells, 2);
    EXPECT_FALSE(window.busy);  // back to the default after every state
    Answer(kFailed);
    EXPECT_FALSE(window.busy);
    notifier->OnStateChanged(8);  // other states do nothing
    EXPECT_FALSE(window.busy);
    EXPECT_EQ(notifier->LastContent(), body);
}

TEST_F(PollingTest, WithoutAPageTheVendorPageIsAlsoWatched) {
    dir.Write("Param.ini", "[Param]\nPage=\n");
    Make("Vistela", kAddresses).Load();
    Answer(kDone, VendorPage("4"));
    ASSERT_EQ(inet.requests.size(), 2u);
    EXPECT_EQ(inet.requests[0], kAddresses.vendorPageUrl);
    EXPECT_EQ(inet.requests[1], kAddresses.vendorPageUrl);
    Answer(kDone, VendorPage("4"));  // the whole page differs from the count text "4"
    EXPECT_EQ(webInfo.navigations, std::vector<std::string>{kAddresses.vendorPageUrl});
}

// A watching notifier past its first info answer, which named its version `tag`.
class ConditionalPollTest : public PollingTest {
protected:
    void SetUp() override {
        Start("0");  // a poll on every tick
        Answer(kDone, VendorPage("4"));
        inet.Complete({kDone, "news 1", kTagged});
        window.visible = false;
    }
    // The next poll, answered with `answer`; the validators it sent.
    Validators Poll(const testing::FakeTransfer::Answer& answer) {
        notifier->Tick();
        EXPECT_TRUE(inet.StillExecuting());
        Validators sent = inet.sent.back();
        inet.Complete(answer);
        return sent;
    }

    const Validators kTagged{"\"v1\"", "Fri, 18 Dec 2026 10:00:00 GMT"};
};

TEST_F(ConditionalPollTest, OnlyInfoPollsNameTheVersionOfTheKeptText) {
    // Neither the vendor request nor the first info request name a version.
    ASSERT_EQ(inet.sent.size(), 2u);
    EXPECT_TRUE(inet.sent[0].empty());
    EXPECT_TRUE(inet.sent[1].empty());
    EXPECT_EQ(notifier->InfoValidators(), kTagged);

    EXPECT_EQ(Poll({kDone, "", {}, true}), kTagged);  // 304: the kept text, unchanged
    EXPECT_FALSE(window.visible);
    EXPECT_EQ(notifier->LastContent(), "news 1");
    EXPECT_EQ(notifier->InfoValidators(), kTagged);

    // A failure keeps the version; a server that stops naming versions gets none.
    EXPECT_EQ(Poll({kFailed, ""}), kTagged);
    EXPECT_EQ(Poll({kDone, "news 1"}), kTagged);
    EXPECT_FALSE(window.visible);
    EXPECT_TRUE(Poll({kDone, "news 1"}).empty());
}

TEST_F(ConditionalPollTest, TheTextDecidesWhenABodyComesWhateverItsVersion) {
    // A different page under the same ETag still counts as a change.
    EXPECT_EQ(Poll({kDone, "news 2", kTagged}), kTagged);
    EXPECT_TRUE(window.visible);
    EXPECT_EQ(notifier->LastContent(), "news 2");
    // A 304 with a new version keeps the text and takes the version.
    window.visible = false;
    const Validators next{"\"v2\"", ""};
    Poll({kDone, "", next, true});
    EXPECT_FALSE(window.visible);
    EXPECT_EQ(notifier->InfoValidators(), next);
    EXPECT_EQ(Poll({kDone, "news 2", kTagged}), next);
    EXPECT_FALSE(window.visible);
}

TEST_F(ConditionalPollTest, ANotModifiedEmptyPageStillCountsAsChanged) {
    inet.Complete({kDone, "", kTagged});  // an empty page, with a version
    window.visible = false;
    Poll({kDone, "", {}, true});
    EXPECT_TRUE(window.visible);
}

TEST_F(PollingTest, AWakeStartsExactlyOnePollAtTheNextTickAndThePeriodCountsFromThere) {
    Start("1");  // ScanTicks 6: a poll on every 7th tick
    Answer(kDone, VendorPage("4"));
    Answer(kDone, "news");
    const std::size_t before = inet.requests.size();
    Ticks(3);
    notifier->OnWake();
    notifier->OnWake();  // resume and network back together: still one poll
    EXPECT_EQ(inet.requests.size(), before) << "a wake waits for the next tick";
    notifier->Tick();
    EXPECT_EQ(inet.requests.size(), before + 1);
    EXPECT_EQ(notifier->TickCount(), 0);
    Answer(kDone, "news");
    Ticks(6);
    EXPECT_EQ(inet.requests.size(), before + 1);
    notifier->Tick();
    EXPECT_EQ(inet.requests.size(), before + 2);

    // While a request runs, the wake's poll waits for the tick after it has ended.
    notifier->OnWake();
    notifier->Tick();
    EXPECT_EQ(inet.requests.size(), before + 2);
    Answer(kDone, "news");
    notifier->Tick();
    EXPECT_EQ(inet.requests.size(), before + 3);
    Answer(kDone, "news");
    notifier->Tick();
    EXPECT_EQ(inet.requests.size(), before + 3);
}

}  // namespace
}  // namespace vistela

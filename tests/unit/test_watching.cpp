// SPDX-License-Identifier: MIT
// The notifier with Watch, Ignore and Highlight set: what brings the window up, what is
// marked, and what the tray tip says of the checks.
#include <gtest/gtest.h>

#include "notifier/Notifier.h"
#include "notifier/PageText.h"
#include "support/NotifierRig.h"

namespace vistela {
namespace {

constexpr std::int16_t kFailed = Transfer::kStateError;
constexpr std::int16_t kDone = Transfer::kStateResponseCompleted;
const NotifierAddresses kAddresses{"http://maker.test/vistela.php",
                                   "http://maker.test/vistela/pub"};
const std::string kInfoUrl = "http://info.test/page.html";

// The clock stands outside the news part, so a test can change either one and leave the other
// alone.
std::string Page(const std::string& clock, const std::string& news) {
    return "<html><body><p>Updated at " + clock + "</p><div id=\"news\"><p>" + news +
           "</p></div></body></html>";
}

class WatchingTest : public ::testing::Test, protected testing::NotifierRig {
protected:
    void SetUp() override {
        // The selector and word checks need the HTML reader, so a build without it skips these
        // tests instead of failing them.
        if (!PageTextAvailable()) GTEST_SKIP() << "this build reads no HTML";
    }
    // Started with these lines added to the Param section, past the vendor page.
    Notifier& Begin(const std::string& lines, const std::string& language = "en") {
        // Written before the start, so the settings are in place when the notifier comes up.
        dir.Write("Param.ini",
                  "[Param]\nPage=" + kInfoUrl + "\nDelaiInfo=0\nLangue=" + language + "\n" + lines);
        NotifierRig::Start("Infos", kAddresses);
        // The clock reads the fixture's member at each call, so moving now is enough to move the
        // notifier's time.
        notifier->SetClock([this] { return now; });
        notifier->SetNoticeSink([this](const std::string& text) { notices.push_back(text); });
        // This request is answered here so that the first Poll's answer goes to the information
        // page.
        inet.Complete({kDone, "<html></html>"});  // the vendor page
        return *notifier;
    }
    // One poll answered: whether the window came up.
    bool Poll(std::int16_t state, const std::string& body = "", TransferFailure failure = {}) {
        // Cleared first, so the result tells of this answer alone and not of an earlier pop-up.
        window.visible = false;
        notifier->Tick();
        inet.Complete({state, body, {}, false, failure});
        // Moved on only after the answer, so a test that reads now just before a Poll has the time
        // of that check.
        now += 60;
        return window.visible;
    }

    std::time_t now = 1'800'000'000;
    std::vector<std::string> notices;
};

TEST_F(WatchingTest, OnlyTheWatchedPartBringsTheWindowUp) {
    // Only the text inside #news counts: the clock moves at each poll, but the window stays down
    // until Rain turns to Sun.
    Begin("Watch=#news\nIgnore=\n");
    EXPECT_TRUE(Poll(kDone, Page("10:00", "Rain")));  // the first answer always
    EXPECT_FALSE(Poll(kDone, Page("10:01", "Rain")));
    EXPECT_FALSE(Poll(kDone, Page("10:02", "Rain")));
    EXPECT_TRUE(Poll(kDone, Page("10:03", "Sun")));
    // The kept text is the last answer's, whatever part counted.
    EXPECT_EQ(notifier->LastContent(), Page("10:03", "Sun"));
    EXPECT_TRUE(notices.empty());
}

TEST_F(WatchingTest, AnIgnoredClockLineDoesNotCount) {
    // The expression covers "Updated at 10:00" and "Updated at 10:01" alike, so both pages compare
    // equal until the news itself changes.
    Begin("Ignore=Updated at [0-9:]+\n");
    EXPECT_TRUE(Poll(kDone, Page("10:00", "Rain")));
    EXPECT_FALSE(Poll(kDone, Page("10:01", "Rain")));
    EXPECT_TRUE(Poll(kDone, Page("10:02", "Snow")));
}

TEST_F(WatchingTest, WithoutSettingsEveryByteCounts) {
    // The same clock change that the settings above hide brings the window up here; only an
    // identical page leaves it down.
    Begin("");
    EXPECT_TRUE(Poll(kDone, Page("10:00", "Rain")));
    EXPECT_TRUE(Poll(kDone, Page("10:01", "Rain")));
    EXPECT_FALSE(Poll(kDone, Page("10:01", "Rain")));
}

TEST_F(WatchingTest, NewWordsAreMarkedFromTheSecondPopUpOn) {
    Begin("Watch=#news\n");
    Poll(kDone, Page("10:00", "Rain tomorrow"));
    Poll(kDone, Page("10:01", "Heavy rain tomorrow"));
    // Each pop-up hands over its marks once, even when there are none, so the index is the number
    // of the pop-up.
    ASSERT_EQ(webInfo.marks.size(), 2u);
    EXPECT_TRUE(webInfo.marks[0].first.empty());  // the first pop-up marks nothing
    // "tomorrow" was there before and is left out. "rain" differs from the earlier "Rain" in its
    // capital, and it joins its new neighbour "Heavy" in one run.
    EXPECT_EQ(webInfo.marks[1].first, std::vector<std::string>{"Heavy rain"});
    EXPECT_EQ(webInfo.marks[1].second, "#news");
}

TEST_F(WatchingTest, HighlightZeroMarksNothing) {
    Begin("Highlight=0\n");
    Poll(kDone, Page("10:00", "Rain"));
    Poll(kDone, Page("10:01", "Sun"));
    // The second pop-up still hands over a list, an empty one.
    ASSERT_EQ(webInfo.marks.size(), 2u);
    EXPECT_TRUE(webInfo.marks[1].first.empty());
}

TEST_F(WatchingTest, AProblemIsSaidOnceAndTheWholePageCompared) {
    // Both settings are unusable: nothing on the page has that id, and the group in the expression
    // is never closed.
    Begin("Watch=#gone\nIgnore=(\n");
    EXPECT_TRUE(Poll(kDone, Page("10:00", "Rain")));
    EXPECT_TRUE(Poll(kDone, Page("10:01", "Rain")));  // the clock counts meanwhile
    // The second poll met the same problems and added no notice; the single one names both.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("the Watch selector matches nothing"), std::string::npos);
    EXPECT_NE(notices[0].find("the Ignore expression does not compile"), std::string::npos);
    EXPECT_NE(tray.tip_.find(notices[0]), std::string::npos);
}

TEST_F(WatchingTest, TheTipSaysWhenAndWhy) {
    Begin("", "fr");
    EXPECT_EQ(tray.tip_, "Vistela for Infos");
    // Kept before the Poll, which moves now on by 60 seconds.
    const std::time_t first = now;
    Poll(kDone, Page("10:00", "Rain"));
    const std::string start = "Vistela for Infos\n";
    EXPECT_EQ(tray.tip_.substr(0, start.size()), start);
    EXPECT_EQ(tray.tip_.substr(start.size()), CheckLine(first, first, std::nullopt, "", "fr"));
    const std::time_t failed = now;
    Poll(kFailed, "", {TransferFailure::Kind::Http, 401});
    // After a failure the line takes the time of the failed check first and that of the last good
    // answer second, here 60 seconds apart.
    EXPECT_EQ(
        tray.tip_.substr(start.size()),
        CheckLine(failed, first, TransferFailure{TransferFailure::Kind::Http, 401}, "", "fr"));
    // The expected lines above come from CheckLine itself, so this literal is what ties the French
    // wording down.
    EXPECT_NE(tray.tip_.find("HTTP 401 : la page demande une connexion"), std::string::npos);
    EXPECT_EQ(notifier->Tip(), tray.tip_);
}

TEST_F(WatchingTest, TheFirstLineKeepsItsCut) {
    dir.Write("Param.ini", "[Param]\nPage=" + kInfoUrl + "\nDelaiInfo=0\n");
    const std::string name(80, 'n');
    // Begin would start under the name Infos, so its steps are repeated here with a name of 80
    // characters.
    NotifierRig::Start(name, kAddresses);
    inet.Complete({kDone, "<html></html>"});
    Poll(kDone, "x");
    const std::string firstLine = tray.tip_.substr(0, tray.tip_.find('\n'));
    EXPECT_EQ(firstLine, TrayTip(name));
    // The check line comes after the line break and takes no room from the name, which still fills
    // the whole limit.
    EXPECT_EQ(firstLine.size(), kTipMaxChars);
}

}  // namespace
}  // namespace vistela

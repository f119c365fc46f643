// SPDX-License-Identifier: MIT
// The advertising rotation of the lower pane.
#include <gtest/gtest.h>

#include "notifier/Advertising.h"
#include "notifier/Notifier.h"
#include "support/NotifierRig.h"

namespace vistela {
namespace {

using testing::TempDir;

// g general, c corse, p perso
std::string Steps(AdvertisingCycle cycle, int n) {
    // The cycle comes in by value, so stepping here never moves the caller's copy. A page that is
    // neither general nor corse is written as p, whatever it is.
    std::string shown;
    for (int i = 0; i < n; ++i) {
        const std::string_view page = cycle.Step();
        shown += page == kGeneralPage ? 'g' : page == kCorsePage ? 'c' : 'p';
    }
    return shown;
}

// Each start is the pair of position and count. A position below the count gives the general page,
// one equal to it the corse page, one above it the perso page, after which the position is 1. From
// {2, 4} the positions are 2, 3, 4, 5 and then 1, so the pages run ggcp and every later round is
// gggcp.
TEST(AdvertisingCycle, PagesInTheirOrder) {
    const struct {
        const char* name;
        AdvertisingCycle start;
        const char* pages;
    } cases[] = {
        {"count 4 from 2", {2, 4}, "ggcpgggcpgggcp"},
        {"count 1", {0, 1}, "gcpcpcp"},
        {"count 0, vendor page not read", {0, 0}, "cpppp"},
        {"negative count", {-2, -2}, "cpppp"},
        {"negative count past its start", {-1, -2}, "ppppp"},
        {"count 2 from 0", {0, 2}, "ggcpgcpgcp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected text also sets how many steps are taken, so a longer text checks more
        // rounds.
        EXPECT_EQ(Steps(c.start, static_cast<int>(std::string(c.pages).size())), c.pages);
    }
}

TEST(AdvertisingCycle, TheLargestUsableCountStepsWithoutOverflow) {
    AdvertisingCycle cycle{32766, 32766};
    // The position passes the count by one before it returns to 1. With 32766 it reaches 32767,
    // the last value a signed 16-bit integer holds.
    EXPECT_EQ(cycle.Step(), kCorsePage);
    EXPECT_EQ(cycle.PubIndex, 32767);
    EXPECT_EQ(cycle.Step(), kPersoPage);
    EXPECT_EQ(cycle.PubIndex, 1);
}

class RotationTest : public ::testing::Test, protected testing::NotifierRig {
protected:
    void SetUp() override {
        // The settings have to be in the folder before Start runs.
        dir.Write("Param.ini", "[Param]\nPage=http://info.test/\nDelaiInfo=60\n");
        Start("Vistela", {"http://maker.test/vistela.php", "http://maker.test/vistela/pub"});
    }
    // The endings the pane was sent to since the last call.
    std::string Shown() {
        std::string shown;
        // An address with none of the three endings becomes a question mark, so an unexpected
        // navigation fails the comparison instead of being passed over.
        for (const std::string& url : webPub.navigations) {
            shown += url.ends_with("pubcorse.html")   ? 'c'
                     : url.ends_with("pubperso.html") ? 'p'
                     : url.ends_with("pub.html")      ? 'g'
                                                      : '?';
        }
        // Emptying the list makes each call report only what is new, so the tests below depend on
        // the order of their calls.
        webPub.navigations.clear();
        return shown;
    }
};

TEST_F(RotationTest, OnlyWhileTheWindowIsShown) {
    inet.Complete(
        {Transfer::kStateResponseCompleted, "<META NAME=\"MaxP\" CONTENT=\"4\">"});  // PubIndex 2
    // Two steps take the position from 2 to 4, which is the count, so the corse page is due next.
    for (int i = 0; i < 2; ++i) notifier->Tick();
    EXPECT_EQ(Shown(), "gg");

    // Hidden and minimized are tried one after the other, as either alone must stop the rotation.
    // Had any of these six ticks stepped the cycle, the sequence after the window returns would no
    // longer start with c.
    window.visible = false;
    for (int i = 0; i < 3; ++i) notifier->Tick();
    window.visible = true;
    window.minimized = true;
    for (int i = 0; i < 3; ++i) notifier->Tick();
    EXPECT_EQ(Shown(), "");

    window.minimized = false;
    for (int i = 0; i < 3; ++i) notifier->Tick();
    EXPECT_EQ(Shown(), "cpg");  // resumes where it stopped
}

TEST_F(RotationTest, AnInfoChangeShowsTheGeneralPageAndKeepsThePosition) {
    inet.Complete({Transfer::kStateResponseCompleted, "<META NAME=\"MaxP\" CONTENT=\"1\">"});
    for (int i = 0; i < 2; ++i) notifier->Tick();
    EXPECT_EQ(Shown(), "gc");  // the perso step is next
    // The second answer differs from the first, and the general page appears at once, without a
    // tick. It is not a step of the cycle: the position stays past the count of 1, so the next
    // tick still gives the perso page.
    inet.Complete({Transfer::kStateResponseCompleted, "a new page"});
    EXPECT_EQ(Shown(), "g");
    notifier->Tick();
    EXPECT_EQ(Shown(), "p");
}

}  // namespace
}  // namespace vistela

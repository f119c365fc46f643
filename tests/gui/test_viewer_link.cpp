// SPDX-License-Identifier: MIT
// The resident's link to its viewer, with a scripted viewer process on the real channel: a
// viewer that crashes is replaced at the next show by one that is told the whole picture again
// (a followed link included); a viewer hidden for its idle time is ended, and the next show
// starts another; a viewer that breaks the channel's framing is ended; reports reach the panes
// and the notifier.
#include <gtest/gtest.h>
#include <signal.h>

#include <QSignalSpy>
#include <cerrno>
#include <fstream>
#include <sstream>

#include "resident/ViewerLink.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace vistela {
namespace {

using testing::TempDir;
using testing::WaitUntil;
using V = ViewerVerb;
using P = ViewerPane;

struct Events final : ViewerEvents {
    void OnViewerMini() override { ++mini; }
    void OnViewerActivated() override { ++activated; }
    void OnViewerRaised() override { ++raised; }
    void OnViewerCloseRequest() override { ++closeRequests; }
    void OnViewerMinimized(bool minimized) override { lastMinimized = minimized; }
    int mini = 0, activated = 0, raised = 0, closeRequests = 0;
    std::optional<bool> lastMinimized;
};

struct Pages final : BrowserEvents {
    void OnDocumentComplete() override { ++complete; }
    void OnNavigateError() override { ++failed; }
    int complete = 0, failed = 0;
};

// A report as the viewer frames it, without its line end (the script's "say" adds it).
std::string Report(const ViewerMessage& message) {
    std::string frame = EncodeViewerMessage(message).value();
    frame.pop_back();
    return "say " + frame;
}

class ViewerLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("VISTELA_VIEWER_SCRIPT", (dir.Path() / "script").string().c_str());
        qputenv("VISTELA_VIEWER_LOG", dir.Path().string().c_str());
        Script({});
    }
    void TearDown() override {
        qunsetenv("VISTELA_VIEWER_SCRIPT");
        qunsetenv("VISTELA_VIEWER_LOG");
    }

    // The steps of the next viewer to start.
    void Script(std::initializer_list<std::string> steps) {
        std::ofstream out(dir.Path() / "script", std::ios::trunc);
        for (const std::string& step : steps) out << step << "\n";
    }
    // Every command the viewer `pid` has read.
    std::vector<ViewerMessage> Told(qint64 pid) const {
        std::ifstream in(dir.Path() / ("viewer-" + std::to_string(pid) + ".log"), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        ViewerMessageReader reader(ViewerSide::Viewer);
        return reader.Feed(bytes.str());
    }
    bool WasTold(qint64 pid, ViewerVerb verb) const {
        for (const ViewerMessage& m : Told(pid)) {
            if (m.verb == verb) return true;
        }
        return false;
    }
    static bool Gone(qint64 pid) {
        return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
    }

    // The notifier's picture: a placed window, a marked info page and an advertising page.
    void Picture(ViewerLink& link) {
        link.MoveTo(9000, 6000);
        link.InfoPane().MarkNext({"new words"}, "");
        link.InfoPane().Navigate("http://example.test/info.html");
        link.PubPane().Navigate("http://example.test/pub1.html");
    }

    TempDir dir;
    Events events;
};

TEST_F(ViewerLinkTest, ACrashedViewerIsReplacedByOneToldEverythingAgain) {
    ViewerLink link(VISTELA_SCRIPTED_VIEWER, events);
    QSignalSpy failed(&link, &ViewerLink::viewerFailed);
    // The first viewer takes the picture, reports a followed link, and crashes when told to
    // come to the top once more.
    Script({"wait topmost",
            Report({V::Address, P::Info, 0, 0, "http://example.test/elsewhere.html"}),
            "wait topmost", "exit 3"});
    Picture(link);
    link.SetVisible(true);
    const qint64 first = link.ViewerPid();
    ASSERT_NE(first, 0);
    const std::vector<ViewerMessage> picture = link.State().Replay();
    ASSERT_TRUE(WaitUntil([&] { return link.State().FollowedAddress() != ""; }));
    EXPECT_EQ(Told(first), picture);

    link.MakeTopmost();
    ASSERT_TRUE(WaitUntil([&] { return failed.count() == 1; }));
    EXPECT_EQ(failed.at(0).at(0).toInt(), 3);
    EXPECT_EQ(link.ViewerPid(), 0);
    EXPECT_FALSE(link.IsVisible());  // a viewer that ended took the window with it

    Script({});
    link.SetVisible(true);
    const qint64 second = link.ViewerPid();
    ASSERT_NE(second, 0);
    ASSERT_NE(second, first);
    const std::vector<ViewerMessage> again = link.State().Replay();
    ASSERT_TRUE(WaitUntil([&] { return Told(second).size() == again.size(); }));
    EXPECT_EQ(Told(second), again);
    // The followed page is shown again, without the marks of the page it left.
    ViewerMessage unmark{V::Mark};
    ViewerMessage followed{V::Navigate, P::Info};
    followed.url = "http://example.test/elsewhere.html";
    EXPECT_NE(std::find(again.begin(), again.end(), unmark), again.end());
    EXPECT_NE(std::find(again.begin(), again.end(), followed), again.end());
}

TEST_F(ViewerLinkTest, AViewerHiddenForItsIdleTimeIsEndedAndTheNextShowStartsAnother) {
    ViewerLink link(VISTELA_SCRIPTED_VIEWER, events, nullptr, std::chrono::milliseconds(50));
    Picture(link);
    link.SetVisible(true);
    const qint64 first = link.ViewerPid();
    ASSERT_NE(first, 0);
    ASSERT_TRUE(WaitUntil([&] { return WasTold(first, V::Topmost); }));

    link.SetVisible(false);
    ASSERT_TRUE(WaitUntil([&] { return link.ViewerPid() == 0; }));
    ASSERT_TRUE(WaitUntil([&] { return Gone(first); }));
    EXPECT_TRUE(WasTold(first, V::Hide));
    EXPECT_TRUE(WasTold(first, V::Quit));

    link.SetVisible(true);
    const qint64 second = link.ViewerPid();
    ASSERT_NE(second, 0);
    const std::vector<ViewerMessage> picture = link.State().Replay();
    ASSERT_TRUE(WaitUntil([&] { return Told(second).size() == picture.size(); }));
    EXPECT_EQ(Told(second), picture);
}

TEST_F(ViewerLinkTest, AViewerThatBreaksTheFramingIsEnded) {
    ViewerLink link(VISTELA_SCRIPTED_VIEWER, events);
    QSignalSpy ended(&link, &ViewerLink::viewerEnded);
    Script({"wait topmost", Report({V::Mini}), "say not a frame", "wait quit"});
    link.SetVisible(true);
    const qint64 viewer = link.ViewerPid();
    ASSERT_NE(viewer, 0);
    ASSERT_TRUE(WaitUntil([&] { return ended.count() == 1; }));
    EXPECT_EQ(link.ViewerPid(), 0);
    EXPECT_FALSE(link.IsVisible());
    EXPECT_TRUE(WaitUntil([&] { return Gone(viewer); }));
    // What came before the fault was still obeyed.
    EXPECT_EQ(events.mini, 1);
}

TEST_F(ViewerLinkTest, ReportsReachThePanesAndTheNotifier) {
    ViewerLink link(VISTELA_SCRIPTED_VIEWER, events);
    Pages info, pub;
    link.InfoPane().SetListener(&info);
    link.PubPane().SetListener(&pub);
    Script({"wait topmost", Report({V::Complete, P::Info}), Report({V::Failed, P::Pub}),
            Report({V::Activated}), Report({V::Raised}), Report({V::Minimized}),
            Report({V::Close})});
    link.SetVisible(true);
    ASSERT_TRUE(WaitUntil([&] { return events.closeRequests == 1; }));
    EXPECT_EQ(info.complete, 1);
    EXPECT_EQ(info.failed, 0);
    EXPECT_EQ(pub.failed, 1);
    EXPECT_EQ(pub.complete, 0);
    EXPECT_EQ(events.activated, 1);
    EXPECT_EQ(events.raised, 1);
    EXPECT_EQ(events.lastMinimized, true);
}

}  // namespace
}  // namespace vistela

// SPDX-License-Identifier: MIT
// The resident's picture of the window: a new viewer is told the place, each pane's page with
// its marks, and the showing, in that order; a followed link is shown again without the marks
// of the page it left; the notifier's next page replaces it.
#include <gtest/gtest.h>

#include "notifier/ViewerState.h"

namespace vistela {
namespace {

using V = ViewerVerb;
using P = ViewerPane;
using Commands = std::vector<ViewerMessage>;

ViewerMessage Mark(std::string text) {
    ViewerMessage m{V::Mark};
    m.text = std::move(text);
    return m;
}
ViewerMessage Go(P pane, std::string url) {
    ViewerMessage m{V::Navigate, pane};
    m.url = std::move(url);
    return m;
}

// A shown window with both pages, the info page marked.
ViewerState Shown() {
    ViewerState state;
    state.Place(9000, 6000);
    state.SetMarks(MarkText({"new words"}, ""));
    state.Navigate(P::Info, "http://example.test/info.html");
    state.Navigate(P::Pub, "http://example.test/pub1.html");
    state.SetShown(true);
    return state;
}

TEST(ViewerStateTest, ANewViewerIsToldThePlaceThePagesThenTheShowing) {
    const Commands expected{{V::Move, P::Info, 9000, 6000},
                            Mark(MarkText({"new words"}, "")),
                            Go(P::Info, "http://example.test/info.html"),
                            Go(P::Pub, "http://example.test/pub1.html"),
                            {V::Show},
                            {V::Topmost}};
    const ViewerState state = Shown();
    EXPECT_EQ(state.Replay(), expected);
    // After a crash the same picture is told again, as often as a viewer starts.
    EXPECT_EQ(state.Replay(), expected);
}

TEST(ViewerStateTest, WhatWasNeverSetIsNotTold) {
    ViewerState state;
    EXPECT_TRUE(state.Replay().empty());
    EXPECT_TRUE(state.PaneCommands(P::Info).empty());
    state.SetShown(true);
    EXPECT_EQ(state.Replay(), (Commands{{V::Show}, {V::Topmost}}));
    // A hidden window's viewer gets its pages, and stays hidden.
    state = Shown();
    state.SetShown(false);
    for (const ViewerMessage& m : state.Replay()) {
        EXPECT_NE(m.verb, V::Show);
        EXPECT_NE(m.verb, V::Topmost);
    }
}

TEST(ViewerStateTest, AFollowedLinkIsShownAgainWithoutTheMarksOfThePageItLeft) {
    ViewerState state = Shown();
    state.Followed("http://example.test/elsewhere.html");
    EXPECT_EQ(state.FollowedAddress(), "http://example.test/elsewhere.html");
    EXPECT_EQ(state.Address(P::Info), "http://example.test/elsewhere.html");
    EXPECT_EQ(state.PaneCommands(P::Info),
              (Commands{Mark(""), Go(P::Info, "http://example.test/elsewhere.html")}));
    // The advertising pane keeps its own page.
    EXPECT_EQ(state.PaneCommands(P::Pub), (Commands{Go(P::Pub, "http://example.test/pub1.html")}));
}

TEST(ViewerStateTest, TheNotifiersNextPageReplacesAFollowedLink) {
    ViewerState state = Shown();
    state.Followed("http://example.test/elsewhere.html");
    state.SetMarks(MarkText({"newer"}, "#news"));
    state.Navigate(P::Info, "http://example.test/info.html");
    EXPECT_EQ(state.FollowedAddress(), "");
    EXPECT_EQ(state.PaneCommands(P::Info),
              (Commands{Mark(MarkText({"newer"}, "#news")),
                        Go(P::Info, "http://example.test/info.html")}));
    // A new advertising page leaves where the user went in the info pane alone.
    state.Followed("http://example.test/elsewhere.html");
    state.Navigate(P::Pub, "http://example.test/pub2.html");
    EXPECT_EQ(state.Address(P::Info), "http://example.test/elsewhere.html");
}

TEST(ViewerStateTest, MinimisedIsTheNotifiersAloneAndNeverTold) {
    ViewerState state = Shown();
    const Commands before = state.Replay();
    state.SetMinimized(true);
    EXPECT_TRUE(state.Minimized());
    EXPECT_EQ(state.Replay(), before);
    state.SetMinimized(false);
    EXPECT_FALSE(state.Minimized());
}

}  // namespace
}  // namespace vistela

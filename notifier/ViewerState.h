// SPDX-License-Identifier: MIT
// The resident's picture of the window: what the viewer process should show, kept on the
// resident's side so that a new viewer (after a crash, or after an idle one was ended) is told
// all of it again and looks as the old one did.
#pragma once

#include <string>
#include <vector>

#include "notifier/ViewerProtocol.h"

namespace vistela {

class ViewerState {
public:
    // Shown or hidden, as the notifier last asked; a viewer that ended hides it.
    bool Shown() const { return shown_; }
    void SetShown(bool shown) { shown_ = shown; }
    // The window has no frame and no task-bar button: only the notifier minimises and restores
    // it, and a minimised window is always hidden as well. So this is state of the notifier's,
    // never the window's own iconified state: a browser pane that saw its window iconified
    // stops painting, and stays blank once the window is mapped again.
    bool Minimized() const { return minimized_; }
    void SetMinimized(bool minimized) { minimized_ = minimized; }

    // The window's place, in twips; none until the notifier placed it.
    bool Placed() const { return placed_; }
    float Left() const { return left_; }
    float Top() const { return top_; }
    void Place(float leftTwips, float topTwips);

    // What to mark in the next page of the info pane (MarkText; "" marks nothing).
    void SetMarks(std::string marks) { marks_ = std::move(marks); }
    const std::string& Marks() const { return marks_; }
    // The notifier shows `url` in `pane`; a page of the notifier's own replaces wherever the
    // user went in the info pane.
    void Navigate(ViewerPane pane, const std::string& url);
    // The viewer reported that the user went to `url` in the info pane (a followed link): a
    // new viewer shows that page again, without the marks of the page it left.
    void Followed(const std::string& url);
    // The address a pane shows: the followed one, or the notifier's page; "" for none yet.
    const std::string& Address(ViewerPane pane) const;
    // Where the user went in the info pane; "" when it shows the notifier's page.
    const std::string& FollowedAddress() const { return followed_; }

    // The commands that make a pane show its page: its marks first (the info pane's, so that
    // the viewer holds them when the page has loaded; none clears those of a page before),
    // then its address. Nothing for a pane without a page.
    std::vector<ViewerMessage> PaneCommands(ViewerPane pane) const;
    // Everything a new viewer is told: its place, each pane's page, then showing it.
    std::vector<ViewerMessage> Replay() const;

private:
    bool shown_ = false;
    bool minimized_ = false;
    bool placed_ = false;
    float left_ = 0, top_ = 0;
    std::string info_;      // the notifier's page in the info pane
    std::string pub_;       // the advertising pane's page
    std::string followed_;  // where the user went in the info pane, "" for none
    std::string marks_;
};

}  // namespace vistela

// SPDX-License-Identifier: MIT
// The resident's picture of the window, and the commands that give a viewer that picture.
#include "notifier/ViewerState.h"

namespace vistela {

// Setters record the window's place and each pane's address; PaneCommands and Replay only read
// that record and turn it into commands. The info pane keeps two addresses, and a non-empty
// followed one takes precedence. Replay joins the panes' lists between placing and showing.
void ViewerState::Place(float leftTwips, float topTwips) {
    placed_ = true;
    left_ = leftTwips;
    top_ = topTwips;
}

void ViewerState::Navigate(ViewerPane pane, const std::string& url) {
    if (pane == ViewerPane::Info) {
        info_ = url;
        // Address prefers followed_, so leaving it set would keep the old page in front of the new
        // one.
        followed_.clear();
    } else {
        pub_ = url;
    }
}

void ViewerState::Followed(const std::string& url) {
    followed_ = url;
    marks_.clear();
}

const std::string& ViewerState::Address(ViewerPane pane) const {
    if (pane == ViewerPane::Pub) return pub_;
    return followed_.empty() ? info_ : followed_;
}

std::vector<ViewerMessage> ViewerState::PaneCommands(ViewerPane pane) const {
    const std::string& url = Address(pane);
    if (url.empty()) return {};
    std::vector<ViewerMessage> commands;
    if (pane == ViewerPane::Info) {
        ViewerMessage mark{ViewerVerb::Mark};
        mark.text = marks_;
        commands.push_back(std::move(mark));
    }
    ViewerMessage navigate{ViewerVerb::Navigate, pane};
    navigate.url = url;
    commands.push_back(std::move(navigate));
    return commands;
}

std::vector<ViewerMessage> ViewerState::Replay() const {
    std::vector<ViewerMessage> commands;
    // Info only fills the pane field, so that left_ and top_ land in the fields after it.
    if (placed_) commands.push_back({ViewerVerb::Move, ViewerPane::Info, left_, top_});
    for (ViewerPane pane : {ViewerPane::Info, ViewerPane::Pub}) {
        for (ViewerMessage& command : PaneCommands(pane)) commands.push_back(std::move(command));
    }
    // Showing comes last, so the commands for place and pages precede the window's appearance.
    if (shown_) {
        commands.push_back({ViewerVerb::Show});
        commands.push_back({ViewerVerb::Topmost});
    }
    return commands;
}

}  // namespace vistela

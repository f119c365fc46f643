// SPDX-License-Identifier: MIT
// The messages between the resident notifier and its viewer process: one line of text each,
// a verb and its arguments. The resident commands, the viewer reports; each side refuses what
// it does not expect, and anything that is not a well-formed message of its side. A page's
// text is the one message that is not a line: its line announces the length of the raw bytes
// that follow it, and a line end closes them.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform/Browser.h"

namespace vistela {

// The longest message, its line end included: an address of up to 8000 bytes fits.
inline constexpr std::size_t kMaxViewerMessage = 8192;

enum class ViewerVerb {
    // Resident to viewer.
    Move,      // move LEFT TOP: the window's top-left corner, in twips from the screen's
    Show,      // show
    Hide,      // hide
    Topmost,   // topmost: above every other window
    Navigate,  // navigate PANE URL
    Content,   // content PANE LENGTH URL, then LENGTH bytes of text and a line end: the text
               // shown as the page at URL; at most kPaneTextCap bytes
    Mark,      // mark LENGTH, then LENGTH bytes and a line end: what to mark in the info
               // pane's next page (MarkText); at most kPaneTextCap bytes
    Quit,      // quit: the viewer ends
    // Viewer to resident.
    Mini,       // mini: cmdMini was clicked
    Menu,       // menu PANE: a right click in a pane that shows a document
    Complete,   // complete PANE: a document has loaded
    Failed,     // failed PANE: a navigation failed
    Address,    // address URL: the address the info pane now shows
    Activated,  // activated: the window became the active window
    Close,      // close: the window was asked to close
    Minimized,  // minimized: the window manager minimised the window
    Restored,   // restored: the window manager restored it
};

enum class ViewerPane { Info, Pub };  // WebBrowser1, WebPub

struct ViewerMessage {
    ViewerVerb verb = ViewerVerb::Show;
    ViewerPane pane = ViewerPane::Info;  // navigate, content, complete, failed, menu
    float left = 0, top = 0;             // move
    std::string url{};                   // navigate, content, address
    std::string text{};                  // content, mark
    std::size_t length = 0;              // content, mark, as its line announces it
};

// The text of a mark message: the selector that bounds the search, then each run, one a line
// (line ends inside either become blanks).
std::string MarkText(const std::vector<std::string>& runs, const std::string& within);
struct MarkRequest {
    std::vector<std::string> runs;
    std::string within;
};
MarkRequest ReadMarkText(std::string_view text);

// Who reads the messages: the viewer takes commands, the resident takes reports.
enum class ViewerSide { Viewer, Resident };

// The message as one line, line end included (for content: its text and line end after it).
std::string EncodeViewerMessage(const ViewerMessage& message);

// One line, without its line end, as a message for `reader`; nothing, with the reason in
// `error`, when it is not a well-formed message meant for that side. A content line gives
// the announced length, not the text that follows.
std::optional<ViewerMessage> ParseViewerMessage(std::string_view line, ViewerSide reader,
                                                std::string& error);

// Cuts a byte stream into lines and parses them. A line that is too long or malformed is
// refused: its reason goes to the log, and reading goes on with the next line. A content
// text is read as bytes, never as lines: one longer than kPaneTextCap is passed over unread,
// and one that is not followed by its line end is refused, reading going on after the next
// line end.
class ViewerMessageReader {
public:
    using Log = std::function<void(const std::string&)>;
    ViewerMessageReader(ViewerSide side, Log log) : side_(side), log_(std::move(log)) {}

    std::vector<ViewerMessage> Feed(std::string_view bytes);

private:
    void StartText(ViewerMessage message);

    ViewerSide side_;
    Log log_;
    std::string line_;
    bool skipping_ = false;  // inside an oversized line, until its end
    // Inside a content text: the message it belongs to and the bytes still to come.
    std::optional<ViewerMessage> content_;
    std::size_t textLeft_ = 0;
    bool textRefused_ = false;  // an oversized text, passed over
    bool textDone_ = false;     // all its bytes in: its line end comes next
};

}  // namespace vistela

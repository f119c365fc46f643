// SPDX-License-Identifier: MIT
// The messages between the resident notifier and its viewer. Each message is framed by its
// length, so that nothing it carries can end it early or start another:
//
//     LENGTH ":" FIELDS "\n"
//
// LENGTH is the byte count of FIELDS in decimal digits (no sign, no leading zero). FIELDS are
// words separated by one blank each, the verb first; every byte of a word outside the printable
// ASCII range, the blank and "%" are written as "%" and two upper-case hex digits. The resident
// commands, the viewer reports. A reader that meets anything else (a broken frame, an unknown
// verb, a verb of the other side, wrong fields) stops reading for good: past a fault nothing on
// the channel can be trusted, and its owner ends the channel.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vistela {

// The longest FIELDS of a message: room for any address the engine takes (2 MiB), escaped.
inline constexpr std::size_t kMaxViewerMessage = 8 * 1024 * 1024;

enum class ViewerVerb {
    // Resident to viewer.
    Move,      // move LEFT TOP: the window's top-left corner, in twips from the screen's
    Show,      // show
    Hide,      // hide
    Topmost,   // topmost: above every other window
    Navigate,  // navigate PANE URL
    Mark,      // mark [TEXT]: what to mark in the info pane's next page (MarkText); without
               // TEXT, nothing
    Quit,      // quit: the viewer ends
    // Viewer to resident.
    Mini,       // mini: cmdMini was clicked
    Menu,       // menu PANE: a right click in a pane that shows a document
    Complete,   // complete PANE: a document has loaded
    Failed,     // failed PANE: a navigation failed
    Address,    // address URL: the address the info pane now shows
    Activated,  // activated: the window became the active window
    Raised,     // raised: the window was raised over the others (after show or topmost), and
                // the window system has the request
    Close,      // close: the window was asked to close
    Minimized,  // minimized: the window manager minimised the window
    Restored,   // restored: the window manager restored it
};

enum class ViewerPane { Info, Pub };  // WebBrowser1, WebPub

struct ViewerMessage {
    ViewerVerb verb = ViewerVerb::Show;
    ViewerPane pane = ViewerPane::Info;  // navigate, complete, failed, menu
    float left = 0, top = 0;             // move
    std::string url{};                   // navigate, address
    std::string text{};                  // mark
    bool operator==(const ViewerMessage&) const = default;
};

// The longest text of a mark message; the first runs matter most.
inline constexpr std::size_t kMaxMarkText = 640 * 1024;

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

// The message framed, its line end included. Nothing when its fields would be longer than
// kMaxViewerMessage, or when it has no valid form (an empty address): such a message is
// never sent.
std::optional<std::string> EncodeViewerMessage(const ViewerMessage& message);

// The FIELDS of one frame as a message for `reader`; nothing, with the reason in `error`,
// when it is not a well-formed message meant for that side.
std::optional<ViewerMessage> ParseViewerFields(std::string_view fields, ViewerSide reader,
                                               std::string& error);

// Cuts a byte stream into frames and reads them. At the first fault it stops: Failed() is true
// from then on, Error() says why, and nothing more is read.
class ViewerMessageReader {
public:
    explicit ViewerMessageReader(ViewerSide side) : side_(side) {}

    // The messages completed by `bytes`, in order; those before a fault are still given.
    std::vector<ViewerMessage> Feed(std::string_view bytes);
    bool Failed() const { return failed_; }
    const std::string& Error() const { return error_; }

private:
    void Fail(std::string reason);

    ViewerSide side_;
    std::string prefix_;                 // the LENGTH digits read so far
    std::optional<std::size_t> length_;  // once its ":" is read: the FIELDS to come
    std::string fields_;
    bool fieldsDone_ = false;  // all FIELDS in: the line end comes next
    bool failed_ = false;
    std::string error_;
};

}  // namespace vistela

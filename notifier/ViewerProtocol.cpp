// SPDX-License-Identifier: MIT
// The lines between the resident notifier and its viewer.
#include "notifier/ViewerProtocol.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vistela {
namespace {

// Beyond any screen, in twips.
constexpr float kMaxTwips = 1.0e7f;

struct VerbInfo {
    ViewerVerb verb;
    const char* word;
    ViewerSide reader;
};

constexpr VerbInfo kVerbs[] = {
    {ViewerVerb::Move, "move", ViewerSide::Viewer},
    {ViewerVerb::Show, "show", ViewerSide::Viewer},
    {ViewerVerb::Hide, "hide", ViewerSide::Viewer},
    {ViewerVerb::Topmost, "topmost", ViewerSide::Viewer},
    {ViewerVerb::Navigate, "navigate", ViewerSide::Viewer},
    {ViewerVerb::Content, "content", ViewerSide::Viewer},
    {ViewerVerb::Mark, "mark", ViewerSide::Viewer},
    {ViewerVerb::Quit, "quit", ViewerSide::Viewer},
    {ViewerVerb::Mini, "mini", ViewerSide::Resident},
    {ViewerVerb::Menu, "menu", ViewerSide::Resident},
    {ViewerVerb::Complete, "complete", ViewerSide::Resident},
    {ViewerVerb::Failed, "failed", ViewerSide::Resident},
    {ViewerVerb::Address, "address", ViewerSide::Resident},
    {ViewerVerb::Activated, "activated", ViewerSide::Resident},
    {ViewerVerb::Close, "close", ViewerSide::Resident},
    {ViewerVerb::Minimized, "minimized", ViewerSide::Resident},
    {ViewerVerb::Restored, "restored", ViewerSide::Resident},
};

const VerbInfo* FindVerb(std::string_view word) {
    for (const VerbInfo& info : kVerbs) {
        if (word == info.word) return &info;
    }
    return nullptr;
}

const char* WordOf(ViewerVerb verb) {
    for (const VerbInfo& info : kVerbs) {
        if (info.verb == verb) return info.word;
    }
    return "";
}

const char* PaneWord(ViewerPane pane) {
    return pane == ViewerPane::Info ? "info" : "pub";
}

// The next blank-separated word of `rest`, taken off it.
std::string_view NextWord(std::string_view& rest) {
    const std::size_t end = rest.find(' ');
    const std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return word;
}

std::optional<float> ParseTwips(std::string_view text) {
    float value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        std::fabs(value) > kMaxTwips) {
        return std::nullopt;
    }
    return value;
}

// A length in plain decimal digits, without sign or blank.
std::optional<std::size_t> ParseLength(std::string_view text) {
    std::size_t value = 0;
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string FormatTwips(float value) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : "0";
}

}  // namespace

std::string EncodeViewerMessage(const ViewerMessage& message) {
    std::string line = WordOf(message.verb);
    switch (message.verb) {
        case ViewerVerb::Move:
            line += " " + FormatTwips(message.left) + " " + FormatTwips(message.top);
            break;
        case ViewerVerb::Navigate:
            line += std::string(" ") + PaneWord(message.pane) + " " + message.url;
            break;
        case ViewerVerb::Content:
            line += std::string(" ") + PaneWord(message.pane) + " " +
                    std::to_string(message.text.size()) + " " + message.url + "\n";
            line.reserve(line.size() + message.text.size() + 1);
            line += message.text;
            break;
        case ViewerVerb::Mark:
            line += " " + std::to_string(message.text.size()) + "\n";
            line += message.text;
            break;
        case ViewerVerb::Complete:
        case ViewerVerb::Failed:
        case ViewerVerb::Menu:
            line += std::string(" ") + PaneWord(message.pane);
            break;
        case ViewerVerb::Address:
            line += " " + message.url;
            break;
        default:
            break;
    }
    return line + "\n";
}

std::optional<ViewerMessage> ParseViewerMessage(std::string_view line, ViewerSide reader,
                                                std::string& error) {
    for (const char c : line) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            error = "a control character in the message";
            return std::nullopt;
        }
    }
    std::string_view rest = line;
    const std::string_view word = NextWord(rest);
    const VerbInfo* info = FindVerb(word);
    if (info == nullptr) {
        error = "unknown message \"" + std::string(word.substr(0, 40)) + "\"";
        return std::nullopt;
    }
    if (info->reader != reader) {
        error = "message \"" + std::string(word) + "\" is not for this side";
        return std::nullopt;
    }
    ViewerMessage message;
    message.verb = info->verb;
    const auto pane = [&](std::string_view text) {
        if (text == "info") {
            message.pane = ViewerPane::Info;
        } else if (text == "pub") {
            message.pane = ViewerPane::Pub;
        } else {
            error = "\"" + std::string(word) + "\" names no pane";
            return false;
        }
        return true;
    };
    bool wellFormed = true;
    switch (info->verb) {
        case ViewerVerb::Move: {
            const auto left = ParseTwips(NextWord(rest));
            const auto top = ParseTwips(NextWord(rest));
            if (!left || !top || !rest.empty()) {
                error = "\"move\" needs two positions in twips";
                return std::nullopt;
            }
            message.left = *left;
            message.top = *top;
            break;
        }
        case ViewerVerb::Navigate:
            if (!pane(NextWord(rest))) return std::nullopt;
            message.url = std::string(rest);
            wellFormed = !message.url.empty();
            break;
        case ViewerVerb::Content: {
            if (!pane(NextWord(rest))) return std::nullopt;
            const auto length = ParseLength(NextWord(rest));
            message.url = std::string(rest);
            wellFormed = length && !message.url.empty();
            if (length) message.length = *length;
            break;
        }
        case ViewerVerb::Mark: {
            const auto length = ParseLength(NextWord(rest));
            wellFormed = length && rest.empty();
            if (length) message.length = *length;
            break;
        }
        case ViewerVerb::Complete:
        case ViewerVerb::Failed:
        case ViewerVerb::Menu:
            if (!pane(NextWord(rest))) return std::nullopt;
            wellFormed = rest.empty();
            break;
        case ViewerVerb::Address:
            message.url = std::string(rest);
            wellFormed = !message.url.empty();
            break;
        default:
            wellFormed = rest.empty() && line.size() == word.size();
            break;
    }
    if (!wellFormed) {
        error = "wrong arguments to \"" + std::string(word) + "\"";
        return std::nullopt;
    }
    return message;
}

std::string MarkText(const std::vector<std::string>& runs, const std::string& within) {
    const auto line = [](std::string text) {
        std::replace(text.begin(), text.end(), '\n', ' ');
        return text;
    };
    std::string text = line(within);
    for (const std::string& run : runs) {
        if (text.size() + run.size() + 1 > kPaneTextCap) break;  // the first ones matter most
        text += '\n';
        text += line(run);
    }
    return text;
}

MarkRequest ReadMarkText(std::string_view text) {
    MarkRequest request;
    std::size_t end = text.find('\n');
    request.within = std::string(text.substr(0, end));
    while (end != std::string_view::npos) {
        text.remove_prefix(end + 1);
        end = text.find('\n');
        std::string run(text.substr(0, end));
        if (!run.empty()) request.runs.push_back(std::move(run));
    }
    return request;
}

std::vector<ViewerMessage> ViewerMessageReader::Feed(std::string_view bytes) {
    std::vector<ViewerMessage> messages;
    while (!bytes.empty()) {
        if (content_) {
            if (!textDone_) {
                const std::size_t take = std::min(textLeft_, bytes.size());
                if (!textRefused_) content_->text.append(bytes.substr(0, take));
                bytes.remove_prefix(take);
                textLeft_ -= take;
                if (textLeft_ > 0) break;  // the rest of the text comes later
                textDone_ = true;
                continue;
            }
            if (bytes.front() == '\n') {
                bytes.remove_prefix(1);
                if (!textRefused_) messages.push_back(std::move(*content_));
            } else {
                // The text is not the length its line said: nothing of it can be trusted,
                // and the next line end is where reading can start again.
                if (!textRefused_) log_("refused a text that does not end at its announced length");
                skipping_ = true;
            }
            content_.reset();
            textRefused_ = false;
            textDone_ = false;
            continue;
        }
        const std::size_t end = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, end);
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        if (!skipping_) {
            if (line_.size() + piece.size() + 1 > kMaxViewerMessage) {
                log_("refused a message longer than " + std::to_string(kMaxViewerMessage) +
                     " bytes");
                line_.clear();
                skipping_ = true;
            } else {
                line_ += piece;
            }
        }
        if (end == std::string_view::npos) break;  // the rest of the line comes later
        if (!skipping_) {
            std::string error;
            if (auto message = ParseViewerMessage(line_, side_, error)) {
                if (message->verb == ViewerVerb::Content || message->verb == ViewerVerb::Mark) {
                    StartText(std::move(*message));
                } else {
                    messages.push_back(std::move(*message));
                }
            } else {
                log_("refused a message: " + error);
            }
        }
        line_.clear();
        skipping_ = false;
    }
    return messages;
}

void ViewerMessageReader::StartText(ViewerMessage message) {
    textLeft_ = message.length;
    textRefused_ = message.length > kPaneTextCap;
    if (textRefused_) {
        log_("refused a text longer than " + std::to_string(kPaneTextCap) + " bytes");
    } else {
        message.text.reserve(message.length);
    }
    content_ = std::move(message);
}

}  // namespace vistela

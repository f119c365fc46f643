// SPDX-License-Identifier: MIT
// The framed messages between the resident notifier and its viewer.
#include "notifier/ViewerProtocol.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vistela {
namespace {

// Beyond any screen, in twips.
constexpr float kMaxTwips = 1.0e7f;
// Enough digits for kMaxViewerMessage.
constexpr std::size_t kMaxLengthDigits = 8;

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
    {ViewerVerb::Mark, "mark", ViewerSide::Viewer},
    {ViewerVerb::Quit, "quit", ViewerSide::Viewer},
    {ViewerVerb::Mini, "mini", ViewerSide::Resident},
    {ViewerVerb::Menu, "menu", ViewerSide::Resident},
    {ViewerVerb::Complete, "complete", ViewerSide::Resident},
    {ViewerVerb::Failed, "failed", ViewerSide::Resident},
    {ViewerVerb::Address, "address", ViewerSide::Resident},
    {ViewerVerb::Activated, "activated", ViewerSide::Resident},
    {ViewerVerb::Raised, "raised", ViewerSide::Resident},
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

// Written as they stand in a word: printable ASCII but the blank and the escape sign.
bool StandsAsItIs(unsigned char c) {
    return c > 0x20 && c < 0x7f && c != '%';
}

void AppendEscaped(std::string& out, std::string_view word) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        if (StandsAsItIs(byte)) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A word as it was before escaping; nothing when it is not written as AppendEscaped writes.
std::optional<std::string> Unescape(std::string_view word) {
    std::string out;
    out.reserve(word.size());
    for (std::size_t i = 0; i < word.size(); ++i) {
        const auto byte = static_cast<unsigned char>(word[i]);
        if (byte != '%') {
            if (!StandsAsItIs(byte)) return std::nullopt;
            out += word[i];
            continue;
        }
        if (i + 2 >= word.size()) return std::nullopt;
        const int high = HexValue(word[i + 1]);
        const int low = HexValue(word[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        const auto value = static_cast<unsigned char>(high * 16 + low);
        // One spelling per word: what may stand as it is is never escaped.
        if (StandsAsItIs(value)) return std::nullopt;
        out += static_cast<char>(value);
        i += 2;
    }
    return out;
}

std::optional<float> ParseTwips(std::string_view text) {
    float value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value) || std::fabs(value) > kMaxTwips) {
        return std::nullopt;
    }
    return value;
}

std::string FormatTwips(float value) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : "0";
}

// The words of FIELDS, each exactly one blank from the next.
std::optional<std::vector<std::string_view>> SplitWords(std::string_view fields) {
    std::vector<std::string_view> words;
    while (true) {
        const std::size_t end = fields.find(' ');
        const std::string_view word = fields.substr(0, end);
        if (word.empty()) return std::nullopt;
        words.push_back(word);
        if (end == std::string_view::npos) return words;
        fields.remove_prefix(end + 1);
    }
}

}  // namespace

std::optional<std::string> EncodeViewerMessage(const ViewerMessage& message) {
    std::string fields = WordOf(message.verb);
    const auto add = [&fields](std::string_view word) {
        fields += ' ';
        AppendEscaped(fields, word);
    };
    switch (message.verb) {
        case ViewerVerb::Move:
            if (!ParseTwips(FormatTwips(message.left)) || !ParseTwips(FormatTwips(message.top))) {
                return std::nullopt;
            }
            add(FormatTwips(message.left));
            add(FormatTwips(message.top));
            break;
        case ViewerVerb::Navigate:
            if (message.url.empty()) return std::nullopt;
            add(PaneWord(message.pane));
            add(message.url);
            break;
        case ViewerVerb::Mark:
            if (!message.text.empty()) add(message.text);
            break;
        case ViewerVerb::Complete:
        case ViewerVerb::Failed:
        case ViewerVerb::Menu:
            add(PaneWord(message.pane));
            break;
        case ViewerVerb::Address:
            if (message.url.empty()) return std::nullopt;
            add(message.url);
            break;
        default:
            break;
    }
    if (fields.size() > kMaxViewerMessage) return std::nullopt;
    return std::to_string(fields.size()) + ":" + fields + "\n";
}

std::optional<ViewerMessage> ParseViewerFields(std::string_view fields, ViewerSide reader,
                                               std::string& error) {
    const auto split = SplitWords(fields);
    if (!split) {
        error = "an empty word in the message";
        return std::nullopt;
    }
    const std::vector<std::string_view>& words = *split;
    const VerbInfo* info = FindVerb(words[0]);
    if (info == nullptr) {
        std::string shown;
        AppendEscaped(shown, words[0].substr(0, 40));
        error = "unknown message \"" + shown + "\"";
        return std::nullopt;
    }
    if (info->reader != reader) {
        error = "message \"" + std::string(words[0]) + "\" is not for this side";
        return std::nullopt;
    }
    std::vector<std::string> args;
    for (std::size_t i = 1; i < words.size(); ++i) {
        auto word = Unescape(words[i]);
        if (!word) {
            error = "a badly escaped word in \"" + std::string(words[0]) + "\"";
            return std::nullopt;
        }
        args.push_back(std::move(*word));
    }
    ViewerMessage message;
    message.verb = info->verb;
    const auto pane = [&message](const std::string& word) {
        if (word == "info") {
            message.pane = ViewerPane::Info;
        } else if (word == "pub") {
            message.pane = ViewerPane::Pub;
        } else {
            return false;
        }
        return true;
    };
    bool wellFormed = false;
    switch (info->verb) {
        case ViewerVerb::Move:
            if (args.size() == 2) {
                const auto left = ParseTwips(args[0]);
                const auto top = ParseTwips(args[1]);
                wellFormed = left && top;
                if (wellFormed) {
                    message.left = *left;
                    message.top = *top;
                }
            }
            break;
        case ViewerVerb::Navigate:
            wellFormed = args.size() == 2 && pane(args[0]) && !args[1].empty();
            if (wellFormed) message.url = std::move(args[1]);
            break;
        case ViewerVerb::Mark:
            wellFormed = args.size() <= 1;
            if (args.size() == 1) message.text = std::move(args[0]);
            break;
        case ViewerVerb::Complete:
        case ViewerVerb::Failed:
        case ViewerVerb::Menu:
            wellFormed = args.size() == 1 && pane(args[0]);
            break;
        case ViewerVerb::Address:
            wellFormed = args.size() == 1 && !args[0].empty();
            if (wellFormed) message.url = std::move(args[0]);
            break;
        default:
            wellFormed = args.empty();
            break;
    }
    if (!wellFormed) {
        error = "wrong arguments to \"" + std::string(words[0]) + "\"";
        return std::nullopt;
    }
    return message;
}

void ViewerMessageReader::Fail(std::string reason) {
    failed_ = true;
    error_ = std::move(reason);
    prefix_.clear();
    fields_.clear();
    fields_.shrink_to_fit();
}

std::string MarkText(const std::vector<std::string>& runs, const std::string& within) {
    const auto line = [](std::string text) {
        std::replace(text.begin(), text.end(), '\n', ' ');
        return text;
    };
    std::string text = line(within);
    for (const std::string& run : runs) {
        if (text.size() + run.size() + 1 > kMaxMarkText) break;  // the first ones matter most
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
    while (!bytes.empty() && !failed_) {
        if (!length_) {
            // The length, up to its ":".
            const char c = bytes.front();
            bytes.remove_prefix(1);
            if (c == ':') {
                std::size_t length = 0;
                const auto [end, ec] =
                    std::from_chars(prefix_.data(), prefix_.data() + prefix_.size(), length);
                if (prefix_.empty() || ec != std::errc() ||
                    end != prefix_.data() + prefix_.size() || length > kMaxViewerMessage) {
                    Fail("a message without a valid length");
                    break;
                }
                prefix_.clear();
                length_ = length;
                fields_.reserve(std::min<std::size_t>(length, 64 * 1024));
                fieldsDone_ = false;
                continue;
            }
            // Digits only, without a leading zero, and not more than any allowed length has.
            if (c < '0' || c > '9' || (prefix_.empty() && c == '0') ||
                prefix_.size() >= kMaxLengthDigits) {
                Fail("a message without a valid length");
                break;
            }
            prefix_ += c;
            continue;
        }
        if (!fieldsDone_) {
            const std::size_t take = std::min(*length_ - fields_.size(), bytes.size());
            fields_.append(bytes.substr(0, take));
            bytes.remove_prefix(take);
            if (fields_.size() < *length_) break;  // the rest comes later
            fieldsDone_ = true;
            continue;
        }
        const char end = bytes.front();
        bytes.remove_prefix(1);
        if (end != '\n') {
            Fail("a message that does not end where its length says");
            break;
        }
        std::string error;
        auto message = ParseViewerFields(fields_, side_, error);
        length_.reset();
        fields_.clear();
        // A long message's storage is not kept for the short ones that follow.
        if (fields_.capacity() > 64 * 1024) fields_.shrink_to_fit();
        if (!message) {
            Fail(error);
            break;
        }
        messages.push_back(std::move(*message));
    }
    return messages;
}

}  // namespace vistela

// SPDX-License-Identifier: MIT
// One line per request ("GET /path?query 200"), kept for the control endpoint and/or written
// to a file, flushed line by line.
#include "tools/siteserver/RequestLog.h"

namespace vistela::siteserver {
namespace {

// Enough for any test run; the oldest lines go first beyond it.
constexpr std::size_t kMaxKeptLines = 100000;

// Control characters in a target would break the one-line format.
std::string Printable(std::string_view text) {
    std::string out;
    for (const char c : text) out.push_back(static_cast<unsigned char>(c) < 0x20 ? '?' : c);
    return out;
}

}  // namespace

RequestLog::RequestLog(const std::string& file, bool keep) : keep_(keep) {
    if (!file.empty()) file_ = std::fopen(file.c_str(), "w");
}

RequestLog::~RequestLog() {
    if (file_) std::fclose(file_);
}

void RequestLog::Add(std::string_view method, std::string_view target, int status,
                     std::string_view note) {
    std::string line = Printable(method) + " " + Printable(target) + " " +
                       (status == 0 ? std::string("-") : std::to_string(status));
    if (!note.empty()) line += " " + std::string(note);
    line += "\n";
    if (file_) {
        std::fputs(line.c_str(), file_);
        std::fflush(file_);
    }
    if (keep_) {
        lines_.push_back(std::move(line));
        if (lines_.size() > kMaxKeptLines) lines_.pop_front();
    }
}

std::string RequestLog::Text() const {
    std::string text;
    for (const auto& line : lines_) text += line;
    return text;
}

}  // namespace vistela::siteserver

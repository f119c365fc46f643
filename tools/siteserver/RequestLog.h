// SPDX-License-Identifier: MIT
// One line per request ("GET /path?query 200"), kept for the control endpoint and/or written
// to a file, flushed line by line.
#pragma once

#include <cstdio>
#include <deque>
#include <string>
#include <string_view>

namespace vistela::siteserver {

class RequestLog {
public:
    // `file` empty: no file. `keep`: lines are kept in memory for Text().
    RequestLog(const std::string& file, bool keep);
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    bool FileOpen() const { return file_ != nullptr; }

    // `status` 0 is written as "-" (no answer); `note` follows when not empty.
    void Add(std::string_view method, std::string_view target, int status, std::string_view note);
    // The kept lines, each ended by a line feed.
    std::string Text() const;
    // Forgets the kept lines; the file keeps what was written.
    void Clear() { lines_.clear(); }

private:
    std::FILE* file_ = nullptr;
    bool keep_;
    std::deque<std::string> lines_;
};

}  // namespace vistela::siteserver

// SPDX-License-Identifier: MIT
// HTTP/1.1 messages: reading one request from a byte buffer, writing a response head.
#include "tools/siteserver/Http.h"

#include <charconv>

namespace vistela::siteserver {
namespace {

// Folds ASCII letters only, independent of the locale, which is what header names and tokens need.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// True when the comma-separated header value lists `token` (case-insensitive).
bool ListsToken(std::string_view value, std::string_view token) {
    // Compares whole trimmed items, not substrings: "keep-alive, Close" lists "close", while
    // "closed" does not. Without a comma, substr takes all the rest and the loop ends after that
    // item.
    while (!value.empty()) {
        const auto comma = value.find(',');
        if (SameText(Trim(value.substr(0, comma)), token)) return true;
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    return false;
}

// Starts from a fresh result, so whatever was parsed before the refusal is discarded; the caller
// finds an empty method and target.
ParseResult Refuse(int status) {
    ParseResult result;
    result.status = ParseResult::Status::Bad;
    result.errorStatus = status;
    return result;
}

}  // namespace

// Returns a copy. A missing header and one with a blank value look the same to the caller, so
// ParseRequest treats both as "not given".
std::string HeaderValue(const Headers& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        if (SameText(key, name)) return value;
    }
    return {};
}

// Keeps no state between calls and leaves the buffer alone: the caller passes all unconsumed bytes
// again when more arrive, and removes `consumed` bytes after a complete request. Checks run in
// order, and the first failure decides the status.
ParseResult ParseRequest(std::string_view buffer) {
    // Blank lines before a request are allowed (a client may send one after a body).
    std::size_t start = 0;
    while (start + 1 < buffer.size() && buffer[start] == '\r' && buffer[start + 1] == '\n') {
        start += 2;
    }
    const auto headEnd = buffer.find("\r\n\r\n", start);
    if (headEnd == std::string_view::npos) {
        // The limit also applies before the end of the head is seen; otherwise a client that never
        // sends the empty line could make the buffer grow without end.
        return buffer.size() - start > kMaxHeadBytes ? Refuse(431) : ParseResult{};
    }
    if (headEnd - start > kMaxHeadBytes) return Refuse(431);

    ParseResult result;
    Request& request = result.request;
    std::string_view head = buffer.substr(start, headEnd - start);
    const auto lineEnd = head.find("\r\n");
    const std::string_view requestLine = head.substr(0, lineEnd);
    // The search for the empty line cut off the last line's own ending, so a missing "\r\n" here
    // means that no headers follow.
    head = lineEnd == std::string_view::npos ? std::string_view() : head.substr(lineEnd + 2);

    const auto firstSpace = requestLine.find(' ');
    const auto lastSpace = requestLine.rfind(' ');
    // The method ends at the first space and the version starts after the last. In "GET /x
    // HTTP/1.1" these are at 3 and 6, so the target has 6 - 3 - 1 = 2 characters. No space at all,
    // or only one, is refused.
    if (firstSpace == std::string_view::npos || lastSpace == firstSpace) return Refuse(400);
    request.method = std::string(requestLine.substr(0, firstSpace));
    request.target = std::string(requestLine.substr(firstSpace + 1, lastSpace - firstSpace - 1));
    request.version = std::string(requestLine.substr(lastSpace + 1));
    if (request.method.empty() || request.target.empty() ||
        (request.version != "HTTP/1.1" && request.version != "HTTP/1.0")) {
        return Refuse(400);
    }

    while (!head.empty()) {
        const auto end = head.find("\r\n");
        const std::string_view line = head.substr(0, end);
        head = end == std::string_view::npos ? std::string_view() : head.substr(end + 2);
        const auto colon = line.find(':');
        // Each line must have a name before its colon; a continuation line without a colon is
        // therefore refused too.
        if (colon == std::string_view::npos || colon == 0) return Refuse(400);
        request.headers.emplace_back(std::string(line.substr(0, colon)),
                                     std::string(Trim(line.substr(colon + 1))));
    }

    const std::string connection = HeaderValue(request.headers, "Connection");
    // HTTP/1.1 stays open unless the client lists "close"; HTTP/1.0 closes unless it lists
    // "keep-alive".
    request.keepAlive = request.version == "HTTP/1.1" ? !ListsToken(connection, "close")
                                                      : ListsToken(connection, "keep-alive");
    // The body's end could not be found without decoding the transfer coding, so the request is
    // refused before its length is considered.
    if (!HeaderValue(request.headers, "Transfer-Encoding").empty()) return Refuse(501);

    std::size_t length = 0;
    const std::string lengthText = HeaderValue(request.headers, "Content-Length");
    if (!lengthText.empty()) {
        const auto [end, error] =
            std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), length);
        // The whole value must be digits: "12abc" stops early, "-1" does not start with a digit,
        // and a number too large for size_t reports an error. All three give 400.
        if (error != std::errc() || end != lengthText.data() + lengthText.size()) {
            return Refuse(400);
        }
        // Refused on the announced length, before any of the body has to be buffered.
        if (length > kMaxBodyBytes) return Refuse(413);
    }
    const std::size_t bodyStart = headEnd + 4;
    // The empty line was found, so the buffer holds at least bodyStart bytes and the subtraction
    // cannot wrap.
    if (buffer.size() - bodyStart < length) {
        result.status = ParseResult::Status::AwaitingBody;
        result.expectContinue = ListsToken(HeaderValue(request.headers, "Expect"), "100-continue");
        return result;
    }
    request.body = std::string(buffer.substr(bodyStart, length));
    result.status = ParseResult::Status::Complete;
    // Counted from the start of the buffer, so skipped blank lines are included: "\r\n" before
    // "GET / HTTP/1.1" puts the head's end at 2 + 14 = 16 and consumes 20 bytes.
    result.consumed = bodyStart + length;
    return result;
}

// The views refer to string literals, so they stay valid for the whole run.
std::string_view ReasonPhrase(int status) {
    switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 303:
            return "See Other";
        case 304:
            return "Not Modified";
        case 307:
            return "Temporary Redirect";
        case 308:
            return "Permanent Redirect";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 410:
            return "Gone";
        case 413:
            return "Content Too Large";
        case 429:
            return "Too Many Requests";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        default:
            return "Status";
    }
}

// Connection asks this before writing the head, so that such a reply gets neither a Content-Length
// nor body bytes.
bool StatusHasNoBody(int status) {
    return (status >= 100 && status < 200) || status == 204 || status == 304;
}

// Given headers are written unchanged and in order. Content-Length and Connection are added here,
// so a caller that also lists them would send them twice.
std::string ResponseHead(int status, const Headers& headers,
                         std::optional<std::size_t> contentLength, bool close) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " ";
    head += ReasonPhrase(status);
    head += "\r\n";
    for (const auto& [name, value] : headers) head += name + ": " + value + "\r\n";
    // Left out for a reply without a body, and for an endless one, whose body ends only when the
    // connection closes.
    if (contentLength) head += "Content-Length: " + std::to_string(*contentLength) + "\r\n";
    head += close ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    head += "\r\n";
    return head;
}

}  // namespace vistela::siteserver

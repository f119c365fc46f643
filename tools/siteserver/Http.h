// SPDX-License-Identifier: MIT
// HTTP/1.1 messages: reading one request from a byte buffer, writing a response head.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vistela::siteserver {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct Request {
    std::string method;
    std::string target;  // as sent: path and query, still percent-encoded
    std::string version;
    Headers headers;
    std::string body;
    bool keepAlive = true;
};

// The value of the first header of that name (case-insensitive), empty when there is none.
std::string HeaderValue(const Headers& headers, std::string_view name);

struct ParseResult {
    enum class Status {
        Incomplete,    // more bytes needed
        AwaitingBody,  // head complete, body still to come (`request` holds the head)
        Complete,      // `request` is whole; `consumed` bytes of the buffer belong to it
        Bad,           // the connection must be answered `errorStatus` and closed
    };
    Status status = Status::Incomplete;
    Request request;
    std::size_t consumed = 0;
    int errorStatus = 400;
    bool expectContinue = false;
};

inline constexpr std::size_t kMaxHeadBytes = 64 * 1024;
inline constexpr std::size_t kMaxBodyBytes = 16 * 1024 * 1024;

// Reads the first request of `buffer`. Bodies are taken by Content-Length only; a chunked
// request body is refused (501).
ParseResult ParseRequest(std::string_view buffer);

// "OK", "Not Found", ... ("Status" for a code it does not know).
std::string_view ReasonPhrase(int status);

// A status that carries no body and no length (1xx, 204, 304).
bool StatusHasNoBody(int status);

// The status line and headers of a response, ended by the empty line. `contentLength` is left
// out when empty; `close` chooses the Connection header.
std::string ResponseHead(int status, const Headers& headers,
                         std::optional<std::size_t> contentLength, bool close);

}  // namespace vistela::siteserver

// SPDX-License-Identifier: MIT
// A tiny blocking HTTP/1.1 client over one loopback connection, for looking at exactly what a
// server sends: heads, bodies, pieces, silence, the end of the stream or a reset.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vistela::testing {

struct HttpResponse {
    int status = 0;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;

    bool Has(const std::string& name) const { return headers.count(name) != 0; }
    std::string Header(const std::string& name) const {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
};

// "METHOD target HTTP/1.1" with a Host header, a Content-Length when there is a body, and
// `extraHeaders` (each ended by "\r\n").
inline std::string HttpRequest(std::string_view method, std::string_view target,
                               std::string_view extraHeaders = "", std::string_view body = "") {
    std::string request = std::string(method) + " " + std::string(target) + " HTTP/1.1\r\n";
    request += "Host: 127.0.0.1\r\n";
    if (!body.empty()) request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    request += std::string(extraHeaders) + "\r\n" + std::string(body);
    return request;
}

class HttpConnection {
public:
    enum class End { Open, Closed, Reset, TimedOut };

    // The read timeout is a failsafe against a silent server, not a measured duration.
    explicit HttpConnection(std::uint16_t port,
                            std::chrono::milliseconds readTimeout = std::chrono::seconds(10)) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ < 0 || connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            throw std::runtime_error("cannot connect to 127.0.0.1:" + std::to_string(port));
        }
        SetReadTimeout(readTimeout);
    }
    ~HttpConnection() {
        if (fd_ >= 0) close(fd_);
    }
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    void SetReadTimeout(std::chrono::milliseconds timeout) {
        timeval value{};
        value.tv_sec = static_cast<time_t>(timeout.count() / 1000);
        value.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value);
    }

    void Send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t sent = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) throw std::runtime_error("send failed");
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
    }

    // Waits for the next piece the server sends and adds it to Received().
    End ReadPiece() {
        char buffer[16 * 1024];
        const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
        if (got > 0) {
            received_.append(buffer, static_cast<std::size_t>(got));
            ++pieces_;
            return End::Open;
        }
        if (got == 0) return End::Closed;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return End::TimedOut;
        return errno == ECONNRESET ? End::Reset : End::Closed;
    }

    // Reads until the stream ends (how it ended) or `limit` bytes are held (Open).
    End ReadUntilEnd(std::size_t limit = SIZE_MAX) {
        while (received_.size() < limit) {
            const End end = ReadPiece();
            if (end != End::Open) return end;
        }
        return End::Open;
    }

    // Reads one whole response: its head, then Content-Length bytes of body, or (without a
    // length) everything up to the end of the stream. Empty when the stream ends or stays
    // silent before that. The response's bytes are taken out of Received().
    std::optional<HttpResponse> ReadResponse(bool toHeadRequest = false) {
        std::size_t headEnd;
        while ((headEnd = received_.find("\r\n\r\n")) == std::string::npos) {
            if (ReadPiece() != End::Open) return std::nullopt;
        }
        HttpResponse response = ParseHead(received_.substr(0, headEnd));
        std::size_t bodyStart = headEnd + 4;
        if (toHeadRequest || response.status == 204 || response.status == 304) {
            received_.erase(0, bodyStart);
            return response;
        }
        if (response.Has("content-length")) {
            const std::size_t length = std::stoul(response.Header("content-length"));
            while (received_.size() - bodyStart < length) {
                if (ReadPiece() != End::Open) return std::nullopt;
            }
            response.body = received_.substr(bodyStart, length);
            received_.erase(0, bodyStart + length);
            return response;
        }
        if (ReadUntilEnd() != End::Closed) return std::nullopt;
        response.body = received_.substr(bodyStart);
        received_.clear();
        return response;
    }

    const std::string& Received() const { return received_; }
    // How many separate reads have delivered bytes so far.
    int Pieces() const { return pieces_; }

private:
    static HttpResponse ParseHead(const std::string& head) {
        HttpResponse response;
        std::size_t lineEnd = head.find("\r\n");
        const std::string statusLine = head.substr(0, lineEnd);
        if (statusLine.size() >= 12) response.status = std::stoi(statusLine.substr(9, 3));
        while (lineEnd != std::string::npos) {
            const std::size_t start = lineEnd + 2;
            lineEnd = head.find("\r\n", start);
            const std::string line = head.substr(start, lineEnd - start);
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            std::string name = line.substr(0, colon);
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::string value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') value.erase(0, 1);
            response.headers[name] = value;
        }
        return response;
    }

    int fd_ = -1;
    std::string received_;
    int pieces_ = 0;
};

// One request on a connection of its own, asking the server to close after the answer.
inline std::optional<HttpResponse> Fetch(std::uint16_t port, std::string_view method,
                                         std::string_view target, std::string_view body = "") {
    HttpConnection connection(port);
    connection.Send(HttpRequest(method, target, "Connection: close\r\n", body));
    return connection.ReadResponse(method == "HEAD");
}

}  // namespace vistela::testing

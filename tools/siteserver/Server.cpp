// SPDX-License-Identifier: MIT
// The listening socket on 127.0.0.1 and the single-threaded poll loop over all connections.
#include "tools/siteserver/Server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vistela::siteserver {
namespace {

// Serves all clients from one thread. Listen has to succeed before Run, which on each turn builds
// the poll list, sleeps until an event or the nearest deadline, steps the connections, accepts new
// ones and drops those that are done. Every socket is made non-blocking first, because one call
// that waits would hold up all the other clients.
bool MakeNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 &&
           fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

}  // namespace

Server::Server(Router& router) : router_(router) {}

Server::~Server() {
    connections_.clear();
    // Also closes the socket of a Listen that failed after creating it.
    if (listener_ >= 0) ::close(listener_);
}

bool Server::Listen(std::uint16_t port, std::string& error) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    if (listener_ < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    const int on = 1;
    // Lets a restarted server bind its port while connections of the previous run are still in
    // TIME_WAIT.
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, SOMAXCONN) != 0 || !MakeNonBlocking(listener_)) {
        error = "127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
        return false;
    }
    socklen_t length = sizeof address;
    // With port 0 the system picks the number at bind, so it is read back here for Port().
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    return true;
}

void Server::AcceptAll() {
    for (;;) {
        const int fd = accept(listener_, nullptr, nullptr);
        if (fd < 0) return;  // EAGAIN when all are taken; other errors: try at the next event
        if (!MakeNonBlocking(fd)) {
            ::close(fd);
            continue;
        }
        // Single drip bytes go out at once instead of waiting for an acknowledgement.
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        connections_.push_back(std::make_unique<Connection>(fd, router_));
    }
}

void Server::Run() {
    std::vector<pollfd> polled;
    for (;;) {
        const Clock::time_point now = Clock::now();
        polled.clear();
        // The listener takes entry 0, so connection i is found at polled[i + 1].
        polled.push_back({listener_, POLLIN, 0});
        std::optional<Clock::time_point> wake;
        for (const auto& connection : connections_) {
            polled.push_back({connection->Fd(), connection->PollEvents(), 0});
            if (const auto deadline = connection->Deadline(now)) {
                wake = wake ? std::min(*wake, *deadline) : *deadline;
            }
        }
        // No deadline at all: poll waits until a socket has an event.
        int timeout = -1;
        if (wake) {
            // Rounded up: with 0.4 ms left, rounding down would give 0 and the loop would spin
            // until the deadline. A deadline already past is raised to 0, since a negative timeout
            // would wait without end.
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*wake - now).count();
            timeout = static_cast<int>(std::max<decltype(wait)>(wait, 0));
        }
        if (poll(polled.data(), polled.size(), timeout) < 0 && errno != EINTR) return;

        const Clock::time_point after = Clock::now();
        // Connections accepted below are not in `polled`; they are served from the next turn.
        const std::size_t known = connections_.size();
        for (std::size_t i = 0; i < known; ++i) {
            // Each connection is stepped even with no events, as the turn may have been started by
            // a deadline.
            connections_[i]->Step(polled[i + 1].revents, after);
        }
        if (polled[0].revents & POLLIN) AcceptAll();
        // Removal waits until the stepping is over; earlier it would shift the connections against
        // their entries in the poll list.
        std::erase_if(connections_, [](const auto& connection) { return connection->Done(); });
    }
}

}  // namespace vistela::siteserver

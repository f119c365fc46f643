// SPDX-License-Identifier: MIT
// One client connection: reads requests one after another, asks the router for each answer,
// and delivers it whole or in one of the fault modes (silence, drip, endless, reset).
#include "tools/siteserver/Connection.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#ifdef __linux__
#include <linux/sockios.h>
#endif

namespace vistela::siteserver {
namespace {

// Pause between two bytes of a dripped body: a 10-byte body sends its first byte 200 ms after the
// head is queued and its last after about 2 s.
constexpr auto kDripInterval = std::chrono::milliseconds(200);
// How long a reset waits for the client to acknowledge the half body already sent, so that
// the reset does not throw those bytes away.
constexpr auto kResetGrace = std::chrono::seconds(2);
// No poll event announces an acknowledgement, so a pending reset looks again at this interval.
constexpr auto kResetPoll = std::chrono::milliseconds(5);
// Least amount queued per wake-up in endless mode; whole copies of the pattern are appended until
// this size is reached, so a block may run slightly over.
constexpr std::size_t kEndlessBlock = 64 * 1024;

#ifdef MSG_NOSIGNAL
// Makes a send to a peer that has gone fail with EPIPE, which Flush handles, instead of raising
// SIGPIPE, whose default action ends the process.
constexpr int kSendFlags = MSG_NOSIGNAL;
#else
constexpr int kSendFlags = 0;
#endif

}  // namespace

Connection::Connection(int fd, Router& router) : fd_(fd), router_(router) {}

// Close does nothing to a descriptor already given up, so a connection that reached Done earlier
// is not closed twice.
Connection::~Connection() {
    Close();
}

// Unsent output asks for POLLOUT in any phase. While a reply is being sent, dripped or reset,
// POLLIN is not requested, so further requests normally stay in the socket until the phase returns
// to Reading. Endless asks for POLLOUT even with nothing queued, because the wake-up itself
// produces the next block.
short Connection::PollEvents() const {
    short events = outSent_ < out_.size() ? POLLOUT : 0;
    switch (phase_) {
        case Phase::Reading:
        case Phase::Silent:
            events |= POLLIN;
            break;
        case Phase::Endless:
            events |= POLLOUT;
            break;
        default:
            break;
    }
    return events;
}

std::optional<Clock::time_point> Connection::Deadline(Clock::time_point now) const {
    // With output still queued, progress depends on the socket becoming writable, not on time, so
    // no timer is set.
    if (outSent_ < out_.size()) return std::nullopt;
    if (phase_ == Phase::Dripping) return due_;
    // Wakes after 5 ms to check the acknowledgements again, but no later than the end of the grace
    // period.
    if (phase_ == Phase::Resetting) return std::min(due_, now + kResetPoll);
    return std::nullopt;
}

// Input is taken in before the state machine runs, so Advance sees new bytes and a peer's close in
// the same step. Either half may end the connection, hence the Done checks.
void Connection::Step(short revents, Clock::time_point now) {
    if (phase_ == Phase::Done) return;
    if (revents & POLLNVAL) {
        Close();
        return;
    }
    // poll reports POLLHUP and POLLERR even when not asked for; reading then collects the
    // remaining bytes and finds the end of stream or the error.
    if (revents & (POLLIN | POLLHUP | POLLERR)) ReadInput();
    if (phase_ != Phase::Done) Advance(now);
}

// Reads until the socket would block, which relies on the descriptor being non-blocking. An end of
// stream is only recorded here: requests already in the buffer are still answered, and Advance
// decides when to close.
void Connection::ReadInput() {
    std::array<char, 16 * 1024> buffer{};
    for (;;) {
        const ssize_t got = recv(fd_, buffer.data(), buffer.size(), 0);
        if (got > 0) {
            // A silent connection only waits for the client to go away.
            if (phase_ != Phase::Silent) in_.append(buffer.data(), static_cast<std::size_t>(got));
            continue;
        }
        if (got == 0) {
            peerClosed_ = true;
        } else if (errno == EINTR) {
            continue;
        } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
            Close();
        }
        return;
    }
}

// Sends as much of the queue as the socket takes. outSent_ keeps the position after a partial
// send, and out_ is emptied only once all of it has gone, so an empty out_ means "everything
// handed to the kernel". A hard error closes the connection, so callers must check the phase
// afterwards.
void Connection::Flush() {
    while (outSent_ < out_.size()) {
        const ssize_t sent = send(fd_, out_.data() + outSent_, out_.size() - outSent_, kSendFlags);
        if (sent > 0) {
            outSent_ += static_cast<std::size_t>(sent);
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else {
            if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) Close();
            return;
        }
    }
    out_.clear();
    outSent_ = 0;
}

// Runs the state machine until it has to wait for input, for room in the socket or for time. A
// break in the switch goes round again, flushing first; a return waits for the next Step.
void Connection::Advance(Clock::time_point now) {
    for (;;) {
        Flush();
        if (phase_ == Phase::Done) return;
        const bool flushed = out_.empty();
        switch (phase_) {
            case Phase::Reading:
                if (!TakeRequest(now)) {
                    // The peer will send no more, so an unfinished request can never be completed;
                    // output still queued is delivered before closing.
                    if (peerClosed_ && flushed) Close();
                    return;
                }
                break;  // a reply has begun: deliver it
            case Phase::Sending:
                if (!flushed) return;
                if (closeAfterReply_) {
                    Close();
                    return;
                }
                phase_ = Phase::Reading;
                break;  // the next request may already be waiting
            case Phase::Silent:
                if (peerClosed_) Close();
                return;
            case Phase::Dripping:
                if (!flushed) return;
                // Tested before the due time, so the reply ends right after its last byte rather
                // than one interval later. Sending then decides between closing and the next
                // request.
                if (restSent_ == rest_.size()) {
                    phase_ = Phase::Sending;
                    break;
                }
                if (now < due_) return;
                out_.push_back(rest_[restSent_++]);
                due_ = now + kDripInterval;
                break;
            case Phase::Endless:
                if (!flushed) return;
                while (out_.size() < kEndlessBlock) out_ += rest_;
                Flush();
                return;  // one block per wake-up keeps the loop fair to other connections
            case Phase::Resetting:
                if (!flushed) return;
                // Resets as soon as the client has acknowledged everything, or when the grace
                // period ends, whichever comes first.
                if (now >= due_ || !Unacknowledged()) ResetConnection();
                return;
            case Phase::Done:
                return;
        }
    }
}

// Parses the buffer from its start each time, so a request arriving in pieces is simply tried
// again. True means that Begin has set a new phase, even for a refused request.
bool Connection::TakeRequest(Clock::time_point now) {
    ParseResult parsed = ParseRequest(in_);
    switch (parsed.status) {
        case ParseResult::Status::Incomplete:
            return false;
        case ParseResult::Status::AwaitingBody:
            // The client may hold its body back until it sees this interim answer. The flag keeps
            // it to one per request, although the head is parsed again with each arriving piece.
            if (parsed.expectContinue && !continueSent_) {
                out_ += "HTTP/1.1 100 Continue\r\n\r\n";
                continueSent_ = true;
                Flush();
            }
            return false;
        case ParseResult::Status::Bad:
            // After a malformed request the start of the next one is unknown, so the rest of the
            // input is dropped and the connection closes after the refusal.
            in_.clear();
            closeAfterReply_ = true;
            Begin("", false,
                  router_.Refusal(parsed.errorStatus, parsed.request.method, parsed.request.target),
                  now);
            return true;
        case ParseResult::Status::Complete:
            break;
    }
    // Only this request's bytes are removed; what remains is the start of a pipelined one. The
    // parsed request holds its own strings, so it stays valid after the erase.
    in_.erase(0, parsed.consumed);
    continueSent_ = false;
    const Request& request = parsed.request;
    Begin(request.method, request.keepAlive, router_.Handle(request), now);
    return true;
}

// Queues the head, and the body where it goes out at once, then picks the phase that finishes the
// delivery. For HEAD the head still states the body's length, but no body follows.
void Connection::Begin(const std::string& method, bool keepAlive, Reply reply,
                       Clock::time_point now) {
    // Once set, the wish to close stays set for the life of the connection.
    closeAfterReply_ = closeAfterReply_ || !keepAlive;
    const bool headOnly = method == "HEAD";
    switch (reply.delivery) {
        case Delivery::NoAnswer:
            // Silent leads nowhere but to Done, so requests already buffered will not be answered.
            in_.clear();
            phase_ = Phase::Silent;
            return;
        case Delivery::Whole:
        case Delivery::Error: {
            const bool bodiless = StatusHasNoBody(reply.status);
            out_ += ResponseHead(reply.status, reply.headers,
                                 bodiless ? std::nullopt : std::optional(reply.body.size()),
                                 closeAfterReply_);
            if (!bodiless && !headOnly) out_ += reply.body;
            phase_ = Phase::Sending;
            return;
        }
        case Delivery::Drip:
            out_ += ResponseHead(reply.status, reply.headers, reply.body.size(), closeAfterReply_);
            rest_ = headOnly ? std::string() : std::move(reply.body);
            restSent_ = 0;
            due_ = now + kDripInterval;
            phase_ = Phase::Dripping;
            return;
        case Delivery::Endless:
            closeAfterReply_ = true;  // without a length, only the close ends the body
            out_ += ResponseHead(reply.status, reply.headers, std::nullopt, true);
            // The pattern must not be empty, or the loop that fills a block would never end.
            rest_ = reply.body.empty() ? std::string("\n") : std::move(reply.body);
            phase_ = headOnly ? Phase::Sending : Phase::Endless;
            return;
        case Delivery::Reset:
            out_ += ResponseHead(reply.status, reply.headers, reply.body.size(), closeAfterReply_);
            // The head promises the full length but only half follows: for 9 bytes, Content-Length
            // says 9 and 4 are sent.
            if (!headOnly) out_.append(reply.body, 0, reply.body.size() / 2);
            due_ = now + kResetGrace;
            phase_ = Phase::Resetting;
            return;
    }
}

// Asks the kernel whether sent bytes are still unacknowledged. Where the query is unavailable or
// fails the answer is false, so the reset follows as soon as the output is flushed.
bool Connection::Unacknowledged() const {
#ifdef SIOCOUTQ
    int pending = 0;
    if (ioctl(fd_, SIOCOUTQ, &pending) == 0) return pending > 0;
#endif
    return false;
}

// May be called repeatedly: the descriptor is set to -1 after the first close, and Done stops all
// further steps.
void Connection::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    phase_ = Phase::Done;
}

void Connection::ResetConnection() {
    // A zero linger time makes close() send a reset instead of the orderly end of stream.
    linger abort{};
    abort.l_onoff = 1;
    abort.l_linger = 0;
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    Close();
}

}  // namespace vistela::siteserver

// SPDX-License-Identifier: MIT
// One client connection: reads requests one after another, asks the router for each answer,
// and delivers it whole or in one of the fault modes (silence, drip, endless, reset).
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "tools/siteserver/Router.h"

namespace vistela::siteserver {

using Clock = std::chrono::steady_clock;

class Connection {
public:
    // Takes ownership of a non-blocking connected socket.
    Connection(int fd, Router& router);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    int Fd() const { return fd_; }
    bool Done() const { return phase_ == Phase::Done; }

    // The poll events the connection waits for, and the time of its next timed step.
    short PollEvents() const;
    std::optional<Clock::time_point> Deadline(Clock::time_point now) const;

    // Called with the events poll reported (0 when only time passed).
    void Step(short revents, Clock::time_point now);

private:
    enum class Phase { Reading, Sending, Silent, Dripping, Endless, Resetting, Done };

    void ReadInput();
    void Flush();
    void Advance(Clock::time_point now);
    // Returns false when no complete request is waiting.
    bool TakeRequest(Clock::time_point now);
    void Begin(const std::string& method, bool keepAlive, Reply reply, Clock::time_point now);
    bool Unacknowledged() const;
    void Close();
    void ResetConnection();

    int fd_;
    Router& router_;
    Phase phase_ = Phase::Reading;
    std::string in_;
    std::string out_;
    std::size_t outSent_ = 0;
    bool closeAfterReply_ = false;
    bool peerClosed_ = false;
    bool continueSent_ = false;
    std::string rest_;  // drip: the body still to send; endless: the repeated pattern
    std::size_t restSent_ = 0;
    Clock::time_point due_{};
};

}  // namespace vistela::siteserver

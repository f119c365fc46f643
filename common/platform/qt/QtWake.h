// SPDX-License-Identifier: MIT
// Tells when the machine resumes or the network comes back.
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

#include "common/platform/Wake.h"

namespace vistela {

struct WakeClocks {
    std::function<std::chrono::steady_clock::time_point()> monotonic = [] {
        return std::chrono::steady_clock::now();
    };
    std::function<std::chrono::system_clock::time_point()> wall = [] {
        return std::chrono::system_clock::now();
    };
};

// Two sources: Qt's network information where the platform has a backend for it (the network
// back online), and the clocks: the monotonic clock stands still while the machine sleeps and
// the wall clock does not, so a gap between them that grows past kResumeGap between two
// samples is a resume.
class QtWake final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kResumeGap{30};
    static constexpr std::chrono::seconds kSampleInterval{10};

    // Samples every kSampleInterval; a test passes its own clocks and calls Sample itself.
    explicit QtWake(WakeEvents& listener, WakeClocks clocks = {}, QObject* parent = nullptr);

    // Compares the clocks with the last sample.
    void Sample();
    // The network's reachability changed; true when it is online now.
    void NetworkReachable(bool online);

private:
    WakeEvents& listener_;
    WakeClocks clocks_;
    QTimer timer_;
    std::chrono::steady_clock::time_point lastMonotonic_;
    std::chrono::system_clock::time_point lastWall_;
    bool online_ = true;
};

}  // namespace vistela

// SPDX-License-Identifier: MIT
// Waiting in GUI tests: runs the event loop until a condition holds or a failsafe runs out.
#pragma once

#include <QDeadlineTimer>
#include <QTest>
#include <chrono>

namespace vistela::testing {

// The failsafe only stops a test that would otherwise hang; it is never a measured duration.
inline constexpr std::chrono::milliseconds kFailsafe{30'000};

// True once `done()` holds; false when the failsafe ran out first.
template <typename Condition>
bool WaitUntil(Condition done, std::chrono::milliseconds failsafe = kFailsafe) {
    QDeadlineTimer deadline(failsafe);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(5);
    }
    return true;
}

// Runs the event loop for a while, for the cases where nothing must happen.
inline void Settle(std::chrono::milliseconds period) {
    QTest::qWait(static_cast<int>(period.count()));
}

}  // namespace vistela::testing

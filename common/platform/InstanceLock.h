// SPDX-License-Identifier: MIT
// An exclusive lock on a file, held until the object goes or the process ends, however it
// ends: the system releases it, so a killed process leaves no lock behind.
#pragma once

#include <cstdint>
#include <string>

namespace vistela {

class InstanceLock {
public:
    InstanceLock() = default;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

    // True when this object now holds the lock on `path` (created if missing, readable and
    // writable by the user only); false while another holder has it.
    bool TryLock(const std::string& path);
    bool Held() const { return handle_ != kNone; }

private:
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t handle_ = kNone;
};

}  // namespace vistela

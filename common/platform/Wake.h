// SPDX-License-Identifier: MIT
// The moments when a page is worth checking at once.
#pragma once

namespace vistela {

class WakeEvents {
public:
    virtual ~WakeEvents() = default;
    // The machine has resumed from suspend, or the network has come back after being down.
    virtual void OnWake() = 0;
};

}  // namespace vistela

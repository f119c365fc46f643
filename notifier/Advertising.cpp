// SPDX-License-Identifier: MIT
// One step of the advertising rotation.
#include "notifier/Advertising.h"

namespace vistela {

std::string_view AdvertisingCycle::Step() {
    if (PubIndex < PubMax) {
        ++PubIndex;
        return kGeneralPage;
    }
    if (PubIndex == PubMax) {
        // PubMax is never the largest 16-bit value (see CycleLength), so this cannot overflow.
        ++PubIndex;
        return kCorsePage;
    }
    PubIndex = 1;
    return kPersoPage;
}

}  // namespace vistela

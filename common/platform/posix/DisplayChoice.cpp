// SPDX-License-Identifier: MIT
// The display platform the toolkit is told to use on POSIX desktops: X11 where it is reachable.
#include "common/DesktopStart.h"

namespace vistela {

std::string ChooseDisplayPlatform(const char* qpaPlatform, const char* display) {
    const bool chosen = qpaPlatform != nullptr && *qpaPlatform != '\0';
    const bool x11 = display != nullptr && *display != '\0';
    return !chosen && x11 ? "xcb" : "";
}

}  // namespace vistela

// SPDX-License-Identifier: MIT
// The display platform on Windows: the toolkit's own choice.
#include "common/DesktopStart.h"

namespace vistela {

// Windows has one platform of its own; a DISPLAY there (Wine sets one) names no X server the
// toolkit was built for.
std::string ChooseDisplayPlatform(const char*, const char*) {
    return "";
}

}  // namespace vistela

// SPDX-License-Identifier: MIT
// The settings store's headers first, then <windows.h>.
#include "common/ProfileFile.h"
#include "common/modIni.h"
#include "common/modRegistre.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace vistela {

std::string ReadWithWindowsHeaderAfter(const std::string& file) {
    static_cast<void>(&modRegistre::RegQueryValue);  // the macro's name, still ours
    return modIni::IniRead("Param", "Page", file, "");
}

}  // namespace vistela

// SPDX-License-Identifier: MIT
// The name check and the program and system files of a branded notifier's distribution.
#include "builder/FileLists.h"

#include "common/BuildSettings.h"
#include "common/SettingsNames.h"
#include "common/platform/System.h"

namespace vistela {
namespace {

bool IsControlCharacter(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

}  // namespace

bool IsValidAppName(const std::string& name) {
    if (name.empty() || name == build::kProductName) return false;
    // The name becomes a folder and a file: it must stay one plain name inside the base folder.
    if (name == "." || name == "..") return false;
    for (const char c : name) {
        if (IsControlCharacter(static_cast<unsigned char>(c))) return false;
    }
    return sys::TakesFileName(name);
}

std::vector<std::string> ProgramFiles(const std::string& name) {
    return {name + sys::ExecutableSuffix(), names::kIconFile, names::kSettingsFile};
}

std::string TargetFolder(const std::string& baseFolder, const std::string& name) {
    return baseFolder + sys::PathSeparator() + name;
}

}  // namespace vistela

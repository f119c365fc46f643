// SPDX-License-Identifier: MIT
// Where a notifier looks for the engine's library, what goes wrong when none will do, and
// what the user is told then. A branded copy is a copy of the executable alone: the library
// stays with the Vistela that made it, whose place the copy's Param.ini records.
#pragma once

#include <string>
#include <vector>

#include "common/SettingsNames.h"

namespace vistela {

// The Param.ini key (section "Param") that names the folder of the engine's library.
inline constexpr const char* kEngineFolderKey = names::kEngineFolder;

// Where a build puts the library, fixed when it was configured.
struct EnginePlaces {
    std::string fromBinary;  // from the executable's folder, in an installed tree
    std::string installed;   // where `cmake --install` puts it without another prefix
    std::string packaged;    // where the Debian package puts it
    std::string built;       // where it was built
};

// The folders to look in, in this order and each once: the executable's own folder; the
// installed tree's place from there; the folder the executable's Param.ini names; then the
// build's fixed places.
std::vector<std::string> EngineFolders(const std::string& executableFolder,
                                       const EnginePlaces& places);

// Why no library could be used; the first folder that holds one decides.
enum class EngineProblem {
    None,
    Missing,     // in none of the folders
    Unsafe,      // others than the user and the system may change it or a folder above it
    OtherBuild,  // of another build than the executable
    Broken,      // the system's loader refused it
};

// The exit status of a process of the notifier (its viewer, its configuration window) that
// ends because of `problem`, and back; 0 and None for the rest.
int EngineExitStatus(EngineProblem problem);
EngineProblem EngineProblemOfStatus(int status);

// What the user is told, in `language`, about the notifier `name` that cannot show its
// window (`configuration`: its configuration window). `file` is the library's name,
// `folders` where it was looked for, `found` the first one found (if any).
std::string EngineProblemMessage(EngineProblem problem, const std::string& language,
                                 const std::string& name, bool configuration,
                                 const std::string& file, const std::vector<std::string>& folders,
                                 const std::string& found);

}  // namespace vistela

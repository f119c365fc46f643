// SPDX-License-Identifier: MIT
// The resident's side of the engine library: where it is looked for, the check before it is
// loaded, and its entry points once loaded.
#pragma once

#include <string>
#include <vector>

#include "notifier/EngineLookup.h"
#include "notifier/EngineModule.h"

namespace vistela {

// The library's file name ("libvistela_engine.so").
std::string EngineFileName();

// What looking for the library found.
struct EngineSearch {
    const EngineModule* module = nullptr;  // the loaded library's entry points
    EngineProblem problem = EngineProblem::Missing;
    std::vector<std::string> folders;  // where it was looked for, in order
    std::string found;                 // the file that was used, or the first one refused
    std::string reason;                // why it was refused, for the log
};

// The library, loaded on first use from the first of EngineFolders() that holds one; the
// first one found decides: it must pass the owner and rights check, load and be of this
// build. A refusal is logged, and loading again says the same.
const EngineSearch& LoadEngine(const std::string& executableFolder);
inline const EngineModule* LoadEngineModule(const std::string& executableFolder) {
    return LoadEngine(executableFolder).module;
}
// The same search without loading anything: where the library would come from, and whether
// it passes the check (a problem of the build or of the load shows only in LoadEngine()).
EngineSearch LookForEngine(const std::string& executableFolder);
// The folder the loaded library came from; "" before LoadEngine() or when none loaded.
std::string LoadedEngineFolder();

}  // namespace vistela

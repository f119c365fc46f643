// SPDX-License-Identifier: MIT
// What needs the browser engine lives in a library of its own, loaded only by the processes
// that show a page: the viewer, and the product's configuration window, each a process of its
// own started by the resident. The resident never maps the engine at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "builder/ConfigWindow.h"
#include "common/platform/Dialogs.h"
#include "common/platform/Launcher.h"
#include "notifier/EngineLookup.h"

class QWidget;

namespace vistela {

struct EngineModule {
    // The viewer's window on the inherited channel (a descriptor, or a handle on Windows),
    // until the resident lets it go; the application exists already. Returns the exit status.
    int (*runViewer)(std::intptr_t channel);
    // The configuration window, without an owner, and its opening with the watched page.
    QWidget* (*createConfiguration)(ConfigContext context, Dialogs& dialogs, Launcher& launcher);
    void (*openConfiguration)(QWidget* window, const std::string& infoUrl);
};

// The name the library exports its entry points under, and the name of its build id, which
// is read before anything else and must be the executable's.
inline constexpr const char* kEngineModuleEntry = "vistela_engine_module";
using EngineModuleEntry = const EngineModule* (*)();
inline constexpr const char* kEngineBuildEntry = "vistela_engine_build";
using EngineBuildEntry = const char* (*)();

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

// SPDX-License-Identifier: MIT
// What needs the browser engine lives in a library of its own, loaded only by the processes
// that show a page: the viewer, and the product's configuration window, each a process of its
// own started by the resident. The resident never maps the engine at all. This is all the two
// sides share: the library's entry points and their names (viewer/EngineModule.cpp exports
// them, resident/EngineLoader.cpp looks them up).
#pragma once

#include <cstdint>
#include <string>

#include "common/platform/Dialogs.h"
#include "common/platform/Launcher.h"
#include "notifier/ConfigContext.h"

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

}  // namespace vistela

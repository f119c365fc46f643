// SPDX-License-Identifier: MIT
// What needs the browser engine lives in a library of its own, loaded only by the process
// that shows a page: the viewer, and the resident of the product while its configuration
// window is open. A resident that never shows a page never maps the engine at all.
#pragma once

#include <cstdint>
#include <string>

#include "builder/ConfigWindow.h"
#include "common/platform/Dialogs.h"
#include "common/platform/Launcher.h"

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

// The name the library exports its entry points under.
inline constexpr const char* kEngineModuleEntry = "vistela_engine_module";
using EngineModuleEntry = const EngineModule* (*)();

// The library, loaded on first use from the executable's folder, else from where it was
// installed, else from where it was built; nothing (and a logged reason) when none loads.
const EngineModule* LoadEngineModule(const std::string& executableFolder);

}  // namespace vistela

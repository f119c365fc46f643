// SPDX-License-Identifier: MIT
// The local build of a branded copy: its folder, its executable, its icon and its settings.
#pragma once

#include "builder/ConfigWindow.h"

namespace vistela {

// Runs the build from the window's controls, to its end or to the first step that stops.
void RunLocalBuild(const ConfigPorts& ports, const ConfigContext& context);

}  // namespace vistela

// SPDX-License-Identifier: MIT
// Set-up of the embedded browser engine, before the QApplication is created.
#pragma once

namespace vistela {

// Shares GL contexts as the engine requires, and keeps the engine's sandbox unless the process
// runs as the super-user, where the engine cannot start with it. Decided from the effective
// user, whatever the environment says. Quiets the engine's diagnostics unless the usual logging
// variables ask for them.
void PrepareBrowserEngine();

}  // namespace vistela

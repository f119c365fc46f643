// SPDX-License-Identifier: MIT
// The id of this build: the executable and the engine's library carry the same one when they
// come from the same build, and refuse to work together otherwise.
#pragma once

namespace vistela::build {

// "<version>-<time of the configuration>-<random>", or the VISTELA_BUILD_ID it was given.
const char* BuildId();

}  // namespace vistela::build

// SPDX-License-Identifier: MIT
// A new file beside another one, written whole and made durable, for replacing that other file
// by a rename: the way the settings store and the local build replace files safely.
#pragma once

#include <cstddef>
#include <filesystem>

namespace vistela {

// Creates a file that did not exist, named "." + the target's name + a random part + `ending`,
// in the target's folder, for writing only, with permission bits `mode` (less the creation
// mask). Returns its descriptor and sets `created`; -1 when none can be made.
int CreateFileBeside(const std::filesystem::path& target, const char* ending, int mode,
                     std::filesystem::path& created);

// Writes all of `data` (retrying short and interrupted writes).
bool WriteAllTo(int fd, const char* data, std::size_t size);
// Makes what was written durable, then closes; false when either fails (the file is closed).
bool SyncAndClose(int fd);

}  // namespace vistela

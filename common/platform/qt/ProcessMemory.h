// SPDX-License-Identifier: MIT
// The memory a process and its descendants hold of their own: what a page can make grow.
#pragma once

#include <cstdint>
#include <optional>

namespace vistela {

// The private resident memory (anonymous and shared-memory pages) of process `pid` and of
// every process below it, in bytes; nothing where the system does not tell.
std::optional<std::uint64_t> ProcessTreePrivateBytes(std::int64_t pid);

// The same for one process alone.
std::optional<std::uint64_t> ProcessPrivateBytes(std::int64_t pid);

}  // namespace vistela

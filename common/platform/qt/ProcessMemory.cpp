// SPDX-License-Identifier: MIT
// Process memory from /proc on Linux; elsewhere not known.
#include "common/platform/qt/ProcessMemory.h"

#ifdef __linux__
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#endif

namespace vistela {

#ifdef __linux__
namespace {

// The children of `pid`, as each of its threads started them.
std::vector<std::int64_t> ChildrenOf(std::int64_t pid) {
    std::vector<std::int64_t> children;
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream file(task.path() / "children");
        std::int64_t child = 0;
        while (file >> child) children.push_back(child);
    }
    return children;
}

}  // namespace

std::optional<std::uint64_t> ProcessPrivateBytes(std::int64_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    if (!status) return std::nullopt;
    std::uint64_t kilobytes = 0;
    bool found = false;
    std::string line;
    while (std::getline(status, line)) {
        for (const char* field : {"RssAnon:", "RssShmem:"}) {
            if (line.rfind(field, 0) == 0) {
                kilobytes += std::stoull(line.substr(std::char_traits<char>::length(field)));
                found = true;
            }
        }
    }
    if (!found) return std::nullopt;
    return kilobytes * 1024;
}

std::optional<std::uint64_t> ProcessTreePrivateBytes(std::int64_t pid) {
    const std::optional<std::uint64_t> own = ProcessPrivateBytes(pid);
    if (!own) return std::nullopt;
    std::uint64_t total = *own;
    std::vector<std::int64_t> pending = ChildrenOf(pid);
    // A tree of a few dozen processes at most; the bound keeps a loop in a changing table out.
    for (std::size_t visited = 0; !pending.empty() && visited < 4096; ++visited) {
        const std::int64_t child = pending.back();
        pending.pop_back();
        // A process that ended meanwhile holds nothing any more.
        total += ProcessPrivateBytes(child).value_or(0);
        for (const std::int64_t grandchild : ChildrenOf(child)) pending.push_back(grandchild);
    }
    return total;
}

#else

std::optional<std::uint64_t> ProcessPrivateBytes(std::int64_t) {
    return std::nullopt;
}

std::optional<std::uint64_t> ProcessTreePrivateBytes(std::int64_t) {
    return std::nullopt;
}

#endif

}  // namespace vistela

// SPDX-License-Identifier: MIT
// The command line of vistela-siteserver.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vistela::siteserver {

struct Options {
    std::string root;           // the folder served
    std::uint16_t port = 8470;  // 0: a free port
    bool control = false;       // the /__control/ endpoints
    std::string logFile;        // empty: no log file
};

inline constexpr const char* kUsage =
    "usage: vistela-siteserver [--root <dir>] [--port <n>] [--control] [--log <file>]\n";

// The options of `arguments` (without the program name), or nothing with a message in `error`
// (empty for --help).
std::optional<Options> ParseOptions(const std::vector<std::string>& arguments,
                                    const std::string& defaultRoot, std::string& error);

}  // namespace vistela::siteserver

// SPDX-License-Identifier: MIT
// Reading a settings file (Param.ini, Settings.reg) that may be anything but a settings file:
// a folder, a FIFO, a device, an endless or a huge file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace vistela::sys {

// No settings file comes near this size; a larger one is not read.
inline constexpr std::size_t kMaxSettingsFileBytes = 1024 * 1024;  // 1 MiB

struct SettingsFileRead {
    enum Status {
        kRead,     // `bytes` holds the whole file
        kMissing,  // nothing there
        kRefused,  // something there that is not read; `problem` says why
    } status = kMissing;
    std::string bytes;
    std::string problem;
};

// Opens without ever waiting (a FIFO or a device answers at once), then looks at what was
// opened: only an ordinary file of at most kMaxSettingsFileBytes is read. The path is UTF-8.
SettingsFileRead ReadSettingsFile(const std::string& path);

// The one line on standard error that says a settings file is left aside: once per file and
// process, however often the file is read.
inline void ReportIgnoredSettingsFile(const std::string& path, const std::string& problem) {
    static std::mutex mutex;
    static std::set<std::string> reported;
    const std::lock_guard<std::mutex> lock(mutex);
    if (!reported.insert(path).second) return;
    std::fprintf(stderr, "Vistela: %s %s; its settings are ignored\n", path.c_str(),
                 problem.c_str());
}

}  // namespace vistela::sys

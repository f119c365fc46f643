// SPDX-License-Identifier: MIT
#include "common/NewFile.h"

#include <cerrno>
#include <cstdio>
#include <random>

#include "common/platform/FileCalls.h"

namespace vistela {

namespace fs = std::filesystem;
using sys::CloseFile;
using sys::OpenExclusive;
using sys::SyncFile;
using sys::WriteSome;

// Makes a new file beside a target, fills it and makes it durable, so that a caller can then
// rename it over the target. The descriptor passes from CreateFileBeside to WriteAllTo and on to
// SyncAndClose, which must be called even after a failed write, since WriteAllTo leaves it open.
int CreateFileBeside(const fs::path& target, const char* ending, int mode, fs::path& created) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 16; ++attempt) {
        char part[20];
        std::snprintf(part, sizeof part, ".%016llx", static_cast<unsigned long long>(random()));
        fs::path name(".");
        name += target.filename().native();
        name += part;
        name += ending;
        created = target.parent_path() / name;
        const int fd = OpenExclusive(created, mode);
        if (fd >= 0) return fd;
        // Another random name helps against EEXIST alone; other errors end the attempts at once.
        if (errno != EEXIST) break;
    }
    created.clear();
    return -1;
}

bool WriteAllTo(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const long n = WriteSome(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool SyncAndClose(int fd) {
    const bool synced = SyncFile(fd);
    // CloseFile stands first so that a failed sync cannot skip it.
    return CloseFile(fd) && synced;
}

}  // namespace vistela

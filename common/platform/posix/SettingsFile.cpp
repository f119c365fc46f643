// SPDX-License-Identifier: MIT
// Settings files on POSIX systems: a non-blocking open, then fstat on what was opened, so
// that nothing can be swapped in between the check and the read.
#include "common/platform/SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vistela::sys {

SettingsFileRead ReadSettingsFile(const std::string& path) {
    SettingsFileRead result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return result;
        result.status = SettingsFileRead::kRefused;
        result.problem = std::string("cannot be opened (") + std::strerror(errno) + ")";
        return result;
    }
    const auto refuse = [&result, fd](const std::string& problem) {
        ::close(fd);
        result.status = SettingsFileRead::kRefused;
        result.problem = problem;
        result.bytes.clear();
        return result;
    };

    struct stat info {};
    if (::fstat(fd, &info) != 0) return refuse("cannot be examined");
    if (!S_ISREG(info.st_mode)) return refuse("is not an ordinary file");
    if (static_cast<unsigned long long>(info.st_size) > kMaxSettingsFileBytes) {
        return refuse("is larger than 1 MiB");
    }
    // The file may grow while it is read: never take more than one byte beyond the bound.
    char chunk[16384];
    while (true) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return refuse("cannot be read");
        if (n == 0) break;
        result.bytes.append(chunk, static_cast<std::size_t>(n));
        if (result.bytes.size() > kMaxSettingsFileBytes) return refuse("is larger than 1 MiB");
    }
    ::close(fd);
    result.status = SettingsFileRead::kRead;
    return result;
}

}  // namespace vistela::sys

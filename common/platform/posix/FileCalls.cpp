// SPDX-License-Identifier: MIT
// The plain file calls on POSIX.
#include "common/platform/FileCalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vistela::sys {

int OpenExclusive(const std::filesystem::path& path, int mode) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
}

long WriteSome(int fd, const char* data, std::size_t size) {
    return ::write(fd, data, size);
}

bool SyncFile(int fd) {
    return ::fsync(fd) == 0;
}

bool CloseFile(int fd) {
    return ::close(fd) == 0;
}

void KeepOwnerAndMode(int fd, const std::filesystem::path& original) {
    struct stat info {};
    if (::stat(original.c_str(), &info) != 0) return;
    if (::fchown(fd, info.st_uid, info.st_gid) != 0) {
        // Only the super-user may give a file away; the caller's own file stays its own.
    }
    ::fchmod(fd, info.st_mode & 07777);
}

void SyncFolder(const std::filesystem::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace vistela::sys

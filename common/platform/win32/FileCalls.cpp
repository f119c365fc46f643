// SPDX-License-Identifier: MIT
// The plain file calls on Windows, through the C runtime's descriptors.
#include "common/platform/FileCalls.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace vistela::sys {

int OpenExclusive(const std::filesystem::path& path, int mode) {
    return ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                    mode & (_S_IREAD | _S_IWRITE));
}

long WriteSome(int fd, const char* data, std::size_t size) {
    return ::_write(fd, data, static_cast<unsigned>(size));
}

bool SyncFile(int fd) {
    return ::_commit(fd) == 0;
}

bool CloseFile(int fd) {
    return ::_close(fd) == 0;
}

void KeepOwnerAndMode(int, const std::filesystem::path&) {}

void SyncFolder(const std::filesystem::path&) {}

}  // namespace vistela::sys

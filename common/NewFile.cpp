// SPDX-License-Identifier: MIT
#include "common/NewFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <random>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vistela {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
int OpenExclusive(const fs::path& path, int mode) {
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
#else
int OpenExclusive(const fs::path& path, int mode) {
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
#endif

}  // namespace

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
    return CloseFile(fd) && synced;
}

}  // namespace vistela

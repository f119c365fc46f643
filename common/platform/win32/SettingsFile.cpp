// SPDX-License-Identifier: MIT
// Settings files on Windows: a folder or a device is not read, nor anything beyond the bound.
#include "common/platform/SettingsFile.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "common/Paths.h"

namespace vistela::sys {

// Reads a whole settings file into memory, in binary mode so that its bytes arrive unchanged, and
// tells the outcome by the result's status. A missing file leaves that status at its initial
// value, while any other failure gives kRefused with a phrase saying why. The type and size are
// checked before the first read.
SettingsFileRead ReadSettingsFile(const std::string& path) {
    SettingsFileRead result;
    const int fd = ::_wopen(PathFromUtf8(path).c_str(), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        if (errno == ENOENT) return result;
        // A folder cannot be opened as a file.
        result.status = SettingsFileRead::kRefused;
        result.problem = std::string("cannot be opened (") + std::strerror(errno) + ")";
        return result;
    }
    // Once the file is open, each failure must leave through here, or the descriptor leaks;
    // clearing the bytes keeps a partial read from the caller.
    const auto refuse = [&result, fd](const std::string& problem) {
        ::_close(fd);
        result.status = SettingsFileRead::kRefused;
        result.problem = problem;
        result.bytes.clear();
        return result;
    };

    struct _stat64 info {};
    if (::_fstat64(fd, &info) != 0) return refuse("cannot be examined");
    if ((info.st_mode & _S_IFMT) != _S_IFREG) return refuse("is not an ordinary file");
    if (static_cast<unsigned long long>(info.st_size) > kMaxSettingsFileBytes) {
        return refuse("is larger than 1 MiB");
    }
    char chunk[16384];
    while (true) {
        const int n = ::_read(fd, chunk, sizeof chunk);
        if (n < 0) return refuse("cannot be read");
        if (n == 0) break;
        result.bytes.append(chunk, static_cast<std::size_t>(n));
        // The file may grow after the size check, so the bound is tested again per chunk.
        if (result.bytes.size() > kMaxSettingsFileBytes) return refuse("is larger than 1 MiB");
    }
    ::_close(fd);
    result.status = SettingsFileRead::kRead;
    return result;
}

}  // namespace vistela::sys

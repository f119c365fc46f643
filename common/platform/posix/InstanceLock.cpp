// SPDX-License-Identifier: MIT
// The instance lock on POSIX: flock on a file the user alone may open.
#include "common/platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vistela {

InstanceLock::~InstanceLock() {
    if (handle_ != kNone) ::close(static_cast<int>(handle_));
}

bool InstanceLock::TryLock(const std::string& path) {
    if (handle_ != kNone) return true;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    handle_ = fd;
    return true;
}

}  // namespace vistela

// SPDX-License-Identifier: MIT
// Who may change a file on POSIX: its owner, and whoever its group and other write bits let.
#include "common/platform/FileTrust.h"

#include <sys/stat.h>
#include <unistd.h>

namespace vistela::sys {

bool OthersMayChange(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return true;
    if (info.st_uid != 0 && info.st_uid != geteuid()) return true;
    return (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

bool OthersMayChangeSite(const std::string& path) {
    return OthersMayChange(path);
}

}  // namespace vistela::sys

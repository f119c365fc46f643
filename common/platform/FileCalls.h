// SPDX-License-Identifier: MIT
// The few plain file calls that replacing a file safely needs, on a file descriptor: POSIX's
// open/write/fsync, or the C runtime's _wopen/_write/_commit on Windows.
#pragma once

#include <cstddef>
#include <filesystem>

namespace vistela::sys {

// Creates `path`, which must not exist, for writing only (binary; on POSIX not inherited),
// with the permission bits `mode` less the creation mask; -1 with errno set when it cannot.
int OpenExclusive(const std::filesystem::path& path, int mode);
// As write(2): the count of bytes written, or -1 with errno set.
long WriteSome(int fd, const char* data, std::size_t size);
// The file's content on the disk; false when that failed.
bool SyncFile(int fd);
bool CloseFile(int fd);

// POSIX: the new file `fd` takes the permission bits of `original` exactly (the creation mask
// does not apply) and, where allowed, its owner. Nothing on Windows, where a replaced file
// takes the folder's rights.
void KeepOwnerAndMode(int fd, const std::filesystem::path& original);
// POSIX: a rename in `folder` on the disk. Nothing on Windows, where a rename needs no sync of
// the folder.
void SyncFolder(const std::filesystem::path& folder);

}  // namespace vistela::sys

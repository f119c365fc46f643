// SPDX-License-Identifier: MIT
// Trusted libraries on POSIX: the folders are opened one by one from the root down
// (O_PATH, no links followed), each checked on its descriptor and used to open the next;
// the file is opened once and loaded through /proc/self/fd, the open file itself.
#include "common/platform/TrustedLibrary.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vistela::sys {
namespace {

#ifndef O_PATH
#define O_PATH O_RDONLY  // not Linux: folders are opened for reading instead
#endif

// A descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { Reset(-1); }
    void Reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    int Get() const { return fd_; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// The owner the kernel shows for a file whose owner has no id in this user namespace.
uid_t UnmappedOwner() {
    static const uid_t owner = [] {
        unsigned long value = 65534;
        if (FILE* file = std::fopen("/proc/sys/kernel/overflowuid", "r")) {
            if (std::fscanf(file, "%lu", &value) != 1) value = 65534;
            std::fclose(file);
        }
        return static_cast<uid_t>(value);
    }();
    return owner;
}

// True inside a user namespace other than the system's first one (a sandbox, an unprivileged
// container): there the super-user's files show an owner that is not mapped. Asked at each
// check, not kept: a process may move into a namespace of its own.
bool InNestedUserNamespace() {
    unsigned long inside = 0, outside = 0, count = 0;
    FILE* file = std::fopen("/proc/self/uid_map", "r");
    if (file == nullptr) return false;
    const int read = std::fscanf(file, "%lu %lu %lu", &inside, &outside, &count);
    std::fclose(file);
    return !(read == 3 && inside == 0 && outside == 0 && count == 4294967295UL);
}

// The user, or the system. In a nested user namespace the system's files show the unmapped
// owner, which then stands for the system too: from inside, the kernel does not say which
// outside user owns them, so the rights alone decide there.
bool OwnedByUserOrSystem(const struct stat& info) {
    if (info.st_uid == 0 || info.st_uid == ::geteuid()) return true;
    return InNestedUserNamespace() && info.st_uid == UnmappedOwner();
}

bool OwnedBySystem(const struct stat& info) {
    return info.st_uid == 0 || (InNestedUserNamespace() && info.st_uid == UnmappedOwner());
}

// True for the user's private group: the user's own primary group, of the user's name, with
// nobody else in it (where each user gets a group of their own and files are made writable by
// it, as many systems set up their users).
bool UsersPrivateGroup(gid_t group) {
    if (group != ::getegid()) return false;
    const passwd* user = ::getpwuid(::geteuid());
    if (user == nullptr) return false;
    const std::string name = user->pw_name;
    const struct group* entry = ::getgrgid(group);
    if (entry == nullptr || name != entry->gr_name) return false;
    for (char** member = entry->gr_mem; *member != nullptr; ++member) {
        if (name != *member) return false;
    }
    return true;
}

// True when others than the owner may write to the file or folder.
bool WritableByOthers(const struct stat& info) {
    if ((info.st_mode & S_IWOTH) != 0) return true;
    return (info.st_mode & S_IWGRP) != 0 && !UsersPrivateGroup(info.st_gid);
}

// Why a folder is unsafe to load code from, or "" when it is safe.
std::string FolderProblem(const struct stat& info) {
    if (!S_ISDIR(info.st_mode)) return "is not a folder";
    if (!OwnedByUserOrSystem(info)) return "belongs to another user";
    if (WritableByOthers(info)) {
        // In a sticky folder only an entry's owner may rename or remove it; the folder's own
        // owner may too, hence the super-user's folders alone.
        const bool sticky = (info.st_mode & S_ISVTX) != 0;
        if (!sticky || !OwnedBySystem(info)) return "may be changed by other users";
    }
    return {};
}

std::string FileProblem(const struct stat& info) {
    if (!S_ISREG(info.st_mode)) return "is not a regular file";
    if (!OwnedByUserOrSystem(info)) return "belongs to another user";
    if (WritableByOthers(info)) return "may be changed by other users";
    return {};
}

std::vector<std::string> Components(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = path.find('/', start);
        const std::string part =
            path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty()) parts.push_back(part);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

}  // namespace

TrustedLibrary::TrustedLibrary(const std::string& path) : path_(path) {
    Open(path);
}

void TrustedLibrary::Open(const std::string& path) {
    // The folder's links are resolved once, here; from then on nothing follows one.
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    char resolved[PATH_MAX];
    if (name.empty() || ::realpath(folder.c_str(), resolved) == nullptr) {
        const int error = name.empty() ? ENOENT : errno;
        reason_ = path + ": " + std::strerror(error);
        state_ = error == ENOENT || error == ENOTDIR ? State::Missing : State::Unsafe;
        return;
    }
    const std::string real = resolved;
    path_ = (real == "/" ? real : real + "/") + name;

    auto refuse = [this](const std::string& what, const std::string& problem) {
        reason_ = what + " " + problem;
        state_ = State::Unsafe;
    };
    Descriptor dir(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    std::string walked;
    struct stat info {};
    if (dir.Get() < 0 || ::fstat(dir.Get(), &info) != 0) return refuse("/", std::strerror(errno));
    if (const std::string problem = FolderProblem(info); !problem.empty()) {
        return refuse("/", problem);
    }
    for (const std::string& part : Components(real)) {
        walked += "/" + part;
        const int next =
            ::openat(dir.Get(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            // A link or a file where a folder was a moment ago: changed during the check.
            if (errno == ENOENT) {
                reason_ = walked + ": " + std::strerror(errno);
                state_ = State::Missing;
                return;
            }
            return refuse(walked, std::string("cannot be opened: ") + std::strerror(errno));
        }
        dir.Reset(next);
        if (::fstat(dir.Get(), &info) != 0) return refuse(walked, std::strerror(errno));
        if (const std::string problem = FolderProblem(info); !problem.empty()) {
            return refuse(walked, problem);
        }
    }
    // O_NONBLOCK: a named pipe in the file's place must not stall the open.
    Descriptor file(
        ::openat(dir.Get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (file.Get() < 0) {
        if (errno == ENOENT) {
            reason_ = path_ + ": " + std::strerror(errno);
            state_ = State::Missing;
            return;
        }
        if (errno == ELOOP) return refuse(path_, "is a symbolic link");
        return refuse(path_, std::string("cannot be opened: ") + std::strerror(errno));
    }
    if (::fstat(file.Get(), &info) != 0) return refuse(path_, std::strerror(errno));
    if (const std::string problem = FileProblem(info); !problem.empty()) {
        return refuse(path_, problem);
    }
    file_ = file.Release();
    state_ = State::Opened;
}

TrustedLibrary::~TrustedLibrary() {
    if (file_ >= 0) ::close(static_cast<int>(file_));
}

bool TrustedLibrary::Load() {
    if (state_ == State::Loaded) return true;
    if (state_ != State::Opened) return false;
    // The open file itself, by its descriptor: whatever now has the file's name is not read.
    const std::string self = "/proc/self/fd/" + std::to_string(file_);
    handle_ = ::dlopen(self.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        ::close(static_cast<int>(file_));
        file_ = -1;
        const char* error = ::dlerror();
        reason_ = path_ + ": " + (error != nullptr ? error : "cannot be loaded");
        state_ = State::Failed;
        return false;
    }
    // The system's loader knows a library by the name it was loaded under: the descriptor
    // stays open with the library, so that its number, and that name, never come back for
    // another file.
    file_ = -1;
    state_ = State::Loaded;
    return true;
}

void* TrustedLibrary::Symbol(const char* name) const {
    return handle_ != nullptr ? ::dlsym(handle_, name) : nullptr;
}

}  // namespace vistela::sys

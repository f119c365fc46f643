// SPDX-License-Identifier: MIT
// Loading code only from a file that nobody but the user and the system may change, and
// loading it from the very file that was checked: the file is opened once, checked on the
// opened descriptor, and loaded from that descriptor, so that no name is looked up again
// between the check and the load.
#pragma once

#include <string>

namespace vistela::sys {

class TrustedLibrary {
public:
    enum class State {
        Missing,  // nothing at the path
        Unsafe,   // the file, or a folder above it, may be changed by others, or is no file
        Opened,   // checked and open: Load() may follow
        Loaded,
        Failed,  // checked, but the system's loader refused it
    };

    // Opens and checks the library at `path`. Links in the folders of `path` are resolved
    // first; the walk from the root down then follows none, and the file itself may not be a
    // link. Each folder is owned by the user or the super-user and writable by nobody else
    // (a sticky folder of the super-user, such as /tmp, aside: there nobody may move or
    // remove what others own); the file is a regular file owned by the user or the super-user
    // and writable by nobody else. Writable by the user's private group (a group of the user's
    // own, with nobody else in it) counts as writable by the user alone. In a nested user
    // namespace, where the super-user's files show an unmapped owner, that owner counts as the
    // super-user (nothing tells them apart).
    explicit TrustedLibrary(const std::string& path);
    TrustedLibrary(const TrustedLibrary&) = delete;
    TrustedLibrary& operator=(const TrustedLibrary&) = delete;
    // Closes the file unless it was loaded: a loaded library, and its file, stay for the life
    // of the process.
    ~TrustedLibrary();

    State GetState() const { return state_; }
    // The resolved path that was checked (or the given one when it could not be resolved).
    const std::string& Path() const { return path_; }
    // Why the library is missing, unsafe or failed to load.
    const std::string& Reason() const { return reason_; }

    // Loads the opened file; true when it is loaded.
    bool Load();
    // The address of the exported `name` of the loaded library, or nullptr.
    void* Symbol(const char* name) const;

private:
    void Open(const std::string& path);

    State state_ = State::Missing;
    std::string path_;
    std::string reason_;
    long long file_ = -1;  // the opened file: a descriptor, or a handle
    void* handle_ = nullptr;
};

const char* ToString(TrustedLibrary::State state);

}  // namespace vistela::sys

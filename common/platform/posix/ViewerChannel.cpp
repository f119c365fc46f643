// SPDX-License-Identifier: MIT
// The viewer channel on POSIX systems: a socket pair, descriptor 3 in the viewer, a process
// group of its own, and the parent-death signal on Linux.
#include "common/platform/ViewerChannel.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace vistela::sys {
namespace {

constexpr int kInheritedDescriptor = 3;
constexpr const char* kVariable = "VISTELA_VIEWER_CHANNEL";
constexpr const char* kValue = "3";

// True when `descriptor` is a local stream socket whose other end is held by this process's
// parent, running as the same user.
bool ConnectedToParent(int descriptor) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        address.ss_family != AF_UNIX) {
        return false;
    }
    int type = 0;
    length = sizeof type;
    if (getsockopt(descriptor, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM) {
        return false;
    }
#if defined(__linux__)
    ucred peer{};
    length = sizeof peer;
    if (getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return false;
    return peer.pid == getppid() && peer.uid == getuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    return getpeereid(descriptor, &uid, &gid) == 0 && uid == getuid();
#endif
}

}  // namespace

std::optional<ChannelPair> OpenViewerChannel() {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return std::nullopt;
    return ChannelPair{ends[0], ends[1]};
}

void PrepareViewerChild(ChannelHandle handle) {
    const int viewerEnd = static_cast<int>(handle);
    if (viewerEnd == kInheritedDescriptor) {
        fcntl(viewerEnd, F_SETFD, 0);  // kept across exec
    } else {
        dup2(viewerEnd, kInheritedDescriptor);  // the copy is kept across exec
    }
    setpgid(0, 0);
#if defined(__linux__)
    prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
}

const char* ViewerChannelVariable() {
    return kVariable;
}

void PrepareViewerCreation(ChannelHandle, unsigned long&) {}

bool AdoptViewerProcess(void*) {
    return true;
}

std::string ViewerChannelValue(ChannelHandle) {
    return kValue;
}

std::optional<ChannelHandle> TakeViewerChannel() {
    const char* value = std::getenv(kVariable);
    const bool asked = value != nullptr && std::strcmp(value, kValue) == 0;
    unsetenv(kVariable);
    if (!asked || !ConnectedToParent(kInheritedDescriptor)) return std::nullopt;
    fcntl(kInheritedDescriptor, F_SETFD, FD_CLOEXEC);  // the engine's helpers get none of it
    // The parent may have ended between the fork and the parent-death signal taking hold.
    if (getppid() == 1) return std::nullopt;
    return kInheritedDescriptor;
}

void CloseChannel(ChannelHandle end) {
    if (end >= 0) close(static_cast<int>(end));
}

void EndViewerGroup(long viewerPid) {
    if (viewerPid > 0) kill(-static_cast<pid_t>(viewerPid), SIGKILL);
}

long ReadChannel(ChannelHandle end, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = read(static_cast<int>(end), buffer, size);
        if (got >= 0 || errno != EINTR) return static_cast<long>(got);
    }
}

bool WriteChannel(ChannelHandle end, const char* data, std::size_t size) {
    while (size > 0) {
        // A closed other end is an error to report, not a signal that ends this process.
        const ssize_t sent = send(static_cast<int>(end), data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

}  // namespace vistela::sys

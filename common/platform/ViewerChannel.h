// SPDX-License-Identifier: MIT
// The private channel between the resident notifier and the viewer process it starts from its
// own executable, nothing another process can open, and how the pair ends together:
// - POSIX: a connected pair of local stream sockets, the viewer's end inherited at a fixed
//   descriptor; the viewer leads a process group of its own and gets a signal when the resident
//   ends.
// - Windows: a named pipe of one instance, connected at once, the viewer's end inherited as a
//   handle; the viewer runs in a job of its own that ends it, and whatever it starts, when the
//   resident ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vistela::sys {

// One end of the channel: a descriptor on POSIX, the value of a pipe handle on Windows (what
// QLocalSocket::setSocketDescriptor takes on either).
using ChannelHandle = std::intptr_t;
inline constexpr ChannelHandle kNoChannel = -1;

struct ChannelPair {
    ChannelHandle resident = kNoChannel;  // kept by the resident, never inherited
    ChannelHandle viewer = kNoChannel;    // handed to the viewer
};

// A new connected pair; nothing when the platform offers none.
std::optional<ChannelPair> OpenViewerChannel();

// POSIX: runs in the started viewer between fork and exec (only async-signal-safe calls):
// moves `viewerEnd` to the inherited descriptor, makes the viewer lead a process group of its
// own (so that its engine helpers can be ended with it), and has it ended when the resident
// ends. Nothing on Windows.
void PrepareViewerChild(ChannelHandle viewerEnd);

// Windows: runs in the resident just before the viewer's process is created, with the
// creation flags (CreateProcess's) to amend: `viewerEnd` becomes inheritable, and the process
// is created suspended until AdoptViewerProcess. Nothing on POSIX.
void PrepareViewerCreation(ChannelHandle viewerEnd, unsigned long& creationFlags);

// Windows: right after that creation, with its PROCESS_INFORMATION: the viewer joins a job of
// its own, which ends it and all it started once EndViewerGroup is called or the resident has
// gone, and then runs. False when it cannot be tied to the resident so: it is ended then.
// True on POSIX, where PrepareViewerChild did the same.
bool AdoptViewerProcess(void* processInformation);

// The environment entry that tells a started process it is the viewer, and its value for a
// viewer started with `viewerEnd`.
const char* ViewerChannelVariable();
std::string ViewerChannelValue(ChannelHandle viewerEnd);

// In a starting process: the inherited channel when this process was started as the viewer
// by its parent, which holds the other end; nothing for any other start. The entry is removed
// from the environment either way, and the end is no longer inheritable, so the engine's
// helpers see neither.
std::optional<ChannelHandle> TakeViewerChannel();

void CloseChannel(ChannelHandle end);

// Ends every process left in the viewer's group or job (its engine helpers, once the viewer
// itself is gone).
void EndViewerGroup(long viewerPid);

// Plain blocking transfers, for a program without an event loop: the count of bytes read, 0
// once the other end has closed, -1 on an error; whether all of `data` was written.
long ReadChannel(ChannelHandle end, char* buffer, std::size_t size);
bool WriteChannel(ChannelHandle end, const char* data, std::size_t size);

}  // namespace vistela::sys

// SPDX-License-Identifier: MIT
// The private channel between the resident notifier and the viewer process it starts from its
// own executable: a connected pair of local stream sockets, one end inherited by the viewer at
// a fixed descriptor, nothing another process can open. Also how the pair ends together.
#pragma once

#include <optional>

namespace vistela::sys {

struct ChannelPair {
    int resident = -1;  // kept by the resident, closed on exec
    int viewer = -1;    // handed to the viewer
};

// A new connected pair; nothing when the platform offers none.
std::optional<ChannelPair> OpenViewerChannel();

// Runs in the started viewer between fork and exec (only async-signal-safe calls): moves
// `viewerEnd` to the inherited descriptor, makes the viewer lead a process group of its own
// (so that its engine helpers can be ended with it), and has it ended when the resident ends.
void PrepareViewerChild(int viewerEnd);

// The environment entry that tells a started process it is the viewer, and its value.
const char* ViewerChannelVariable();
const char* ViewerChannelValue();

// In a starting process: the inherited channel when this process was started as the viewer
// by its parent, which holds the other end; nothing for any other start. The entry is removed
// from the environment either way, so the engine's helpers never see it.
std::optional<int> TakeViewerChannel();

void CloseChannel(int descriptor);

// Ends every process left in the viewer's process group (its engine helpers, once the viewer
// itself is gone).
void EndViewerGroup(long viewerPid);

}  // namespace vistela::sys

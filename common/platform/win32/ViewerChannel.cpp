// SPDX-License-Identifier: MIT
// The viewer channel on Windows: not offered yet. Without a channel the resident starts no
// viewer (it logs why), and no start is ever taken for the viewer's.
#include "common/platform/ViewerChannel.h"

namespace vistela::sys {

std::optional<ChannelPair> OpenViewerChannel() {
    return std::nullopt;
}

void PrepareViewerChild(int) {}

const char* ViewerChannelVariable() {
    return "VISTELA_VIEWER_CHANNEL";
}

const char* ViewerChannelValue() {
    return "";
}

std::optional<int> TakeViewerChannel() {
    return std::nullopt;
}

void CloseChannel(int) {}

void EndViewerGroup(long) {}

}  // namespace vistela::sys

// SPDX-License-Identifier: MIT
// Sets a QProcess up to start the viewer with its end of the channel, by the platform's means
// (ViewerChannel.h): a hook in the child on POSIX, the creation's flags and a job on Windows.
#pragma once

#include <functional>

#include "common/platform/ViewerChannel.h"

class QProcess;

namespace vistela {

// Call before `process` starts; the function returned, once it has started, ties it to this
// process: false when it could not be (it has been ended then).
std::function<bool()> PrepareViewerProcess(QProcess& process, sys::ChannelHandle viewerEnd);

}  // namespace vistela

// SPDX-License-Identifier: MIT
// Sets a QProcess up to start the viewer with its end of the channel, by the platform's means
// (ViewerChannel.h): a hook in the child on POSIX, the creation's flags and a job on Windows.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "common/platform/ViewerChannel.h"

class QObject;
class QProcess;

namespace vistela {

// Call before `process` starts; the function returned, once it has started, ties it to this
// process: false when it could not be (it has been ended then).
std::function<bool()> PrepareViewerProcess(QProcess& process, sys::ChannelHandle viewerEnd);

// A process of `program` started with the other end of a new channel: the channel named in its
// environment, besides `environment` (the resident's own, with what the role adds), no input,
// the resident's output. `ended` is called when it ends or fails to start. Nothing, with the
// reason in `why`, when no channel could be made or the process could not be started.
struct ChannelChild {
    QProcess* process = nullptr;  // a child of `parent`
    sys::ChannelHandle residentEnd = sys::kNoChannel;
};
std::optional<ChannelChild> StartChannelChild(const QString& program,
                                              QProcessEnvironment environment, QObject* parent,
                                              const std::function<void()>& ended, std::string& why);

}  // namespace vistela

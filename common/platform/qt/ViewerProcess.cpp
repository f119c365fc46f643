// SPDX-License-Identifier: MIT
#include "common/platform/qt/ViewerProcess.h"

#include <QObject>
#include <QProcess>
#include <memory>
#include <utility>

namespace vistela {

std::function<bool()> PrepareViewerProcess(QProcess& process, sys::ChannelHandle viewerEnd) {
#if defined(Q_OS_WIN)
    // The process's information lives in the QProcess while it runs; the hook sees it before
    // the creation, filled in by it.
    auto created = std::make_shared<void*>(nullptr);
    // The hook and the returned function share one slot through `created`: the hook fills it
    // during the start, and the function reads it afterwards.
    process.setCreateProcessArgumentsModifier(
        [viewerEnd, created](QProcess::CreateProcessArguments* arguments) {
            sys::PrepareViewerCreation(viewerEnd, arguments->flags);
            *created = arguments->processInformation;
        });
    return [created] { return sys::AdoptViewerProcess(*created); };
#else
    // Runs in the child between fork and exec, so it may only do what is allowed there; the handle
    // is captured by value.
    process.setChildProcessModifier([viewerEnd] { sys::PrepareViewerChild(viewerEnd); });
    return [] { return true; };
#endif
}

std::optional<ChannelChild> StartChannelChild(const QString& program,
                                              QProcessEnvironment environment, QObject* parent,
                                              const std::function<void()>& ended,
                                              std::string& why) {
    const auto pair = sys::OpenViewerChannel();
    if (!pair) {
        why = "no channel to start it with";
        return std::nullopt;
    }
    auto* process = new QProcess(parent);
    process->setProgram(program);
    // `environment` is this function's own copy, so the caller's stays as it was.
    environment.insert(QString::fromLatin1(sys::ViewerChannelVariable()),
                       QString::fromStdString(sys::ViewerChannelValue(pair->viewer)));
    process->setProcessEnvironment(environment);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    const auto adopt = PrepareViewerProcess(*process, pair->viewer);
    QObject::connect(process, &QProcess::finished, parent, ended);
    QObject::connect(process, &QProcess::errorOccurred, parent,
                     [ended](QProcess::ProcessError error) {
                         // Other errors, such as a crash, are followed by `finished`; a failed
                         // start is not, so it is passed on here. `ended` can therefore run before
                         // this function returns nothing.
                         if (error == QProcess::FailedToStart) ended();
                     });
    process->start();
    // Not before start(), whose hook still needs the handle. Closed whether or not the start
    // succeeds, so the failure branch below has only the resident's end to close.
    sys::CloseChannel(pair->viewer);  // the child's now, or nobody's
    // The order matters: adopt() is only called once the process has started.
    if (!process->waitForStarted() || !adopt()) {
        why = "cannot start " + program.toStdString();
        sys::CloseChannel(pair->resident);
        process->deleteLater();
        return std::nullopt;
    }
    // The resident's end stays open and passes to the caller with the process.
    return ChannelChild{process, pair->resident};
}

}  // namespace vistela

// SPDX-License-Identifier: MIT
#include "common/platform/qt/ViewerProcess.h"

#include <QProcess>
#include <memory>

namespace vistela {

std::function<bool()> PrepareViewerProcess(QProcess& process, sys::ChannelHandle viewerEnd) {
#if defined(Q_OS_WIN)
    // The process's information lives in the QProcess while it runs; the hook sees it before
    // the creation, filled in by it.
    auto created = std::make_shared<void*>(nullptr);
    process.setCreateProcessArgumentsModifier(
        [viewerEnd, created](QProcess::CreateProcessArguments* arguments) {
            sys::PrepareViewerCreation(viewerEnd, arguments->flags);
            *created = arguments->processInformation;
        });
    return [created] { return sys::AdoptViewerProcess(*created); };
#else
    process.setChildProcessModifier([viewerEnd] { sys::PrepareViewerChild(viewerEnd); });
    return [] { return true; };
#endif
}

}  // namespace vistela

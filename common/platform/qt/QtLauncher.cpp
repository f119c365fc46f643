// SPDX-License-Identifier: MIT
// Programs started as detached processes, addresses handed to the desktop's handler.
#include "common/platform/qt/QtLauncher.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

#include "common/platform/qt/QtText.h"

namespace vistela {

bool QtLauncher::StartProgram(const std::string& program, const std::string& workingFolder) {
    // The program itself, no shell between: its path is never interpreted.
    return QProcess::startDetached(ToQt(program), {}, ToQt(workingFolder));
}

bool QtLauncher::OpenAddress(const std::string& address) {
    // From the encoded form, so that the percent-encoding the address carries is kept as is.
    return QDesktopServices::openUrl(QUrl::fromEncoded(QByteArray::fromStdString(address)));
}

}  // namespace vistela

// SPDX-License-Identifier: MIT
// Desktop notifications through notify-send, where the toolkit has no session bus support.
#include <QProcess>
#include <QStandardPaths>

#include "common/platform/qt/QtText.h"
#include "common/platform/qt/TrayHostWatch.h"

namespace vistela {

void NotifyDesktop(const std::string& title, const std::string& body) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("notify-send"));
    if (program.isEmpty()) return;
    // The texts are arguments of their own, never read by a shell.
    QProcess::startDetached(program, {QStringLiteral("--"), ToQt(title), ToQt(body)});
}

}  // namespace vistela

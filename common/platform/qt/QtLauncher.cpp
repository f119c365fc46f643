// SPDX-License-Identifier: MIT
// Programs started as detached processes, addresses handed to the desktop's handler.
#include "common/platform/qt/QtLauncher.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <cstdio>

#include "common/DesktopStart.h"
#include "common/platform/System.h"
#include "common/platform/qt/QtDialogs.h"
#include "common/platform/qt/QtText.h"

namespace vistela {
namespace {

// xdg-open's status when it found no way to open the address ("no method available") and when
// the handler it found failed.
constexpr int kNoMethod = 3;
constexpr int kActionFailed = 4;

bool IsMailAddress(const std::string& address) {
    return address.size() >= 7 && QByteArray::fromStdString(address.substr(0, 7)).toLower() ==
                                      QByteArrayLiteral("mailto:");
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// Hands the address to xdg-open in a session of its own (setsid --fork --wait): xdg-open may
// wait for the browser it starts, which must outlive this process and never meet the end of
// its process group, while its status still comes back here. A status that says nothing opens
// the address is reported, whenever it comes.
bool OpenWithXdgOpen(const std::string& address) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    const QString setsid = QStandardPaths::findExecutable(QStringLiteral("setsid"));
    if (opener.isEmpty() || setsid.isEmpty()) return false;
    // No parent: a process that ends before its handler leaves it running, never killed.
    auto* process = new QProcess();
    process->setProgram(setsid);
    // The address goes as one argument, never through a shell.
    process->setArguments({QStringLiteral("--fork"), QStringLiteral("--wait"), opener,
                           QString::fromLatin1(QByteArray::fromStdString(address))});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(
        process, &QProcess::finished, process,
        [process, address](int status, QProcess::ExitStatus how) {
            if (how == QProcess::NormalExit && (status == kNoMethod || status == kActionFailed)) {
                ReportNoHandler(address);
            }
            process->deleteLater();
        });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, address](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart) return;
                         ReportNoHandler(address);
                         process->deleteLater();
                     });
    process->start();
    return true;
}
#else
bool OpenWithXdgOpen(const std::string&) {
    return false;
}
#endif

}  // namespace

bool QtLauncher::StartProgram(const std::string& program, const std::string& workingFolder) {
    // The program itself, no shell between: its path is never interpreted.
    return QProcess::startDetached(ToQt(program), {}, ToQt(workingFolder));
}

bool QtLauncher::OpenAddress(const std::string& address) {
    if (OpenWithXdgOpen(address)) return true;
    // From the encoded form, so that the percent-encoding the address carries is kept as is.
    if (QDesktopServices::openUrl(QUrl::fromEncoded(QByteArray::fromStdString(address)))) {
        return true;
    }
    ReportNoHandler(address);
    return false;
}

void ReportNoHandler(const std::string& address) {
    const std::string executable = FromQt(QCoreApplication::applicationFilePath());
    const std::string name =
        sys::WithoutExecutableSuffix(FromQt(QFileInfo(ToQt(executable)).fileName()));
    const std::string message =
        DesktopMessage(IsMailAddress(address) ? DesktopText::NoMailProgram : DesktopText::NoBrowser,
                       ConfiguredLanguage(executable), name);
    std::fprintf(stderr, "%s\n", message.c_str());
    QtDialogs().MsgBox(message, kMsgStop);
}

}  // namespace vistela

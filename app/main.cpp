// SPDX-License-Identifier: MIT
// Vistela: builds the application, the platform objects and the resident notifier. Started by
// its resident over a private channel, the same executable is the notifier's viewer instead.
#include <QApplication>

#include "common/BuildSettings.h"
#include "common/UserStore.h"
#include "common/platform/System.h"
#include "common/platform/ViewerChannel.h"
#include "common/platform/qt/BrowserEngine.h"
#include "common/platform/qt/QtDialogs.h"
#include "common/platform/qt/QtLauncher.h"
#include "common/platform/qt/QtText.h"
#include "notifier/EngineModule.h"
#include "notifier/frmMenu.h"

namespace {

void NameApplication() {
    QApplication::setOrganizationName(vistela::ToQt(std::string(vistela::build::kOrganisation)));
    QApplication::setApplicationName(vistela::ToQt(std::string(vistela::build::kProductName)));
    QApplication::setApplicationVersion(vistela::ToQt(std::string(vistela::build::kVersionShown)));
}

// What a user starts: the tray icon, the polling and the notifier's state.
int RunResident(int argc, char** argv) {
    // Only the product offers the configuration window, whose test pane loads the engine in
    // this process; the engine's set-up (a shared OpenGL context) must come before the
    // application and costs memory, so a branded copy goes without it.
    const std::string name =
        vistela::DescribeExecutable(vistela::sys::RunningExecutablePath()).name;
    if (vistela::IsProductName(name)) vistela::PrepareBrowserEngine();
    QApplication app(argc, argv);
    NameApplication();
    // The notifier lives in the tray: hiding or closing a window never ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    const auto store = vistela::OpenPlatformUserStore();
    vistela::QtDialogs dialogs;
    vistela::QtLauncher launcher;
    const std::string executable = vistela::FromQt(QCoreApplication::applicationFilePath());
    vistela::frmMenu window(executable, dialogs, launcher, *store, vistela::BuildAddresses(),
                            executable);
    window.Start();
    return QApplication::exec();
}

// The window with the panes, started by the resident, which holds the channel's other end.
int RunViewer(int argc, char** argv, int channel) {
    vistela::PrepareBrowserEngine();
    QApplication app(argc, argv);
    NameApplication();
    QApplication::setQuitOnLastWindowClosed(false);
    const vistela::EngineModule* engine =
        vistela::LoadEngineModule(vistela::FromQt(QCoreApplication::applicationDirPath()));
    return engine != nullptr ? engine->runViewer(channel) : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto channel = vistela::sys::TakeViewerChannel()) {
        return RunViewer(argc, argv, *channel);
    }
    return RunResident(argc, argv);
}

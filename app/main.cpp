// SPDX-License-Identifier: MIT
// Vistela: builds the application, the platform objects and the resident notifier. Started by
// its resident over a private channel, the same executable is the notifier's viewer instead.
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/BuildSettings.h"
#include "common/DesktopStart.h"
#include "common/UserStore.h"
#include "common/platform/System.h"
#include "common/platform/ViewerChannel.h"
#include "common/platform/qt/BrowserEngine.h"
#include "common/platform/qt/DesktopSession.h"
#include "common/platform/qt/QtDialogs.h"
#include "common/platform/qt/QtLauncher.h"
#include "common/platform/qt/QtText.h"
#include "common/platform/qt/SingleInstance.h"
#include "common/platform/qt/TrayHostWatch.h"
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
    if (vistela::IsProductName(
            vistela::DescribeExecutable(vistela::sys::RunningExecutablePath()).name)) {
        vistela::PrepareBrowserEngine();
    }
    vistela::PrepareDisplay();
    QApplication app(argc, argv);
    NameApplication();
    // The notifier lives in the tray: hiding or closing a window never ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    const std::string executable = vistela::FromQt(QCoreApplication::applicationFilePath());
    const std::string language = vistela::ConfiguredLanguage(executable);
    const std::string name = vistela::DescribeExecutable(executable).name;
    vistela::DisplayOpened(language, name);
    vistela::LoadToolkitTranslations(language);

    // One notifier per executable and user: a later start brings the running one's window up.
    vistela::SingleInstance instance(QCoreApplication::applicationFilePath());
    if (const auto exitCode = vistela::HandOverToRunningInstance(instance, language, name)) {
        return *exitCode;
    }

    const auto store = vistela::OpenPlatformUserStore();
    vistela::QtDialogs dialogs;
    vistela::QtLauncher launcher;
    vistela::frmMenu window(executable, dialogs, launcher, *store, vistela::BuildAddresses(),
                            executable);
    window.Start();
    QObject::connect(&instance, &vistela::SingleInstance::secondStart, &window,
                     [&window] { window.Logic().BringUp(); });
    // Without a tray host the user hears so, once; the icon docks when one appears.
    vistela::TrayHostWatch trayWatch(language, name);
    trayWatch.Start();
    return QApplication::exec();
}

// The window with the panes, started by the resident, which holds the channel's other end.
int RunViewer(int argc, char** argv, int channel) {
    vistela::PrepareBrowserEngine();
    vistela::PrepareDisplay();  // the resident's display, by the same choice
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
    // --help and --version answer on standard output and end, without a display.
    if (const auto request = vistela::CommandLineRequest(
            std::vector<std::string>(argv + std::min(argc, 1), argv + argc))) {
        const std::string executable = vistela::sys::RunningExecutablePath();
        const std::string answer =
            vistela::CommandLineAnswer(*request, vistela::ConfiguredLanguage(executable),
                                       vistela::DescribeExecutable(executable).name);
        std::fputs(answer.c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    return RunResident(argc, argv);
}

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
#include "resident/ConfigLink.h"
#include "resident/EngineLoader.h"
#include "resident/frmMenu.h"

namespace {

void NameApplication() {
    QApplication::setOrganizationName(vistela::ToQt(std::string(vistela::build::kOrganisation)));
    QApplication::setApplicationName(vistela::ToQt(std::string(vistela::build::kProductName)));
    QApplication::setApplicationVersion(vistela::ToQt(std::string(vistela::build::kVersionShown)));
}

// What a user starts: the tray icon, the polling and the notifier's state.
int RunResident(int argc, char** argv) {
    // The engine is never loaded here (the viewer and the configuration window are processes
    // of their own), so the resident goes without its set-up.
    vistela::PrepareDisplay();
    QApplication app(argc, argv);
    NameApplication();
    // The notifier lives in the tray: hiding or closing a window never ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    const std::string executable = vistela::FromQt(QCoreApplication::applicationFilePath());
    // The settings are read once, here, and handed on: a settings file that is not used is
    // said once.
    const auto store = vistela::OpenPlatformUserStore();
    const vistela::StartSettings start = vistela::ResolveStartSettings(executable, *store);
    const std::string& language = start.settings.CurrentLanguage;
    const std::string name = vistela::DescribeExecutable(executable).name;
    vistela::DisplayOpened(language, name);
    vistela::LoadToolkitTranslations(language);

    // One notifier per executable and user: a later start brings the running one's window up.
    vistela::SingleInstance instance(QCoreApplication::applicationFilePath());
    if (const auto exitCode = vistela::HandOverToRunningInstance(instance, language, name)) {
        return *exitCode;
    }

    vistela::QtDialogs dialogs;
    vistela::QtLauncher launcher;
    // The desktop lists, hides and proxies each copy's tray item under the copy's own name:
    // the toolkit names the item after the application. Nothing else here goes by that name
    // (the settings and the instance lock go by the executable).
    QApplication::setApplicationName(vistela::ToQt(vistela::OwnTitle(name)));
    // Without a tray host the user hears so, once; the icon is made, and docks, when one
    // appears.
    vistela::TrayHostWatch trayWatch(language, name);
    trayWatch.Start();
    vistela::frmMenu window(executable, dialogs, launcher, *store, vistela::BuildAddresses(),
                            executable);
    window.FollowTrayHosts(trayWatch);
    window.Start(&start);
    QObject::connect(&instance, &vistela::SingleInstance::secondStart, &window,
                     [&window] { window.Logic().BringUp(); });
    return QApplication::exec();
}

// The window with the panes, started by the resident, which holds the channel's other end.
int RunViewer(int argc, char** argv, vistela::sys::ChannelHandle channel) {
    vistela::PrepareBrowserEngine();
    vistela::PrepareDisplay();  // the resident's display, by the same choice
    QApplication app(argc, argv);
    // From here on the viewer logs to standard error, as the resident does.
    vistela::StartupMessagesDone();
    NameApplication();
    QApplication::setQuitOnLastWindowClosed(false);
    const std::string folder = vistela::FromQt(QCoreApplication::applicationDirPath());
    // The window carries the notifier's icon, as the resident's tray does.
    QApplication::setWindowIcon(vistela::NotifierIcon(folder));
    // Without a usable engine library the status says why; the resident tells the user.
    const vistela::EngineSearch& engine = vistela::LoadEngine(folder);
    if (engine.module == nullptr) return vistela::EngineExitStatus(engine.problem);
    return engine.module->runViewer(channel);
}

// The product's configuration window, started by its resident like the viewer; it ends
// when the window closes, and the engine's memory goes with it.
int RunConfiguration(int argc, char** argv, int channel, const vistela::ConfigRequest& request) {
    vistela::PrepareBrowserEngine();
    vistela::PrepareDisplay();
    QApplication app(argc, argv);
    NameApplication();
    QApplication::setQuitOnLastWindowClosed(false);
    const std::string name =
        vistela::DescribeExecutable(vistela::FromQt(QCoreApplication::applicationFilePath())).name;
    vistela::DisplayOpened(request.language, name);
    vistela::LoadToolkitTranslations(request.language);
    return vistela::RunConfigurationProcess(channel, request);
}

}  // namespace

int main(int argc, char** argv) {
    // Taken before anything else, so that no other start sees it.
    const auto configuration = vistela::TakeConfigurationRequest();
    if (const auto channel = vistela::sys::TakeViewerChannel()) {
        if (configuration) return RunConfiguration(argc, argv, *channel, *configuration);
        return RunViewer(argc, argv, *channel);
    }
    // --help and --version answer on standard output and end, without a display.
    if (const auto request = vistela::CommandLineRequest(
            std::vector<std::string>(argv + std::min(argc, 1), argv + argc))) {
        const std::string executable = vistela::sys::RunningExecutablePath();
        const auto store = vistela::OpenPlatformUserStore();
        const std::string language =
            vistela::ResolveStartSettings(executable, *store).settings.CurrentLanguage;
        const std::string answer = vistela::CommandLineAnswer(
            *request, language, vistela::DescribeExecutable(executable).name);
        std::fputs(answer.c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    return RunResident(argc, argv);
}

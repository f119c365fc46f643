// SPDX-License-Identifier: MIT
// Vistela: builds the application, the platform objects and the resident window.
#include <QApplication>

#include "common/BuildSettings.h"
#include "common/DesktopStart.h"
#include "common/UserStore.h"
#include "common/platform/qt/BrowserEngine.h"
#include "common/platform/qt/DesktopSession.h"
#include "common/platform/qt/QtDialogs.h"
#include "common/platform/qt/QtLauncher.h"
#include "common/platform/qt/QtText.h"
#include "common/platform/qt/SingleInstance.h"
#include "common/platform/qt/TrayHostWatch.h"
#include "notifier/frmMenu.h"

int main(int argc, char** argv) {
    vistela::PrepareBrowserEngine();
    vistela::PrepareDisplay();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(vistela::ToQt(std::string(vistela::build::kOrganisation)));
    QApplication::setApplicationName(vistela::ToQt(std::string(vistela::build::kProductName)));
    QApplication::setApplicationVersion(vistela::ToQt(std::string(vistela::build::kVersionShown)));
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
    vistela::frmMenu window(executable, dialogs, launcher, *store);
    window.Start();
    QObject::connect(&instance, &vistela::SingleInstance::secondStart, &window,
                     [&window] { window.Logic().BringUp(); });
    // Without a tray host the user hears so, once; the icon docks when one appears.
    vistela::TrayHostWatch trayWatch(language, name);
    trayWatch.Start();
    return QApplication::exec();
}

// SPDX-License-Identifier: MIT
// Vistela: builds the application, the platform objects and the resident window.
#include <QApplication>

#include "common/BuildSettings.h"
#include "common/UserStore.h"
#include "common/platform/qt/BrowserEngine.h"
#include "common/platform/qt/QtDialogs.h"
#include "common/platform/qt/QtLauncher.h"
#include "common/platform/qt/QtText.h"
#include "notifier/frmMenu.h"

int main(int argc, char** argv) {
    vistela::PrepareBrowserEngine();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(vistela::ToQt(std::string(vistela::build::kOrganisation)));
    QApplication::setApplicationName(vistela::ToQt(std::string(vistela::build::kProductName)));
    QApplication::setApplicationVersion(vistela::ToQt(std::string(vistela::build::kVersionShown)));
    // The notifier lives in the tray: hiding or closing a window never ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    const auto store = vistela::OpenPlatformUserStore();
    vistela::QtDialogs dialogs;
    vistela::QtLauncher launcher;
    vistela::frmMenu window(vistela::FromQt(QCoreApplication::applicationFilePath()), dialogs,
                            launcher, *store);
    window.Start();
    return QApplication::exec();
}

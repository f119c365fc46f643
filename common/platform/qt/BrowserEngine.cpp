// SPDX-License-Identifier: MIT
// Set-up of the embedded browser engine: shared GL contexts, and the sandbox unless root.
#include "common/platform/qt/BrowserEngine.h"

#include <QCoreApplication>
#include <QtGlobal>

#include "common/platform/System.h"

namespace vistela {

namespace {

const char kDisableSandbox[] = "QTWEBENGINE_DISABLE_SANDBOX";

}  // namespace

void PrepareBrowserEngine() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The engine cannot start its sandbox as the super-user; every other user keeps it,
    // whatever the environment asks for.
    if (sys::RunsAsSuperUser()) {
        qputenv(kDisableSandbox, "1");
    } else {
        qunsetenv(kDisableSandbox);
    }
}

}  // namespace vistela

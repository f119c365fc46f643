// SPDX-License-Identifier: MIT
// Set-up of the embedded browser engine: shared GL contexts, and the sandbox unless root.
#include "common/platform/qt/BrowserEngine.h"

#include <QCoreApplication>
#include <QtGlobal>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace vistela {

namespace {

const char kDisableSandbox[] = "QTWEBENGINE_DISABLE_SANDBOX";

}  // namespace

bool SandboxMustBeDisabled(unsigned long effectiveUserId) {
    return effectiveUserId == 0;
}

void PrepareBrowserEngine() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#ifdef _WIN32
    const bool disable = false;
#else
    const bool disable = SandboxMustBeDisabled(static_cast<unsigned long>(geteuid()));
#endif
    if (disable) {
        qputenv(kDisableSandbox, "1");
    } else {
        qunsetenv(kDisableSandbox);
    }
}

}  // namespace vistela

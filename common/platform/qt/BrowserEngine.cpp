// SPDX-License-Identifier: MIT
// Set-up of the embedded browser engine: shared GL contexts, and the sandbox unless root.
#include "common/platform/qt/BrowserEngine.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QtGlobal>

#include "common/platform/System.h"

namespace vistela {

namespace {

const char kDisableSandbox[] = "QTWEBENGINE_DISABLE_SANDBOX";
const char kChromiumFlags[] = "QTWEBENGINE_CHROMIUM_FLAGS";

// The engine's own switches that ask for its diagnostics; where the user gave one, the
// engine's log stays as the user asked.
bool AsksForEngineLog(const QByteArray& flags) {
    for (const char* flag : {"--enable-logging", "--log-level", "--v=", "--vmodule"}) {
        if (flags.contains(flag)) return true;
    }
    return false;
}

// A normal run prints none of the engine's diagnostics: its set-up report, the sandbox note
// (when the sandbox is off for the super-user), GPU errors, the pages' console messages. The
// toolkit's rules come first, so QT_LOGGING_RULES (and QT_LOGGING_CONF) bring them back, and
// the engine's switches in QTWEBENGINE_CHROMIUM_FLAGS bring its log back.
void QuietEngineDiagnostics() {
    QLoggingCategory::setFilterRules(
        QStringLiteral("default.info=false\n"
                       "qt.webenginecontext.info=false\n"
                       "js=false"));
    const QByteArray flags = qgetenv(kChromiumFlags);
    if (!AsksForEngineLog(flags)) {
        // Fatal errors only.
        qputenv(kChromiumFlags, (flags + " --log-level=3").trimmed());
    }
}

}  // namespace

void PrepareBrowserEngine() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QuietEngineDiagnostics();
    // The engine cannot start its sandbox as the super-user; every other user keeps it,
    // whatever the environment asks for.
    if (sys::RunsAsSuperUser()) {
        qputenv(kDisableSandbox, "1");
    } else {
        qunsetenv(kDisableSandbox);
    }
}

}  // namespace vistela

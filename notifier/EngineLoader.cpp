// SPDX-License-Identifier: MIT
// Finds and loads the engine library.
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include "common/platform/FileTrust.h"
#include "common/platform/qt/QtText.h"
#include "notifier/EngineModule.h"

namespace vistela {
namespace {

// Code is loaded only from a file, and a folder, that nobody but the user and the system may
// change: a folder named at build time may not exist on this machine, and anybody could make it.
bool SafeToLoad(const QString& path) {
#ifdef Q_OS_UNIX
    const uint user = ::geteuid();
    for (const QFileInfo& info : {QFileInfo(path), QFileInfo(QFileInfo(path).absolutePath())}) {
        if (!info.exists()) return false;
        if (info.ownerId() != 0 && info.ownerId() != user) return false;
        if (info.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther)) return false;
    }
#else
    // The file and its folder, by their access lists.
    for (const QString& each : {path, QFileInfo(path).absolutePath()}) {
        if (sys::OthersMayChange(FromQt(QDir::toNativeSeparators(each)))) return false;
    }
#endif
    return true;
}

}  // namespace

const EngineModule* LoadEngineModule(const std::string& executableFolder) {
    static const EngineModule* loaded = nullptr;
    if (loaded != nullptr) return loaded;
    const QString file = QStringLiteral(VISTELA_ENGINE_FILE);
    const QString own = ToQt(executableFolder);
    // Beside the executable; where an installed tree keeps it from there; where this build
    // installs it and where its Debian package does (for copies in folders of their own); and
    // where it was built.
    QStringList folders{own, own + QStringLiteral("/" VISTELA_ENGINE_FROM_BINARY),
                        QStringLiteral(VISTELA_ENGINE_INSTALL_DIR),
                        QStringLiteral(VISTELA_ENGINE_PACKAGE_DIR),
                        QStringLiteral(VISTELA_ENGINE_BUILD_DIR)};
    folders.removeDuplicates();
    QStringList reasons;
    for (const QString& folder : folders) {
        const QString path = folder + QLatin1Char('/') + file;
        if (!QFileInfo::exists(path)) continue;
        if (!SafeToLoad(path)) {
            reasons << path + QStringLiteral(": others may change it");
            continue;
        }
        QLibrary library(path);
        if (!library.load()) {
            reasons << library.errorString();
            continue;
        }
        const auto entry = reinterpret_cast<EngineModuleEntry>(library.resolve(kEngineModuleEntry));
        if (entry == nullptr) {
            reasons << library.errorString();
            continue;
        }
        loaded = entry();
        return loaded;
    }
    if (reasons.isEmpty()) reasons << folders.join(QStringLiteral(", ")) + QStringLiteral(": none");
    qWarning("vistela: cannot load the browser engine library %s: %s", qPrintable(file),
             qPrintable(reasons.join(QStringLiteral("; "))));
    return nullptr;
}

}  // namespace vistela

// SPDX-License-Identifier: MIT
// Finds and loads the engine library.
#include <QLibrary>
#include <QStringList>

#include "common/platform/qt/QtText.h"
#include "notifier/EngineModule.h"

namespace vistela {

const EngineModule* LoadEngineModule(const std::string& executableFolder) {
    static const EngineModule* loaded = nullptr;
    if (loaded != nullptr) return loaded;
    const QString file = QStringLiteral(VISTELA_ENGINE_FILE);
    const QStringList folders{ToQt(executableFolder), QStringLiteral(VISTELA_ENGINE_INSTALL_DIR),
                              QStringLiteral(VISTELA_ENGINE_BUILD_DIR)};
    QStringList reasons;
    for (const QString& folder : folders) {
        QLibrary library(folder + QLatin1Char('/') + file);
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
    qWarning("vistela: cannot load the browser engine library %s: %s", qPrintable(file),
             qPrintable(reasons.join(QStringLiteral("; "))));
    return nullptr;
}

}  // namespace vistela

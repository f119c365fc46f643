// SPDX-License-Identifier: MIT
// The system files a branded notifier needs on POSIX systems, beside its program file.
#include <string>

#include "builder/FileLists.h"
#include "common/BuildSettings.h"

namespace vistela {

std::vector<std::string> SystemFiles(const std::string& language, const std::string& engineFolder) {
    // A copy is the executable alone: it shows its window with the engine's library of the
    // Vistela that made it (its Param.ini names the folder, Moteur), or with one beside it.
    const bool french = language == "fr";
    const std::string from =
        engineFolder.empty() ? std::string() : (french ? " de " : " from ") + engineFolder;
    return {"libvistela_engine.so" + from +
                (french ? " (à côté du programme, du même Vistela "
                        : " (beside the program, of the "
                          "same Vistela ") +
                std::string(build::kVersionShown) + ")",
            french ? "Qt 6 WebEngine et Widgets (Debian : libqt6webenginewidgets6)"
                   : "Qt 6 WebEngine and Widgets (Debian: libqt6webenginewidgets6)"};
}

}  // namespace vistela

// SPDX-License-Identifier: MIT
// What the configuration window is told of the running program: filled in by the resident,
// which starts it, and read by the window in the engine library, so it lives beside the
// protocol rather than with either of them.
#pragma once

#include <string>

namespace vistela {

struct ConfigContext {
    std::string executableFolder;  // folder of the running executable
    std::string executableName;    // its name without the executable suffix
    std::string language;          // CurrentLanguage
    std::string sampleServer;      // the maker's site: server, or installed site's file: address
    std::string orderMailbox;
    std::string paymentPageUrl;  // ".../page20.php" (".../page20.html" in the installed site)
    std::string localBuildBase;  // C:\Vistela, or $HOME/Vistela
    // The folder of the browser engine's library in use; a copy's Param.ini records it, as
    // its Moteur key, so that the copy finds the library of the Vistela that made it.
    std::string engineFolder;
};

}  // namespace vistela

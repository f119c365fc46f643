// SPDX-License-Identifier: MIT
// The system files a branded notifier needs on Windows, beside its program files.
#include "builder/FileLists.h"

namespace vistela {

std::vector<std::string> SystemFiles(const std::string& language, const std::string& engineFolder) {
    (void)language;
    (void)engineFolder;
    return {"ieframe.dll",  "msinet.ocx",   "msinet.oca",   "MSINET.DEP", "TABCTL32.OCX",
            "TABCTL32.DEP", "COMDLG32.OCX", "COMDLG32.DEP", "wshom.ocx",  "mshtml.tlb"};
}

}  // namespace vistela

// SPDX-License-Identifier: MIT
// The name check and the program and system files of a branded notifier's distribution.
#include "builder/FileLists.h"

#include <string_view>

#include "common/BuildSettings.h"
#include "common/SettingsNames.h"
#include "common/platform/System.h"

namespace vistela {
namespace {

bool IsControlCharacter(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

#ifdef _WIN32
// Characters that Windows does not allow in a file name, besides the control characters.
constexpr std::string_view kForbiddenCharacters = "/\\:<>\"|?*";

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9, in any letter case, alone or followed by
// an extension ("nul.txt"): such a file name opens the device instead of a file.
bool IsReservedDeviceName(const std::string& name) {
    std::string stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    for (char& c : stem) c = AsciiUpper(c);
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
           stem[3] >= '1' && stem[3] <= '9';
}
#else
constexpr std::string_view kForbiddenCharacters = "/";
#endif

}  // namespace

bool IsValidAppName(const std::string& name) {
    if (name.empty() || name == build::kProductName) return false;
    // The name becomes a folder and a file: it must stay one plain name inside the base folder.
    if (name == "." || name == "..") return false;
    for (const char c : name) {
        if (IsControlCharacter(static_cast<unsigned char>(c))) return false;
        if (kForbiddenCharacters.find(c) != std::string_view::npos) return false;
    }
#ifdef _WIN32
    // Windows drops a trailing blank or dot from a file name, so the file would not be found
    // under the name the user typed.
    if (name.back() == ' ' || name.back() == '.') return false;
    if (IsReservedDeviceName(name)) return false;
#endif
    return true;
}

std::vector<std::string> ProgramFiles(const std::string& name) {
    return {name + sys::ExecutableSuffix(), names::kIconFile, names::kSettingsFile};
}

std::vector<std::string> SystemFiles(const std::string& language, const std::string& engineFolder) {
#ifdef _WIN32
    (void)language;
    (void)engineFolder;
    return {"ieframe.dll",  "msinet.ocx",   "msinet.oca",   "MSINET.DEP", "TABCTL32.OCX",
            "TABCTL32.DEP", "COMDLG32.OCX", "COMDLG32.DEP", "wshom.ocx",  "mshtml.tlb"};
#else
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
#endif
}

std::string TargetFolder(const std::string& baseFolder, const std::string& name) {
    return baseFolder + sys::PathSeparator() + name;
}

}  // namespace vistela

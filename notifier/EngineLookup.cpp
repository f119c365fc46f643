// SPDX-License-Identifier: MIT
// The engine library's folders, the problems that leave a notifier without its window, and
// their messages in both languages.
#include "notifier/EngineLookup.h"

#include <algorithm>
#include <string_view>

#include "common/BuildSettings.h"
#include "common/SettingsNames.h"
#include "common/modIni.h"
#include "common/platform/System.h"

namespace vistela {
namespace {

// Exit statuses of the notifier's own processes, clear of the toolkit's and the shell's.
constexpr int kFirstStatus = 90;

// One message in both languages. The views own nothing, so they must point to string literals, as
// all those below do. Markers such as %1 are filled in later by EngineProblemMessage.
struct Text {
    std::string_view french;
    std::string_view english;
};

// Only the exact code "fr" selects French; any other language, or an empty one, gets English.
std::string Pick(const Text& text, const std::string& language) {
    return std::string(language == "fr" ? text.french : text.english);
}

// The search resumes after the inserted value, so a value that contains its own marker is not
// expanded again and the loop ends.
void Replace(std::string& text, std::string_view marker, const std::string& value) {
    for (std::size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + value.size())) {
        text.replace(at, marker.size(), value);
    }
}

// Begins the sentence that What completes: it ends in a colon and a blank, and the texts of What
// therefore start in lower case.
Text Lead(bool configuration) {
    if (configuration) {
        return {"La fenêtre de configuration de %1 ne peut pas s'ouvrir : ",
                "The configuration window of %1 cannot open: "};
    }
    return {"%1 ne peut pas afficher sa fenêtre : ", "%1 cannot show its window: "};
}

// The switch has no default, so a problem added to the enum needs a case here, or its message
// would have no middle part.
Text What(EngineProblem problem) {
    switch (problem) {
        case EngineProblem::Missing:
            return {
                "le moteur de navigation de Vistela (%F) ne se trouve dans aucun de ces "
                "dossiers : %L.",
                "the browser engine of Vistela (%F) is in none of these folders: %L."};
        case EngineProblem::Unsafe:
            return {
                "son moteur de navigation %P est refusé, car d'autres que vous et le "
                "système peuvent le modifier, lui ou un dossier au-dessus de lui.",
                "its browser engine %P is refused, because others than you and the system "
                "may change it or a folder above it."};
        case EngineProblem::OtherBuild:
            return {"son moteur de navigation %P vient d'une autre construction de Vistela.",
                    "its browser engine %P comes from another build of Vistela."};
        case EngineProblem::Broken:
            return {
                "son moteur de navigation %P ne se charge pas (la raison figure sur la "
                "sortie d'erreur).",
                "its browser engine %P does not load (the reason is on standard error)."};
        case EngineProblem::None:
            break;
    }
    return {};
}

// `product` is true when the program bears the product's own name. Making the program again is
// advised only to a copy; the product itself, when its engine is of another build, falls through
// to the general advice to install. Each text starts with a blank because it is appended to a
// finished sentence.
Text Advice(EngineProblem problem, bool product) {
    if (problem == EngineProblem::Unsafe) {
        return {
            " Réinstallez Vistela %V, ou faites que ce fichier et ses dossiers soient à "
            "vous ou au système, et modifiables par personne d'autre.",
            " Install Vistela %V again, or make that file and its folders yours or the "
            "system's, and writable by nobody else."};
    }
    if (problem == EngineProblem::OtherBuild && !product) {
        return {
            " Refaites %1 avec le Vistela installé maintenant (« Créer votre Vistela » "
            "dans son menu), ou réinstallez le Vistela qui l'a fait.",
            " Make %1 again with the Vistela installed now (\"Create your Vistela\" in its "
            "menu), or install again the Vistela that made it."};
    }
    return {
        " Installez Vistela %V (le paquet vistela, ou cmake --install depuis ses sources) "
        "et gardez-le installé : ses copies utilisent son moteur de navigation.",
        " Install Vistela %V (the vistela package, or cmake --install from its sources) and "
        "keep it installed: its copies use its browser engine."};
}

}  // namespace

// The result is in order of preference, the executable's own folder first. A repeated folder keeps
// its earliest place. Folders are compared as text, so two spellings of one folder both stay.
std::vector<std::string> EngineFolders(const std::string& executableFolder,
                                       const EnginePlaces& places) {
    const std::string sep = sys::PathSeparator();
    const std::string settings = executableFolder + sep + names::kSettingsFile;
    // The default is empty, so when the settings file beside the executable records no engine
    // folder, the entry is dropped by the check for empty folders below.
    const std::string recorded = modIni::IniRead(names::kSection, kEngineFolderKey, settings, "");
    std::vector<std::string> folders;
    // An empty fromBinary is passed as an empty string, not joined: the executable's folder with a
    // separator at its end would count as a different folder and be listed twice.
    for (const std::string& folder :
         {executableFolder,
          places.fromBinary.empty() ? std::string() : executableFolder + sep + places.fromBinary,
          recorded, places.installed, places.packaged, places.built}) {
        if (folder.empty()) continue;
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(folder);
        }
    }
    return folders;
}

// The status is the base plus the enum's numeric value, so reordering the problems changes the
// statuses, and the process that exits and the one that reads its status must agree on them.
int EngineExitStatus(EngineProblem problem) {
    return problem == EngineProblem::None ? 0 : kFirstStatus + static_cast<int>(problem);
}

// Tries each problem through EngineExitStatus, so the numbering is defined in one place only. A
// new problem must be added to this list; until then its status reads as None, as do 0 and the
// statuses of unrelated failures.
EngineProblem EngineProblemOfStatus(int status) {
    for (const EngineProblem problem : {EngineProblem::Missing, EngineProblem::Unsafe,
                                        EngineProblem::OtherBuild, EngineProblem::Broken}) {
        if (status == EngineExitStatus(problem)) return problem;
    }
    return EngineProblem::None;
}

// Joins lead, cause and advice in one language first and fills in the markers last, so a marker
// may stand in any of the parts. No problem gives an empty message.
std::string EngineProblemMessage(EngineProblem problem, const std::string& language,
                                 const std::string& name, bool configuration,
                                 const std::string& file, const std::vector<std::string>& folders,
                                 const std::string& found) {
    if (problem == EngineProblem::None) return {};
    const bool product = name == build::kProductName;
    std::string text = Pick(Lead(configuration), language) + Pick(What(problem), language) +
                       Pick(Advice(problem, product), language);
    // Left out for the configuration window, as the note concerns the notifier's own window.
    if (!configuration) {
        text += Pick({" Son menu dans la zone de notification reste disponible.",
                      " Its tray menu keeps working."},
                     language);
    }
    std::string list;
    for (const std::string& folder : folders) list += (list.empty() ? "" : ", ") + folder;
    Replace(text, "%1", name);
    Replace(text, "%F", file);
    Replace(text, "%L", list);
    // When no particular library file was found, the bare file name stands in for its path.
    Replace(text, "%P", found.empty() ? file : found);
    Replace(text, "%V", std::string(build::kVersionShown));
    return text;
}

}  // namespace vistela

// SPDX-License-Identifier: MIT
// Start-up messages about the desktop in both languages, and the display platform choice.
#include "common/DesktopStart.h"

#include <filesystem>
#include <string_view>

#include "common/BuildSettings.h"
#include "common/Paths.h"
#include "common/SettingsNames.h"
#include "common/UserStore.h"
#include "common/modRegistre.h"
#include "common/platform/System.h"

namespace vistela {
namespace {

// Turns a DesktopText value into a message in French or English, and reads the settings a start
// needs. A message goes from the pair of literals in TextOf through DesktopMessage, which picks
// the language and writes the name over %1. CommandLineRequest and CommandLineAnswer use that same
// path for the two options that are answered with text. Separately, ReadSettings does the loading
// for both ResolveStartSettings and ConfiguredLanguage. Nothing is kept here between calls.
struct Text {
    std::string_view french;
    std::string_view english;
};

// The views point at string literals, which live as long as the program, so the pair can be
// returned and copied freely. The switch has no default label, which lets a compiler warn when a
// new enumerator has no text.
Text TextOf(DesktopText text) {
    switch (text) {
        case DesktopText::NoDisplay:
            return {
                "%1 ne peut ouvrir aucun affichage : DISPLAY (X11) ou WAYLAND_DISPLAY "
                "(Wayland) doit désigner une session de bureau ouverte.",
                "%1 cannot open a display: DISPLAY (X11) or WAYLAND_DISPLAY (Wayland) must "
                "name a running desktop session."};
        case DesktopText::WaylandLimits:
            return {
                "%1 fonctionne sous Wayland, où sa fenêtre ne peut être placée près du coin "
                "inférieur droit ni rester au-dessus des autres, et où le menu ne s'ouvre pas "
                "à la position de la souris. Avec X11 (XWayland, DISPLAY défini), tout cela "
                "fonctionne.",
                "%1 runs on Wayland, where its window cannot be placed near the bottom-right "
                "corner nor stay above other windows, and the menu does not open at the mouse "
                "position. On X11 (XWayland, DISPLAY set) all of this works."};
        case DesktopText::NoTrayHost:
            return {
                "%1 ne trouve pas de zone de notification sur ce bureau : son icône y "
                "apparaîtra dès qu'il y en aura une. En attendant, relancez %1 pour afficher "
                "sa fenêtre. Sous GNOME, installez l'extension AppIndicator "
                "(gnome-shell-extension-appindicator).",
                "%1 finds no system tray on this desktop: its icon will appear as soon as "
                "there is one. Meanwhile, start %1 again to show its window. On GNOME, "
                "install the AppIndicator extension (gnome-shell-extension-appindicator)."};
        case DesktopText::NoTrayHostTitle:
            return {"%1 : pas de zone de notification", "%1: no system tray"};
        case DesktopText::NoAnswer:
            return {
                "%1 est déjà lancé pour cet utilisateur mais ne répond pas ; ce lancement "
                "s'arrête.",
                "%1 already runs for this user but does not answer; this start ends."};
        case DesktopText::InTheWay:
            // DesktopMessage fills in only %1, both times it occurs; %2 and %3 are still in its
            // result, for the caller to replace.
            return {
                "%1 ne peut pas démarrer : %2 occupe la place de son verrou, %3. "
                "Supprimez-le, puis relancez %1.",
                "%1 cannot start: %2 is in the place of its lock, %3. Remove it, then start "
                "%1 again."};
        case DesktopText::InTheWayFolder:
            // This text and the next two are fragments, not sentences: they have an article, no
            // capital and no final stop, so that they can stand in the middle of one, as %2 does
            // above.
            return {"un dossier", "a folder"};
        case DesktopText::InTheWayLink:
            return {"un lien symbolique", "a symbolic link"};
        case DesktopText::InTheWaySpecial:
            return {"un fichier spécial (ni fichier ordinaire ni dossier)",
                    "a special file (neither a regular file nor a folder)"};
        case DesktopText::NoBrowser:
            return {
                "%1 ne trouve aucun navigateur web pour ouvrir cette page. Installez-en un "
                "(par exemple le paquet firefox-esr) ou choisissez celui du bureau "
                "(xdg-settings set default-web-browser NAVIGATEUR.desktop).",
                "%1 finds no web browser to open this page. Install one (the firefox-esr "
                "package, say) or choose the desktop's (xdg-settings set default-web-browser "
                "BROWSER.desktop)."};
        case DesktopText::NoMailProgram:
            return {
                "%1 ne trouve aucun programme de messagerie pour écrire ce message. "
                "Installez-en un (par exemple le paquet thunderbird) ou choisissez celui du "
                "bureau (xdg-mime default PROGRAMME.desktop x-scheme-handler/mailto).",
                "%1 finds no e-mail program to write this message. Install one (the "
                "thunderbird package, say) or choose the desktop's (xdg-mime default "
                "PROGRAM.desktop x-scheme-handler/mailto)."};
        case DesktopText::Usage:
            return {
                "Utilisation : %1 [--help | --version]\n"
                "%1 surveille une page web depuis la zone de notification et l'affiche\n"
                "dans une petite fenêtre quand son texte change. Ses réglages : Param.ini\n"
                "à côté de l'exécutable, puis ~/.config/Orvanti/Vistela/Settings.reg.\n"
                "Un seul %1 tourne par exécutable et par utilisateur : le relancer\n"
                "affiche sa fenêtre.\n"
                "\n"
                "  --help     affiche cette aide et s'arrête\n"
                "  --version  affiche la version et s'arrête\n"
                "\n"
                "Tout autre argument est ignoré. Voir aussi : man Vistela",
                "Usage: %1 [--help | --version]\n"
                "%1 watches a web page from the system tray and shows it in a small\n"
                "window when its text changes. Its settings: Param.ini beside the\n"
                "executable, then ~/.config/Orvanti/Vistela/Settings.reg.\n"
                "One %1 runs per executable and user: starting it again shows its window.\n"
                "\n"
                "  --help     shows this help and ends\n"
                "  --version  shows the version and ends\n"
                "\n"
                "Any other argument is ignored. See also: man Vistela"};
        case DesktopText::Version:
            // %1 is replaced by DesktopMessage and %2 afterwards by CommandLineAnswer. The wording
            // is the same in both languages.
            return {"%1, version %2", "%1, version %2"};
    }
    // Reached only with a value that is none of the enumerators; both texts are then empty, and so
    // is the message.
    return {};
}

}  // namespace

std::string DesktopMessage(DesktopText text, const std::string& language, const std::string& name) {
    const Text both = TextOf(text);
    // Only the exact code "fr" selects French; any other value, an empty one included, gets
    // English.
    std::string result(language == "fr" ? both.french : both.english);
    const std::string marker = "%1";
    // The search resumes after the inserted name, so a name that itself holds "%1" is not expanded
    // again, which would never end. With the name "Vistela", "%1: no system tray" is replaced at 0
    // and searched again from 7.
    for (std::size_t at = result.find(marker); at != std::string::npos;
         at = result.find(marker, at + name.size())) {
        result.replace(at, marker.size(), name);
    }
    return result;
}

// The first recognised option decides: "--version --help" asks for the version. Arguments are
// compared whole and with their case, and others are skipped, so an empty result means that no
// text was asked for.
std::optional<DesktopText> CommandLineRequest(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        if (argument == "--help") return DesktopText::Usage;
        if (argument == "--version") return DesktopText::Version;
    }
    return std::nullopt;
}

std::string CommandLineAnswer(DesktopText request, const std::string& language,
                              const std::string& name) {
    std::string text = DesktopMessage(request, language, name);
    // The last "%2": the name that came in before it may hold one too.
    const std::size_t version = text.rfind("%2");
    // In "Vistela, version %2" the marker is found at 17 and its two characters give way to the
    // version. A text without the marker, such as the usage text with an ordinary name, goes out
    // as it is.
    if (version != std::string::npos) text.replace(version, 2, build::kVersionShown);
    // None of the texts ends with a line break, so the one a terminal needs is added here.
    return text + "\n";
}

namespace {

// The settings file is looked for beside the executable, not in the current folder, so
// executablePath has to include its folder.
StartSettings ReadSettings(const std::string& executablePath, UserStore& store,
                           IgnoredFile ignored) {
    StartSettings start;
    // For "/opt/app/Vistela" the parent is "/opt/app", to which the separator and the file name
    // are added. The path goes through PathFromUtf8 and back so that letters outside ASCII survive
    // on each platform.
    start.settings.IniFile = Utf8FromPath(PathFromUtf8(executablePath).parent_path()) +
                             sys::PathSeparator() + names::kSettingsFile;
    // IniFile has to be set before this call, which receives it inside the settings. The page
    // address comes back as the return value and is kept beside the settings.
    start.infoUrl = modRegistre::LoadSettings(start.settings, store, ignored);
    return start;
}

}  // namespace

// Works on the caller's store and returns the settings together with the page address.
StartSettings ResolveStartSettings(const std::string& executablePath, UserStore& store) {
    return ReadSettings(executablePath, store, IgnoredFile::Said);
}

// Needs no store from the caller: it opens one for this single reading and releases it on return.
// It goes through the same loading as a full start, so the language is found by the same rules,
// but passes Quiet where ResolveStartSettings passes Said.
std::string ConfiguredLanguage(const std::string& executablePath) {
    const auto store = OpenPlatformUserStore();
    return ReadSettings(executablePath, *store, IgnoredFile::Quiet).settings.CurrentLanguage;
}

bool IsWaylandPlatform(const std::string& platformName) {
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test: "wayland" and "wayland-egl" pass, while "xcb" and an empty name do not.
    return platformName.rfind("wayland", 0) == 0;
}

}  // namespace vistela

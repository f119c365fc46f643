// SPDX-License-Identifier: MIT
// The text table: 39 numbered captions and prompts, each in French and in English.
#include "common/modLangue.h"

#include <array>
#include <string_view>

namespace vistela::modLangue {
namespace {

// Looks up captions in a table fixed at compile time and builds the messages for failed file
// operations around the paths given. A caption is found by its place in the table, counted from 1,
// so inserting or moving an entry changes the meaning of the numbers after it. The language is
// compared exactly with "fr" and "en". For other languages GetText returns an empty string, while
// the failure messages fall back to English.
struct Text {
    std::string_view french;
    std::string_view english;
};

// Blanks at either end of a text belong to it (texts 16, 20, 35, 36, 38), and text 20 is two
// sentences joined by a line feed.
constexpr std::array<Text, kTextCount> kTexts{{
    /* 1 */ {"Afficher", "Show"},
    /* 2 */ {"Masquer", "Minimize"},
    /* 3 */ {"Créer votre Vistela", "Create your Vistela"},
    /* 4 */ {"Quitter", "Quit"},
    /* 5 */ {"Désinstaller", "Unistall"},
    /* 6 */ {"Configuration", "Config"},
    /* 7 */ {"Création", "Create"},
    /* 8 */ {"Acheter votre version Pro", "By your Pro version"},
    /* 9 */ {"Tester", "Test"},
    /* 10 */ {"Chercher", "Browse"},
    /* 11 */ {"Fermer", "Close"},
    /* 12 */ {"Créer la liste des fichiers", "Create files list"},
    /* 13 */ {"Créer cet Vistela en local", "Create local Vistela"},
    /* 14 */ {"Commander votre installation", "Command your installation"},
    /* 15 */ {"Préparer l'email avec ces données", "Prepar email with this data"},
    /* 16 */ {"Commander votre version Pro (Paiement)", "Command your Pro version   (Pay)"},
    /* 17 */
    {"Envoyer les paramètres et références de paiement", "Send your param and payment infos"},
    /* 18 */ {"url de votre page", "url Web page"},
    /* 19 */ {"Fichier Icône", "Icon file"},
    /* 20 */
    {"Ce menu de configuration n'est accessible que dans cette version . "
     "\n"
     "En modifiant le nom de l'application, ce menu ne sera pas présent "
     "dans votre Vistela.",
     "This config menu is only avalable in this Version. "
     "\n"
     "With an another name of application, this menu is not present in your "
     "Vistela."},
    /* 21 */
    {"Votre version Pro sera sans publicité ce qui augmentera la place "
     "disponible pour vos infos (ou vos propres publicités)",
     "Your Pro version is without advertising, this give you more place for "
     "your information (or your advertising)"},
    /* 22 */ {"Votre Vistela local", "Your local Vistela"},
    /* 23 */ {"Nom de votre Vistela", "Your Vistela name"},
    /* 24 */
    {"Fichiers programmes (installation conseillée dans C:\\Program Files\\",
     "Program Files (Default install : C:\\Program Files\\"},
    /* 25 */
    {"Fichiers systèmes (installation dans C:\\Windows\\System32)",
     "Files system (Installation in : C:\\Windows\\System32)"},
    /* 26 */ {"Créer les fichiers dans", "Create files in"},
    /* 27 */
    {"Pour commander votre Vistela instalable et distribuable, "
     "adressez-nous un mail après réception de l'accusé de réception de "
     "votre paiement mentionnant :",
     "To order your instalable and distributable Vistela, send us an email "
     "after receipt of the acknowledgement of receipt of your payment "
     "stating:"},
    /* 28 */
    {"Voir les fichiers systèmes à intégrer à votre installation pour "
     "distribuer votre Vistela.",
     "Show the files system you must add to an installation for distribute "
     "your Vistela."},
    /* 29 */
    {"Vous pouvez acheter votre Vistela Pro sans publicité fournit dans un "
     "fichier téléchargeable avec installation automatique. Après réception "
     "de votre paiement et de vos paramètres, nous vous ferons parvenir "
     "votre Vistela. Si vous avez compléter les infos des onglets "
     "précédents, veuillez simplement procéder aux 2 étapes suivantes :",
     "You can purchase your Vistela Pro without advertising provided in a "
     "downloadable file with automatic installation. After receiving your "
     "payment and settings, we will send you your Vistela. If you have "
     "completed the information from the previous tabs, simply proceed with "
     "the following 2 steps:"},
    /* 30 */ {"Nom de l'application", "Name of your application"},
    /* 31 */ {"Adresse de votre page d'info", "url of your webpage info"},
    /* 32 */ {"Périodicité de scan", "Scan period"},
    /* 33 */ {"Fichier icône (joindre en annexe)", "Icon (join at email)"},
    /* 34 */ {"Les références de votre paiement", "Payment infos"},
    /* 35 */ {"Regarder si un nouveau contenu toutes les ", "Search for new data every "},
    /* 36 */ {" minutes", " minutes"},
    /* 37 */
    {"Votre Vistela est prêt à être tester, démarrer maintenant ?",
     "Your Vistela is ready for test, launch now ?"},
    /* 38 */ {" existe, remplacer les fichiers existants ?", " exist, replace existing files ?"},
    /* 39 */ {"Exemples", "Samples"},
}};

}  // namespace

// The text comes back as a copy, with its blanks and line feeds untouched. An unknown number and
// an unknown language give the same empty string, so a caller cannot tell the two apart from the
// result.
std::string GetText(std::int16_t number, const std::string& language) {
    // Must come before the indexing: number 0 would give -1, which turns into a huge index once
    // converted to size_t. Numbers are signed, so negative ones are refused here as well.
    if (number < 1 || number > kTextCount) return "";
    // Numbers start at 1 and indexes at 0: text 1, "Afficher", is at index 0 and text 39,
    // "Exemples", at index 38.
    const Text& text = kTexts[static_cast<std::size_t>(number - 1)];
    // Case and length count: "FR" or "fr-FR" matches neither test and ends at the empty string
    // below.
    if (language == "fr") return std::string(text.french);
    if (language == "en") return std::string(text.english);
    return "";
}

// Any language but "fr" gets the English words, so a failure still has a message where GetText
// would return an empty string.
std::string CannotCreateFolder(const std::string& folder, const std::string& language) {
    // The parentheses are needed: without them the folder would be joined to the English words
    // alone, and the French message would end before it. With "fr" and "/tmp/a" the result is
    // "Impossible de créer le dossier /tmp/a".
    return (language == "fr" ? "Impossible de créer le dossier " : "Cannot create the folder ") +
           folder;
}

// Both paths are plain strings, so swapping them compiles and yields a message with the copy's
// direction reversed; the source goes first.
std::string CannotCopy(const std::string& source, const std::string& target,
                       const std::string& language) {
    if (language == "fr") return "Impossible de copier " + source + " vers " + target;
    return "Cannot copy " + source + " to " + target;
}

// Chooses the language as the two messages above do, so the three stay alike when one mixes them
// in a single run.
std::string CannotWrite(const std::string& file, const std::string& language) {
    // Both beginnings end in a blank, which is what separates them from the file's name; a new
    // wording must keep it.
    return (language == "fr" ? "Impossible d'écrire " : "Cannot write ") + file;
}

}  // namespace vistela::modLangue

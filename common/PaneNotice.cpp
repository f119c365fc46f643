// SPDX-License-Identifier: MIT
// The pane's notices, as small self-contained HTML pages.
#include "common/PaneNotice.h"

namespace vistela {
namespace {

// Builds a complete HTML page from a title, a sentence and a link, in French or English. The two
// public notices pick the wording and pass it unescaped to Notice, which puts it through
// EscapeHtml exactly once. Texts escaped beforehand would show their references as letters.
std::string Notice(const std::string& title, const std::string& text, const std::string& url,
                   const std::string& link, const std::string& language) {
    // Without scripts or outside resources: the page stands on its own. The link asks for a
    // window of its own, which the pane hands to the desktop's browser.
    return "<!DOCTYPE html><html lang=\"" + EscapeHtml(language == "fr" ? "fr" : "en") +
           "\"><head><meta charset=\"utf-8\"><title>" + EscapeHtml(title) +
           "</title></head><body style=\"font-family:sans-serif;margin:1.5em\"><p>" +
           EscapeHtml(text) + "</p><p><a id=\"open\" target=\"_blank\" href=\"" + EscapeHtml(url) +
           "\">" + EscapeHtml(link) + "</a></p></body></html>";
}

}  // namespace

// Works in one pass over the input, so the "&" of a reference it has just written is not escaped
// again: "a<b&c" gives "a&lt;b&amp;c". Both kinds of quote are replaced as well, which keeps a url
// inside its href attribute.
std::string EscapeHtml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}

std::string UnshownTypeNotice(const std::string& url, const std::string& type,
                              const std::string& language) {
    // An empty type would leave bare parentheses in the sentence, so it is shown as "(?)".
    const std::string shownType = type.empty() ? std::string("?") : type;
    if (language == "fr") {
        return Notice("Page non affichable",
                      "Cette page (" + shownType + ") ne peut pas être affichée ici.", url,
                      "Ouvrir dans le navigateur", language);
    }
    return Notice("Page not shown", "This page (" + shownType + ") cannot be shown here.", url,
                  "Open in the browser", language);
}

// Any language but "fr" gets the English text, matching the lang attribute that Notice writes.
std::string TooLargeNotice(const std::string& url, const std::string& language) {
    if (language == "fr") {
        return Notice("Page trop lourde",
                      "Cette page demande trop de mémoire pour être affichée ici ; son "
                      "chargement a été arrêté.",
                      url, "Ouvrir dans le navigateur", language);
    }
    return Notice("Page too large",
                  "This page needs too much memory to be shown here; its loading was stopped.", url,
                  "Open in the browser", language);
}

}  // namespace vistela

// SPDX-License-Identifier: MIT
// Comparing the watched text, marking the new words, and the words of the tip's second line.
#include "notifier/PageWatch.h"

#include <cstdio>

#include "common/platform/System.h"

namespace vistela {
namespace {

bool French(const std::string& language) {
    return language == "fr";
}

const char* Pick(const std::string& language, const char* french, const char* english) {
    return French(language) ? french : english;
}

std::string ProblemText(WatchProblem problem, const std::string& language) {
    switch (problem) {
        case WatchProblem::BadSelector:
            return Pick(language, "le sélecteur Watch est illisible : toute la page est comparée",
                        "the Watch selector cannot be read: the whole page is compared");
        case WatchProblem::NothingMatched:
            return Pick(language, "le sélecteur Watch ne trouve rien : toute la page est comparée",
                        "the Watch selector matches nothing: the whole page is compared");
        case WatchProblem::BadExpression:
            return Pick(language, "l'expression Ignore est invalide : rien n'est retiré",
                        "the Ignore expression does not compile: nothing is taken out");
        case WatchProblem::Unavailable:
            return Pick(language,
                        "Watch et Ignore ne sont pas disponibles ici : toute la page est comparée",
                        "Watch and Ignore are not available here: the whole page is compared");
        case WatchProblem::None:
            break;
    }
    return {};
}

std::string Clock(std::time_t when) {
    const std::tm local = sys::LocalTime(when);
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", local.tm_hour, local.tm_min);
    return text;
}

}  // namespace

std::string PageWatch::CompareText(std::string_view page) {
    ComparedText compared = WatchedText(page, rule_);
    selectorProblem_ = compared.selectorProblem;
    expressionProblem_ = compared.expressionProblem;
    return std::move(compared.text);
}

bool PageWatch::Changed(std::string_view page) {
    if (!rule_.Active()) return true;
    std::string text = CompareText(page);
    const bool changed = !compared_ || *compared_ != text;
    compared_ = std::move(text);
    return changed;
}

std::vector<std::string> PageWatch::MarksFor(std::string_view page) {
    if (!highlight_ || !PageTextAvailable()) return {};
    // With a rule, the compared text is the one that changed: only its new words are marked.
    std::string text =
        rule_.Active() ? (compared_ ? *compared_ : CompareText(page)) : VisibleText(page);
    std::vector<std::string> runs;
    if (shown_) runs = NewRuns(*shown_, text);
    shown_ = std::move(text);
    return runs;
}

std::string PageWatch::Problem(const std::string& language) const {
    std::string text = ProblemText(selectorProblem_, language);
    const std::string second = ProblemText(expressionProblem_, language);
    if (!text.empty() && !second.empty()) text += "; ";
    return text + second;
}

std::string PageWatch::NewProblem(const std::string& language) {
    if (selectorProblem_ == saidSelector_ && expressionProblem_ == saidExpression_) return {};
    saidSelector_ = selectorProblem_;
    saidExpression_ = expressionProblem_;
    return Problem(language);
}

std::string FailureText(const TransferFailure& failure, const std::string& language) {
    using Kind = TransferFailure::Kind;
    switch (failure.kind) {
        case Kind::Http: {
            const int s = failure.status;
            const char* why = nullptr;
            if (s == 401 || s == 407) {
                why = Pick(language, "la page demande une connexion", "the page needs a login");
            } else if (s == 403) {
                why = Pick(language, "accès refusé", "access refused");
            } else if (s == 404 || s == 410) {
                why = Pick(language, "la page n'existe pas", "no such page");
            } else if (s == 429) {
                why = Pick(language, "trop de demandes", "too many requests");
            } else if (s >= 500) {
                why = Pick(language, "erreur du serveur", "the server failed");
            } else if (s == 304) {
                why = Pick(language, "réponse 304 non demandée", "a 304 not asked for");
            } else if (s >= 300 && s < 400) {
                why = Pick(language, "redirection non suivie", "a redirection not followed");
            } else {
                why = Pick(language, "demande refusée", "request refused");
            }
            return "HTTP " + std::to_string(s) + Pick(language, " : ", ": ") + why;
        }
        case Kind::Timeout:
            return Pick(language, "pas de réponse en ", "no answer in ") +
                   std::to_string(failure.seconds) + " s";
        case Kind::Network:
            return Pick(language, "serveur injoignable", "the server cannot be reached");
        case Kind::TooLarge:
            return Pick(language, "page trop grande", "the page is too large");
        case Kind::Elsewhere:
            return Pick(language, "renvoyée hors du web", "sent elsewhere than the web");
        case Kind::CutShort:
            return Pick(language, "réponse tronquée", "the answer was cut short");
        case Kind::Unknown:
            break;
    }
    return Pick(language, "échec", "it failed");
}

std::string CheckLine(std::time_t checked, std::time_t changed,
                      const std::optional<TransferFailure>& failure, const std::string& problem,
                      const std::string& language) {
    std::string line;
    if (checked == 0) {
        line = Pick(language, "Pas encore vérifiée", "Not checked yet");
    } else if (failure) {
        line = Pick(language, "Échec à ", "Check failed at ") + Clock(checked) +
               Pick(language, " : ", ": ") + FailureText(*failure, language);
    } else {
        line = Pick(language, "Vérifiée à ", "Checked at ") + Clock(checked);
    }
    if (changed != 0) {
        line += Pick(language, ", changée à ", ", changed at ") + Clock(changed);
    }
    if (!problem.empty()) line += "\n" + problem;
    return line;
}

}  // namespace vistela

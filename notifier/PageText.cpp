// SPDX-License-Identifier: MIT
// Page text on libxml2's HTML parser, selectors on its tree, expressions on RE2 (which runs
// in time linear in the text, whatever the expression: a user's expression cannot hang the
// notifier on a downloaded page).
#include "notifier/PageText.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
#include <re2/re2.h>

#include <climits>
#include <memory>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "notifier/CssSelector.h"

namespace vistela {
namespace {

// Longer than any expression a user types.
constexpr std::size_t kMaxExpression = 4096;

// A page's tree takes about 20 times the page in many small blocks, which the C library keeps
// once freed: a notifier that reads a 1 MB page would hold 20 MB between its polls. They go
// back to the system with the tree.
struct DocFree {
    void operator()(xmlDoc* doc) const {
        xmlFreeDoc(doc);
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    }
};
using Document = std::unique_ptr<xmlDoc, DocFree>;

Document Read(std::string_view html) {
    if (html.size() > static_cast<std::size_t>(INT_MAX)) return nullptr;
    // No network, no messages on stderr, whatever the markup's faults.
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                        HTML_PARSE_NONET | HTML_PARSE_COMPACT | XML_PARSE_HUGE;
    return Document(
        htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, nullptr, options));
}

bool NameIs(const xmlNode* node, const char* name) {
    return node->name != nullptr && xmlStrcasecmp(node->name, BAD_CAST name) == 0;
}

// Elements whose content the reader never sees.
bool Unseen(const xmlNode* e) {
    static constexpr const char* kUnseen[] = {"head",     "script", "style",  "noscript",
                                              "template", "title",  "iframe", "object"};
    for (const char* name : kUnseen) {
        if (NameIs(e, name)) return true;
    }
    return xmlHasProp(e, BAD_CAST "hidden") != nullptr;
}

// Elements that start a line of their own.
bool Block(const xmlNode* e) {
    static constexpr const char* kBlocks[] = {
        "address", "article", "aside", "blockquote", "br",       "caption",    "dd",
        "details", "div",     "dl",    "dt",         "fieldset", "figcaption", "figure",
        "footer",  "form",    "h1",    "h2",         "h3",       "h4",         "h5",
        "h6",      "header",  "hr",    "li",         "main",     "nav",        "ol",
        "option",  "p",       "pre",   "section",    "summary",  "table",      "tbody",
        "td",      "tfoot",   "th",    "thead",      "tr",       "ul",         "body"};
    for (const char* name : kBlocks) {
        if (NameIs(e, name)) return true;
    }
    return false;
}

// The raw text under `root`, with a line end around each block; blanks as they stand. In
// document order without recursion: the tree's depth is the page's to choose.
void AppendRawText(const xmlNode* root, std::string& out) {
    const auto opensLine = [](const xmlNode* node) {
        return node->type == XML_ELEMENT_NODE && !Unseen(node) && Block(node);
    };
    const xmlNode* node = root;
    for (;;) {
        bool descend = false;
        if (node->type == XML_ELEMENT_NODE) {
            descend = !Unseen(node);
            if (opensLine(node)) out += '\n';
        } else if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            if (node->content != nullptr) out += reinterpret_cast<const char*>(node->content);
        }
        if (descend && node->children != nullptr) {
            node = node->children;
            continue;
        }
        // Up to the next sibling, closing the blocks on the way.
        for (;;) {
            if (opensLine(node)) out += '\n';
            if (node == root) return;
            if (node->next != nullptr) {
                node = node->next;
                break;
            }
            node = node->parent;
            if (node == nullptr) return;
        }
    }
}

// Blanks (the no-break space among them) collapsed to one, lines trimmed, empty lines gone.
std::string Normalised(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    bool blank = false;
    bool lineEnd = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        const bool nbsp = c == '\xC2' && i + 1 < raw.size() && raw[i + 1] == '\xA0';
        if (c == '\n') {
            lineEnd = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' || nbsp) {
            if (nbsp) ++i;
            blank = true;
        } else {
            if (!out.empty()) {
                if (lineEnd) {
                    out += '\n';
                } else if (blank) {
                    out += ' ';
                }
            }
            blank = lineEnd = false;
            out += c;
        }
    }
    return out;
}

std::string TextOf(const xmlNode* root) {
    std::string raw;
    AppendRawText(root, raw);
    return Normalised(raw);
}

const xmlNode* RootOf(const Document& doc) {
    return doc ? xmlDocGetRootElement(doc.get()) : nullptr;
}

}  // namespace

bool PageTextAvailable() {
    return true;
}

std::string VisibleText(std::string_view html) {
    const Document doc = Read(html);
    const xmlNode* root = RootOf(doc);
    return root ? TextOf(root) : std::string();
}

bool SelectorReads(std::string_view selector) {
    return selector.empty() || css::Parse(selector).has_value();
}

bool ExpressionCompiles(std::string_view expression) {
    if (expression.empty()) return true;
    if (expression.size() > kMaxExpression) return false;
    const RE2 re(re2::StringPiece(expression.data(), expression.size()), RE2::Quiet);
    return re.ok();
}

ComparedText WatchedText(std::string_view html, const WatchRule& rule) {
    ComparedText result;
    if (!rule.Active()) {
        result.text.assign(html);
        return result;
    }
    const Document doc = Read(html);
    const xmlNode* root = RootOf(doc);

    bool whole = true;
    if (!rule.watch.empty()) {
        const auto selector = css::Parse(rule.watch);
        if (!selector) {
            result.selectorProblem = WatchProblem::BadSelector;
        } else if (root != nullptr) {
            const std::vector<const xmlNode*> parts = css::Select(*selector, root);
            if (parts.empty()) {
                result.selectorProblem = WatchProblem::NothingMatched;
            } else {
                whole = false;
                for (const xmlNode* part : parts) {
                    std::string text = TextOf(part);
                    if (text.empty()) continue;
                    if (!result.text.empty()) result.text += '\n';
                    result.text += text;
                }
            }
        } else {
            result.selectorProblem = WatchProblem::NothingMatched;
        }
    }
    if (whole && root != nullptr) result.text = TextOf(root);

    if (!rule.ignore.empty()) {
        std::unique_ptr<RE2> re;
        if (rule.ignore.size() <= kMaxExpression) {
            re = std::make_unique<RE2>(rule.ignore, RE2::Quiet);
        }
        if (!re || !re->ok()) {
            result.expressionProblem = WatchProblem::BadExpression;
        } else {
            RE2::GlobalReplace(&result.text, *re, "");
            result.text = Normalised(result.text);
        }
    }
    return result;
}

}  // namespace vistela

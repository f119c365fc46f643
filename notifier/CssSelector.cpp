// SPDX-License-Identifier: MIT
// Reading CSS selectors, and matching them right to left over libxml2's tree.
#include "notifier/CssSelector.h"

#include <libxml/tree.h>

#include <cstdint>

namespace vistela::css {
namespace {

// Longer than any selector typed or picked; it bounds the matching's work as well.
constexpr std::size_t kMaxSelectorText = 4096;
// ReadComplex refuses the 33rd compound. ComplexHolds goes one call deeper for each compound, so
// this also limits its recursion to 32 levels.
constexpr std::size_t kMaxCompounds = 32;

// Folds ASCII letters only, whatever the locale. Bytes from 0x80 up pass unchanged, so UTF-8 text
// stays intact.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lowered(std::string text) {
    for (char& c : text) c = Lower(c);
    return text;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

// Zero, surrogates and values above 0x10FFFF become U+FFFD, so an escape cannot put a NUL or
// malformed UTF-8 into a name. For example 0xE9 takes the two-byte branch: 0xC0 | 3 gives C3 and
// 0x80 | 0x29 gives A9.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (Lower(c) >= 'a' && Lower(c) <= 'f');
}

// A recursive-descent reader over one shared position, i_: List reads complexes, these read
// compounds, and those read names, attributes and pseudo-classes. Nothing backtracks; the first
// failure travels up as nullopt or false and refuses the whole text. It keeps only a view, so the
// text must outlive the reader.
class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    // Each turn needs a complex, so an empty text and a trailing comma ("a,") are both refused.
    // One bad selector refuses the whole list rather than being dropped from it.
    std::optional<SelectorList> List() {
        SelectorList list;
        for (;;) {
            SkipBlanks();
            auto complex = ReadComplex();
            if (!complex) return std::nullopt;
            list.push_back(std::move(*complex));
            SkipBlanks();
            if (AtEnd()) return list;
            if (!Take(',')) return std::nullopt;
        }
    }

private:
    bool AtEnd() const { return i_ >= s_.size(); }
    // The '\0' given at the end equals none of the characters the callers ask Take for, so Take
    // fails there and does not step past the text.
    char Peek() const { return AtEnd() ? '\0' : s_[i_]; }
    bool Take(char c) {
        if (Peek() != c) return false;
        ++i_;
        return true;
    }
    static bool Blank(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
    }
    // The result matters to ReadComplex, where a blank between two compounds is itself the
    // descendant combinator.
    bool SkipBlanks() {
        const std::size_t start = i_;
        while (!AtEnd() && Blank(s_[i_])) ++i_;
        return i_ > start;
    }
    // Bytes from 0x80 up count as name characters, so accented letters pass byte by byte. A digit
    // may also come first, which ReadPseudo relies on to read the argument of nth-child(3) through
    // Name().
    static bool NameChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_' || static_cast<unsigned char>(c) >= 0x80;
    }

    // An identifier, its escapes read: empty when there is none here.
    std::string Name() {
        std::string out;
        while (!AtEnd()) {
            const char c = s_[i_];
            if (c == '\\') {
                ++i_;
                // A lone backslash at the end discards what was read so far. The callers take the
                // empty name as a failure or then miss the character they need, so the selector is
                // refused.
                if (AtEnd()) return {};
                if (IsHex(s_[i_])) {
                    std::uint32_t cp = 0;
                    int digits = 0;
                    // At most six hex digits belong to one escape, so cp stays within 0xFFFFFF and
                    // cannot overflow. In "\31 23" the digits 3 and 1 give 0x31, the character
                    // '1', the blank is swallowed, and 23 follows as plain characters: the name is
                    // "123".
                    while (!AtEnd() && digits < 6 && IsHex(s_[i_])) {
                        const char h = Lower(s_[i_++]);
                        cp =
                            cp * 16 + static_cast<std::uint32_t>(h <= '9' ? h - '0' : h - 'a' + 10);
                        ++digits;
                    }
                    if (!AtEnd() && Blank(s_[i_])) ++i_;  // the blank that ends the escape
                    AppendUtf8(out, cp);
                } else {
                    // Any other escaped character stands for itself, so "\." puts a dot in the
                    // name instead of starting a class. For a multi-byte character this takes the
                    // first byte, and NameChar accepts the rest.
                    out += s_[i_++];
                }
            } else if (NameChar(c)) {
                out += c;
                ++i_;
            } else {
                break;
            }
        }
        return out;
    }

    // The caller must already have seen a quote at the current position, as it is consumed
    // unchecked. The same character has to close the string, so the other kind of quote may appear
    // inside.
    std::optional<std::string> Quoted() {
        const char quote = s_[i_++];
        std::string out;
        while (!AtEnd() && s_[i_] != quote) {
            // Stepping over the backslash makes the next character literal, so an escaped quote
            // does not end the value. The bound keeps the read that follows inside the text when
            // the backslash comes last.
            if (s_[i_] == '\\' && i_ + 1 < s_.size()) ++i_;
            out += s_[i_++];
        }
        if (!Take(quote)) return std::nullopt;
        return out;
    }

    // Keeps childOf exactly one shorter than compounds, which ComplexHolds relies on when it
    // indexes it. "ul > li a" gives the compounds ul, li, a and childOf {true, false}.
    std::optional<Complex> ReadComplex() {
        Complex complex;
        for (;;) {
            auto compound = ReadCompound();
            if (!compound) return std::nullopt;
            complex.compounds.push_back(std::move(*compound));
            if (complex.compounds.size() > kMaxCompounds) return std::nullopt;
            // Blanks are skipped before looking for '>', so "a>b" and "a > b" read alike. A blank
            // counts as a combinator only if something other than a comma follows; blanks at the
            // end of a selector mean nothing.
            const bool blank = SkipBlanks();
            if (Take('>')) {
                SkipBlanks();
                complex.childOf.push_back(true);
            } else if (blank && !AtEnd() && Peek() != ',') {
                complex.childOf.push_back(false);
            } else {
                // What stopped the reading is left in place for List to judge: a comma or the end
                // is accepted, anything else, such as the '+' of "a+b", refuses the text.
                return complex;
            }
        }
    }

    // Both "*" and an absent type leave c.type empty, which matches any element. The flag `any`
    // tells them apart from having read nothing at all, which is an error, as after a dangling
    // '>'.
    std::optional<Compound> ReadCompound() {
        Compound c;
        bool any = false;
        if (Take('*')) {
            any = true;
        } else {
            c.type = Lowered(Name());
            any = !c.type.empty();
        }
        for (;;) {
            if (Take('#')) {
                std::string id = Name();
                if (id.empty()) return std::nullopt;
                c.ids.push_back(std::move(id));
            } else if (Take('.')) {
                std::string cls = Name();
                if (cls.empty()) return std::nullopt;
                c.classes.push_back(std::move(cls));
            } else if (Take('[')) {
                auto attribute = ReadAttribute();
                if (!attribute) return std::nullopt;
                c.attributes.push_back(std::move(*attribute));
            } else if (Take(':')) {
                if (!ReadPseudo(c)) return std::nullopt;
            } else {
                break;
            }
            any = true;
        }
        if (!any) return std::nullopt;
        return c;
    }

    // The '[' is already taken. Returning at the first ']' leaves op at its default, Exists.
    std::optional<Attribute> ReadAttribute() {
        Attribute a;
        SkipBlanks();
        a.name = Lowered(Name());
        if (a.name.empty()) return std::nullopt;
        SkipBlanks();
        if (Take(']')) return a;
        static constexpr struct {
            char first;
            Attribute::Op op;
        } kOps[] = {{'~', Attribute::Op::Word},
                    {'^', Attribute::Op::Prefix},
                    {'$', Attribute::Op::Suffix},
                    {'*', Attribute::Op::Contains}};
        // Equals stands unless one of the four signs precedes the '='. The '=' is required in
        // either case, so "[a~b]" is refused, as is any sign not in the table.
        a.op = Attribute::Op::Equals;
        for (const auto& op : kOps) {
            if (Take(op.first)) {
                a.op = op.op;
                break;
            }
        }
        if (!Take('=')) return std::nullopt;
        SkipBlanks();
        if (Peek() == '"' || Peek() == '\'') {
            auto value = Quoted();
            if (!value) return std::nullopt;
            a.value = std::move(*value);
        } else {
            // An unquoted value must be a non-empty name; only a quoted one may be empty.
            a.value = Name();
            if (a.value.empty()) return std::nullopt;
        }
        SkipBlanks();
        if (!Take(']')) return std::nullopt;
        return a;
    }

    // The ':' is already taken. Unknown names return false and refuse the whole selector, since
    // ignoring the condition would match more elements than were asked for. In "::before" the name
    // read at the second colon is empty, so it is refused as well.
    bool ReadPseudo(Compound& c) {
        const std::string name = Lowered(Name());
        if (name == "first-child") {
            c.nthA = 0;
            c.nthB = 1;
            return true;
        }
        if (name == "last-child") {
            c.lastChild = true;
            return true;
        }
        if (name != "nth-child" || !Take('(')) return false;
        SkipBlanks();
        const std::string arg = Lowered(Name());
        SkipBlanks();
        // Name() stops at '+', so a formula like 2n+1 fails here, while "2n" fails in the digit
        // check below.
        if (!Take(')')) return false;
        if (arg == "odd") {
            c.nthA = 2;
            c.nthB = 1;
            return true;
        }
        if (arg == "even") {
            c.nthA = 2;
            c.nthB = 0;
            return true;
        }
        // Six digits keep n at 999999 or less, so the sum below cannot overflow an int.
        if (arg.empty() || arg.size() > 6) return false;
        int n = 0;
        for (const char d : arg) {
            if (d < '0' || d > '9') return false;
            n = n * 10 + (d - '0');
        }
        // Zero must not be stored: (0, 0) is how Compound says it has no position condition, so
        // the selector would match at every position.
        if (n == 0) return false;
        c.nthA = 0;
        c.nthB = n;
        return true;
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

std::string_view NameOf(const xmlNode* node) {
    return node->name ? std::string_view(reinterpret_cast<const char*>(node->name))
                      : std::string_view();
}

// The attribute's value, when it has one.
std::optional<std::string> AttributeOf(const xmlNode* element, std::string_view name) {
    // Must be given an element, as the attribute list is read straight from the node. An attribute
    // present without a value gives an empty string, not nullopt, so [attr] still holds for it.
    // The value is joined from the text of the attribute's child nodes.
    for (const xmlAttr* a = element->properties; a != nullptr; a = a->next) {
        if (!a->name || !SameIgnoringCase(reinterpret_cast<const char*>(a->name), name)) continue;
        std::string value;
        for (const xmlNode* t = a->children; t != nullptr; t = t->next) {
            if (t->content) value += reinterpret_cast<const char*>(t->content);
        }
        return value;
    }
    return std::nullopt;
}

// Compares whole blank-separated words, case included: "btn" is found in "btn-big btn" through the
// second word only. An empty word, or one containing a blank, is not found.
bool HasWord(std::string_view list, std::string_view word) {
    std::size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && (list[i] == ' ' || list[i] == '\t' || list[i] == '\n' ||
                                   list[i] == '\r' || list[i] == '\f')) {
            ++i;
        }
        std::size_t end = i;
        while (end < list.size() && !(list[end] == ' ' || list[end] == '\t' || list[end] == '\n' ||
                                      list[end] == '\r' || list[end] == '\f')) {
            ++end;
        }
        if (end > i && list.substr(i, end - i) == word) return true;
        i = end;
    }
    return false;
}

// Called only once the attribute is known to be present, so Exists has nothing left to test. An
// empty value matches no Prefix, Suffix or Contains; without those checks it would match every
// value.
bool AttributeHolds(const Attribute& a, const std::string& value) {
    const std::string_view v(value);
    switch (a.op) {
        case Attribute::Op::Exists:
            return true;
        case Attribute::Op::Equals:
            return v == a.value;
        case Attribute::Op::Word:
            return HasWord(v, a.value);
        case Attribute::Op::Prefix:
            return !a.value.empty() && v.starts_with(a.value);
        case Attribute::Op::Suffix:
            return !a.value.empty() && v.ends_with(a.value);
        case Attribute::Op::Contains:
            return !a.value.empty() && v.find(a.value) != std::string_view::npos;
    }
    return false;
}

// The parent of the topmost element is the document node, so climbing ends there with null.
const xmlNode* ParentElement(const xmlNode* node) {
    const xmlNode* parent = node->parent;
    return parent != nullptr && parent->type == XML_ELEMENT_NODE ? parent : nullptr;
}

// All conditions must hold, and the tests of the element's own name and attributes come before the
// walks over its siblings. Type and attribute names ignore case; ids, classes and values do not.
bool CompoundHolds(const Compound& c, const xmlNode* e) {
    if (!c.type.empty() && !SameIgnoringCase(NameOf(e), c.type)) return false;
    if (!c.ids.empty()) {
        const auto id = AttributeOf(e, "id");
        if (!id) return false;
        for (const std::string& wanted : c.ids) {
            if (*id != wanted) return false;
        }
    }
    if (!c.classes.empty()) {
        const auto classes = AttributeOf(e, "class");
        if (!classes) return false;
        for (const std::string& wanted : c.classes) {
            if (!HasWord(*classes, wanted)) return false;
        }
    }
    for (const Attribute& a : c.attributes) {
        const auto value = AttributeOf(e, a.name);
        if (!value || !AttributeHolds(a, *value)) return false;
    }
    if (c.nthB != 0 || c.nthA != 0) {
        // Positions count from 1 and only elements count: text and comments between them are
        // skipped.
        int position = 1;
        for (const xmlNode* s = e->prev; s != nullptr; s = s->prev) {
            if (s->type == XML_ELEMENT_NODE) ++position;
        }
        // With a = 0 the position must be b itself. Otherwise position - b must be a multiple of
        // a, and not a negative one: for odd, (2, 1), position 3 gives 2 % 2 = 0 and holds, while
        // position 2 gives 1 and fails.
        if (c.nthA == 0) {
            if (position != c.nthB) return false;
        } else if ((position - c.nthB) % c.nthA != 0 || (position - c.nthB) / c.nthA < 0) {
            return false;
        }
    }
    if (c.lastChild) {
        for (const xmlNode* s = e->next; s != nullptr; s = s->next) {
            if (s->type == XML_ELEMENT_NODE) return false;
        }
    }
    return true;
}

// Compound `index` and everything left of it, with compound `index` on `e`. Each element
// tried takes one step of `budget`: a page's depth times a selector's blanks could otherwise
// take the notifier's time for ever. Once it is spent nothing more matches.
bool ComplexHolds(const Complex& complex, std::size_t index, const xmlNode* e,
                  std::int64_t& budget) {
    if (--budget < 0 || !CompoundHolds(complex.compounds[index], e)) return false;
    if (index == 0) return true;
    // childOf[index - 1] links this compound to the one on its left. For '>' only the direct
    // parent can serve, so there is nothing further to try.
    if (complex.childOf[index - 1]) {
        const xmlNode* parent = ParentElement(e);
        return parent != nullptr && ComplexHolds(complex, index - 1, parent, budget);
    }
    // Every ancestor may have to be tried, not just the nearest that fits: in "section > div p"
    // the closest div may lie outside a section's direct children while one further up qualifies.
    for (const xmlNode* a = ParentElement(e); a != nullptr && budget >= 0; a = ParentElement(a)) {
        if (ComplexHolds(complex, index - 1, a, budget)) return true;
    }
    return false;
}

// Far more than any page needs (a few steps per element), far less than a second of work.
constexpr std::int64_t kMatchBudget = 50'000'000;

// The selectors of the list share the caller's budget, and the first that holds decides. Matching
// starts at the last compound, so each Complex must have at least one, which ReadComplex ensures.
bool MatchesWithin(const SelectorList& list, const xmlNode* element, std::int64_t& budget) {
    if (element == nullptr || element->type != XML_ELEMENT_NODE) return false;
    for (const Complex& complex : list) {
        if (ComplexHolds(complex, complex.compounds.size() - 1, element, budget)) return true;
    }
    return false;
}

}  // namespace

std::optional<SelectorList> Parse(std::string_view text) {
    if (text.size() > kMaxSelectorText) return std::nullopt;
    return Reader(text).List();
}

// Each call gets a full budget of its own, whereas Select spends a single one over the whole tree.
bool Matches(const SelectorList& list, const xmlNode* element) {
    std::int64_t budget = kMatchBudget;
    return MatchesWithin(list, element, budget);
}

std::vector<const xmlNode*> Select(const SelectorList& list, const xmlNode* root) {
    std::vector<const xmlNode*> found;
    std::int64_t budget = kMatchBudget;
    // In document order without recursion: the tree's depth is the page's to choose.
    const xmlNode* node = root;
    while (node != nullptr) {
        // A document may be given as the root: it is walked through but not tested itself. Other
        // kinds of node are passed over together with their children.
        bool descend = node->type == XML_ELEMENT_NODE || node->type == XML_DOCUMENT_NODE ||
                       node->type == XML_HTML_DOCUMENT_NODE;
        // Once the budget is spent the walk stops, and the caller gets the elements found so far,
        // with no sign that the list is cut short.
        if (budget < 0) break;
        if (node->type == XML_ELEMENT_NODE && MatchesWithin(list, node, budget)) {
            found.push_back(node);
            descend = false;
        }
        if (descend && node->children != nullptr) {
            node = node->children;
            continue;
        }
        while (node != nullptr && node != root && node->next == nullptr) node = node->parent;
        // The climb stops at the root, so the root's own siblings are not visited even when it has
        // some.
        if (node == nullptr || node == root) break;
        node = node->next;
    }
    return found;
}

}  // namespace vistela::css

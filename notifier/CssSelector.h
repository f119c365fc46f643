// SPDX-License-Identifier: MIT
// CSS selectors over a parsed HTML tree: the usual forms a user or the picking script
// writes. Type and *, #id, .class, [attr], [attr=v], [attr~=v], [attr^=v], [attr$=v],
// [attr*=v], :first-child, :last-child, :nth-child(N / odd / even), descendant and child
// combinators, comma lists; escapes as CSS writes them (\31 23, \.).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct _xmlNode;  // NOLINT(bugprone-reserved-identifier): libxml2's own name for its node

namespace vistela::css {

struct Attribute {
    enum class Op { Exists, Equals, Word, Prefix, Suffix, Contains };
    std::string name;  // lower case
    Op op = Op::Exists;
    std::string value;
};

// One element's conditions: a compound selector.
struct Compound {
    std::string type;  // lower case; "" for any element
    std::vector<std::string> ids;
    std::vector<std::string> classes;
    std::vector<Attribute> attributes;
    // :nth-child(a n + b) as (a, b): :first-child is (0, 1); 0 for a and b: no condition.
    int nthA = 0, nthB = 0;
    bool lastChild = false;
};

// Compounds from left to right; childOf[i] is true when compound i must be the parent of
// compound i + 1 (">"), false when an ancestor (a blank).
struct Complex {
    std::vector<Compound> compounds;
    std::vector<bool> childOf;
};

using SelectorList = std::vector<Complex>;

// Nothing when the text is not a selector of the forms above (or is longer than a user
// would write).
std::optional<SelectorList> Parse(std::string_view text);

bool Matches(const SelectorList& list, const _xmlNode* element);

// The elements under `root` that match, in document order; an element inside one already
// taken is not taken again.
std::vector<const _xmlNode*> Select(const SelectorList& list, const _xmlNode* root);

}  // namespace vistela::css

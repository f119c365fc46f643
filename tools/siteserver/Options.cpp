// SPDX-License-Identifier: MIT
// The command line of vistela-siteserver.
#include "tools/siteserver/Options.h"

#include <charconv>

namespace vistela::siteserver {

// Goes through the arguments from left to right and stops at the first one it cannot accept. An
// option given twice keeps its last value.
std::optional<Options> ParseOptions(const std::vector<std::string>& arguments,
                                    const std::string& defaultRoot, std::string& error) {
    Options options;
    options.root = defaultRoot;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // A copy, because the name is shortened below while the error message for an unknown
        // option quotes the argument in full.
        std::string name = arguments[i];
        std::optional<std::string> value;
        if (const auto equal = name.find('=');
            name.starts_with("--") && equal != std::string::npos) {
            // Splits at the first equals sign only: "--root=a=b" gives the name "--root" and the
            // value "a=b".
            value = name.substr(equal + 1);
            name.resize(equal);
        }
        // An attached value wins, even an empty one. Otherwise the next argument is used, whatever
        // it looks like, and advancing `i` keeps the loop from reading it as an option.
        const auto takeValue = [&]() -> std::optional<std::string> {
            if (value) return value;
            if (i + 1 < arguments.size()) return arguments[++i];
            error = name + " needs a value";
            return std::nullopt;
        };

        if (name == "--help" || name == "-h") {
            error.clear();
            return std::nullopt;
        } else if (name == "--control" && !value) {
            // A switch without a value: "--control=1" does not match here and ends as an unknown
            // option.
            options.control = true;
        } else if (name == "--root") {
            const auto root = takeValue();
            if (!root) return std::nullopt;
            options.root = *root;
        } else if (name == "--log") {
            const auto file = takeValue();
            if (!file) return std::nullopt;
            options.logFile = *file;
        } else if (name == "--port") {
            const auto text = takeValue();
            if (!text) return std::nullopt;
            unsigned port = 0;
            const auto [end, failure] =
                std::from_chars(text->data(), text->data() + text->size(), port);
            // Trailing characters, as in "80x", are refused, and the upper bound makes the
            // narrowing to 16 bits below lossless.
            if (failure != std::errc() || end != text->data() + text->size() || port > 65535) {
                error = "--port needs a number from 0 to 65535";
                return std::nullopt;
            }
            options.port = static_cast<std::uint16_t>(port);
        } else {
            error = "unknown option " + arguments[i];
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace vistela::siteserver

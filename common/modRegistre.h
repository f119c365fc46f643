// SPDX-License-Identifier: MIT
// The per-user store values, and the three settings of a notifier resolved at start-up.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "common/UserStore.h"

namespace vistela {

// Empty, a text or a 32-bit integer.
using RegVariant = std::variant<std::monostate, std::string, std::int32_t>;
// "" for empty, the text itself, or the integer's decimal text.
std::string VariantText(const RegVariant& value);

// The values that start-up resolves once and the rest of the program reads.
struct SharedSettings {
    std::string IniFile;          // full path of Param.ini beside the executable
    std::string CurrentLanguage;  // "fr", "en", or whatever the settings hold
    std::int16_t ScanTicks = 0;   // scan period in minutes x 6: 10-second ticks between polls
    std::string Watch;            // a CSS selector: only that part of the page is compared
    std::string Ignore;           // a regular expression: what it matches is not compared
    bool Highlight = true;        // the new words are marked when the window comes up
};

// What start-up resolves once and hands on: the settings, and the info page's address as
// the settings give it (possibly empty).
struct StartSettings {
    SharedSettings settings;
    std::string infoUrl;
};

// Whether a settings file that is not used (a folder, a FIFO, far too large) is said on
// standard error: by the one read that resolves a start's settings, and by no other.
enum class IgnoredFile { Said, Quiet };

inline constexpr const char* kSettingsSubKey = "SoftWare\\Orvanti\\Vistela\\Settings";
inline constexpr std::int16_t kDefaultPeriodMinutes = 15;

// <windows.h> makes RegQueryValue a macro for RegQueryValueA or RegQueryValueW. The name is
// kept here as it is; a file that includes <windows.h> may still call it under either form.
#pragma push_macro("RegQueryValue")
#undef RegQueryValue

namespace modRegistre {

// 0: read into `value`; a store error code: not readable; -1: neither text nor 32-bit number.
std::int32_t RegQueryValue(UserStore& store, UserStore::Key key, const std::string& name,
                           RegVariant& value);
inline std::int32_t RegQueryValueA(UserStore& store, UserStore::Key key, const std::string& name,
                                   RegVariant& value) {
    return RegQueryValue(store, key, name, value);
}
inline std::int32_t RegQueryValueW(UserStore& store, UserStore::Key key, const std::string& name,
                                   RegVariant& value) {
    return RegQueryValue(store, key, name, value);
}
// The value under the current user's `subKey`, or empty.
RegVariant RegReadValue(UserStore& store, const std::string& subKey, const std::string& name);
// Reads Param.ini at `settings.IniFile`, then the store, then the defaults. Sets
// CurrentLanguage, ScanTicks, Watch, Ignore and Highlight and returns the info-page address
// (possibly empty).
std::string LoadSettings(SharedSettings& settings, UserStore& store,
                         IgnoredFile ignored = IgnoredFile::Said);

}  // namespace modRegistre

#pragma pop_macro("RegQueryValue")

}  // namespace vistela

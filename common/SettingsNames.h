// SPDX-License-Identifier: MIT
// The names a notifier's files and settings go by, in one place: the files beside the
// executable, the section and keys of its Param.ini, and the values of its key in the user's
// settings store. The names are the format's, read by every copy ever made: never renamed.
#pragma once

namespace vistela::names {

// The files beside the executable.
inline constexpr const char* kSettingsFile = "Param.ini";
inline constexpr const char* kIconFile = "Info.ico";

// Param.ini: its one section and its keys.
inline constexpr const char* kSection = "Param";
inline constexpr const char* kPage = "Page";
inline constexpr const char* kLanguage = "Langue";
inline constexpr const char* kPeriod = "DelaiInfo";
inline constexpr const char* kWatch = "Watch";
inline constexpr const char* kIgnore = "Ignore";
inline constexpr const char* kHighlight = "Highlight";
// The folder of the engine's library, recorded by the Vistela that made the copy.
inline constexpr const char* kEngineFolder = "Moteur";

// The values in the settings store where Param.ini has none; only the page's name differs.
inline constexpr const char* kStorePage = "urlInfo";
inline constexpr const char* kStoreLanguage = kLanguage;
inline constexpr const char* kStorePeriod = kPeriod;
inline constexpr const char* kStoreWatch = kWatch;
inline constexpr const char* kStoreIgnore = kIgnore;
inline constexpr const char* kStoreHighlight = kHighlight;

}  // namespace vistela::names

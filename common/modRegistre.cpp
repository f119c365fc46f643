// SPDX-License-Identifier: MIT
// Per-user store values, and the info page, language and scan period resolved at start-up.
#include "common/modRegistre.h"

#include <optional>
#include <vector>

#include "common/Convert.h"
#include "common/SettingsNames.h"
#include "common/modIni.h"
#include "common/platform/SettingsFile.h"

namespace vistela {

// Looks each setting up in the settings file first and turns to the per-user store only when the
// file yields an empty text. A store value travels as a RegVariant: RegReadValue opens the key,
// RegQueryValue fills the variant according to the stored type, and VariantText flattens it to
// text. A missing value and an empty one thus both end as "", which lets the next source or the
// default apply. LoadSettings needs settings.IniFile set beforehand.
std::string VariantText(const RegVariant& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* number = std::get_if<std::int32_t>(&value)) return std::to_string(*number);
    return {};
}

namespace modRegistre {

// Asks the store twice: first without a buffer, to learn type and size, then for the data itself.
// On failure `value` keeps what it held, except when the second read of a text fails, which
// empties it.
std::int32_t RegQueryValue(UserStore& store, UserStore::Key key, const std::string& name,
                           RegVariant& value) {
    std::uint32_t type = kRegNone;
    std::uint32_t size = 0;
    std::int32_t status = store.QueryValue(key, name, type, nullptr, size);
    if (status != kRegSuccess) return status;

    if (type == kRegSz) {
        // A text of zero bytes has no terminating character to drop: the value stays as it was.
        if (size == 0) return status;
        std::vector<char> buffer(size, '\0');
        status = store.QueryValue(key, name, type, buffer.data(), size);
        if (status != kRegSuccess) {
            value = std::monostate{};
            return status;
        }
        // The second call may change `size`; at zero, `size - 1` below would wrap round to a huge
        // length. Normally "fr" arrives as 3 bytes and 2 are kept.
        if (size == 0) return status;
        value = std::string(buffer.data(), size - 1);  // without the terminating character
        return status;
    }
    if (type == kRegDword) {
        unsigned char bytes[4] = {0, 0, 0, 0};
        size = sizeof bytes;
        status = store.QueryValue(key, name, type, bytes, size);
        if (status != kRegSuccess) return status;
        // The bytes are taken lowest first, whatever the machine's own order: 0F 00 00 00 gives
        // 15. The top byte is widened to unsigned before its shift so that it cannot run into the
        // sign bit of an int; FF FF FF FF becomes -1.
        const std::uint32_t raw = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                                  (static_cast<std::uint32_t>(bytes[3]) << 24);
        value = static_cast<std::int32_t>(raw);
        return status;
    }
    return -1;
}

RegVariant RegReadValue(UserStore& store, const std::string& subKey, const std::string& name) {
    RegVariant value;
    UserStore::Key key = 0;
    if (store.OpenKey(subKey, key) == kRegSuccess) {
        // The status is dropped on purpose: a failed read leaves the fresh variant empty, which
        // callers treat as no value.
        RegQueryValue(store, key, name, value);
        store.CloseKey(key);
    }
    return value;
}

std::string LoadSettings(SharedSettings& settings, UserStore& store, IgnoredFile ignored) {
    // A settings file that is a folder, a FIFO, a device or far too large counts as missing.
    const sys::SettingsFileRead check = sys::ReadSettingsFile(settings.IniFile);
    // A missing file still counts as usable: the lookups then run with "" as their default.
    const bool fileUsable = check.status != sys::SettingsFileRead::kRefused;
    if (!fileUsable && ignored == IgnoredFile::Said)
        sys::ReportIgnoredSettingsFile(settings.IniFile, check.problem);
    const auto fromFile = [&settings, fileUsable](const char* key) {
        return fileUsable ? modIni::IniRead(names::kSection, key, settings.IniFile, "")
                          : std::string();
    };
    const auto fromStore = [&store](const char* name) {
        return VariantText(RegReadValue(store, kSettingsSubKey, name));
    };

    std::string page = fromFile(names::kPage);
    if (page.empty()) page = fromStore(names::kStorePage);

    settings.CurrentLanguage = fromFile(names::kLanguage);
    if (settings.CurrentLanguage.empty())
        settings.CurrentLanguage = fromStore(names::kStoreLanguage);
    // Only an empty language is replaced; any other text, such as "de", is kept unchecked.
    if (settings.CurrentLanguage.empty()) settings.CurrentLanguage = "en";

    std::string periodText = fromFile(names::kPeriod);
    if (periodText.empty()) periodText = fromStore(names::kStorePeriod);

    // A period, or a tick count, beyond 16 bits counts as not numeric: the default applies.
    const std::optional<std::int16_t> period = ToInt16(periodText, LocaleDecimalPoint());
    // 15 minutes give 90 ticks; 5461 give 32766, which still fits, while 5462 would give 32772 and
    // so fall back to 90.
    const std::optional<std::int16_t> ticks = period ? MulInt16(*period, 6) : std::nullopt;
    settings.ScanTicks = ticks ? *ticks : static_cast<std::int16_t>(kDefaultPeriodMinutes * 6);

    settings.Watch = fromFile(names::kWatch);
    if (settings.Watch.empty()) settings.Watch = fromStore(names::kStoreWatch);
    settings.Ignore = fromFile(names::kIgnore);
    if (settings.Ignore.empty()) settings.Ignore = fromStore(names::kStoreIgnore);
    std::string highlight = fromFile(names::kHighlight);
    if (highlight.empty()) highlight = fromStore(names::kStoreHighlight);
    // Only the exact text "0" turns marking off, including a store integer 0, which VariantText
    // renders as "0"; an empty or any other text leaves it on.
    settings.Highlight = highlight != "0";

    return page;
}

}  // namespace modRegistre
}  // namespace vistela

// SPDX-License-Identifier: MIT
// File-system and process facts on POSIX systems: hidden files start with a dot, no suffix.
#include "common/platform/System.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vistela::sys {
namespace {

namespace fs = std::filesystem;

bool IsHiddenName(const std::string& name) {
    return !name.empty() && name.front() == '.';
}

// The size test comes first because the subtraction is unsigned and would wrap for a text shorter
// than the suffix.
bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The user's home folder: $HOME, else the password database, else "".
std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return home;
    // The entry lies in storage that a later lookup may overwrite, so its folder is copied into
    // the returned string at once.
    if (const passwd* entry = getpwuid(geteuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return "";
}

}  // namespace

std::string ExecutableSuffix() {
    return "";
}

std::string WithoutExecutableSuffix(const std::string& name) {
    return name;
}

std::tm LocalTime(std::time_t when) {
    // Zeroed first, so a time that cannot be converted gives a defined result.
    std::tm local{};
    localtime_r(&when, &local);
    return local;
}

bool TakesFileName(const std::string& name) {
    return name.find('/') == std::string::npos;
}

std::string PathSeparator() {
    return "/";
}

bool IsLink(const std::string& path) {
    std::error_code error;
    // symlink_status looks at the link itself, so a dangling link still counts; a path that cannot
    // be examined gives false.
    return fs::is_symlink(fs::symlink_status(path, error));
}

bool IsOrdinaryFile(const std::string& path) {
    std::error_code error;
    const fs::path file(path);
    // For a link, its own name is tested here, not its target's.
    if (IsHiddenName(file.filename().string())) return false;
    return fs::is_regular_file(file, error);  // follows symbolic links
}

// Returns the bare name, without the folder, or "" when nothing matches. Directory order is
// unspecified, so with several matches any of them may come back.
std::string FirstMatchingFile(const std::string& folder, const std::string& prefix,
                              const std::string& suffix) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) return "";
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) return "";
        std::string name = it->path().filename().string();
        // Prefix and suffix may not overlap: with "ab" and "bc", the name "abc" has 3 characters,
        // fewer than 4, and is passed over.
        if (name.size() < prefix.size() + suffix.size()) continue;
        if (name.compare(0, prefix.size(), prefix) != 0 || !EndsWith(name, suffix)) continue;
        if (IsOrdinaryFile(it->path().string())) return name;
    }
    return "";
}

std::string LocalBuildBase() {
    return (fs::path(HomeFolder()) / "Vistela").string();
}

std::string UserStoreFilePath() {
    fs::path base;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative value is ignored, as it would make the store's place depend on the current
    // folder.
    if (config != nullptr && *config != '\0' && fs::path(config).is_absolute()) {
        base = config;
    } else {
        base = fs::path(HomeFolder()) / ".config";
    }
    return (base / "Orvanti" / "Vistela" / "Settings.reg").string();
}

bool RunsAsSuperUser() {
    // The effective user decides, so a set-user-ID start counts too.
    return geteuid() == 0;
}

std::string RunningExecutablePath() {
    std::error_code error;
    const fs::path path = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

}  // namespace vistela::sys

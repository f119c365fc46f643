// SPDX-License-Identifier: MIT
// File-system and process facts that differ between platforms.
#pragma once

#include <ctime>
#include <string>

namespace vistela::sys {

// ".exe" on Windows, "" elsewhere: the suffix of built copies and uninstallers.
std::string ExecutableSuffix();
// `name` without its executable suffix, matched in any letter case on Windows ("Vistela.EXE"
// is "Vistela"); `name` as it is elsewhere.
std::string WithoutExecutableSuffix(const std::string& name);
// Whether the file system keeps `name` as one file name, as typed (its control characters
// aside): no character it does not allow ("/"; on Windows also \ : < > " | ? *), and on
// Windows no trailing blank or dot (dropped from the name) and no device's name (CON, NUL.txt,
// COM1...), which opens the device instead of a file.
bool TakesFileName(const std::string& name);
// The platform's folder separator, as text.
std::string PathSeparator();
// A regular file that is neither hidden nor a system file.
bool IsOrdinaryFile(const std::string& path);
// True when `path` itself, not followed, is a link of the file system: a symbolic link, and on
// Windows any reparse point (symbolic link, junction, mount point), as the system reports it.
bool IsLink(const std::string& path);
// Name of the first ordinary file in `folder` whose name starts with `prefix` (any letter
// case on Windows) and ends with `suffix`, in the order the folder lists them; "" if none.
std::string FirstMatchingFile(const std::string& folder, const std::string& prefix,
                              const std::string& suffix);
// Folder that local builds go into: C:\Vistela on Windows, $HOME/Vistela elsewhere.
std::string LocalBuildBase();
// The per-user store file (where the store is a file):
// $XDG_CONFIG_HOME/Orvanti/Vistela/Settings.reg.
std::string UserStoreFilePath();
// `when` in the local time zone.
std::tm LocalTime(std::time_t when);
// True when the process runs with the super-user's rights.
bool RunsAsSuperUser();
// The running executable's full path, before any toolkit is set up; "" when unknown.
std::string RunningExecutablePath();

}  // namespace vistela::sys

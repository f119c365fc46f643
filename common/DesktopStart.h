// SPDX-License-Identifier: MIT
// What the notifier tells the user about its desktop at start-up, in the configured language,
// and the choice of the display it runs on.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/UserStore.h"
#include "common/modRegistre.h"

namespace vistela {

enum class DesktopText {
    NoDisplay,        // no display could be opened: the program ends
    WaylandLimits,    // runs on Wayland, where placement, topmost and the menu's place are lost
    NoTrayHost,       // no tray to show the icon in (yet)
    NoTrayHostTitle,  // title of the desktop notification saying so
    NoAnswer,         // another start of the same notifier holds its lock but does not answer
    InTheWay,         // something else is at the place of the lock or socket: %2 what, %3 where
    InTheWayFolder,   // what is in the way: a folder
    InTheWayLink,     // a symbolic link
    InTheWaySpecial,  // any other file that is not a regular file (a pipe, a device, ...)
    NoBrowser,        // no program opens a web address (button, menu entry, link)
    NoMailProgram,    // no program opens a mailto: address
    Usage,            // what --help prints
    Version,          // what --version prints ("%2": the product's version)
};

// The text in `language`: French for "fr", English otherwise. "%1" in a text stands for the
// notifier's name.
std::string DesktopMessage(DesktopText text, const std::string& language, const std::string& name);

// What the command line asks the program to print instead of starting: the first "--help"
// (Usage) or "--version" (Version) among the arguments (program name excluded), or nothing.
// Every other argument is ignored, as it always was.
std::optional<DesktopText> CommandLineRequest(const std::vector<std::string>& arguments);

// The text printed for Usage or Version, with its line end.
std::string CommandLineAnswer(DesktopText request, const std::string& language,
                              const std::string& name);

// The settings of the notifier of `executablePath`, as its start resolves them once: Param.ini
// beside it, then `store`, then the defaults. A Param.ini that is not used is said here.
StartSettings ResolveStartSettings(const std::string& executablePath, UserStore& store);
// The language the notifier of `executablePath` is configured in, read as its start-up reads
// it (Param.ini beside it, then the user's store, then "en"), and without a word: a Param.ini
// that is not used is said once, by the start-up's own read.
std::string ConfiguredLanguage(const std::string& executablePath);

// The platform the toolkit should be told to use before it starts, or "" to leave its own
// choice: X11 wherever it is reachable (DISPLAY set) and the user chose no platform
// (QT_QPA_PLATFORM unset or empty); always "" on Windows. Arguments are the variables' values,
// nullptr when unset.
std::string ChooseDisplayPlatform(const char* qpaPlatform, const char* display);

// True for the toolkit's Wayland platforms ("wayland", "wayland-egl", ...).
bool IsWaylandPlatform(const std::string& platformName);

}  // namespace vistela

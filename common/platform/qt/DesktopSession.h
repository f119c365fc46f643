// SPDX-License-Identifier: MIT
// The notifier's start on a desktop: the display it runs on, what it says when there is none
// or when it runs on Wayland, and the toolkit's own texts in the configured language.
#pragma once

#include <string>

namespace vistela {

// Before the QApplication exists: runs on X11 where it is reachable and the user chose no
// platform, and makes a display that cannot be opened end the program with one line on
// standard error (in the configured language) and exit code 1. The toolkit's messages of the
// start are held back until DisplayOpened.
void PrepareDisplay();

// Once the QApplication exists: lets the held-back messages out, and says once on standard
// error what cannot work when the program runs on Wayland.
void DisplayOpened(const std::string& language, const std::string& name);

// Once the QApplication exists, in a process that says nothing of the desktop itself (the
// viewer, whose resident has said it): lets the held-back messages out, and logs to standard
// error from then on.
void StartupMessagesDone();

// Loads the toolkit's own translations ("Yes", "No", "OK" of the message boxes, the file
// dialog) for `language` ("fr"; "en" needs none).
void LoadToolkitTranslations(const std::string& language);

}  // namespace vistela

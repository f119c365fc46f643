// SPDX-License-Identifier: MIT
// Launcher on QProcess and the desktop's address handler (xdg-open, else QDesktopServices).
#pragma once

#include "common/platform/Launcher.h"

namespace vistela {

// An address that nothing on this desktop opens (no browser, no mail program: xdg-open finds
// "no method available", or the toolkit finds no handler) is not lost in silence: a message
// box in the notifier's language says what is missing, and one line on standard error.
class QtLauncher final : public Launcher {
public:
    bool StartProgram(const std::string& program, const std::string& workingFolder) override;
    bool OpenAddress(const std::string& address) override;
};

// Says that nothing opens `address` (a mailto: address: no mail program; else no browser).
void ReportNoHandler(const std::string& address);

}  // namespace vistela

// SPDX-License-Identifier: MIT
// Launcher on QProcess::startDetached and QDesktopServices::openUrl.
#pragma once

#include "common/platform/Launcher.h"

namespace vistela {

class QtLauncher final : public Launcher {
public:
    bool StartProgram(const std::string& program, const std::string& workingFolder) override;
    bool OpenAddress(const std::string& address) override;
};

}  // namespace vistela

// SPDX-License-Identifier: MIT
// Hands a program or an address to the system: never through a shell.
#pragma once

#include <string>

namespace vistela {

class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts the program as a process of its own, in the given working folder.
    virtual bool StartProgram(const std::string& program, const std::string& workingFolder) = 0;
    // Opens a mailto: or web address with the desktop's handler.
    virtual bool OpenAddress(const std::string& address) = 0;
};

}  // namespace vistela

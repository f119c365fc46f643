// SPDX-License-Identifier: MIT
// What a distribution of a branded notifier carries, and the name it may have.
#pragma once

#include <string>
#include <vector>

namespace vistela {

// A name is refused when it is empty, exactly "Vistela" (a copy of that name would run as the
// product), or not one safe file name on this platform: a path separator ("/"; "\" and ":" on
// Windows), a control character, "." or "..", and on Windows a trailing blank or dot or a
// reserved device name. Blanks inside are fine.
bool IsValidAppName(const std::string& name);

// The program files, in their order: the executable, "Info.ico", "Param.ini".
std::vector<std::string> ProgramFiles(const std::string& name);
// The system files an installer adds, in their order and letter case. Off Windows: the
// browser engine's library of the Vistela in use (in `engineFolder`) and the toolkit's
// packages, which a copy needs beside it, described in `language`.
std::vector<std::string> SystemFiles(const std::string& language = "en",
                                     const std::string& engineFolder = {});
// The folder a local build writes into: the base folder, a separator, the name.
std::string TargetFolder(const std::string& baseFolder, const std::string& name);

}  // namespace vistela

// SPDX-License-Identifier: MIT
// The start-up settings over both files: input = Param.ini, the marker "\0REG\0", then
// Settings.reg. Whatever the files hold, a language comes out and the scan period is a whole
// number of ticks (minutes x 6).
#include <cstdint>

#include "FuzzSupport.h"
#include "common/RegFile.h"
#include "common/modRegistre.h"

using namespace vistela;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [ini, reg] = fuzz::SplitAt(data, size, std::string_view("\0REG\0", 5));
    static const fuzz::ScratchFile iniFile("Param.ini");
    static const fuzz::ScratchFile regFile("Settings.reg");
    iniFile.Write(ini);
    regFile.Write(reg);

    RegFileStore store(regFile.Path());
    SharedSettings settings;
    settings.IniFile = iniFile.Path();
    const std::string page = modRegistre::LoadSettings(settings, store);
    if (settings.CurrentLanguage.empty()) fuzz::ScratchFile::Fail("no language");
    if (settings.ScanTicks % 6 != 0) fuzz::ScratchFile::Fail("ticks not minutes x 6");
    (void)page;
    return 0;
}

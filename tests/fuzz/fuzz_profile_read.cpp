// SPDX-License-Identifier: MIT
// The profile-file reader on any file content: input "section\0key\0default\0content".
// A value comes back as at most 254 characters and never holds a byte 0.
#include <cstdint>

#include "FuzzSupport.h"
#include "common/Convert.h"
#include "common/modIni.h"

using namespace vistela;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto fields = fuzz::Fields(data, size, 4);
    static const fuzz::ScratchFile file("Param.ini");
    file.Write(fields[3]);

    const std::string value = modIni::IniRead(fields[0], fields[1], file.Path(), fields[2]);
    if (CharCount(value) > 254) fuzz::ScratchFile::Fail("longer than 254: " + fuzz::Shown(value));
    if (value.find('\0') != std::string::npos) fuzz::ScratchFile::Fail("holds a byte 0");
    return 0;
}

// SPDX-License-Identifier: MIT
// The profile-file writer on any file content: input
// "section\0key\0value\0other section\0other key\0content". A write that succeeds reads back
// (as the reader gives values: blanks trimmed, one pair of surrounding quotes dropped), and
// every other value of the file reads as before; a write that fails leaves the file as it was.
#include <cstdint>

#include "FuzzSupport.h"
#include "common/Convert.h"
#include "common/ProfileFile.h"
#include "common/modIni.h"

using namespace vistela;

namespace {

constexpr const char* kAbsent = "<absent>";

bool SameName(std::string_view a, std::string_view b) {
    return EqualsIgnoringCase(TrimProfileSpace(a), TrimProfileSpace(b));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto fields = fuzz::Fields(data, size, 6);
    const std::string& section = fields[0];
    const std::string& key = fields[1];
    const std::string& value = fields[2];
    const std::string& otherSection = fields[3];
    const std::string& otherKey = fields[4];
    const std::string& content = fields[5];

    static const fuzz::ScratchFile file("Param.ini");
    file.Write(content);
    const std::string otherBefore = modIni::IniRead(otherSection, otherKey, file.Path(), kAbsent);

    if (modIni::IniWrite(section, key, value, file.Path()) == 0) {
        if (file.Read() != content) fuzz::ScratchFile::Fail("a failed write changed the file");
        return 0;
    }

    // A long value is cut by the reader's 255-character buffer, before or after its quotes
    // as the Windows call cuts it; that rule has its own table test. Shorter ones read back whole.
    const std::string expected = ProfileValueAsRead(value);
    const std::string readBack = modIni::IniRead(section, key, file.Path(), kAbsent);
    if (CharCount(expected) <= 250 && readBack != expected) {
        fuzz::ScratchFile::Fail("wrote " + fuzz::Shown(value) + ", read back " +
                                fuzz::Shown(readBack) + "; file now " + fuzz::Shown(file.Read()));
    }
    if (!(SameName(section, otherSection) && SameName(key, otherKey))) {
        const std::string otherAfter =
            modIni::IniRead(otherSection, otherKey, file.Path(), kAbsent);
        if (otherAfter != otherBefore) {
            fuzz::ScratchFile::Fail("another value changed from " + fuzz::Shown(otherBefore) +
                                    " to " + fuzz::Shown(otherAfter));
        }
    }
    return 0;
}

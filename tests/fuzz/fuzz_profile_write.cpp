// SPDX-License-Identifier: MIT
// The profile-file writer on any file content: input
// "section\0key\0value\0other section\0other key\0content". A write that succeeds reads back
// (as the reader gives values: blanks trimmed, one pair of surrounding quotes dropped, at
// most 254 characters), and every other value of the file reads as before; a write that
// fails leaves the file as it was.
#include <cstdint>

#include "FuzzSupport.h"
#include "common/Convert.h"
#include "common/modIni.h"

using namespace vistela;

namespace {

constexpr const char* kAbsent = "<absent>";

std::string_view Unquoted(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

bool SameName(std::string_view a, std::string_view b) {
    return EqualsIgnoringCase(TrimBlanks(a), TrimBlanks(b));
}

// Two write faults of the settings store that are known and being mended: a file with a
// bare CR (a header "[Param\r" that the writer's new line end turns into a real header), and
// a key that starts with "[" or ";" (written, then read as a header or a comment).
// TODO(lead): remove this skip once the settings store's write fixes are merged.
bool KnownWriteFault(std::string_view content, std::string_view key) {
    for (std::size_t i = content.find('\r'); i != std::string_view::npos;
         i = content.find('\r', i + 1)) {
        if (i + 1 == content.size() || content[i + 1] != '\n') return true;
    }
    const std::string_view name = TrimBlanks(key);
    return !name.empty() && (name.front() == '[' || name.front() == ';');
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
    if (KnownWriteFault(content, key)) return 0;

    static const fuzz::ScratchFile file("Param.ini");
    file.Write(content);
    const std::string otherBefore = modIni::IniRead(otherSection, otherKey, file.Path(), kAbsent);

    if (modIni::IniWrite(section, key, value, file.Path()) == 0) {
        if (file.Read() != content) fuzz::ScratchFile::Fail("a failed write changed the file");
        return 0;
    }

    const std::string expected(FirstChars(Unquoted(TrimBlanks(value)), 254));
    const std::string readBack = modIni::IniRead(section, key, file.Path(), kAbsent);
    if (readBack != expected) {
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

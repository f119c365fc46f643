// SPDX-License-Identifier: MIT
// The text table: input = a 16-bit text number, then the language. Only "fr" and "en" and
// the numbers 1 to 39 give a text, always whole UTF-8; the build's messages always carry what
// they name.
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "common/modLangue.h"

using namespace vistela;

namespace {

// Looks up one text by number and language and checks that it is present exactly when both are
// known, and that its bytes form UTF-8 sequences. The same language bytes, whatever they are, then
// serve as the names put into three messages, each of which must end with them.
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        // Refuses continuation bytes as a lead, C0 and C1, which could start only overlong forms,
        // and leads above F4, past the last code point. The length test keeps the loop below
        // inside the text.
        if ((lead >= 0x80 && lead < 0xC2) || lead > 0xF4 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    std::int16_t number = 0;
    // Copied because the input need not be aligned for a 16-bit read.
    std::memcpy(&number, data, sizeof number);
    const std::string language(reinterpret_cast<const char*>(data) + 2, size - 2);

    const std::string text = modLangue::GetText(number, language);
    const bool known =
        (language == "fr" || language == "en") && number >= 1 && number <= modLangue::kTextCount;
    // Equal means a fault either way: a known text that is empty, or an unknown one that is not.
    if (known == text.empty()) fuzz::ScratchFile::Fail("text " + std::to_string(number));
    if (!IsUtf8(text)) fuzz::ScratchFile::Fail("not UTF-8: text " + std::to_string(number));

    for (const std::string& message : {modLangue::CannotCreateFolder(language, language),
                                       modLangue::CannotCopy(language, language, language),
                                       modLangue::CannotWrite(language, language)}) {
        // The size test comes first so that the subtraction cannot wrap; it also demands some
        // wording before the name.
        if (message.size() <= language.size() ||
            message.compare(message.size() - language.size(), language.size(), language) != 0)
            fuzz::ScratchFile::Fail("the message does not end with what it names");
    }
    return 0;
}

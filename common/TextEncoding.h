// SPDX-License-Identifier: MIT
// The encodings a settings file may come in, to and from the program's UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vistela {

enum class TextEncoding {
    kUtf8,         // UTF-8 without a byte-order mark (plain ASCII included)
    kUtf8Bom,      // UTF-8 after its byte-order mark
    kWindows1252,  // the 8-bit code page of files written on Windows
    kUtf16Le,      // after its byte-order mark FF FE
    kUtf16Be,      // after its byte-order mark FE FF
};

struct DecodedText {
    TextEncoding encoding = TextEncoding::kUtf8;
    std::string utf8;  // the text, without a byte-order mark
};

// A UTF-16 byte-order mark selects UTF-16, a UTF-8 one UTF-8; other bytes are UTF-8 when they
// are valid UTF-8 and Windows-1252 otherwise. A lone surrogate becomes U+FFFD.
DecodedText DecodeText(std::string_view bytes);
// The text in `encoding`, with the byte-order mark that encoding starts with; empty when a
// character has no place in it (Windows-1252 holds 251 characters besides NUL).
std::optional<std::string> EncodeText(TextEncoding encoding, std::string_view utf8);

bool IsValidUtf8(std::string_view bytes);

}  // namespace vistela

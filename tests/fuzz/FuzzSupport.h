// SPDX-License-Identifier: MIT
// What the fuzz targets share: splitting an input into fields, and real files in a private
// temporary folder that the code under test reads and writes.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace vistela::fuzz {

// The first `count` - 1 fields end at a byte 0 (names and values cross to the profile and
// registry calls as C strings, which cannot hold one); the last field is the rest, any bytes.
// Missing fields are empty.
inline std::vector<std::string> Fields(const std::uint8_t* data, std::size_t size,
                                       std::size_t count) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> fields;
    while (fields.size() + 1 < count) {
        const std::size_t end = input.find('\0');
        fields.emplace_back(input.substr(0, end));
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    }
    fields.emplace_back(input);
    return fields;
}

// The part before the first occurrence of `marker`, and the part after it.
inline std::pair<std::string, std::string> SplitAt(const std::uint8_t* data, std::size_t size,
                                                   std::string_view marker) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t at = input.find(marker);
    if (at == std::string_view::npos) return {std::string(input), ""};
    return {std::string(input.substr(0, at)), std::string(input.substr(at + marker.size()))};
}

// A file of the given name in a folder of this process's own, removed when the process ends.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& name) : path_((Folder() / name).string()) {}

    const std::string& Path() const { return path_; }

    void Write(std::string_view content) const {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!out) Fail("cannot write the scratch file " + path_);
    }

    std::string Read() const {
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    [[noreturn]] static void Fail(const std::string& what) {
        std::fprintf(stderr, "%s\n", what.c_str());
        std::abort();
    }

private:
    struct Owned {
        std::filesystem::path path;
        Owned() {
            // In memory where the system has it: the store syncs every file it writes.
            std::error_code error;
            const std::filesystem::path shm = "/dev/shm";
            const std::filesystem::path parent =
                std::filesystem::is_directory(shm, error) && ::access("/dev/shm", W_OK) == 0
                    ? shm
                    : std::filesystem::temp_directory_path();
            std::string pattern = (parent / "vistela-fuzz-XXXXXX").string();
            if (::mkdtemp(pattern.data()) == nullptr) Fail("cannot make a scratch folder");
            path = pattern;
        }
        ~Owned() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const std::filesystem::path& Folder() {
        static const Owned folder;
        return folder.path;
    }

    std::string path_;
};

// Shows a text with its control bytes escaped, for a failure report.
inline std::string Shown(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '"' || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace vistela::fuzz

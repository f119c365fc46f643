// SPDX-License-Identifier: MIT
// A UserStore read from a file in the format regedit exports ("REGEDIT4" or "Windows Registry
// Editor Version 5.00"; ANSI/UTF-8, or UTF-16LE with its byte-order mark).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "common/UserStore.h"

namespace vistela {

class RegFileStore final : public UserStore {
public:
    // Reads the file once. Keys under HKEY_CURRENT_USER are kept; an unreadable or malformed
    // file is an empty store.
    explicit RegFileStore(const std::string& path);

    std::int32_t OpenKey(const std::string& subKey, Key& key) override;
    std::int32_t QueryValue(Key key, const std::string& name, std::uint32_t& type, void* data,
                            std::uint32_t& size) override;
    void CloseKey(Key key) override;

private:
    struct Value {
        std::uint32_t type = kRegNone;
        std::vector<unsigned char> data;
    };
    using Values = std::map<std::string, Value>;  // by lower-case name

    std::map<std::string, Values> keys_;  // by lower-case sub-key path, "\" separated
    std::vector<const Values*> open_;     // handle n is open_[n - 1]; closed ones are null
};

}  // namespace vistela

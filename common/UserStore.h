// SPDX-License-Identifier: MIT
// The per-user settings key of the product, read only: the registry on Windows, a file in
// the format regedit exports elsewhere.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vistela {

// Value types, numbered as the registry numbers them.
enum RegType : std::uint32_t {
    kRegNone = 0,
    kRegSz = 1,
    kRegExpandSz = 2,
    kRegBinary = 3,
    kRegDword = 4,
    kRegMultiSz = 7,
};

// Status codes, as the registry returns them.
inline constexpr std::int32_t kRegSuccess = 0;
inline constexpr std::int32_t kRegFileNotFound = 2;
inline constexpr std::int32_t kRegMoreData = 234;

class UserStore {
public:
    using Key = std::uintptr_t;

    virtual ~UserStore() = default;
    // Opens a sub-key of the current user's root for reading.
    virtual std::int32_t OpenKey(const std::string& subKey, Key& key) = 0;
    // Reports the value's type and its data size in bytes (a text counts its terminating
    // NUL); with `data`, copies at most `size` bytes into it and reports the size copied.
    virtual std::int32_t QueryValue(Key key, const std::string& name, std::uint32_t& type,
                                    void* data, std::uint32_t& size) = 0;
    virtual void CloseKey(Key key) = 0;
};

// The store of this platform: the registry on Windows; on other systems
// $XDG_CONFIG_HOME/Orvanti/Vistela/Settings.reg (default ~/.config/...).
std::unique_ptr<UserStore> OpenPlatformUserStore();

}  // namespace vistela

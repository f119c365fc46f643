// SPDX-License-Identifier: MIT
// The per-user store on Windows: the current user's registry, opened for reading only.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/UserStore.h"
#include "common/platform/win32/AnsiText.h"

namespace vistela {
namespace {

class RegistryUserStore final : public UserStore {
public:
    std::int32_t OpenKey(const std::string& subKey, Key& key) override {
        HKEY handle = nullptr;
        const LONG status = ::RegOpenKeyExA(HKEY_CURRENT_USER, win32::Utf8ToAnsi(subKey).c_str(), 0,
                                            KEY_QUERY_VALUE, &handle);
        if (status == ERROR_SUCCESS) key = reinterpret_cast<Key>(handle);
        return static_cast<std::int32_t>(status);
    }

    // Texts (REG_SZ) are held in the ANSI code page and handed out in UTF-8, so their size is
    // that of the UTF-8 form with its terminating NUL; every other type passes as it is.
    std::int32_t QueryValue(Key key, const std::string& name, std::uint32_t& type, void* data,
                            std::uint32_t& size) override {
        const HKEY handle = reinterpret_cast<HKEY>(key);
        const std::string ansiName = win32::Utf8ToAnsi(name);
        DWORD storedType = REG_NONE;
        DWORD storedSize = 0;
        LONG status = ::RegQueryValueExA(handle, ansiName.c_str(), nullptr, &storedType, nullptr,
                                         &storedSize);
        if (status != ERROR_SUCCESS) return static_cast<std::int32_t>(status);

        if (storedType != REG_SZ) {
            type = storedType;
            if (data == nullptr) {
                size = storedSize;
                return ERROR_SUCCESS;
            }
            DWORD copied = size;
            status = ::RegQueryValueExA(handle, ansiName.c_str(), nullptr, &storedType,
                                        static_cast<BYTE*>(data), &copied);
            type = storedType;
            size = copied;
            return static_cast<std::int32_t>(status);
        }

        // Read the whole text, even when it grows between the two queries.
        std::vector<char> ansi;
        do {
            ansi.assign(static_cast<std::size_t>(storedSize) + 1, '\0');
            DWORD copied = storedSize;
            status = ::RegQueryValueExA(handle, ansiName.c_str(), nullptr, &storedType,
                                        reinterpret_cast<BYTE*>(ansi.data()), &copied);
            storedSize = copied;
        } while (status == ERROR_MORE_DATA);
        if (status != ERROR_SUCCESS) return static_cast<std::int32_t>(status);
        type = storedType;
        if (storedType != REG_SZ) {  // replaced by another type in the meantime
            size = 0;
            return ERROR_SUCCESS;
        }
        // The stored text may or may not end with its NUL; it ends at the first one.
        ansi.resize(static_cast<std::size_t>(storedSize));
        const std::string text =
            win32::AnsiToUtf8(std::string(ansi.data(), ::strnlen(ansi.data(), ansi.size())));

        const auto needed = static_cast<std::uint32_t>(text.size() + 1);
        if (data == nullptr) {
            size = needed;
            return ERROR_SUCCESS;
        }
        if (size < needed) {
            size = needed;
            return ERROR_MORE_DATA;
        }
        std::memcpy(data, text.c_str(), needed);
        size = needed;
        return ERROR_SUCCESS;
    }

    void CloseKey(Key key) override { ::RegCloseKey(reinterpret_cast<HKEY>(key)); }
};

}  // namespace

std::unique_ptr<UserStore> OpenPlatformUserStore() {
    return std::make_unique<RegistryUserStore>();
}

}  // namespace vistela

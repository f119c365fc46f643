// SPDX-License-Identifier: MIT
// Who may change a file on Windows: the entries of its access list that grant writing,
// deleting, or changing the owner or the list itself, each to an account that must be the
// user's own, the system's, the administrators' or the installer service's.
#include "common/platform/FileTrust.h"

#include "common/Paths.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
// The headers after <windows.h> need it first.
// clang-format off
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
// clang-format on

#include <filesystem>
#include <vector>

namespace vistela::sys {
namespace {

// For a folder, FILE_WRITE_DATA and FILE_APPEND_DATA are adding a file and a folder.
constexpr ACCESS_MASK kChanges = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA |
                                 FILE_WRITE_ATTRIBUTES | FILE_DELETE_CHILD | DELETE | WRITE_DAC |
                                 WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

// NT SERVICE\TrustedInstaller, which owns the system's own files.
constexpr const wchar_t* kInstallerService =
    L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

class TrustedAccounts {
public:
    TrustedAccounts() {
        HANDLE token = nullptr;
        if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
            DWORD size = 0;
            GetTokenInformation(token, TokenUser, nullptr, 0, &size);
            user_.resize(size);
            if (size == 0 || !GetTokenInformation(token, TokenUser, user_.data(), size, &size)) {
                user_.clear();
            }
            CloseHandle(token);
        }
        for (const WELL_KNOWN_SID_TYPE type : {WinLocalSystemSid, WinBuiltinAdministratorsSid}) {
            std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
            DWORD size = static_cast<DWORD>(sid.size());
            if (CreateWellKnownSid(type, nullptr, sid.data(), &size)) known_.push_back(sid);
        }
        PSID installer = nullptr;
        if (ConvertStringSidToSidW(kInstallerService, &installer)) {
            const auto* bytes = static_cast<const BYTE*>(installer);
            known_.emplace_back(bytes, bytes + GetLengthSid(installer));
            LocalFree(installer);
        }
    }

    bool Trusts(PSID sid) const {
        if (!user_.empty() &&
            EqualSid(sid, reinterpret_cast<const TOKEN_USER*>(user_.data())->User.Sid)) {
            return true;
        }
        for (const std::vector<BYTE>& known : known_) {
            if (EqualSid(sid, const_cast<BYTE*>(known.data()))) return true;
        }
        return false;
    }

private:
    std::vector<BYTE> user_;
    std::vector<std::vector<BYTE>> known_;
};

}  // namespace

bool OthersMayChange(const std::string& path) {
    static const TrustedAccounts trusted;
    const std::wstring wide = PathFromUtf8(path).wstring();
    PSID owner = nullptr;
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(wide.c_str(), SE_FILE_OBJECT,
                              OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                              nullptr, &list, nullptr, &descriptor) != ERROR_SUCCESS) {
        return true;
    }
    // An owner may always change the access list; no list at all lets everyone do anything.
    bool others = owner == nullptr || !trusted.Trusts(owner) || list == nullptr;
    for (DWORD i = 0; !others && i < list->AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(list, i, &entry)) {
            others = true;
            break;
        }
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        // Only entries that grant, and that apply to this file itself.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE)) {
            continue;
        }
        const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        if ((allowed->Mask & kChanges) == 0) continue;
        others = !trusted.Trusts(const_cast<DWORD*>(&allowed->SidStart));
    }
    LocalFree(descriptor);
    return others;
}

bool OthersMayChangeSite(const std::string&) {
    return false;
}

}  // namespace vistela::sys

// SPDX-License-Identifier: MIT
// The per-user store on systems without a registry: a regedit-format file in the user's
// configuration folder.
#include <memory>

#include "common/RegFile.h"
#include "common/UserStore.h"
#include "common/platform/System.h"

namespace vistela {

std::unique_ptr<UserStore> OpenPlatformUserStore() {
    return std::make_unique<RegFileStore>(sys::UserStoreFilePath());
}

}  // namespace vistela

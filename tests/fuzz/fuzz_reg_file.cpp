// SPDX-License-Identifier: MIT
// The .reg reader on any file content: input "sub-key\0value name\0content". Reading a value
// through the store's calls, into a buffer of every size up to what it asks for, stays
// inside the buffer and reports a size that fits it.
#include <cstdint>
#include <memory>

#include "FuzzSupport.h"
#include "common/RegFile.h"
#include "common/modRegistre.h"

using namespace vistela;

namespace {

void QueryInto(UserStore& store, UserStore::Key key, const std::string& name) {
    std::uint32_t type = 0;
    std::uint32_t needed = 0;
    if (store.QueryValue(key, name, type, nullptr, needed) != kRegSuccess) return;
    if (needed > (1u << 20)) fuzz::ScratchFile::Fail("a value larger than its file");
    for (const std::uint32_t room : {needed, needed / 2, needed + 1, 0u}) {
        // Exactly that much (a real, empty block for 0), so that an overrun shows.
        const std::unique_ptr<unsigned char[]> buffer(new unsigned char[room]);
        std::uint32_t size = room;
        const std::int32_t status = store.QueryValue(key, name, type, buffer.get(), size);
        if (status == kRegSuccess && size > room) fuzz::ScratchFile::Fail("size beyond buffer");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto fields = fuzz::Fields(data, size, 3);
    static const fuzz::ScratchFile file("Settings.reg");
    file.Write(fields[2]);
    RegFileStore store(file.Path());

    for (const std::string& subKey : {std::string(kSettingsSubKey), fields[0]}) {
        for (const char* name : {"urlInfo", "Langue", "DelaiInfo"}) {
            (void)VariantText(modRegistre::RegReadValue(store, subKey, name));
        }
        (void)VariantText(modRegistre::RegReadValue(store, subKey, fields[1]));
        UserStore::Key key = 0;
        if (store.OpenKey(subKey, key) == kRegSuccess) {
            QueryInto(store, key, fields[1]);
            QueryInto(store, key, "urlInfo");
            store.CloseKey(key);
        }
    }
    return 0;
}

// SPDX-License-Identifier: MIT
// <windows.h> before the settings store's headers: they still declare what they say, and
// the functions can be called under their own names (RegQueryValue through the macro).
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "common/ProfileFile.h"
#include "common/RegFile.h"
#include "common/modIni.h"
#include "common/modRegistre.h"
#include "common/platform/ProfileCalls.h"
#include "support/TempDir.h"

namespace vistela {

// Declared in test_windows_headers_after.cpp, where <windows.h> comes after our headers.
std::string ReadWithWindowsHeaderAfter(const std::string& file);

namespace {

TEST(WindowsHeaders, OurNamesWorkBesideTheSystemsMacros) {
    testing::TempDir dir;
    const std::string ini = dir.Write("Param.ini", "[Param]\r\nPage=http://info.test/\r\n");
    EXPECT_EQ(modIni::IniRead("Param", "Page", ini, ""), "http://info.test/");
    EXPECT_EQ(ReadProfileValue("Param", "Page", "", 255, ini), "http://info.test/");
    EXPECT_EQ(sys::ProfileGetString("Param", "Page", "", 255, ini), "http://info.test/");
    EXPECT_EQ(ReadWithWindowsHeaderAfter(ini), "http://info.test/");

    RegFileStore store(dir.Write("Settings.reg",
                                 "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Key]\r\n"
                                 "\"Name\"=\"text\"\r\n"));
    UserStore::Key key = 0;
    ASSERT_EQ(store.OpenKey("Key", key), kRegSuccess);
    RegVariant value;
    EXPECT_EQ(modRegistre::RegQueryValue(store, key, "Name", value), 0);
    EXPECT_EQ(VariantText(value), "text");
    store.CloseKey(key);
}

}  // namespace
}  // namespace vistela

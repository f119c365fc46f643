// SPDX-License-Identifier: MIT
// Prints the uninstaller the notifier's Uninstall command would start from the given folder
// (its bare name, or nothing): the installer's test runs it on an installed folder.
#include <cstdio>

#include "notifier/Notifier.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: find_uninstaller FOLDER\n");
        return 2;
    }
    std::printf("%s\n", vistela::FindUninstaller(argv[1]).c_str());
    return 0;
}

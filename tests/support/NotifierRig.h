// SPDX-License-Identifier: MIT
// A notifier's logic wired to test stand-ins, its executable in a temporary folder.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "common/RegFile.h"
#include "notifier/Notifier.h"
#include "support/FakeNotifierWindow.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace vistela::testing {

class NotifierRig {
public:
    // The notifier of the executable `name` in the folder, not loaded yet. The store is
    // empty: settings come from a Param.ini the test writes into the folder.
    Notifier& Make(
        const std::string& name, NotifierAddresses addresses,
        RandomSource random = [] { return 0.5f; }) {
        notifier = std::make_unique<Notifier>(
            NotifierPorts{window, tray, inet, webInfo, webPub, dialogs, launcher, store},
            dir / name, std::move(addresses), std::move(random));
        inet.keptNow = [this] { return std::string_view(notifier->LastContent()); };
        return *notifier;
    }
    // Made, loaded and shown, as the runtime shows the window after loading.
    Notifier& Start(
        const std::string& name, NotifierAddresses addresses,
        RandomSource random = [] { return 0.5f; }) {
        Make(name, std::move(addresses), std::move(random)).Load();
        window.visible = true;
        return *notifier;
    }

    TempDir dir;
    FakeNotifierWindow window;
    FakeTray tray;
    FakeTransfer inet;
    FakeBrowser webInfo, webPub;
    FakeDialogs dialogs;
    FakeLauncher launcher;
    RegFileStore store{"/nonexistent/Settings.reg"};
    std::unique_ptr<Notifier> notifier;
};

}  // namespace vistela::testing

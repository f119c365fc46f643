// SPDX-License-Identifier: MIT
// A configuration window wired to stand-ins, with an executable folder and a build base in a
// temporary folder.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

#include "builder/ConfigWindow.h"
#include "support/FakeParamView.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace vistela::testing {

struct BuilderRig {
    // The window of a product executable "Vistela" in <temp>/exe, building into <temp>/Vistela.
    static ConfigContext ContextIn(const TempDir& dir, const std::string& language = "en") {
        std::filesystem::create_directories(dir / "exe");
        return {dir / "exe",
                "Vistela",
                language,
                "http://samples.test",
                "orders@orvanti.example",
                "http://maker.test/page20.php",
                dir / "Vistela",
                dir / "engine"};
    }

    explicit BuilderRig(ConfigContext c)
        : context(std::move(c)), window({view, testPane, dialogs, launcher}, context) {}

    // The user goes from the Config tab to the Create tab.
    void SwitchToCreateTab() {
        view.ShowTab(1);
        window.TabSwitched(0);
    }

    ConfigContext context;
    FakeParamView view;
    FakeBrowser testPane;
    FakeDialogs dialogs;
    FakeLauncher launcher;
    ConfigWindow window;
};

}  // namespace vistela::testing

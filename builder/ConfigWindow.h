// SPDX-License-Identifier: MIT
// The configuration window's logic: loading, opening, samples, icon choice, the page test,
// tab switches and closing, the file lists, the local build and the order requests.
#pragma once

#include <cstdint>
#include <string>

#include "builder/ParamView.h"
#include "common/platform/Browser.h"
#include "common/platform/Dialogs.h"
#include "common/platform/Launcher.h"
#include "notifier/ConfigContext.h"

namespace vistela {

struct ConfigPorts {
    ParamView& view;
    Browser& testPane;  // WebBrowser1 of the window
    Dialogs& dialogs;
    Launcher& launcher;
};

class ConfigWindow final : public BrowserEvents, public DocumentEvents {
public:
    ConfigWindow(ConfigPorts ports, ConfigContext context);

    void Load();
    // The opener's steps: the page address and the notifier's own icon, if any.
    void Open(const std::string& infoUrl);
    void Activate();
    void SampleClicked();
    void BrowseClicked();
    void TestClicked();
    void TabSwitched(int previousTab);
    // Releases the test pane's document; never refuses.
    void Closing();
    void UndoClicked();

    // The file-list command (cmdShowFiles), and the system files shown or hidden.
    void ShowFiles();
    void AddSystClicked();
    // The local build (cmdSelfMake).
    void SelfMake();
    // Order requests.
    void SendOrderMail(std::int16_t kind);
    void PayClicked(int product);

    // BrowserEvents and DocumentEvents of the test pane.
    void OnDocumentComplete() override;
    void OnNavigateError() override {}
    void OnContextMenu() override {}

private:
    ConfigPorts ports_;
    ConfigContext context_;
};

}  // namespace vistela

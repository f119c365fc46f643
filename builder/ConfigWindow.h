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

namespace vistela {

// What the window needs to know of the running program and the build.
struct ConfigContext {
    std::string executableFolder;  // folder of the running executable
    std::string executableName;    // its name without the executable suffix
    std::string language;          // CurrentLanguage
    std::string sampleServer;      // the maker's site: server, or installed site's file: address
    std::string orderMailbox;
    std::string paymentPageUrl;  // ".../page20.php" (".../page20.html" in the installed site)
    std::string localBuildBase;  // C:\Vistela, or $HOME/Vistela
    // The folder of the browser engine's library in use; a copy's Param.ini records it, as
    // its Moteur key, so that the copy finds the library of the Vistela that made it.
    std::string engineFolder;
};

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

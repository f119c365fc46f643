// SPDX-License-Identifier: MIT
// The notifier's logic: start-up, mode, tray notifications, showing and hiding, quitting.
// frmMenu forwards its events here; everything outside goes through the platform interfaces.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "common/UserStore.h"
#include "common/modRegistre.h"
#include "common/platform/Browser.h"
#include "common/platform/Dialogs.h"
#include "common/platform/Launcher.h"
#include "common/platform/Transfer.h"
#include "common/platform/Tray.h"
#include "common/platform/Wake.h"
#include "notifier/Advertising.h"
#include "notifier/NotifierWindow.h"
#include "notifier/PageWatch.h"

namespace vistela {

inline constexpr std::size_t kTipMaxChars = 63;
// Offsets of the window from the bottom-right corner of the screen, in twips.
inline constexpr float kCornerOffsetX = 200;
inline constexpr float kCornerOffsetY = 800;

// The running executable: its folder and its name without the platform's executable suffix.
struct ExecutableInfo {
    std::string folder;
    std::string name;
};
ExecutableInfo DescribeExecutable(const std::string& executablePath);

// Product mode: the name is exactly "Vistela" (letter case counts).
bool IsProductName(const std::string& name);
// "Vistela" in product mode, "Vistela for " + name otherwise: the name the notifier goes by
// on the desktop.
std::string OwnTitle(const std::string& name);
// OwnTitle, at most 63 characters.
std::string TrayTip(const std::string& name);
// The window's and the tray's icon file in `folder`: its "Info.ico" when that is an ordinary
// file (a hidden or system file does not count), else "".
std::string InfoIconFile(const std::string& folder);
// Text 4, a blank, the name, " ?": "Quit Vistela ?".
std::string QuitQuestion(const std::string& name, const std::string& language);

// The maker's addresses this notifier uses; only their paths are fixed.
struct NotifierAddresses {
    std::string vendorPageUrl;  // ".../vistela.php"
    std::string adBaseUrl;      // ".../vistela/pub"
};
// The addresses on the maker's site that siteBase begins (common/SiteAddress.h); without it,
// the site of the running executable's build.
NotifierAddresses BuildAddresses(const std::string& siteBase);
NotifierAddresses BuildAddresses();

// The wall clock, in seconds.
using ClockSource = std::function<std::time_t()>;
// Where the notifier says what the user should know of its settings (stderr by default).
using NoticeSink = std::function<void(const std::string&)>;

// Uniform random numbers in [0, 1).
using RandomSource = std::function<float()>;
// Seeded from the clock.
RandomSource ClockSeededRandom();

// The outside world of the notifier.
struct NotifierPorts {
    NotifierWindow& window;
    Tray& tray;
    Transfer& inet;
    Browser& webInfo;  // WebBrowser1, the info page
    Browser& webPub;   // WebPub, the advertising pane
    Dialogs& dialogs;
    Launcher& launcher;
    UserStore& store;
};

// The uninstaller of a folder: the first ordinary file whose name starts with "unins" and ends
// with the platform's executable suffix; "" when there is none.
std::string FindUninstaller(const std::string& folder);
// Text 5, a blank, the name, " ?": "Unistall Vistela ?".
std::string UninstallQuestion(const std::string& name, const std::string& language);

class Notifier final : public TrayEvents, public TransferListener, public WakeEvents {
public:
    Notifier(NotifierPorts ports, const std::string& executablePath,
             NotifierAddresses addresses = BuildAddresses(),
             RandomSource random = ClockSeededRandom());
    Notifier(const Notifier&) = delete;
    Notifier& operator=(const Notifier&) = delete;

    // The start-up sequence, once, before the window is first shown: with the settings the
    // start resolved, or read here when it was given none.
    void Load(const StartSettings* resolved = nullptr);
    // Placement near the bottom-right corner, then topmost; a step that fails is skipped.
    void Activate();
    void OnTrayNotify(int code) override;
    // Shows the window as a tray left click on a hidden window does: a later start of the same
    // notifier hands over to this one, which comes up.
    void BringUp();

    // Timer1, every 10 seconds: a poll every ScanTicks + 1 ticks, then the advertising step
    // while the window is shown.
    void Tick();
    // Inet1: 11 the request failed, 12 the answer is complete.
    void OnStateChanged(std::int16_t state) override;
    // A check at once: the next tick polls, and the period counts from there.
    void OnWake() override;

    void MnuShow();
    void MnuClose();
    void CmdMini();
    // Opens the configuration window; the notifier hides itself on the way.
    void MnuParam();
    // Hands over to the uninstaller beside the executable and ends, or says there is none.
    void MnuUni();
    // Any request to close (menu, window manager, session end) asks first. True when the
    // answer was Yes: the tray icon is gone, the documents are released, the process ends.
    bool CloseRequest();

    const ExecutableInfo& Executable() const { return exe_; }
    bool ProductMode() const { return IsProductName(exe_.name); }
    const std::string& Tip() const { return tip_; }
    const SharedSettings& Settings() const { return settings_; }
    const std::string& InfoUrl() const { return InfoUrl_; }
    const NotifierAddresses& Addresses() const { return addresses_; }
    bool WatchStarted() const { return WatchStarted_; }
    const std::string& LastContent() const { return LastContent_; }
    std::int16_t TickCount() const { return TickCount_; }
    // The version of the kept text, as the info page's server named it.
    const Validators& InfoValidators() const { return infoValidators_; }
    const AdvertisingCycle& Advertising() const { return cycle_; }
    // What is compared of the info page, and what is marked when it comes up.
    const PageWatch& Watch() const { return watch_; }
    void SetClock(ClockSource clock) { clock_ = std::move(clock); }
    void SetNoticeSink(NoticeSink sink) { notices_ = std::move(sink); }

private:
    // Receives the events of one pane and of the document it shows.
    class Pane final : public BrowserEvents, public DocumentEvents {
    public:
        Pane(Browser& browser, NotifierWindow& window) : browser_(browser), window_(window) {}
        void OnDocumentComplete() override { browser_.AttachDocument(this); }
        void OnNavigateError() override {}
        void OnContextMenu() override { window_.PopupMenu(); }
        void Release() { browser_.AttachDocument(nullptr); }

    private:
        Browser& browser_;
        NotifierWindow& window_;
    };

    void PlaceNearCorner();
    void MinimizeAndHide();
    void EndWithoutAsking();
    void ResponseCompleted();
    // Takes the advertising count off the vendor page; the page becomes the count text when
    // one is found.
    void ReadVendorPage(std::string& answer);
    // False when a request is still running: one at a time. An info page poll is
    // conditional on the version of the kept text.
    bool StartRequest(const std::string& url, bool infoPoll);
    // An info page answer came whose text differs from the last one (or a first one): whether
    // the watched part changed. The check is noted for the tip.
    bool CheckedAnswer(bool differs);
    // A check of the info page failed.
    void CheckFailed();
    // The tip with its second line, given to the tray.
    void UpdateTip();

    NotifierPorts ports_;
    ExecutableInfo exe_;
    NotifierAddresses addresses_;
    RandomSource random_;
    SharedSettings settings_;
    std::string tip_;
    Pane docInfo_;  // DocInfo
    Pane docPub_;   // DocPub

    // State kept for the life of the process.
    std::string InfoUrl_;
    std::string MarkerStart_;
    std::string MarkerEnd_;
    bool WatchStarted_ = false;
    std::string LastContent_;
    std::int16_t TickCount_ = 0;
    Validators infoValidators_;  // of the last complete info page answer; in memory only
    bool pollAtNextTick_ = false;
    AdvertisingCycle cycle_;  // PubIndex and PubMax

    PageWatch watch_;
    ClockSource clock_;
    NoticeSink notices_;
    bool infoRequest_ = false;  // the running request is a check of the info page
    std::time_t lastChecked_ = 0;
    std::time_t lastChanged_ = 0;
    std::optional<TransferFailure> lastFailure_;  // of the last check, when it failed
};

}  // namespace vistela

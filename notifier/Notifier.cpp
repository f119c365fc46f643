// SPDX-License-Identifier: MIT
// Start-up, tray notifications, showing, hiding and quitting of the resident window.
#include "notifier/Notifier.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>

#include "common/BuildSettings.h"
#include "common/Convert.h"
#include "common/Paths.h"
#include "common/SettingsNames.h"
#include "common/SiteAddress.h"
#include "common/modLangue.h"
#include "common/platform/System.h"
#include "notifier/VendorPage.h"

namespace vistela {
ExecutableInfo DescribeExecutable(const std::string& executablePath) {
    const std::filesystem::path path = PathFromUtf8(executablePath);
    ExecutableInfo info;
    info.folder = Utf8FromPath(path.parent_path());
    info.name = sys::WithoutExecutableSuffix(Utf8FromPath(path.filename()));
    return info;
}

bool IsProductName(const std::string& name) {
    return name == build::kProductName;
}

std::string OwnTitle(const std::string& name) {
    return IsProductName(name) ? std::string(build::kProductName)
                               : std::string(build::kProductName) + " for " + name;
}

std::string TrayTip(const std::string& name) {
    return std::string(FirstChars(OwnTitle(name), kTipMaxChars));
}

std::string InfoIconFile(const std::string& folder) {
    const std::string icon = folder + sys::PathSeparator() + names::kIconFile;
    return sys::IsOrdinaryFile(icon) ? icon : std::string();
}

std::string QuitQuestion(const std::string& name, const std::string& language) {
    return modLangue::GetText(4, language) + " " + name + " ?";
}

std::string FindUninstaller(const std::string& folder) {
    return sys::FirstMatchingFile(folder, "unins", sys::ExecutableSuffix());
}

std::string UninstallQuestion(const std::string& name, const std::string& language) {
    return modLangue::GetText(5, language) + " " + name + " ?";
}

NotifierAddresses BuildAddresses(const std::string& siteBase) {
    return {VendorPageUrl(siteBase), AdBaseUrl(siteBase)};
}

NotifierAddresses BuildAddresses() {
    const std::string folder =
        Utf8FromPath(PathFromUtf8(sys::RunningExecutablePath()).parent_path());
    return BuildAddresses(SiteBase(folder));
}

RandomSource ClockSeededRandom() {
    auto engine = std::make_shared<std::mt19937>(static_cast<std::mt19937::result_type>(
        std::chrono::system_clock::now().time_since_epoch().count()));
    return [engine] {
        const float r = std::uniform_real_distribution<float>(0.0f, 1.0f)(*engine);
        // Some libraries can round up to 1 in single precision.
        return r < 1.0f ? r : std::nextafter(1.0f, 0.0f);
    };
}

Notifier::Notifier(NotifierPorts ports, const std::string& executablePath,
                   NotifierAddresses addresses, RandomSource random)
    : ports_(ports),
      exe_(DescribeExecutable(executablePath)),
      addresses_(std::move(addresses)),
      random_(std::move(random)),
      docInfo_(ports.webInfo, ports.window),
      docPub_(ports.webPub, ports.window),
      clock_([] { return std::time(nullptr); }),
      notices_(
          [](const std::string& text) { std::fprintf(stderr, "vistela: %s\n", text.c_str()); }) {
    ports_.tray.SetListener(this);
    ports_.inet.SetListener(this);
    ports_.webInfo.SetListener(&docInfo_);
    ports_.webPub.SetListener(&docPub_);
}

void Notifier::Load(const StartSettings* resolved) {
    // The mode follows the executable's own name.
    tip_ = TrayTip(exe_.name);
    if (!ProductMode()) ports_.window.SetConfigEntryVisible(false);

    if (resolved != nullptr) {
        settings_ = resolved->settings;
        InfoUrl_ = resolved->infoUrl;
    } else {
        settings_.IniFile = exe_.folder + sys::PathSeparator() + names::kSettingsFile;
        InfoUrl_ = modRegistre::LoadSettings(settings_, ports_.store);
    }
    if (InfoUrl_.empty()) InfoUrl_ = addresses_.vendorPageUrl;

    watch_ = PageWatch(WatchRule{settings_.Watch, settings_.Ignore}, settings_.Highlight);

    MarkerStart_ = kMarkerStart;
    MarkerEnd_ = kMarkerEnd;

    // Captions come after the settings, so they are in the configured language.
    const std::string& lang = settings_.CurrentLanguage;
    ports_.window.SetMenuCaptions({modLangue::GetText(1, lang), modLangue::GetText(2, lang),
                                   modLangue::GetText(3, lang), modLangue::GetText(4, lang),
                                   modLangue::GetText(5, lang)});

    const std::string icon = InfoIconFile(exe_.folder);
    if (!icon.empty()) ports_.window.LoadIcon(icon);

    ports_.tray.Add(tip_);
    // The vendor page comes first, whatever page is watched.
    StartRequest(addresses_.vendorPageUrl, false);
    PlaceNearCorner();
}

void Notifier::PlaceNearCorner() {
    const SizeTwips screen = ports_.window.ScreenSize();
    const SizeTwips window = ports_.window.WindowSize();
    ports_.window.MoveTo(screen.width - window.width - kCornerOffsetX,
                         screen.height - window.height - kCornerOffsetY);
}

void Notifier::Activate() {
    // Each step goes on past a failure of the one before.
    try {
        PlaceNearCorner();
    } catch (...) {
    }
    try {
        ports_.window.MakeTopmost();
    } catch (...) {
    }
}

void Notifier::OnTrayNotify(int code) {
    switch (code) {
        case Tray::kLeftButtonDown:
            if (ports_.window.IsVisible()) {
                MinimizeAndHide();
            } else {
                BringUp();
            }
            break;
        case Tray::kRightButtonDown:
            ports_.window.PopupMenu();
            break;
        default:
            break;
    }
}

void Notifier::BringUp() {
    ports_.window.SetVisible(true);
    ports_.window.SetMinimized(false);
    Activate();
}

void Notifier::MinimizeAndHide() {
    ports_.window.SetMinimized(true);
    ports_.window.SetVisible(false);
}

void Notifier::MnuShow() {
    ports_.window.SetMinimized(false);
    ports_.window.SetVisible(true);
}

void Notifier::MnuClose() {
    MinimizeAndHide();
}

void Notifier::CmdMini() {
    ports_.window.SetVisible(false);
}

void Notifier::MnuParam() {
    ports_.window.PrepareConfiguration(InfoUrl_);
    MinimizeAndHide();
    ports_.window.ShowConfiguration();
}

void Notifier::MnuUni() {
    const std::string uninstaller = FindUninstaller(exe_.folder);
    if (uninstaller.empty()) {
        ports_.dialogs.MsgBox("No Uninstall file at " + exe_.folder, kMsgStop);
        return;
    }
    const int answer = ports_.dialogs.MsgBox(
        UninstallQuestion(exe_.name, settings_.CurrentLanguage), kMsgQuestionNoDefault);
    if (answer == kAnswerNo) return;
    // The uninstaller is not waited for: the notifier ends so that its files can go.
    ports_.launcher.StartProgram(exe_.folder + sys::PathSeparator() + uninstaller, exe_.folder);
    EndWithoutAsking();
}

bool Notifier::CloseRequest() {
    const int answer = ports_.dialogs.MsgBox(QuitQuestion(exe_.name, settings_.CurrentLanguage),
                                             kMsgQuestionNoDefault);
    if (answer == kAnswerNo) return false;
    EndWithoutAsking();
    return true;
}

bool Notifier::StartRequest(const std::string& url, bool infoPoll) {
    // One request at a time: a poll that falls due while one runs waits for the next period.
    if (ports_.inet.StillExecuting()) return false;
    infoRequest_ = infoPoll || url == InfoUrl_;
    // LastContent_ changes only once this request's state has come.
    ports_.inet.ExecuteWatched({url, LastContent_, infoPoll ? infoValidators_ : Validators{}});
    return true;
}

void Notifier::Tick() {
    ++TickCount_;  // never past ScanTicks + 1, which fits 16 bits
    if (TickCount_ > settings_.ScanTicks || pollAtNextTick_) {
        TickCount_ = 0;
        // A check asked for at once waits for the running request, not for the period.
        if (StartRequest(InfoUrl_, WatchStarted_)) pollAtNextTick_ = false;
    }
    if (!ports_.window.IsMinimized() && ports_.window.IsVisible()) {
        ports_.webPub.Navigate(addresses_.adBaseUrl + std::string(cycle_.Step()));
    }
}

void Notifier::OnWake() {
    pollAtNextTick_ = true;
}

void Notifier::OnStateChanged(std::int16_t state) {
    if (state == Transfer::kStateError) {
        if (infoRequest_ && WatchStarted_) CheckFailed();
        MinimizeAndHide();
    } else if (state == Transfer::kStateResponseCompleted) {
        ResponseCompleted();
    }
    ports_.window.SetBusyCursor(false);
}

void Notifier::ResponseCompleted() {
    ports_.window.SetBusyCursor(true);
    // The transfer compared the answer with LastContent_ while it arrived.
    CompletedAnswer answer = ports_.inet.TakeAnswer();

    bool changed = false;
    const bool checked = WatchStarted_;
    if (WatchStarted_) {
        changed = !answer.sameAsKept || LastContent_.empty();
        // A 304 may leave the validators out: the kept text's version stays.
        if (!answer.notModified || !answer.validators.empty()) {
            infoValidators_ = std::move(answer.validators);
        }
    } else {
        if (answer.sameAsKept) answer.text = LastContent_;
        ReadVendorPage(answer.text);
        answer.sameAsKept = false;
    }
    // An unchanged text is already kept: it is not copied again. Kept before a next request
    // starts, which compares its answer with it.
    // A swap, so that the old text's storage goes with `answer` and is not kept for a shorter
    // one.
    if (!answer.sameAsKept) LastContent_.swap(answer.text);
    if (checked) changed = CheckedAnswer(changed);

    if (changed) {
        // What is new since the page shown before is marked once the pane has loaded it.
        ports_.webInfo.MarkNext(watch_.MarksFor(LastContent_), watch_.Rule().watch);
        // The pane loads the page as a browser would: its server's type, charset and policy,
        // and what it refers to after any redirect, are the engine's to honour.
        ports_.webInfo.Navigate(InfoUrl_);
        ports_.webPub.Navigate(addresses_.adBaseUrl + std::string(kGeneralPage));
        ports_.window.SetVisible(true);
        ports_.window.SetMinimized(false);
        ports_.window.MakeTopmost();
    } else if (!WatchStarted_) {
        // Watching begins at once, without waiting for the timer.
        WatchStarted_ = true;
        StartRequest(InfoUrl_, false);
    }
}

bool Notifier::CheckedAnswer(bool differs) {
    const bool changed = differs && watch_.Changed(LastContent_);
    lastChecked_ = clock_();
    if (changed) lastChanged_ = lastChecked_;
    lastFailure_.reset();
    const std::string problem = watch_.NewProblem(settings_.CurrentLanguage);
    if (!problem.empty()) notices_(problem);
    UpdateTip();
    return changed;
}

void Notifier::CheckFailed() {
    lastChecked_ = clock_();
    lastFailure_ = ports_.inet.LastFailure();
    UpdateTip();
}

void Notifier::UpdateTip() {
    tip_ = TrayTip(exe_.name) + "\n" +
           CheckLine(lastChecked_, lastChanged_, lastFailure_,
                     watch_.Problem(settings_.CurrentLanguage), settings_.CurrentLanguage);
    ports_.tray.SetTip(tip_);
}

void Notifier::ReadVendorPage(std::string& answer) {
    std::optional<std::string> count = FindCountText(answer, MarkerStart_, MarkerEnd_);
    if (!count) return;
    answer = std::move(*count);
    cycle_.PubMax = CycleLength(answer, LocaleDecimalPoint());
    cycle_.PubIndex = RandomStart(cycle_.PubMax, random_());
}

void Notifier::EndWithoutAsking() {
    ports_.tray.Remove();
    docInfo_.Release();
    docPub_.Release();
    ports_.window.EndProcess();
}

}  // namespace vistela

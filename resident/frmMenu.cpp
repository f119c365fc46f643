// SPDX-License-Identifier: MIT
// The resident notifier: forwards every event to the notifier's logic, and the window's
// part to the viewer.
#include "resident/frmMenu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>
#include <cstdio>

#include "common/BuildSettings.h"
#include "common/Paths.h"
#include "common/SiteAddress.h"
#include "common/Twips.h"
#include "common/platform/System.h"
#include "common/platform/qt/DevicePixels.h"
#include "common/platform/qt/QtPictures.h"
#include "common/platform/qt/QtText.h"
#include "common/platform/qt/QtTransfer.h"
#include "common/platform/qt/QtTray.h"
#include "common/platform/qt/QtWake.h"
#include "notifier/WindowDesign.h"
#include "resident/EngineLoader.h"

// The built-in icons are compiled into this library; a static library registers them itself.
static void InitResidentResources() {
    Q_INIT_RESOURCE(resident);
}

namespace vistela {
namespace {

constexpr int kTimerIntervalMs = 10000;

QIcon BuiltInIcon() {
    InitResidentResources();
    return ReadIcon(QStringLiteral(":/icons/Vistela.ico"));
}

}  // namespace

QIcon NotifierIcon(const std::string& folder) {
    const std::string file = InfoIconFile(folder);
    if (!file.empty()) {
        QIcon icon = ReadIcon(ToQt(file));
        if (!icon.isNull()) return icon;
    }
    return BuiltInIcon();
}

frmMenu::frmMenu(const std::string& executablePath, Dialogs& dialogs, Launcher& launcher,
                 UserStore& store, NotifierAddresses addresses, const std::string& viewerProgram,
                 QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      dialogs_(dialogs),
      launcher_(launcher) {
    setObjectName(QStringLiteral("frmMenu"));
    setWindowTitle(QString());
    setWindowIcon(BuiltInIcon());
    Timer1_ = new QTimer(this);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    Timer1_->setInterval(kTimerIntervalMs);
    BuildMenu();

    inet_ = new QtTransfer(this);
    inet_->setObjectName(QStringLiteral("Inet1"));
    // Without a maker's server, the vendor page and the sample pages are files of the site
    // installed with Vistela: the transfer reads those, and no other file.
    const std::string site = SiteBase(Utf8FromPath(PathFromUtf8(executablePath).parent_path()));
    inet_->AllowLocalFolder(ToQt(LocalSiteFolder(site)));
    tray_ = new QtTray(this, this);
    tray_->SetMenu(mnuMenu_.get());
    viewer_ = new ViewerLink(ToQt(viewerProgram), *this, this);
    config_ = new ConfigLink(ToQt(viewerProgram), this);
    logic_ = std::make_unique<Notifier>(NotifierPorts{*this, *tray_, *inet_, viewer_->InfoPane(),
                                                      viewer_->PubPane(), dialogs, launcher, store},
                                        executablePath, std::move(addresses));
    wake_ = new QtWake(*logic_, {}, this);

    connect(Timer1_, &QTimer::timeout, this, [this] { logic_->Tick(); });
    connect(mnuShow_, &QAction::triggered, this, [this] { logic_->MnuShow(); });
    connect(mnuClose_, &QAction::triggered, this, [this] { logic_->MnuClose(); });
    connect(mnuParam_, &QAction::triggered, this, [this] { logic_->MnuParam(); });
    connect(mnuQuit_, &QAction::triggered, this, [this] { close(); });
    connect(mnuUni_, &QAction::triggered, this, [this] { logic_->MnuUni(); });
    connect(qApp, &QGuiApplication::commitDataRequest, this, &frmMenu::OnCommitDataRequest);
    connect(viewer_, &ViewerLink::viewerFailed, this,
            [this](int status) { TellEngineProblem(status, false); });
    connect(config_, &ConfigLink::closed, this,
            [this](int status) { TellEngineProblem(status, true); });
}

frmMenu::~frmMenu() {
    logic_.reset();
}

void frmMenu::BuildMenu() {
    // The menu has no parent: a pop-up with a parent widget would give this never-shown
    // object a native window of its own. The entries are this object's children.
    mnuMenu_ = std::make_unique<QMenu>();
    mnuMenu_->setObjectName(QStringLiteral("mnuMenu"));
    const auto add = [this](const char* name) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        mnuMenu_->addAction(action);
        return action;
    };
    mnuShow_ = add("mnuShow");
    mnuClose_ = add("mnuClose");
    mnuParam_ = add("mnuParam");
    mnuMenu_->addSeparator()->setObjectName(QStringLiteral("mnuSpace"));
    mnuQuit_ = add("mnuQuit");
    mnuMenu_->addSeparator()->setObjectName(QStringLiteral("mnuSpace2"));
    mnuUni_ = add("mnuUni");
}

void frmMenu::FollowTrayHosts(TrayHostWatch& watch) {
    tray_->FollowHosts(watch);
}

void frmMenu::Start(const StartSettings* resolved) {
    logic_->Load(resolved);
    Timer1_->start();
    // The window is shown at start-up, as its first activation does.
    SetVisible(true);
    logic_->Activate();
}

bool frmMenu::IsVisible() const {
    return viewer_->IsVisible();
}

// Minimised is the notifier's own state, kept with the rest of the window's (ViewerState).
bool frmMenu::IsMinimized() const {
    return viewer_->State().Minimized();
}

void frmMenu::SetVisible(bool visible) {
    viewer_->SetVisible(visible);
}

void frmMenu::SetMinimized(bool minimized) {
    viewer_->SetMinimized(minimized);
}

SizeTwips frmMenu::ScreenSize() const {
    const QScreen* s = ScreenOf(this);
    // In device pixels: the screen's logical size is rounded at a fractional scale.
    const QSize size = ScreenSizeInDevicePixels(s);
    const auto [dpi, ratio] = ScaleOf(s);
    return {static_cast<float>(DevicePixelsToTwips(size.width(), dpi, ratio)),
            static_cast<float>(DevicePixelsToTwips(size.height(), dpi, ratio))};
}

SizeTwips frmMenu::WindowSize() const {
    // The viewer's window: frameless, of its designed size in whole logical pixels, which the
    // toolkit scales to the screen's device pixels.
    const auto [dpi, ratio] = ScaleOf(this);
    const QSize size = (QSizeF(TwipsToPixels(kNotifierClientWidth, dpi),
                               TwipsToPixels(kNotifierClientHeight, dpi)) *
                        ratio)
                           .toSize();
    return {static_cast<float>(DevicePixelsToTwips(size.width(), dpi, ratio)),
            static_cast<float>(DevicePixelsToTwips(size.height(), dpi, ratio))};
}

void frmMenu::MoveTo(float leftTwips, float topTwips) {
    viewer_->MoveTo(leftTwips, topTwips);
}

void frmMenu::MakeTopmost() {
    // A box of the resident's stays above the window: while one is open, the box is raised
    // over the window instead. The viewer reports its activation once it has come up, which
    // brings the box up again over it.
    if (QWidget* box = QApplication::activeModalWidget(); box != nullptr && box->isVisible()) {
        OnViewerRaised();
        return;
    }
    viewer_->MakeTopmost();
}

void frmMenu::SetMenuCaptions(const MenuCaptions& captions) {
    mnuShow_->setText(ToQt(captions.show));
    mnuClose_->setText(ToQt(captions.close));
    mnuParam_->setText(ToQt(captions.param));
    mnuQuit_->setText(ToQt(captions.quit));
    mnuUni_->setText(ToQt(captions.uninstall));
}

void frmMenu::SetConfigEntryVisible(bool visible) {
    mnuParam_->setVisible(visible);
}

void frmMenu::PopupMenu() {
    // An XEmbed tray's right click has the toolkit pop the menu up at the pointer already.
    if (mnuMenu_->isVisible()) return;
    mnuMenu_->popup(QCursor::pos());
}

bool frmMenu::LoadIcon(const std::string& path) {
    const QIcon icon = ReadIcon(ToQt(path));
    if (icon.isNull()) return false;
    setWindowIcon(icon);
    return true;
}

void frmMenu::SetBusyCursor(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void frmMenu::EndProcess() {
    ending_ = true;
    emit ending();
    Timer1_->stop();
    // An open configuration window ends with the process, and so does the viewer.
    config_->End();
    viewer_->End();
    QCoreApplication::exit(0);
}

void frmMenu::PrepareConfiguration(const std::string& infoUrl) {
    // The window runs in a process of its own, which holds the browser engine while it is
    // open; a second opening raises the running one.
    config_->Open({infoUrl, logic_->Settings().CurrentLanguage});
}

void frmMenu::ShowConfiguration() {
    // The window's process shows it as it opens.
}

void frmMenu::closeEvent(QCloseEvent* event) {
    if (ending_ || logic_->CloseRequest()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void frmMenu::OnViewerMini() {
    logic_->CmdMini();
}

void frmMenu::OnViewerActivated() {
    logic_->Activate();
}

void frmMenu::OnViewerRaised() {
    // The window came up after a box of the resident's had opened (its show or topmost was
    // still on its way): the box goes back over it. Nothing is asked of the viewer here.
    if (QWidget* box = QApplication::activeModalWidget(); box != nullptr && box->isVisible()) {
        box->raise();
        box->activateWindow();
    }
}

void frmMenu::OnViewerMinimized(bool minimized) {
    // The window manager's own minimise (its button, "minimise all", show desktop) counts as
    // the notifier's: the rotation pauses, and a tray click hides the window.
    viewer_->SetMinimized(minimized);
}

void frmMenu::OnViewerCloseRequest() {
    // A close request of the window is one of the notifier's: it asks first.
    close();
}

void frmMenu::TellEngineProblem(int exitStatus, bool configuration) {
    const EngineProblem problem = EngineProblemOfStatus(exitStatus);
    if (problem == EngineProblem::None || ending_) return;
    if (!configuration) {
        if (viewerProblemTold_) return;
        viewerProblemTold_ = true;
    }
    // Where the library was looked for, as the ended process looked: checked, never loaded.
    const ExecutableInfo& exe = logic_->Executable();
    const EngineSearch search = LookForEngine(exe.folder);
    const std::string text =
        EngineProblemMessage(problem, logic_->Settings().CurrentLanguage, exe.name, configuration,
                             EngineFileName(), search.folders, search.found);
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    // Out of the process's end report: the box waits for the user.
    QTimer::singleShot(0, this, [this, text] {
        if (!ending_) dialogs_.MsgBox(text, kMsgStop);
    });
}

void frmMenu::OnCommitDataRequest(QSessionManager& manager) {
    // The end of the session is a close request like any other: it asks first.
    if (ending_ || !manager.allowsInteraction()) return;
    const bool quit = logic_->CloseRequest();
    manager.release();
    if (!quit) manager.cancel();
}

}  // namespace vistela

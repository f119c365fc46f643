// SPDX-License-Identifier: MIT
// The resident notifier: the tray icon and its menu, the timer, the transfer and the
// notifier's state. It is never shown itself: the window with the panes is the viewer
// process's, which this object starts and tells what to show (ViewerLink).
#pragma once

#include <QIcon>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "common/UserStore.h"
#include "common/platform/Dialogs.h"
#include "common/platform/Launcher.h"
#include "notifier/Notifier.h"
#include "notifier/NotifierWindow.h"
#include "resident/ConfigLink.h"
#include "resident/ViewerLink.h"

class QAction;
class QMenu;
class QSessionManager;
class QTimer;

namespace vistela {

class QtTransfer;
class QtTray;
class QtWake;
class TrayHostWatch;

// The icon of the notifier in `folder`: its Info.ico, or the built-in icon without one (or
// when it cannot be read). The window carries it, in whichever process shows it.
QIcon NotifierIcon(const std::string& folder);

class frmMenu final : public QWidget, public NotifierWindow, public ViewerEvents {
    Q_OBJECT
public:
    // `executablePath` decides the mode and where Param.ini and Info.ico are looked for;
    // the viewer runs from `viewerProgram` (this executable; "" shows no window).
    frmMenu(const std::string& executablePath, Dialogs& dialogs, Launcher& launcher,
            UserStore& store, NotifierAddresses addresses = BuildAddresses(),
            const std::string& viewerProgram = {}, QWidget* parent = nullptr);
    ~frmMenu() override;

    // Runs the start-up sequence, with the settings the start resolved (read here without),
    // then shows the window as its first activation does.
    void Start(const StartSettings* resolved = nullptr);

    Notifier& Logic() { return *logic_; }
    // The tray icon is made once `watch` sees a host, and follows the hosts from then on.
    void FollowTrayHosts(TrayHostWatch& watch);

    // NotifierWindow
    bool IsVisible() const override;
    bool IsMinimized() const override;
    void SetVisible(bool visible) override;
    void SetMinimized(bool minimized) override;
    SizeTwips ScreenSize() const override;
    SizeTwips WindowSize() const override;
    void MoveTo(float leftTwips, float topTwips) override;
    void MakeTopmost() override;
    void SetMenuCaptions(const MenuCaptions& captions) override;
    void SetConfigEntryVisible(bool visible) override;
    void PopupMenu() override;
    bool LoadIcon(const std::string& path) override;
    void SetBusyCursor(bool busy) override;
    void EndProcess() override;
    void PrepareConfiguration(const std::string& infoUrl) override;
    void ShowConfiguration() override;

    // ViewerEvents
    void OnViewerMini() override;
    void OnViewerActivated() override;
    void OnViewerRaised() override;
    void OnViewerCloseRequest() override;
    void OnViewerMinimized(bool minimized) override;

    // The configuration window's process.
    ConfigLink& Configuration() { return *config_; }
    ViewerLink& Viewer() { return *viewer_; }
    QMenu* Menu() const { return mnuMenu_.get(); }

signals:
    // Emitted when the process is about to end (quit confirmed).
    void ending();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenu();
    void OnCommitDataRequest(QSessionManager& manager);
    // A process of the notifier ended with `exitStatus`: when the engine's library was the
    // cause, the user hears what is missing (for the viewer once, for the configuration
    // window at each try).
    void TellEngineProblem(int exitStatus, bool configuration);

    QTimer* Timer1_ = nullptr;
    std::unique_ptr<QMenu> mnuMenu_;
    QAction* mnuShow_ = nullptr;
    QAction* mnuClose_ = nullptr;
    QAction* mnuParam_ = nullptr;
    QAction* mnuQuit_ = nullptr;
    QAction* mnuUni_ = nullptr;

    // The adapters are children of the window; the logic goes first when it is destroyed.
    QtTransfer* inet_ = nullptr;
    QtWake* wake_ = nullptr;  // a poll at once on resume or when the network is back
    QtTray* tray_ = nullptr;
    ViewerLink* viewer_ = nullptr;
    std::unique_ptr<Notifier> logic_;
    Dialogs& dialogs_;
    Launcher& launcher_;
    ConfigLink* config_ = nullptr;
    bool busy_ = false;
    bool ending_ = false;
    bool viewerProblemTold_ = false;
};

}  // namespace vistela

// SPDX-License-Identifier: MIT
// The resident window: two browser panes, the hide button, the tray icon and its menu.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "builder/frmParam.h"
#include "common/UserStore.h"
#include "common/platform/Dialogs.h"
#include "common/platform/Launcher.h"
#include "notifier/Notifier.h"
#include "notifier/NotifierWindow.h"

class QAction;
class QMenu;
class QSessionManager;
class QTimer;
class QToolButton;
class QWebEngineView;

namespace vistela {

class QtBrowser;
class QtTransfer;
class QtTray;
class QtWake;

class frmMenu final : public QWidget, public NotifierWindow {
    Q_OBJECT
public:
    // `executablePath` decides the mode and where Param.ini and Info.ico are looked for.
    frmMenu(const std::string& executablePath, Dialogs& dialogs, Launcher& launcher,
            UserStore& store, NotifierAddresses addresses = BuildAddresses(),
            QWidget* parent = nullptr);
    ~frmMenu() override;

    // Runs the start-up sequence, then shows the window as its first activation does.
    void Start();

    Notifier& Logic() { return *logic_; }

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

    // The configuration window while it is open.
    QWidget* Configuration() const;

signals:
    // Emitted when the process is about to end (quit confirmed).
    void ending();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildControls();
    void BuildMenu();
    void OnCommitDataRequest(QSessionManager& manager);
    double Dpi() const;
    void PlaceControl(QWidget* control, int left, int top, int width, int height);

    QWebEngineView* WebBrowser1_ = nullptr;
    QWebEngineView* WebPub_ = nullptr;
    QToolButton* cmdMini_ = nullptr;
    QTimer* Timer1_ = nullptr;
    QMenu* mnuMenu_ = nullptr;
    QAction* mnuShow_ = nullptr;
    QAction* mnuClose_ = nullptr;
    QAction* mnuParam_ = nullptr;
    QAction* mnuQuit_ = nullptr;
    QAction* mnuUni_ = nullptr;

    // The adapters are children of the window; the logic goes first when it is destroyed.
    QtTransfer* inet_ = nullptr;
    QtWake* wake_ = nullptr;  // a poll at once on resume or when the network is back
    QtTray* tray_ = nullptr;
    QtBrowser* webInfo_ = nullptr;
    QtBrowser* webPub_ = nullptr;
    std::unique_ptr<Notifier> logic_;
    Dialogs& dialogs_;
    Launcher& launcher_;
    QPointer<frmParam> config_;
    bool minimized_ = false;  // the window state: minimised, or normal
    bool busy_ = false;
    bool ending_ = false;
};

}  // namespace vistela

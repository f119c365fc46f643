// SPDX-License-Identifier: MIT
// The configuration window: its tabs and controls at their designed places, events to its logic.
#pragma once

#include <QPoint>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "builder/ConfigWindow.h"
#include "builder/ParamView.h"
#include "common/platform/Dialogs.h"
#include "common/platform/Launcher.h"

class QCloseEvent;
class QComboBox;
class QTabWidget;
class QMenu;
class QTimer;
class QWebEngineView;

namespace vistela {

class QtBrowser;

// A top-level window without an owner. It loads itself when it is made and is discarded
// when it closes (Qt::WA_DeleteOnClose): every opening starts with a new window.
class frmParam final : public QWidget, public ParamView {
    Q_OBJECT
public:
    frmParam(ConfigContext context, Dialogs& dialogs, Launcher& launcher,
             QWidget* parent = nullptr);
    ~frmParam() override;

    // The opener's steps (page address, the notifier's icon); the opener then shows the window.
    void Open(const std::string& infoUrl);

    // ParamView
    std::string Text(const std::string& control) const override;
    void SetText(const std::string& control, const std::string& text) override;
    std::string Tag(const std::string& control) const override;
    void SetTag(const std::string& control, const std::string& tag) override;
    void SetVisible(const std::string& control, bool visible) override;
    bool IsVisible(const std::string& control) const override;
    std::vector<std::string> Items(const std::string& control) const override;
    void SetItems(const std::string& control, const std::vector<std::string>& items) override;
    int SelectedIndex(const std::string& control) const override;
    void SetSelectedIndex(const std::string& control, int index) override;
    int CheckValue(const std::string& control) const override;
    int Left(const std::string& control) const override;
    void SetLeft(const std::string& control, int twips) override;
    int Width(const std::string& control) const override;
    void FitWidthToText(const std::string& control) override;
    void SetTabCaption(int tab, const std::string& caption) override;
    int ShownTab() const override;
    void ShowTab(int tab) override;
    bool ShowPicture(const std::string& path) override;
    void CloseWindow() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // A control and the point its designed places count from, in pixels of its parent:
    // the window's client area, or the tab control's top-left corner for controls on a tab.
    struct Control {
        QWidget* widget = nullptr;
        QPoint origin;
    };

    void BuildControls();
    void BuildConfigTab(QWidget* page);
    void BuildCreateTab(QWidget* page);
    void BuildProTab(QWidget* page);
    void ConnectEvents();
    // The test pane's page has loaded: the part to watch can be picked in it.
    void StartPicking(bool loaded);
    // Takes the part the user picked in the pane, when it changed.
    void ReadPick();
    // The part typed in txtWatch is outlined in the pane.
    void ShowTypedPart();
    // The test pane's own menu, after a right click in its page: back to the whole page.
    void ShowPartMenu();
    template <typename T>
    T* Add(const char* name, QWidget* parent, int left, int top, int width, int height);
    const Control* Find(const std::string& name) const;
    int ToPixels(double twips) const;
    int ToTwips(int pixels) const;

    double dpi_ = 96.0;
    QPoint tabOrigin_;  // the tab control's top-left corner, in the coordinates of its pages
    std::map<std::string, Control> controls_;
    QTabWidget* SSTab1_ = nullptr;
    QComboBox* cmbSample_ = nullptr;
    QWebEngineView* WebBrowser1_ = nullptr;
    int shownTab_ = 0;  // the tab shown before a switch, for the logic's tab rule
    bool shownOnce_ = false;

    QTimer* pickPoll_ = nullptr;
    int pickCount_ = 0;  // the choices the pane's script has reported
    int pickMenus_ = 0;  // and the right clicks
    QMenu* partMenu_ = nullptr;
    std::string language_;

    QtBrowser* testPane_ = nullptr;  // child of the window; detached before the logic goes
    std::unique_ptr<ConfigWindow> logic_;
};

}  // namespace vistela

// SPDX-License-Identifier: MIT
// The notifier's window, in the viewer process: the two browser panes and the hide button.
// It keeps no state of the notifier: it obeys the resident's commands and reports what
// happens, over the channel the resident started it with.
#pragma once

#include <QPoint>
#include <QWidget>
#include <optional>

#include "common/platform/Browser.h"
#include "common/platform/qt/QtLauncher.h"
#include "notifier/ViewerProtocol.h"

class QLocalSocket;
class QToolButton;
class QWebEngineView;

namespace vistela {

class QtBrowser;

class frmView final : public QWidget {
    Q_OBJECT
public:
    // Talks over the connected local socket `channel` (taken over); ends the application
    // when the resident closes its end.
    explicit frmView(qintptr channel, QWidget* parent = nullptr);
    ~frmView() override;

    // Places the window's top-left corner, in twips from the screen's.
    void MoveTo(float leftTwips, float topTwips);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Receives the events of one pane and of its document, and reports them.
    class Pane final : public BrowserEvents, public DocumentEvents {
    public:
        Pane(frmView& window, ViewerPane id) : window_(window), id_(id) {}
        void OnDocumentComplete() override;
        void OnNavigateError() override;
        void OnContextMenu() override;
        QtBrowser* browser = nullptr;

    private:
        frmView& window_;
        ViewerPane id_;
    };

    void BuildControls();
    void Obey(const ViewerMessage& message);
    void Report(const ViewerMessage& message);
    // Tells the resident the window was raised, once the window system has the request.
    void Raised();
    void OnReadyRead();

    QWebEngineView* WebBrowser1_ = nullptr;
    QWebEngineView* WebPub_ = nullptr;
    QToolButton* cmdMini_ = nullptr;
    Pane info_{*this, ViewerPane::Info};
    Pane pub_{*this, ViewerPane::Pub};
    QLocalSocket* channel_ = nullptr;
    ViewerMessageReader reader_;
    // What to mark in the info pane's next page once it has loaded (MarkText); then dropped.
    std::string pendingMarks_;
    QtLauncher launcher_;  // links that ask for a window of their own go to the desktop
    // The window's place in device pixels from its screen's corner, once it has one: told to
    // the window system again whenever the toolkit may have placed it by its own rounding.
    std::optional<QPoint> place_;
};

}  // namespace vistela

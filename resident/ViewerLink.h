// SPDX-License-Identifier: MIT
// The resident's side of the viewer: it starts the viewer process when the window is to be
// shown, keeps what the window should look like (ViewerState: shown or not, minimised, its
// place, each pane's page), tells a new viewer all of it, and ends a viewer whose window has
// stayed hidden a while.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <string>

#include "common/platform/Browser.h"
#include "notifier/ViewerProtocol.h"
#include "notifier/ViewerState.h"

class QLocalSocket;
class QProcess;

namespace vistela {

// What the viewer reports that is not a pane's business.
class ViewerEvents {
public:
    virtual ~ViewerEvents() = default;
    virtual void OnViewerMini() = 0;
    virtual void OnViewerActivated() = 0;
    // The window has been raised over the others: what must stay above it goes up again.
    virtual void OnViewerRaised() = 0;
    virtual void OnViewerCloseRequest() = 0;
    // The window manager minimised (true) or restored (false) the window.
    virtual void OnViewerMinimized(bool minimized) = 0;
};

// How long a hidden window's viewer is kept before it ends.
inline constexpr std::chrono::milliseconds kViewerGrace{30000};

class ViewerLink final : public QObject {
    Q_OBJECT
public:
    // `program`: the executable the viewer runs from (this one); "" starts none. `idle`: how
    // long a hidden window's viewer is kept.
    ViewerLink(QString program, ViewerEvents& events, QObject* parent = nullptr,
               std::chrono::milliseconds idle = kViewerGrace);
    ~ViewerLink() override;

    bool IsVisible() const { return state_.Shown(); }
    // What the window should look like, as a new viewer is told it.
    const ViewerState& State() const { return state_; }
    // Minimised is the notifier's state alone: the viewer is not told.
    void SetMinimized(bool minimized) { state_.SetMinimized(minimized); }
    void SetVisible(bool visible);
    void MoveTo(float leftTwips, float topTwips);
    void MakeTopmost();
    Browser& InfoPane() { return info_; }
    Browser& PubPane() { return pub_; }
    // Ends the viewer now (the notifier quits).
    void End();
    // The viewer's process id while one runs, else 0.
    qint64 ViewerPid() const;

signals:
    void viewerEnded();
    // The viewer ended by itself with a status other than 0 (after viewerEnded()).
    void viewerFailed(int exitStatus);

private:
    // A pane as the notifier's logic sees it: what it was last told to show, and the events
    // of the pane in the viewer.
    class Pane final : public Browser {
    public:
        Pane(ViewerLink& link, ViewerPane id) : link_(link), id_(id) {}
        void SetListener(BrowserEvents* listener) override { listener_ = listener; }
        void Navigate(const std::string& url) override;
        void AttachDocument(DocumentEvents* receiver) override { document_ = receiver; }
        // Marks what is new in the page the next Navigate shows.
        void MarkNext(const std::vector<std::string>& runs, const std::string& within) override;

        ViewerLink& link_;
        ViewerPane id_;
        BrowserEvents* listener_ = nullptr;
        DocumentEvents* document_ = nullptr;
    };

    void Start();
    void Send(const ViewerMessage& message);
    // A viewer that broke the channel's framing is ended: nothing it says after is read.
    void EndBroken(const std::string& reason);
    void OnReadyRead();
    void Obey(const ViewerMessage& message);
    void OnFinished();
    void Quit();
    bool Running() const;

    QString program_;
    ViewerEvents& events_;
    Pane info_{*this, ViewerPane::Info};
    Pane pub_{*this, ViewerPane::Pub};
    QPointer<QProcess> process_;
    qint64 pid_ = 0;
    QPointer<QLocalSocket> channel_;
    ViewerMessageReader reader_;
    QTimer grace_;
    ViewerState state_;
    bool quitting_ = false;
};

}  // namespace vistela

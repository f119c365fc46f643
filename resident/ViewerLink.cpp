// SPDX-License-Identifier: MIT
// Starting, telling and ending the viewer process.
#include "resident/ViewerLink.h"

#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>

#include "common/platform/ViewerChannel.h"
#include "common/platform/qt/QtText.h"
#include "common/platform/qt/ViewerProcess.h"

namespace vistela {
namespace {

// How long a viewer that was told to quit may take before it is ended.
constexpr int kQuitWaitMs = 3000;

void LogViewer(const std::string& text) {
    qWarning("vistela: viewer: %s", text.c_str());
}

}  // namespace

ViewerLink::ViewerLink(QString program, ViewerEvents& events, QObject* parent,
                       std::chrono::milliseconds idle)
    : QObject(parent),
      program_(std::move(program)),
      events_(events),
      reader_(ViewerSide::Resident) {
    grace_.setSingleShot(true);
    grace_.setInterval(idle);
    connect(&grace_, &QTimer::timeout, this, [this] {
        if (!state_.Shown()) Quit();
    });
}

ViewerLink::~ViewerLink() {
    End();
}

bool ViewerLink::Running() const {
    return process_ != nullptr && channel_ != nullptr;
}

qint64 ViewerLink::ViewerPid() const {
    return Running() ? pid_ : 0;
}

void ViewerLink::SetVisible(bool visible) {
    state_.SetShown(visible);
    if (visible) {
        grace_.stop();
        if (!Running()) {
            Start();  // tells the new viewer everything, showing it included
            return;
        }
        Send({ViewerVerb::Show});
    } else if (Running()) {
        Send({ViewerVerb::Hide});
        grace_.start();
    }
}

void ViewerLink::MoveTo(float leftTwips, float topTwips) {
    state_.Place(leftTwips, topTwips);
    if (Running()) Send({ViewerVerb::Move, ViewerPane::Info, leftTwips, topTwips});
}

void ViewerLink::MakeTopmost() {
    if (Running()) Send({ViewerVerb::Topmost});
}

void ViewerLink::Pane::Navigate(const std::string& url) {
    link_.state_.Navigate(id_, url);
    if (!link_.Running()) return;
    for (const ViewerMessage& command : link_.state_.PaneCommands(id_)) link_.Send(command);
}

void ViewerLink::Pane::MarkNext(const std::vector<std::string>& runs, const std::string& within) {
    link_.state_.SetMarks(runs.empty() ? std::string() : MarkText(runs, within));
}

void ViewerLink::Start() {
    if (program_.isEmpty() || quitting_) return;
    std::string why;
    const auto child = StartChannelChild(
        program_, QProcessEnvironment::systemEnvironment(), this, [this] { OnFinished(); }, why);
    if (!child) {
        LogViewer(why);
        return;
    }
    process_ = child->process;
    pid_ = process_->processId();
    // Nothing of an earlier viewer's stream is read as this one's.
    reader_ = ViewerMessageReader(ViewerSide::Resident);
    channel_ = new QLocalSocket(this);
    channel_->setSocketDescriptor(child->residentEnd);
    connect(channel_, &QLocalSocket::readyRead, this, &ViewerLink::OnReadyRead);
    // Each pane shows the page it showed last; documents attach again once they load.
    info_.document_ = nullptr;
    pub_.document_ = nullptr;
    for (const ViewerMessage& command : state_.Replay()) Send(command);
}

void ViewerLink::Send(const ViewerMessage& message) {
    const std::optional<std::string> frame = EncodeViewerMessage(message);
    if (!frame) {
        // An address too long for any engine, or none at all: the pane keeps what it shows.
        LogViewer("not sent: a message without a valid form");
        return;
    }
    channel_->write(frame->data(), static_cast<qint64>(frame->size()));
}

void ViewerLink::OnReadyRead() {
    const QByteArray bytes = channel_->readAll();
    for (const ViewerMessage& message :
         reader_.Feed(std::string_view(bytes.data(), bytes.size()))) {
        Obey(message);
        if (!Running()) return;  // a handler ended the viewer
    }
    if (reader_.Failed()) EndBroken(reader_.Error());
}

void ViewerLink::EndBroken(const std::string& reason) {
    LogViewer("ended: " + reason);
    QProcess* process = process_;
    process->kill();
    // Reported as any other end: the next show starts a new viewer.
    process->waitForFinished(kQuitWaitMs);
    if (process_ == process) OnFinished();
}

void ViewerLink::Obey(const ViewerMessage& message) {
    Pane& pane = message.pane == ViewerPane::Info ? info_ : pub_;
    switch (message.verb) {
        case ViewerVerb::Mini:
            events_.OnViewerMini();
            break;
        case ViewerVerb::Raised:
            events_.OnViewerRaised();
            break;
        case ViewerVerb::Activated:
            events_.OnViewerActivated();
            break;
        case ViewerVerb::Close:
            events_.OnViewerCloseRequest();
            break;
        case ViewerVerb::Minimized:
        case ViewerVerb::Restored:
            events_.OnViewerMinimized(message.verb == ViewerVerb::Minimized);
            break;
        case ViewerVerb::Complete:
            if (pane.listener_ != nullptr) pane.listener_->OnDocumentComplete();
            break;
        case ViewerVerb::Failed:
            if (pane.listener_ != nullptr) pane.listener_->OnNavigateError();
            break;
        case ViewerVerb::Menu:
            if (pane.document_ != nullptr) pane.document_->OnContextMenu();
            break;
        case ViewerVerb::Address:
            // Where the user went in the pane is shown again by a new viewer, without the
            // marks of the page it left.
            state_.Followed(message.url);
            break;
        default:
            break;  // commands are never read on this side
    }
}

void ViewerLink::Quit() {
    if (!Running()) return;
    Send({ViewerVerb::Quit});
    channel_->flush();
    // Closing our end tells the viewer as well; from here on it is no longer this link's
    // viewer, and a show starts a new one.
    channel_->deleteLater();
    channel_ = nullptr;
    QProcess* process = process_;
    const qint64 pid = pid_;
    process_ = nullptr;
    pid_ = 0;
    disconnect(process, nullptr, this, nullptr);
    connect(process, &QProcess::finished, process, [process, pid] {
        sys::EndViewerGroup(pid);
        process->deleteLater();
    });
    QTimer::singleShot(kQuitWaitMs, process, [process] {
        if (process->state() != QProcess::NotRunning) process->kill();
    });
}

void ViewerLink::OnFinished() {
    if (process_ == nullptr) return;
    if (state_.Shown()) {
        LogViewer("ended while its window was shown (status " +
                  std::to_string(process_->exitCode()) + "); the next show starts a new one");
    }
    const int status = process_->exitStatus() == QProcess::NormalExit ? process_->exitCode() : 0;
    // Whatever the engine started and left behind goes with it.
    sys::EndViewerGroup(pid_);
    process_->deleteLater();
    process_ = nullptr;
    if (channel_ != nullptr) channel_->deleteLater();
    channel_ = nullptr;
    pid_ = 0;
    state_.SetShown(false);
    emit viewerEnded();
    if (status != 0) emit viewerFailed(status);
}

void ViewerLink::End() {
    quitting_ = true;
    state_.SetShown(false);
    grace_.stop();
    if (!Running()) return;
    QProcess* process = process_;
    Quit();
    if (!process->waitForFinished(kQuitWaitMs)) {
        process->kill();
        process->waitForFinished(kQuitWaitMs);
    }
}

}  // namespace vistela

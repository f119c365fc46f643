// SPDX-License-Identifier: MIT
// Browser on a QWebEngineView: a private profile, the pane's policy, events to the listeners.
#include "common/platform/qt/QtBrowser.h"

#include <QCoreApplication>
#include <QUrl>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "common/PaneNotice.h"
#include "common/platform/qt/ProcessMemory.h"
#include "common/platform/qt/QtText.h"

#ifdef __unix__
#include <signal.h>
#endif

namespace vistela {

namespace {

// How often the memory is looked at while a page loads (when it grows fastest), and after.
constexpr int kLoadingWatchMs = 20;
constexpr int kShownWatchMs = 500;

NavigationKind KindOf(QWebEnginePage::NavigationType type) {
    switch (type) {
        case QWebEnginePage::NavigationTypeLinkClicked:
            return NavigationKind::LinkClicked;
        case QWebEnginePage::NavigationTypeTyped:
            return NavigationKind::Typed;
        case QWebEnginePage::NavigationTypeFormSubmitted:
            return NavigationKind::FormSubmitted;
        case QWebEnginePage::NavigationTypeBackForward:
            return NavigationKind::BackForward;
        case QWebEnginePage::NavigationTypeReload:
            return NavigationKind::Reload;
        case QWebEnginePage::NavigationTypeRedirect:
            return NavigationKind::Redirect;
        case QWebEnginePage::NavigationTypeOther:
            break;
    }
    return NavigationKind::Other;
}

// The pane's page: lets through the navigations its policy accepts. A request for a new
// window is handed to the pane, and never opens one inside the program.
class PanePage final : public QWebEnginePage {
public:
    PanePage(PanePolicy policy, QWebEngineProfile* profile, QObject* parent)
        : QWebEnginePage(profile, parent), policy_(policy) {}

protected:
    bool acceptNavigationRequest(const QUrl&, NavigationType type, bool) override {
        return AcceptsNavigation(policy_, KindOf(type));
    }

private:
    PanePolicy policy_;
};

}  // namespace

QtBrowser::QtBrowser(QWebEngineView* view, PanePolicy policy, QObject* parent)
    : QObject(parent), view_(view), policy_(policy) {
    // A profile without a storage name is off the record: nothing is kept on disk.
    profile_ = new QWebEngineProfile(this);
    // Each load asks the server again: a pane never shows an older copy of a changed page.
    profile_->setHttpCacheType(QWebEngineProfile::NoCache);
    page_ = new PanePage(policy, profile_, this);
    page_->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, policy.showErrorPage);
    // A finished load is complete or failed; a stopped one (a refused navigation, or one
    // replaced by the next) reports nothing, as no navigation took place.
    connect(page_, &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo& info) {
                loading_ = info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
                if (memoryLimit_ > 0) {
                    memoryWatch_.start(loading_ ? kLoadingWatchMs : kShownWatchMs);
                }
                // Only the page shown is kept: the pages before it hold no memory.
                if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
                    page_->history()->clear();
                }
                if (listener_ == nullptr) return;
                if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
                    listener_->OnDocumentComplete();
                } else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
                    listener_->OnNavigateError();
                }
            });

    connect(page_, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) {
                const std::string url = FromQt(request.requestedUrl().toString(QUrl::FullyEncoded));
                if (ForNewWindow(policy_, url, request.isUserInitiated()) ==
                        NewWindowAction::OpenInDesktopBrowser &&
                    newWindows_ != nullptr) {
                    newWindows_->OpenAddress(url);
                }
            });

    // A type the engine has no view for (a PDF, an archive) would be a download: the pane
    // shows what it is instead, with a link to the desktop's browser.
    connect(profile_, &QWebEngineProfile::downloadRequested, this,
            [this](QWebEngineDownloadRequest* download) {
                const std::string url = FromQt(download->url().toString(QUrl::FullyEncoded));
                const std::string type = FromQt(download->mimeType());
                download->cancel();
                watched_ = false;
                ShowNotice(UnshownTypeNotice(url, type, language_));
            });
    // A renderer this pane ended for its memory is gone: its notice can be shown.
    connect(page_, &QWebEnginePage::renderProcessTerminated, this, [this] {
        if (pendingNotice_.empty()) return;
        std::string notice;
        notice.swap(pendingNotice_);
        ShowNotice(notice);
    });
    memoryWatch_.setSingleShot(false);
    connect(&memoryWatch_, &QTimer::timeout, this, &QtBrowser::WatchMemory);

    view->setPage(page_);
    // A dropped file or link would navigate the pane.
    view->setAcceptDrops(false);
    // The engine's own menu never appears; a right click goes to the document receiver.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, [this] {
        if (document_ != nullptr) document_->OnContextMenu();
    });
}

QtBrowser::~QtBrowser() {
    // The engine wants every page of a profile gone before the profile itself.
    delete page_.data();
}

void QtBrowser::SetListener(BrowserEvents* listener) {
    listener_ = listener;
}

QUrl QtBrowser::AddressOf(const std::string& url) const {
    return policy_.completeAddress ? QUrl::fromUserInput(ToQt(url)) : QUrl(ToQt(url));
}

void QtBrowser::Navigate(const std::string& url) {
    if (!page_) return;
    navigated_ = url;
    watched_ = true;
    pendingNotice_.clear();
    page_->load(AddressOf(url));
}

void QtBrowser::ShowNotice(const std::string& html) {
    if (!page_) return;
    // Later, from the event loop: the engine may still be inside the load it replaces.
    QMetaObject::invokeMethod(
        this,
        [this, html] {
            if (page_) page_->setHtml(QString::fromStdString(html));
        },
        Qt::QueuedConnection);
}

void QtBrowser::LimitMemory(std::uint64_t bytes) {
    memoryLimit_ = bytes;
    if (bytes == 0) {
        memoryWatch_.stop();
    } else {
        memoryWatch_.start(loading_ ? kLoadingWatchMs : kShownWatchMs);
    }
}

void QtBrowser::WatchMemory() {
    // A notice of the pane's own is not watched, nor a page already being stopped.
    if (!page_ || !watched_) return;
    const auto used = ProcessTreePrivateBytes(QCoreApplication::applicationPid());
    if (!used || *used <= memoryLimit_) return;
    watched_ = false;
    qWarning("vistela: the page at %s took more than %llu MiB: its loading was stopped",
             navigated_.c_str(), static_cast<unsigned long long>(memoryLimit_ >> 20));
    const std::string notice = TooLargeNotice(navigated_, language_);
    const qint64 renderer = page_->renderProcessPid();
#ifdef __unix__
    // A renderer busy with a huge page may not even read a request to stop: it is ended, and
    // the notice shown once it is gone (a new renderer shows it).
    if (renderer > 0 && ::kill(static_cast<pid_t>(renderer), SIGKILL) == 0) {
        pendingNotice_ = notice;
        return;
    }
#else
    (void)renderer;
#endif
    page_->triggerAction(QWebEnginePage::Stop);
    ShowNotice(notice);
}

QWebEngineView* QtBrowser::View() const {
    return view_;
}

void QtBrowser::OpenNewWindowsWith(Launcher* launcher) {
    newWindows_ = launcher;
}

void QtBrowser::AttachDocument(DocumentEvents* receiver) {
    document_ = receiver;
}

}  // namespace vistela

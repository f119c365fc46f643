// SPDX-License-Identifier: MIT
// Browser on a QWebEngineView: a private profile, the pane's policy, events to the listeners.
#include "common/platform/qt/QtBrowser.h"

#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "common/TextEncoding.h"
#include "common/platform/qt/QtText.h"

namespace vistela {

namespace {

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
    page_ = new PanePage(policy, profile_, this);
    page_->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, policy.showErrorPage);
    // A finished load is complete or failed; a stopped one (a refused navigation, or one
    // replaced by the next) reports nothing, as no navigation took place.
    connect(page_, &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo& info) {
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
    page_->load(AddressOf(url));
}

void QtBrowser::ShowText(const std::string& url, std::string_view text) {
    if (!page_) return;
    // The server's own header is not kept with the text: a text that is valid UTF-8 is read as
    // UTF-8, any other as the page itself declares.
    const QString type = IsValidUtf8(text) ? QStringLiteral("text/html;charset=UTF-8")
                                           : QStringLiteral("text/html");
    page_->setContent(QByteArray(text.data(), static_cast<qsizetype>(text.size())), type,
                      AddressOf(url));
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

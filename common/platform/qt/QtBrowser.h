// SPDX-License-Identifier: MIT
// Browser on a QWebEngineView with a page of its own that applies the pane's policy.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <string>

#include "common/platform/Browser.h"
#include "common/platform/Launcher.h"

class QUrl;
class QWebEngineView;
class QWebEnginePage;
class QWebEngineProfile;

namespace vistela {

class QtBrowser final : public QObject, public Browser {
    Q_OBJECT
public:
    // Takes over `view` (which stays owned by its parent widget): gives it a page with its own
    // private profile without an HTTP cache (a page is always the server's latest), the
    // policy's error-page setting and navigation rule, no drops, and a context menu routed to
    // the attached document receiver. A page of a type the engine cannot show gives way to a
    // notice with a link that opens it in the desktop's browser.
    QtBrowser(QWebEngineView* view, PanePolicy policy, QObject* parent = nullptr);
    ~QtBrowser() override;

    void SetListener(BrowserEvents* listener) override;
    void Navigate(const std::string& url) override;
    void AttachDocument(DocumentEvents* receiver) override;

    // The language of the pane's notices ("fr" or "en").
    void SetNoticeLanguage(std::string language) { language_ = std::move(language); }
    // Watches the private memory of this process and all it started (the engine's helpers):
    // past `bytes`, the page's renderer is ended and a notice takes its place. 0: no watch.
    void LimitMemory(std::uint64_t bytes);

    QWebEngineView* View() const;
    // Where the page's requests for a new window go (ForNewWindow decides which); without a
    // launcher, none opens.
    void OpenNewWindowsWith(Launcher* launcher);

private:
    QUrl AddressOf(const std::string& url) const;
    void ShowNotice(const std::string& html);
    void WatchMemory();

    // The notice the pane shows once the ended renderer is gone; empty when none waits.
    std::string pendingNotice_;
    std::string language_ = "en";
    std::uint64_t memoryLimit_ = 0;
    QTimer memoryWatch_;
    bool loading_ = false;
    // The page the caller last asked for, watched until a notice replaces it.
    std::string navigated_;
    bool watched_ = false;

    QPointer<QWebEngineView> view_;
    QWebEngineProfile* profile_ = nullptr;  // child of this object, deleted after the page
    QPointer<QWebEnginePage> page_;
    PanePolicy policy_;
    BrowserEvents* listener_ = nullptr;
    DocumentEvents* document_ = nullptr;
    Launcher* newWindows_ = nullptr;
};

}  // namespace vistela

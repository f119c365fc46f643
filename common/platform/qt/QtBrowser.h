// SPDX-License-Identifier: MIT
// Browser on a QWebEngineView with a page of its own that applies the pane's policy.
#pragma once

#include <QObject>
#include <QPointer>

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
    // private profile, the policy's error-page setting and navigation rule, no drops, and a
    // context menu routed to the attached document receiver.
    QtBrowser(QWebEngineView* view, PanePolicy policy, QObject* parent = nullptr);
    ~QtBrowser() override;

    void SetListener(BrowserEvents* listener) override;
    void Navigate(const std::string& url) override;
    // The text goes to the engine as it stands, with `url` as its address: nothing is
    // requested for it but what the page itself refers to.
    void ShowText(const std::string& url, std::string_view text) override;
    void AttachDocument(DocumentEvents* receiver) override;

    QWebEngineView* View() const;
    // Where the page's requests for a new window go (ForNewWindow decides which); without a
    // launcher, none opens.
    void OpenNewWindowsWith(Launcher* launcher);

private:
    QUrl AddressOf(const std::string& url) const;

    QPointer<QWebEngineView> view_;
    QWebEngineProfile* profile_ = nullptr;  // child of this object, deleted after the page
    QPointer<QWebEnginePage> page_;
    PanePolicy policy_;
    BrowserEvents* listener_ = nullptr;
    DocumentEvents* document_ = nullptr;
    Launcher* newWindows_ = nullptr;
};

}  // namespace vistela

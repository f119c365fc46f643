// SPDX-License-Identifier: MIT
// Picking the part to watch in the configuration window's test pane.
#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include "builder/frmParam.h"
#include "common/platform/qt/PageMarks.h"
#include "common/platform/qt/QtText.h"

namespace vistela {

// Keeps txtWatch and the page in the test pane in step while the user chooses a part to watch.
// StartPicking installs a script in the loaded page and starts the timer; ReadPick then fetches
// that script's two counters and text, and acts on a counter that differs from the last one seen.
// The scripts share ApplicationWorld, apart from the page's own variables.
void frmParam::StartPicking(bool loaded) {
    if (!loaded) return;
    const std::string chosen = Text("txtWatch");
    WebBrowser1_->page()->runJavaScript(PickScript(chosen), QWebEngineScript::ApplicationWorld);
    pickCount_ = 0;
    pickMenus_ = 0;
    pickPoll_->start();
}

void frmParam::ShowTypedPart() {
    WebBrowser1_->page()->runJavaScript(PickTypedScript(Text("txtWatch")),
                                        QWebEngineScript::ApplicationWorld);
}

void frmParam::ReadPick() {
    if (!isVisible()) return;
    // The script's answer arrives later, when the window may already be deleted; the guarded
    // pointer is then null and the answer is dropped.
    QPointer<frmParam> self(this);
    const auto take = [self](const QVariant& value) {
        if (!self) return;
        const QStringList state = value.toString().split(QLatin1Char(' '));
        if (state.size() < 3) return;
        const int count = state[0].toInt();
        const int menus = state[1].toInt();
        if (count != self->pickCount_) {
            self->pickCount_ = count;
            // The text may hold spaces itself, so everything after the second one is joined again:
            // "3 1 a b" gives count 3, menus 1 and "a b".
            self->SetText("txtWatch", FromQt(state.mid(2).join(QLatin1Char(' '))));
        }
        if (menus != self->pickMenus_) {
            self->pickMenus_ = menus;
            self->ShowPartMenu();
        }
    };
    WebBrowser1_->page()->runJavaScript(PickStateScript(), QWebEngineScript::ApplicationWorld,
                                        take);
}

void frmParam::ShowPartMenu() {
    // Built at the first right click, then reused; the window owns it.
    if (partMenu_ == nullptr) {
        partMenu_ = new QMenu(this);
        partMenu_->setObjectName(QStringLiteral("mnuPart"));
        QAction* whole =
            partMenu_->addAction(language_ == "fr" ? QStringLiteral("Surveiller toute la page")
                                                   : QStringLiteral("Watch the whole page"));
        whole->setObjectName(QStringLiteral("mnuWholePage"));
        connect(whole, &QAction::triggered, this, [this] {
            SetText("txtWatch", "");
            ShowTypedPart();
        });
    }
    partMenu_->actions().front()->setEnabled(!Text("txtWatch").empty());
    partMenu_->popup(QCursor::pos());
}

}  // namespace vistela

// SPDX-License-Identifier: MIT
// Picking the part to watch in the configuration window's test pane.
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include "builder/frmParam.h"
#include "common/platform/qt/PageMarks.h"
#include "common/platform/qt/QtText.h"

namespace vistela {

void frmParam::StartPicking(bool loaded) {
    if (!loaded) return;
    const std::string chosen = Text("txtWatch");
    WebBrowser1_->page()->runJavaScript(PickScript(chosen), QWebEngineScript::ApplicationWorld);
    pickCount_ = 0;
    pickPoll_->start();
}

void frmParam::ShowTypedPart() {
    WebBrowser1_->page()->runJavaScript(PickTypedScript(Text("txtWatch")),
                                        QWebEngineScript::ApplicationWorld);
}

void frmParam::ReadPick() {
    if (!isVisible()) return;
    QPointer<frmParam> self(this);
    WebBrowser1_->page()->runJavaScript(PickStateScript(), QWebEngineScript::ApplicationWorld,
                                        [self](const QVariant& value) {
                                            if (!self) return;
                                            const QString state = value.toString();
                                            const qsizetype blank = state.indexOf(QLatin1Char(' '));
                                            if (blank < 0) return;
                                            const int count = state.left(blank).toInt();
                                            if (count == self->pickCount_) return;
                                            self->pickCount_ = count;
                                            self->SetText("txtWatch", FromQt(state.mid(blank + 1)));
                                        });
}

}  // namespace vistela

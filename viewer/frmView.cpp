// SPDX-License-Identifier: MIT
// The viewer's window: controls at their designed places, commands obeyed, events reported.
#include "viewer/frmView.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QToolButton>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include "common/DesktopStart.h"
#include "common/Twips.h"
#include "common/platform/qt/DevicePixels.h"
#include "common/platform/qt/PageMarks.h"
#include "common/platform/qt/QtBrowser.h"
#include "common/platform/qt/QtText.h"
#include "common/platform/qt/WindowState.h"
#include "notifier/WindowDesign.h"

namespace vistela {
namespace {

// The viewer's exit status after a message that broke the channel's framing.
constexpr int kBrokenChannelStatus = 2;

// The most private memory the viewer and the engine's helpers may hold: past it the info
// page's loading is stopped, so that a huge page keeps the whole tree well below 1 GiB.
constexpr std::uint64_t kViewerMemoryLimit = 800ull << 20;

// The notifier's panes never show an error page and let the user follow links.
constexpr PanePolicy kPanePolicy{.showErrorPage = false, .refuseLinkClicks = false};

// The cross on the hide button.
QIcon CrossPicture(int side) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(64, 64, 64), std::max(2, side / 8), Qt::SolidLine, Qt::RoundCap));
    const int m = side / 4;
    painter.drawLine(m, m, side - m, side - m);
    painter.drawLine(side - m, m, m, side - m);
    return QIcon(pixmap);
}

void Place(QWidget* control, const TwipsRect& r, double dpi) {
    control->setGeometry(TwipsToPixels(r.left, dpi), TwipsToPixels(r.top, dpi),
                         TwipsToPixels(r.width, dpi), TwipsToPixels(r.height, dpi));
}

}  // namespace

frmView::frmView(qintptr channel, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      reader_(ViewerSide::Viewer) {
    setObjectName(QStringLiteral("frmView"));
    setWindowTitle(QString());
    BuildControls();

    channel_ = new QLocalSocket(this);
    channel_->setSocketDescriptor(channel);
    connect(channel_, &QLocalSocket::readyRead, this, &frmView::OnReadyRead);
    // Without its resident the viewer has nothing to show.
    connect(channel_, &QLocalSocket::disconnected, this, [] { QCoreApplication::exit(0); });
    connect(cmdMini_, &QToolButton::clicked, this, [this] { Report({ViewerVerb::Mini}); });
    // What is new in the page is marked once it has loaded, in a world of the viewer's own.
    // A load that was cut short (the resident's next page replacing it) leaves them for the
    // load that follows.
    connect(WebBrowser1_, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (pendingMarks_.empty() || !ok) return;
        const MarkRequest request = ReadMarkText(pendingMarks_);
        pendingMarks_.clear();
        if (request.runs.empty()) return;
        WebBrowser1_->page()->runJavaScript(MarkScript(request.runs, request.within),
                                            QWebEngineScript::ApplicationWorld);
    });
    // Wherever the user went in the info pane, the resident shows it there again next time.
    connect(WebBrowser1_, &QWebEngineView::urlChanged, this, [this](const QUrl& url) {
        // A page of the viewer's own (a guard, a download's link) is no place to go back to.
        if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
            return;
        }
        ViewerMessage message{ViewerVerb::Address};
        message.url = url.toEncoded().toStdString();
        Report(message);
    });
}

frmView::~frmView() {
    // The channel closes with the window: that is not the resident going away.
    disconnect(channel_, nullptr, this, nullptr);
}

void frmView::BuildControls() {
    const double dpi = ScaleOf(this).dpi;
    setFixedSize(TwipsToPixels(kNotifierClientWidth, dpi),
                 TwipsToPixels(kNotifierClientHeight, dpi));

    WebBrowser1_ = new QWebEngineView(this);
    WebBrowser1_->setObjectName(QStringLiteral("WebBrowser1"));
    Place(WebBrowser1_, kWebBrowser1Place, dpi);
    WebPub_ = new QWebEngineView(this);
    WebPub_->setObjectName(QStringLiteral("WebPub"));
    Place(WebPub_, kWebPubPlace, dpi);

    cmdMini_ = new QToolButton(this);
    cmdMini_->setObjectName(QStringLiteral("cmdMini"));
    Place(cmdMini_, kCmdMiniPlace, dpi);
    cmdMini_->setIcon(CrossPicture(cmdMini_->width()));
    cmdMini_->setIconSize(cmdMini_->size() * 3 / 4);
    cmdMini_->setAutoRaise(false);
    cmdMini_->raise();

    setTabOrder(cmdMini_, WebBrowser1_);
    setTabOrder(WebBrowser1_, WebPub_);

    info_.browser = new QtBrowser(WebBrowser1_, kPanePolicy, this);
    info_.browser->SetListener(&info_);
    pub_.browser = new QtBrowser(WebPub_, kPanePolicy, this);
    pub_.browser->SetListener(&pub_);
    // Links that ask for a window of their own open in the desktop's browser.
    info_.browser->OpenNewWindowsWith(&launcher_);
    pub_.browser->OpenNewWindowsWith(&launcher_);
    // Notices in the notifier's own language; the info page is the one a stranger writes.
    const std::string language =
        ConfiguredLanguage(FromQt(QCoreApplication::applicationFilePath()));
    info_.browser->SetNoticeLanguage(language);
    pub_.browser->SetNoticeLanguage(language);
    info_.browser->LimitMemory(kViewerMemoryLimit);
}

void frmView::MoveTo(float leftTwips, float topTwips) {
    // Counted in the screen's own pixels, so that the place is exact at a fractional scale.
    const auto [dpi, ratio] = ScaleOf(this);
    place_ = QPoint(TwipsToDevicePixels(leftTwips, dpi, ratio),
                    TwipsToDevicePixels(topTwips, dpi, ratio));
    MoveToDevicePixels(this, *place_);
}

bool frmView::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // Showing the window, or giving it a new native window (the browser panes may ask for
    // another kind of surface), places it by the toolkit's logical place.
    if (place_ && (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)) {
        MoveToDevicePixels(this, *place_);
    }
    return handled;
}

void frmView::OnReadyRead() {
    const QByteArray bytes = channel_->readAll();
    for (const ViewerMessage& message :
         reader_.Feed(std::string_view(bytes.data(), bytes.size()))) {
        Obey(message);
    }
    if (reader_.Failed()) {
        // Past a broken message nothing on the channel can be trusted: the viewer ends, and
        // the resident starts a new one when the window is next shown.
        qWarning("vistela viewer: ended: %s", reader_.Error().c_str());
        disconnect(channel_, nullptr, this, nullptr);
        hide();
        QCoreApplication::exit(kBrokenChannelStatus);
    }
}

void frmView::Obey(const ViewerMessage& message) {
    switch (message.verb) {
        case ViewerVerb::Move:
            MoveTo(message.left, message.top);
            break;
        case ViewerVerb::Show:
            // A window the window manager minimised comes back in its normal state.
            if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
            show();
            raise();
            KeepAboveWithoutTaskBarButton(this);
            Raised();
            break;
        case ViewerVerb::Hide:
            hide();
            break;
        case ViewerVerb::Topmost:
            // The stay-on-top hint of its creation is not enough: a window manager may have
            // dropped the state since, so it is asked for again.
            raise();
            KeepAboveWithoutTaskBarButton(this);
            Raised();
            break;
        case ViewerVerb::Navigate:
            (message.pane == ViewerPane::Info ? info_ : pub_).browser->Navigate(message.url);
            break;
        case ViewerVerb::Mark:
            pendingMarks_ = message.text;
            break;
        case ViewerVerb::Quit:
            hide();
            QCoreApplication::exit(0);
            break;
        default:
            break;  // reports are never read on this side
    }
}

void frmView::Raised() {
    FlushWindowRequests();
    Report({ViewerVerb::Raised});
}

void frmView::Report(const ViewerMessage& message) {
    const std::optional<std::string> frame = EncodeViewerMessage(message);
    if (!frame) return;  // an address past any engine's: the resident keeps the one it had
    channel_->write(frame->data(), static_cast<qint64>(frame->size()));
    channel_->flush();
}

void frmView::Pane::OnDocumentComplete() {
    browser->AttachDocument(this);
    window_.Report({ViewerVerb::Complete, id_});
}

void frmView::Pane::OnNavigateError() {
    window_.Report({ViewerVerb::Failed, id_});
}

void frmView::Pane::OnContextMenu() {
    window_.Report({ViewerVerb::Menu, id_});
}

void frmView::closeEvent(QCloseEvent* event) {
    // Whoever asks, the resident decides: it asks the user first.
    event->ignore();
    Report({ViewerVerb::Close});
}

void frmView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        Report({ViewerVerb::Activated});
    } else if (event->type() == QEvent::WindowStateChange) {
        Report({isMinimized() ? ViewerVerb::Minimized : ViewerVerb::Restored});
    }
}

}  // namespace vistela

// SPDX-License-Identifier: MIT
// The resident window: builds its controls at their designed places and forwards every
// event to the notifier's logic.
#include "notifier/frmMenu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QIcon>
#include <QImageReader>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineView>

#include "builder/frmParam.h"
#include "common/BuildSettings.h"
#include "common/Twips.h"
#include "common/platform/System.h"
#include "common/platform/qt/QtBrowser.h"
#include "common/platform/qt/QtPictures.h"
#include "common/platform/qt/QtText.h"
#include "common/platform/qt/QtTransfer.h"
#include "common/platform/qt/QtTray.h"

// The built-in icons are compiled into this library; a static library registers them itself.
static void InitNotifierResources() {
    // Kept outside the vistela namespace because Qt's macro does not work inside one.
    Q_INIT_RESOURCE(notifier);
}

namespace vistela {
namespace {

// Designed places, in twips, relative to the client area.
constexpr int kClientWidth = 7245;
// At 96 dpi a pixel is 15 twips, so the client area is 483 by 343 pixels. WindowDesign.h holds the
// same sizes and places under other names; a change here does not reach it.
constexpr int kClientHeight = 5145;
constexpr TwipsRect kWebBrowser1{-60, -60, 7575, 4395};
// Starts at 3780 while the info pane reaches down to -60 + 4395 = 4335, so the two overlap by 555
// twips. This pane is created later and therefore lies on top there.
constexpr TwipsRect kWebPub{-60, 3780, 7575, 1635};
constexpr TwipsRect kCmdMini{6900, 0, 375, 375};
constexpr int kTimerIntervalMs = 10000;

// The notifier's panes never show an error page and let the user follow links.
constexpr PanePolicy kPanePolicy{.showErrorPage = false, .refuseLinkClicks = false};

// The cross on the hide button.
QIcon CrossPicture(int side) {
    QPixmap pixmap(side, side);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // For a side of 25 the pen is max(2, 3) = 3 pixels wide and the margin below is 6, so the
    // strokes run between 6 and 19.
    painter.setPen(QPen(QColor(64, 64, 64), std::max(2, side / 8), Qt::SolidLine, Qt::RoundCap));
    const int m = side / 4;
    painter.drawLine(m, m, side - m, side - m);
    painter.drawLine(side - m, m, m, side - m);
    return QIcon(pixmap);
}

}  // namespace

// The order of the body matters: the adapters wrap the views BuildControls makes, the logic takes
// references to the adapters, and the connections come last because their handlers use logic_ and
// the menu actions.
frmMenu::frmMenu(const std::string& executablePath, Dialogs& dialogs, Launcher& launcher,
                 UserStore& store, NotifierAddresses addresses, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      dialogs_(dialogs),
      launcher_(launcher) {
    setObjectName(QStringLiteral("frmMenu"));
    setWindowTitle(QString());
    // Registers the resources before the ":/" path below is read; otherwise the built-in icon
    // would not be found.
    InitNotifierResources();
    setWindowIcon(ReadIcon(QStringLiteral(":/icons/Vistela.ico")));
    BuildControls();
    BuildMenu();

    inet_ = new QtTransfer(this);
    inet_->setObjectName(QStringLiteral("Inet1"));
    tray_ = new QtTray(this, this);
    webInfo_ = new QtBrowser(WebBrowser1_, kPanePolicy, this);
    webPub_ = new QtBrowser(WebPub_, kPanePolicy, this);
    logic_ = std::make_unique<Notifier>(
        NotifierPorts{*this, *tray_, *inet_, *webInfo_, *webPub_, dialogs, launcher, store},
        executablePath, std::move(addresses));

    connect(Timer1_, &QTimer::timeout, this, [this] { logic_->Tick(); });
    connect(cmdMini_, &QToolButton::clicked, this, [this] { logic_->CmdMini(); });
    connect(mnuShow_, &QAction::triggered, this, [this] { logic_->MnuShow(); });
    connect(mnuClose_, &QAction::triggered, this, [this] { logic_->MnuClose(); });
    connect(mnuParam_, &QAction::triggered, this, [this] { logic_->MnuParam(); });
    // Goes through close() rather than straight to the logic, so that closeEvent decides here too.
    connect(mnuQuit_, &QAction::triggered, this, [this] { close(); });
    connect(mnuUni_, &QAction::triggered, this, [this] { logic_->MnuUni(); });
    connect(qApp, &QGuiApplication::commitDataRequest, this, &frmMenu::OnCommitDataRequest);
}

frmMenu::~frmMenu() {
    // The configuration window has no parent to delete it. If it was already closed, the QPointer
    // is null and the delete does nothing.
    delete config_;
    // The logic refers to the adapters, which are children that QWidget's destructor deletes
    // later, so it has to go before them.
    logic_.reset();
}

// Falls back from the window's own screen to the primary one, then to 96 when there is no screen
// at all.
double frmMenu::Dpi() const {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->logicalDotsPerInch() : 96.0;
}

void frmMenu::PlaceControl(QWidget* control, int left, int top, int width, int height) {
    const double dpi = Dpi();
    control->setGeometry(TwipsToPixels(left, dpi), TwipsToPixels(top, dpi),
                         TwipsToPixels(width, dpi), TwipsToPixels(height, dpi));
}

void frmMenu::BuildControls() {
    const double dpi = Dpi();
    setFixedSize(TwipsToPixels(kClientWidth, dpi), TwipsToPixels(kClientHeight, dpi));

    WebBrowser1_ = new QWebEngineView(this);
    WebBrowser1_->setObjectName(QStringLiteral("WebBrowser1"));
    PlaceControl(WebBrowser1_, kWebBrowser1.left, kWebBrowser1.top, kWebBrowser1.width,
                 kWebBrowser1.height);

    WebPub_ = new QWebEngineView(this);
    WebPub_->setObjectName(QStringLiteral("WebPub"));
    PlaceControl(WebPub_, kWebPub.left, kWebPub.top, kWebPub.width, kWebPub.height);

    cmdMini_ = new QToolButton(this);
    cmdMini_->setObjectName(QStringLiteral("cmdMini"));
    PlaceControl(cmdMini_, kCmdMini.left, kCmdMini.top, kCmdMini.width, kCmdMini.height);
    cmdMini_->setIcon(CrossPicture(cmdMini_->width()));
    cmdMini_->setIconSize(cmdMini_->size() * 3 / 4);
    cmdMini_->setAutoRaise(false);
    // The button lies within the info pane's area, so it must stay above that view to be seen and
    // clicked.
    cmdMini_->raise();

    setTabOrder(cmdMini_, WebBrowser1_);
    setTabOrder(WebBrowser1_, WebPub_);

    Timer1_ = new QTimer(this);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    Timer1_->setInterval(kTimerIntervalMs);
}

void frmMenu::BuildMenu() {
    mnuMenu_ = new QMenu(this);
    mnuMenu_->setObjectName(QStringLiteral("mnuMenu"));
    const auto add = [this](const char* name) {
        QAction* action = mnuMenu_->addAction(QString());
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    mnuShow_ = add("mnuShow");
    mnuClose_ = add("mnuClose");
    mnuParam_ = add("mnuParam");
    mnuMenu_->addSeparator()->setObjectName(QStringLiteral("mnuSpace"));
    mnuQuit_ = add("mnuQuit");
    mnuMenu_->addSeparator()->setObjectName(QStringLiteral("mnuSpace2"));
    mnuUni_ = add("mnuUni");
}

// Load runs before the timer starts, so no Tick precedes it; the first comes one interval later.
// Activate may run again from changeEvent once the window really becomes active, so it has to bear
// repeated calls.
void frmMenu::Start() {
    logic_->Load();
    Timer1_->start();
    show();
    logic_->Activate();
}

bool frmMenu::IsVisible() const {
    return isVisible();
}

// The window has no frame and no task-bar button: only the notifier minimises and restores
// it, and a minimised window is always hidden as well. So the state is kept here and the
// window itself is only ever mapped or unmapped, never iconified: a browser pane that saw its
// window iconified stops painting, and stays blank once the window is mapped again.
bool frmMenu::IsMinimized() const { return minimized_; }

void frmMenu::SetVisible(bool visible) {
    setVisible(visible);
}

// Only records the state; hiding the window takes a separate SetVisible call.
void frmMenu::SetMinimized(bool minimized) {
    minimized_ = minimized;
}

// Measures the whole screen, including any part taken by panels or a task bar. Without a screen
// the size comes from an empty QSize.
SizeTwips frmMenu::ScreenSize() const {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize size = s ? s->geometry().size() : QSize();
    const double dpi = Dpi();
    return {static_cast<float>(PixelsToTwips(size.width(), dpi)),
            static_cast<float>(PixelsToTwips(size.height(), dpi))};
}

SizeTwips frmMenu::WindowSize() const {
    const QSize size = frameGeometry().size();
    const double dpi = Dpi();
    return {static_cast<float>(PixelsToTwips(size.width(), dpi)),
            static_cast<float>(PixelsToTwips(size.height(), dpi))};
}

// The position is relative to the top left of the window's screen, not to the whole desktop. On a
// screen that starts at x = 1920, a left of 1500 twips at 96 dpi is 100 pixels and gives x = 2020.
void frmMenu::MoveTo(float leftTwips, float topTwips) {
    const double dpi = Dpi();
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QPoint origin = s ? s->geometry().topLeft() : QPoint();
    move(origin + QPoint(TwipsToPixels(leftTwips, dpi), TwipsToPixels(topTwips, dpi)));
}

void frmMenu::MakeTopmost() {
    // The window carries the stay-on-top hint from its creation; bring it to the front.
    raise();
}

void frmMenu::SetMenuCaptions(const MenuCaptions& captions) {
    mnuShow_->setText(ToQt(captions.show));
    mnuClose_->setText(ToQt(captions.close));
    mnuParam_->setText(ToQt(captions.param));
    mnuQuit_->setText(ToQt(captions.quit));
    mnuUni_->setText(ToQt(captions.uninstall));
}

void frmMenu::SetConfigEntryVisible(bool visible) {
    mnuParam_->setVisible(visible);
}

void frmMenu::PopupMenu() {
    // popup returns at once; the choice arrives later through the actions' triggered signals.
    mnuMenu_->popup(QCursor::pos());
}

bool frmMenu::LoadIcon(const std::string& path) {
    const QIcon icon = ReadIcon(ToQt(path));
    // On failure the icon set before stays in place.
    if (icon.isNull()) return false;
    setWindowIcon(icon);
    return true;
}

void frmMenu::SetBusyCursor(bool busy) {
    // Qt stacks override cursors, so each set needs exactly one restore. Ignoring a repeated state
    // keeps them paired: two calls with true push one cursor, and one call with false removes it.
    if (busy == busy_) return;
    busy_ = busy;
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void frmMenu::EndProcess() {
    // Set first, so that a close arriving from here on is accepted without asking again.
    ending_ = true;
    emit ending();
    Timer1_->stop();
    // An open configuration window ends with the process.
    if (config_) config_->hide();
    // Only tells the event loop to return; the window still exists afterwards and is destroyed by
    // its owner.
    QCoreApplication::exit(0);
}

// Builds the window only when none exists; config_ turns null by itself once the window is
// deleted. The context is taken at that moment, so a later language change does not reach a window
// already open, while the page is passed on every call.
void frmMenu::PrepareConfiguration(const std::string& infoUrl) {
    if (!config_) {
        const ExecutableInfo& exe = logic_->Executable();
        ConfigContext context{exe.folder,
                              exe.name,
                              logic_->Settings().CurrentLanguage,
                              build::SampleServerUrl(),
                              std::string(build::kOrderMailbox),
                              build::PaymentPageUrl(),
                              sys::LocalBuildBase()};
        // A window of its own, without an owner; closing it discards it.
        config_ = new frmParam(std::move(context), dialogs_, launcher_);
    }
    config_->Open(infoUrl);
}

void frmMenu::ShowConfiguration() {
    // Needs a PrepareConfiguration call before it, since config_ is null until then and after the
    // window is discarded.
    config_->show();
    config_->raise();
    config_->activateWindow();
}

QWidget* frmMenu::Configuration() const {
    return config_;
}

void frmMenu::closeEvent(QCloseEvent* event) {
    // ending_ is tested first so that CloseRequest is not called once the end is under way.
    if (ending_ || logic_->CloseRequest()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void frmMenu::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Qt sends this event on losing activation as well; isActiveWindow lets only the gain through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) logic_->Activate();
}

void frmMenu::OnCommitDataRequest(QSessionManager& manager) {
    // The end of the session is a close request like any other: it asks first.
    if (ending_ || !manager.allowsInteraction()) return;
    // allowsInteraction has obtained the right to ask the user, and release hands it back once the
    // answer is known. A refusal then cancels the end of the session.
    const bool quit = logic_->CloseRequest();
    manager.release();
    if (!quit) manager.cancel();
}

}  // namespace vistela

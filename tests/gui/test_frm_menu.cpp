// SPDX-License-Identifier: MIT
// The resident window under the offscreen platform, driven through its controls and its
// tray icon, with the questions answered through the dialogs stand-in.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QToolButton>
#include <QWebEngineView>

#include "common/RegFile.h"
#include "common/platform/System.h"
#include "notifier/frmMenu.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

namespace vistela {
namespace {

using testing::FakeDialogs;
using testing::TempDir;

// Requests to a closed port fail; the tests below do not run the event loop long enough for
// that to matter, and never depend on a server that happens to run on this machine.
const NotifierAddresses kNowhere{"http://127.0.0.1:9/vistela.php",
                                 "http://127.0.0.1:9/vistela/pub"};

class FrmMenuTest : public ::testing::Test {
protected:
    frmMenu& Start(const std::string& name = "Vistela") {
        window = std::make_unique<frmMenu>(dir / name, dialogs, launcher, store, kNowhere);
        window->Start();
        return *window;
    }
    QAction* Action(const char* name) { return window->findChild<QAction*>(name); }
    QSystemTrayIcon* TrayIcon() { return window->findChild<QSystemTrayIcon*>(); }
    void ClickTray(QSystemTrayIcon::ActivationReason reason) { emit TrayIcon()->activated(reason); }

    TempDir dir;
    FakeDialogs dialogs;
    testing::FakeLauncher launcher;
    RegFileStore store{"/nonexistent/Settings.reg"};
    std::unique_ptr<frmMenu> window;
};

TEST_F(FrmMenuTest, ModeCaptionsAndTipFromNameAndLanguage) {
    const struct {
        const char* name;
        const char* langue;
        const char* tip;
        bool configEntry;
        const char* show;
        const char* quit;
    } cases[] = {
        {"Vistela", "en", "Vistela", true, "Show", "Quit"},
        {"Vistela", "fr", "Vistela", true, "Afficher", "Quitter"},
        {"vistela", "en", "Vistela for vistela", false, "Show", "Quit"},
        {"A notifier with a very long name that goes on and on", "fr",
         "Vistela for A notifier with a very long name that goes on and o", false, "Afficher",
         "Quitter"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write("Param.ini", std::string("[Param]\nLangue=") + c.langue + "\n");
        Start(c.name);
        EXPECT_EQ(TrayIcon()->toolTip().toStdString(), c.tip);
        EXPECT_EQ(Action("mnuParam")->isVisible(), c.configEntry);
        EXPECT_EQ(Action("mnuShow")->text().toStdString(), c.show);
        EXPECT_EQ(Action("mnuQuit")->text().toStdString(), c.quit);
        window.reset();
    }
}

TEST_F(FrmMenuTest, WindowAndControlsAtTheirDesignedPlaces) {
    Start();
    const double dpi = window->screen()->logicalDotsPerInch();
    const auto px = [dpi](int twips) { return qRound(twips * dpi / 1440); };
    EXPECT_EQ(window->size(), QSize(px(7245), px(5145)));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::Tool));  // no task-bar button
    const struct {
        const char* name;
        int left, top, width, height;
    } controls[] = {
        {"WebBrowser1", -60, -60, 7575, 4395},
        {"WebPub", -60, 3780, 7575, 1635},
        {"cmdMini", 6900, 0, 375, 375},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        auto* control = window->findChild<QWidget*>(c.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), QRect(px(c.left), px(c.top), px(c.width), px(c.height)));
    }
    const QRect screen = window->screen()->geometry();
    EXPECT_NEAR(window->x(), screen.width() - window->width() - 200 * dpi / 1440, 1);
    EXPECT_NEAR(window->y(), screen.height() - window->height() - 800 * dpi / 1440, 1);
}

TEST_F(FrmMenuTest, TrayClicksToggleTheWindow) {
    Start();
    ASSERT_TRUE(window->isVisible());
    ClickTray(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->IsMinimized());

    window->move(0, 0);
    ClickTray(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->IsMinimized());
    EXPECT_NE(window->pos(), QPoint(0, 0));  // placed near the corner again

    // Visible but minimised: minimised again and hidden.
    window->SetMinimized(true);
    ClickTray(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(window->isVisible());

    // A right click pops the menu up and leaves the window hidden.
    auto* menu = window->findChild<QMenu*>("mnuMenu");
    ClickTray(QSystemTrayIcon::Context);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(window->isVisible());
    menu->hide();
    ClickTray(QSystemTrayIcon::DoubleClick);
    ClickTray(QSystemTrayIcon::MiddleClick);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(FrmMenuTest, HideButtonKeepsTheWindowState) {
    Start();
    window->findChild<QToolButton*>("cmdMini")->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->IsMinimized());
    Action("mnuShow")->trigger();
    EXPECT_TRUE(window->isVisible());
    Action("mnuShow")->trigger();  // while shown: no change
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->IsMinimized());
    Action("mnuClose")->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->IsMinimized());
}

TEST_F(FrmMenuTest, QuitAsksFirstAndNoKeepsEverything) {
    Start();
    QSignalSpy ending(window.get(), &frmMenu::ending);
    dialogs.answers = {kAnswerNo};
    Action("mnuQuit")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Quit Vistela ?");
    EXPECT_EQ(dialogs.shown[0].style, kMsgQuestionNoDefault);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(TrayIcon()->isVisible());
    EXPECT_EQ(ending.count(), 0);

    // A close request from the window manager asks the same question.
    dialogs.answers = {kAnswerNo};
    EXPECT_FALSE(window->close());
    EXPECT_EQ(dialogs.shown.size(), 2u);

    dialogs.answers = {kAnswerYes};
    Action("mnuQuit")->trigger();
    EXPECT_EQ(ending.count(), 1);
    EXPECT_FALSE(TrayIcon()->isVisible());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(FrmMenuTest, InfoIcoBecomesTheIconWhenItIsOne) {
    QImage picture(48, 48, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(dir / "Info.ico"), "ICO"));
    Start();
    EXPECT_EQ(window->windowIcon().availableSizes(), QList<QSize>{QSize(48, 48)});
    EXPECT_EQ(TrayIcon()->icon().availableSizes(), QList<QSize>{QSize(48, 48)});
}

TEST_F(FrmMenuTest, InfoIcoThatIsNoIconLeavesTheBuiltInIcon) {
    dir.Write("Info.ico", "this is not an icon");
    Start();
    const QList<QSize> sizes = window->windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_EQ(TrayIcon()->icon().availableSizes(), sizes);
}

TEST_F(FrmMenuTest, UninstallFromTheMenu) {
    Start("Notes");
    Action("mnuUni")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "No Uninstall file at " + dir.Path().string());
    EXPECT_EQ(dialogs.shown[0].style, kMsgStop);

    const std::string uninstaller = dir.Write("unins000" + sys::ExecutableSuffix(), "");
    QSignalSpy ending(window.get(), &frmMenu::ending);
    dialogs.answers = {kAnswerNo};
    Action("mnuUni")->trigger();
    EXPECT_EQ(dialogs.shown.back().text, "Unistall Notes ?");
    EXPECT_EQ(dialogs.shown.back().style, kMsgQuestionNoDefault);
    EXPECT_TRUE(launcher.programs.empty());
    EXPECT_TRUE(TrayIcon()->isVisible());

    dialogs.answers = {kAnswerYes};
    Action("mnuUni")->trigger();
    ASSERT_EQ(launcher.programs.size(), 1u);
    EXPECT_EQ(launcher.programs[0].first, uninstaller);
    EXPECT_EQ(launcher.programs[0].second, dir.Path().string());
    EXPECT_EQ(ending.count(), 1);
    EXPECT_FALSE(TrayIcon()->isVisible());
    EXPECT_EQ(dialogs.shown.size(), 3u);  // no quit question on the way out
}

TEST_F(FrmMenuTest, ConfigurationWindowOpensAfterTheNotifierHides) {
    dir.Write("Param.ini", "[Param]\nPage=http://127.0.0.1:9/info.html\n");
    Start();
    Action("mnuParam")->trigger();
    QWidget* config = window->Configuration();
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(config->isVisible());
    EXPECT_EQ(config->parentWidget(), nullptr);
    EXPECT_EQ(config->findChild<QLineEdit*>("txtWebPage")->text().toStdString(),
              "http://127.0.0.1:9/info.html");
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->IsMinimized());
}

}  // namespace
}  // namespace vistela

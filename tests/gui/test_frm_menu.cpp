// SPDX-License-Identifier: MIT
// The resident notifier under the offscreen platform, driven through its menu, its tray icon
// and the viewer's reports, with the questions answered through the dialogs stand-in. No
// viewer is started here: the window's state is the resident's (test_frm_view tests the
// viewer's window, test_viewer_link the two together).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "common/RegFile.h"
#include "common/platform/System.h"
#include "common/platform/qt/TrayHostWatch.h"
#include "resident/EngineLoader.h"
#include "resident/frmMenu.h"
#include "support/Fakes.h"
#include "support/TempDir.h"
#include "support/Wait.h"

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
    frmMenu& Start(const std::string& name = "Vistela", const std::string& viewer = {}) {
        window = std::make_unique<frmMenu>(dir / name, dialogs, launcher, store, kNowhere, viewer);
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

TEST_F(FrmMenuTest, ResidentNeverShowsAWindowOfItsOwn) {
    Start();
    EXPECT_TRUE(window->IsVisible());  // the viewer's window, as the notifier sees it
    EXPECT_FALSE(window->QWidget::isVisible());
    EXPECT_TRUE(TrayIcon()->isVisible());
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(widget->isVisible()) << widget->objectName().toStdString();
    }
}

TEST_F(FrmMenuTest, TrayClicksToggleTheWindow) {
    Start();
    ASSERT_TRUE(window->IsVisible());
    ClickTray(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_TRUE(window->IsMinimized());

    ClickTray(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_FALSE(window->IsMinimized());

    // Visible but minimised: minimised again and hidden.
    window->SetMinimized(true);
    ClickTray(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(window->IsVisible());

    // A right click pops the menu up and leaves the window hidden.
    auto* menu = window->Menu();
    ClickTray(QSystemTrayIcon::Context);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(window->IsVisible());
    menu->hide();
    ClickTray(QSystemTrayIcon::DoubleClick);
    ClickTray(QSystemTrayIcon::MiddleClick);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(FrmMenuTest, TheIconIsMadeOnceAHostIsThereAndPublishesTheMenu) {
    using namespace std::chrono_literals;
    bool host = false;
    TrayHostWatch watch(
        "en", "Vistela", [&host] { return host; }, 1h, 5ms);
    watch.Start();
    window = std::make_unique<frmMenu>(dir / "Vistela", dialogs, launcher, store, kNowhere);
    window->FollowTrayHosts(watch);
    window->Start();
    // No host: the toolkit is not asked to make an icon, which would fix how it docks.
    EXPECT_EQ(TrayIcon(), nullptr);

    host = true;
    ASSERT_TRUE(testing::WaitUntil([&] { return TrayIcon() != nullptr; }));
    EXPECT_TRUE(TrayIcon()->isVisible());
    EXPECT_EQ(TrayIcon()->toolTip().toStdString(), "Vistela");
    // The menu goes with the icon, for hosts that draw it themselves.
    EXPECT_EQ(TrayIcon()->contextMenu(), window->Menu());

    // A host that comes again finds the one icon there is.
    host = false;
    testing::Settle(50ms);
    host = true;
    testing::Settle(50ms);
    EXPECT_EQ(window->findChildren<QSystemTrayIcon*>().size(), 1);
    EXPECT_TRUE(TrayIcon()->isVisible());
}

TEST_F(FrmMenuTest, HideButtonKeepsTheWindowState) {
    Start();
    window->OnViewerMini();  // the viewer reports a click on cmdMini
    EXPECT_FALSE(window->IsVisible());
    EXPECT_FALSE(window->IsMinimized());
    Action("mnuShow")->trigger();
    EXPECT_TRUE(window->IsVisible());
    Action("mnuShow")->trigger();  // while shown: no change
    EXPECT_TRUE(window->IsVisible());
    EXPECT_FALSE(window->IsMinimized());
    Action("mnuClose")->trigger();
    EXPECT_FALSE(window->IsVisible());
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
    EXPECT_TRUE(window->IsVisible());
    EXPECT_TRUE(TrayIcon()->isVisible());
    EXPECT_EQ(ending.count(), 0);

    // A close request of the viewer's window asks the same question.
    dialogs.answers = {kAnswerNo};
    window->OnViewerCloseRequest();
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(ending.count(), 0);

    dialogs.answers = {kAnswerYes};
    Action("mnuQuit")->trigger();
    EXPECT_EQ(ending.count(), 1);
    EXPECT_FALSE(TrayIcon()->isVisible());
    EXPECT_FALSE(window->IsVisible());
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

// The viewer's window takes its icon from the same rule as the resident's tray.
TEST_F(FrmMenuTest, TheWindowsIconIsInfoIcoOrElseTheBuiltInOne) {
    const QList<QSize> builtIn = NotifierIcon(dir.Path().string()).availableSizes();
    EXPECT_TRUE(builtIn.contains(QSize(32, 32)));
    EXPECT_TRUE(builtIn.contains(QSize(16, 16)));

    dir.Write("Info.ico", "this is not an icon");
    EXPECT_EQ(NotifierIcon(dir.Path().string()).availableSizes(), builtIn);

    QImage picture(48, 48, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(dir / "Info.ico"), "ICO"));
    EXPECT_EQ(NotifierIcon(dir.Path().string()).availableSizes(), QList<QSize>{QSize(48, 48)});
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

// A stand-in for the executable: as the configuration window, it writes down what it was
// given and stays until ended, or ends at once with `configStatus`; as the viewer it ends.
std::string FakeProgram(const TempDir& dir, int configStatus = -1) {
    const std::string body = configStatus < 0
                                 ? "printf '%s\\n%s\\n' \"$VISTELA_CONFIGURATION_PAGE\" "
                                   "\"$VISTELA_CONFIGURATION_LANGUAGE\" >>\"$0.opened\"\n"
                                   "exec sleep 600\n"
                                 : "exit " + std::to_string(configStatus) + "\n";
    std::string program = dir.Write(
        "program.sh", "#!/bin/sh\nif [ \"$VISTELA_CONFIGURATION\" = 1 ]; then\n" + body + "fi\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    return program;
}

bool Runs(qint64 pid) {
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

TEST_F(FrmMenuTest, ConfigurationWindowOpensInAProcessOfItsOwnAfterTheNotifierHides) {
    dir.Write("Param.ini", "[Param]\nPage=http://127.0.0.1:9/info.html\nLangue=fr\n");
    const std::string program = FakeProgram(dir);
    Start("Vistela", program);
    Action("mnuParam")->trigger();
    ConfigLink& config = window->Configuration();
    ASSERT_TRUE(config.IsOpen());
    const qint64 pid = config.Pid();
    EXPECT_TRUE(Runs(pid));
    EXPECT_FALSE(window->IsVisible());
    EXPECT_TRUE(window->IsMinimized());
    ASSERT_TRUE(testing::WaitUntil([&] { return std::filesystem::exists(program + ".opened"); }));
    EXPECT_TRUE(testing::WaitUntil([&] {
        std::ifstream opened(program + ".opened");
        std::string page, language;
        return std::getline(opened, page) && std::getline(opened, language) &&
               page == "http://127.0.0.1:9/info.html" && language == "fr";
    }));
    // Opened again: the same window's process, no second one.
    Action("mnuParam")->trigger();
    EXPECT_EQ(config.Pid(), pid);
    // Quitting ends it too.
    window->EndProcess();
    EXPECT_FALSE(config.IsOpen());
    EXPECT_TRUE(testing::WaitUntil([&] { return !Runs(pid); }));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(FrmMenuTest, AConfigurationWindowWithoutItsEngineSaysSoAtEachOpening) {
    dir.Write("Param.ini", "[Param]\nLangue=en\n");
    Start("Vistela", FakeProgram(dir, EngineExitStatus(EngineProblem::Missing)));
    for (std::size_t opening = 1; opening <= 2; ++opening) {
        Action("mnuParam")->trigger();
        ASSERT_TRUE(testing::WaitUntil([&] { return dialogs.shown.size() == opening; }));
        const std::string& text = dialogs.shown.back().text;
        EXPECT_NE(text.find("The configuration window of Vistela cannot open"), std::string::npos)
            << text;
        EXPECT_NE(text.find(EngineFileName()), std::string::npos) << text;
        EXPECT_TRUE(testing::WaitUntil([&] { return !window->Configuration().IsOpen(); }));
    }
}

TEST_F(FrmMenuTest, AViewerWithoutItsEngineIsToldOnceAndTheMenuKeepsWorking) {
    // A viewer that ends as one without its engine's library does.
    const std::string viewer =
        dir.Write("viewer.sh", "#!/bin/sh\nexit " +
                                   std::to_string(EngineExitStatus(EngineProblem::Missing)) + "\n");
    std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
    dir.Write("Param.ini", "[Param]\nLangue=fr\n");
    Start("Meteo", viewer);
    QSignalSpy ended(&window->Viewer(), &ViewerLink::viewerEnded);
    ASSERT_TRUE(testing::WaitUntil([&] { return !dialogs.shown.empty(); }));
    EXPECT_EQ(dialogs.shown[0].style, kMsgStop);
    const std::string& text = dialogs.shown[0].text;
    EXPECT_NE(text.find("Meteo ne peut pas afficher sa fenêtre"), std::string::npos) << text;
    EXPECT_NE(text.find(EngineFileName()), std::string::npos) << text;
    EXPECT_NE(text.find(dir.Path().string()), std::string::npos) << text;  // looked there

    // Shown again, the window fails again, and nothing more is said.
    const int before = ended.count();
    Action("mnuShow")->trigger();
    ASSERT_TRUE(testing::WaitUntil([&] { return ended.count() > before; }));
    testing::Settle(std::chrono::milliseconds(50));
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(TrayIcon()->isVisible());
    EXPECT_TRUE(Action("mnuQuit")->isEnabled());
}

}  // namespace
}  // namespace vistela

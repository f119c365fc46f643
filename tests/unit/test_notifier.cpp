// SPDX-License-Identifier: MIT
// The notifier's start-up, mode, tray notifications, showing, hiding and quitting.
#include <gtest/gtest.h>

#include "common/platform/System.h"
#include "notifier/Notifier.h"
#include "support/NotifierRig.h"

namespace vistela {
namespace {

using testing::TempDir;

// Drives a notifier through a rig whose window, tray, dialogs, browser panes, network and launcher
// record what was asked of them, then checks those records. A typical test writes files into the
// temp folder, calls Start, acts through the notifier or an event of the rig, and reads the
// result. Files must be in place before Start, because loading reads them, and a dialog's answer
// must be set before the call that asks. Records such as moves and popups grow during a test, so
// later checks count on from earlier ones. The tests of names and of the uninstaller search call
// free functions and start no notifier.
const NotifierAddresses kAddresses{"http://maker.test/vistela.php",
                                   "http://maker.test/vistela/pub"};

// The rig is a protected base, so test bodies use its members (notifier, window, tray, dialogs,
// dir) by their bare names. GoogleTest builds a new fixture object for each test, which is what
// lets the tests expect exact counts such as one popup.
class NotifierTest : public ::testing::Test, protected testing::NotifierRig {
protected:
    // A notifier whose executable is `name` in the temp folder, loaded and shown.
    Notifier& Start(const std::string& name = "Vistela") {
        // The qualification is needed: this Start hides the rig's two-argument one, so an
        // unqualified call would not compile.
        return NotifierRig::Start(name, kAddresses);
    }
};

// The comparison heeds letter case: of these names only the exact spelling "Vistela" is the
// product, and the others get the prefix "Vistela for " before the name as written.
TEST(NotifierNames, ModeAndTipFollowTheExecutableName) {
    const struct {
        const char* name;
        bool product;
        std::string tip;
    } cases[] = {
        {"Vistela", true, "Vistela"},
        {"vistela", false, "Vistela for vistela"},
        {"VISTELA", false, "Vistela for VISTELA"},
        {"Le Monde", false, "Vistela for Le Monde"},
        {"Météo", false, "Vistela for Météo"},
        // 12 characters of prefix + 60 of name: cut to 63 characters.
        {"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz12345678", false,
         "Vistela for abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxy"},
    };
    for (const auto& c : cases) {
        // A failed EXPECT does not stop the loop, so the trace is what tells which row failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsProductName(c.name), c.product);
        EXPECT_EQ(TrayTip(c.name), c.tip);
    }
    // Accented letters count as one character each when cutting.
    std::string accents, cut;
    // As UTF-8 each "é" takes two bytes. A cut at 63 bytes would leave 51 bytes after the prefix,
    // that is 25 letters and half of the next one.
    for (int i = 0; i < 60; ++i) accents += "é";
    // 63 characters less the 12 of the prefix leave room for 51 letters.
    for (int i = 0; i < 51; ++i) cut += "é";
    EXPECT_EQ(TrayTip(accents), "Vistela for " + cut);
}

TEST(NotifierNames, QuitQuestionInEachLanguage) {
    EXPECT_EQ(QuitQuestion("Vistela", "en"), "Quit Vistela ?");
    EXPECT_EQ(QuitQuestion("Meteo", "fr"), "Quitter Meteo ?");
    // For a language that is neither "en" nor "fr" the verb is empty, and the blank that follows
    // it stays in front of the name.
    EXPECT_EQ(QuitQuestion("Meteo", "de"), " Meteo ?");
}

TEST(NotifierNames, ExecutableFolderAndName) {
    // The dot belongs to a folder and the blank to the name: the path is split at its last
    // separator only, and the folder comes back without it.
    const ExecutableInfo info = DescribeExecutable("/opt/My.Notes/Le Monde");
    EXPECT_EQ(info.folder, "/opt/My.Notes");
    EXPECT_EQ(info.name, "Le Monde");
}

#ifdef _WIN32
// Windows file names ignore letter case, and so does the executable suffix.
TEST(NotifierNames, ExecutableSuffixInAnyLetterCase) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"C:\\Vistela\\Vistela.exe", "Vistela"},
        {"C:\\Vistela\\Vistela.EXE", "Vistela"},
        {"C:\\Vistela\\Le Monde.Exe", "Le Monde"},
        {"C:\\Vistela\\Notes.exe.txt", "Notes.exe.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const ExecutableInfo info = DescribeExecutable(c.path);
        EXPECT_EQ(info.folder, "C:\\Vistela");
        // The suffix is dropped only at the very end. In "Notes.exe.txt" it stands in the middle,
        // so that name stays whole.
        EXPECT_EQ(info.name, c.name);
    }
    // Letter case is ignored for the suffix but not for the name before it: "Vistela.EXE" still
    // yields "Vistela", the spelling that means product mode.
    EXPECT_TRUE(IsProductName(DescribeExecutable("C:\\Vistela\\Vistela.EXE").name));
}
#endif

TEST_F(NotifierTest, ProductModeKeepsTheConfigurationEntry) {
    Start("Vistela");
    EXPECT_TRUE(notifier->ProductMode());
    EXPECT_TRUE(window.configVisible);
    EXPECT_EQ(tray.tip_, "Vistela");
}

TEST_F(NotifierTest, BrandedModeHidesTheConfigurationEntry) {
    Start("vistela");
    EXPECT_FALSE(notifier->ProductMode());
    EXPECT_FALSE(window.configVisible);
    EXPECT_EQ(tray.tip_, "Vistela for vistela");
}

TEST_F(NotifierTest, StartUpReadsParamIniBesideTheExecutable) {
    dir.Write("Param.ini", "[Param]\nPage=http://info.test/page\nLangue=fr\nDelaiInfo=5\n");
    Start();
    EXPECT_EQ(notifier->Settings().IniFile, dir / "Param.ini");
    EXPECT_EQ(notifier->InfoUrl(), "http://info.test/page");
    // A delay of 5 becomes 30 ticks, six for each unit.
    EXPECT_EQ(notifier->Settings().ScanTicks, 30);
    EXPECT_EQ(window.captions.show, "Afficher");
    EXPECT_EQ(window.captions.close, "Masquer");
    EXPECT_EQ(window.captions.param, "Créer votre Vistela");
    EXPECT_EQ(window.captions.quit, "Quitter");
    EXPECT_EQ(window.captions.uninstall, "Désinstaller");
    // The vendor page is requested first, whatever page is watched.
    ASSERT_EQ(inet.requests.size(), 1u);
    EXPECT_EQ(inet.requests[0], kAddresses.vendorPageUrl);
}

TEST_F(NotifierTest, WithoutSettingsTheVendorPageIsWatchedInEnglish) {
    Start();
    // With no Page value to read, the vendor page does double duty: it is requested at start-up
    // and it is also the page watched.
    EXPECT_EQ(notifier->InfoUrl(), kAddresses.vendorPageUrl);
    EXPECT_EQ(window.captions.show, "Show");
    EXPECT_EQ(window.captions.uninstall, "Unistall");
    EXPECT_EQ(notifier->Settings().ScanTicks, 90);
    // Loading, showing and adding the icon happen in one Start, and the icon must be added just
    // once over all of them.
    EXPECT_EQ(tray.adds, 1);
}

TEST_F(NotifierTest, OnlyAnOrdinaryInfoIcoBecomesTheIcon) {
    // The name exists but is a directory, so a plain test for existence would wrongly hand it to
    // the window as an icon.
    std::filesystem::create_directory(dir.Path() / "Info.ico");
    Start();
    EXPECT_TRUE(window.iconsLoaded.empty());

    // The directory has to go first, since a file cannot be created under a name that a directory
    // holds.
    std::filesystem::remove(dir.Path() / "Info.ico");
    dir.Write("Info.ico", "icon bytes");
    Start();
    // The first start loaded no icon, so the single entry can only come from the second.
    ASSERT_EQ(window.iconsLoaded.size(), 1u);
    EXPECT_EQ(window.iconsLoaded[0], dir / "Info.ico");
}

TEST_F(NotifierTest, PlacedNearTheBottomRightCorner) {
    Start();
    // Loading places the window once; activation places it again and makes it topmost.
    ASSERT_EQ(window.moves.size(), 1u);
    // The expected position works out as 11755 and 9415. It is compared as floating point, so a
    // tiny rounding difference is accepted.
    EXPECT_FLOAT_EQ(window.moves[0].first, 19200 - 7245 - 200);
    EXPECT_FLOAT_EQ(window.moves[0].second, 15360 - 5145 - 800);
    // This counts the requests to be topmost: zero after loading shows that the window was placed
    // without being raised.
    EXPECT_EQ(window.topmost, 0);
    notifier->Activate();
    EXPECT_EQ(window.moves.size(), 2u);
    EXPECT_EQ(window.topmost, 1);
}

// A left click toggles on visibility alone. A visible window ends hidden and minimised even if it
// was minimised already, and a hidden one comes back in its normal state, placed and raised.
// Visible and minimised are separate flags, hence four starting states.
TEST_F(NotifierTest, LeftClickOnTheTrayIconInEachWindowState) {
    const struct {
        const char* name;
        bool visible, minimized;
        bool visibleAfter, minimizedAfter, placed;
    } cases[] = {
        {"shown", true, false, false, true, false},
        {"visible but minimised", true, true, false, true, false},
        {"hidden and minimised", false, true, true, false, true},
        {"hidden in its normal state", false, false, true, false, true},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is set directly, so each row starts from its own flags and not from what the
        // previous click left.
        window.visible = c.visible;
        window.minimized = c.minimized;
        // Both counts are taken before the click, because they grow from row to row and only the
        // difference shows what this click did.
        const auto moves = window.moves.size();
        const int topmost = window.topmost;
        tray.Notify(Tray::kLeftButtonDown);
        EXPECT_EQ(window.visible, c.visibleAfter);
        EXPECT_EQ(window.minimized, c.minimizedAfter);
        EXPECT_EQ(window.moves.size() > moves, c.placed);
        EXPECT_EQ(window.topmost > topmost, c.placed);
    }
}

// A later start of the same notifier brings the window up from any state, and never hides it.
TEST_F(NotifierTest, BringUpShowsPlacesAndRaisesTheWindowInEachState) {
    const struct {
        const char* name;
        bool visible, minimized;
    } cases[] = {
        {"shown", true, false},
        {"visible but minimised", true, true},
        {"hidden and minimised", false, true},
        {"hidden in its normal state", false, false},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window.visible = c.visible;
        window.minimized = c.minimized;
        const auto moves = window.moves.size();
        const int topmost = window.topmost;
        // The two visible rows are where this differs from a tray click, which would leave the
        // window hidden and minimised.
        notifier->BringUp();
        EXPECT_TRUE(window.visible);
        EXPECT_FALSE(window.minimized);
        // Only growth is checked, which leaves open how many times the window is moved in one
        // call.
        EXPECT_GT(window.moves.size(), moves);
        EXPECT_GT(window.topmost, topmost);
    }
}

TEST_F(NotifierTest, RightClickPopsTheMenuUpAndOtherCodesDoNothing) {
    Start();
    // From this state a left click would show the window, so a code mistaken for one would be
    // caught by the checks below.
    window.visible = false;
    window.minimized = true;
    tray.Notify(Tray::kRightButtonDown);
    EXPECT_EQ(window.popups, 1);
    EXPECT_FALSE(window.visible);
    // None of these may act as a click: the popup count stays at the one that the right click
    // made.
    for (int code : {512, 514, 515, 517, 518, 519}) tray.Notify(code);
    EXPECT_EQ(window.popups, 1);
    EXPECT_FALSE(window.visible);
    EXPECT_TRUE(window.minimized);
}

// There are two ways to hide: MnuClose also minimises the window, while CmdMini leaves the
// minimised flag as it was. MnuShow undoes both. Each step starts from the state left by the one
// before, so their order matters.
TEST_F(NotifierTest, MenuCommandsAndTheHideButton) {
    Start();
    notifier->MnuShow();  // while shown: no change
    EXPECT_TRUE(window.visible);
    EXPECT_FALSE(window.minimized);

    notifier->CmdMini();  // hides, keeps the normal state
    EXPECT_FALSE(window.visible);
    EXPECT_FALSE(window.minimized);

    notifier->MnuShow();
    EXPECT_TRUE(window.visible);
    notifier->MnuClose();
    EXPECT_FALSE(window.visible);
    EXPECT_TRUE(window.minimized);

    window.visible = true;  // visible but minimised: the hide button keeps it minimised
    notifier->CmdMini();
    EXPECT_FALSE(window.visible);
    EXPECT_TRUE(window.minimized);
    notifier->MnuShow();
    EXPECT_TRUE(window.visible);
    EXPECT_FALSE(window.minimized);
}

TEST_F(NotifierTest, QuitAnsweredNoChangesNothing) {
    Start();
    dialogs.answers = {kAnswerNo};
    // The result tells whether the notifier is ending: false after No, true after Yes.
    EXPECT_FALSE(notifier->CloseRequest());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Quit Vistela ?");
    EXPECT_EQ(dialogs.shown[0].style, kMsgQuestionNoDefault);
    EXPECT_TRUE(tray.shown);
    EXPECT_TRUE(window.visible);
    EXPECT_FALSE(window.ended);
}

TEST_F(NotifierTest, QuitAnsweredYesRemovesTheIconReleasesTheDocumentsAndEnds) {
    dir.Write("Param.ini", "[Param]\nLangue=fr\n");
    Start("Meteo");
    // Both panes must hold a document first. Otherwise the null checks after quitting would pass
    // with nothing released.
    webInfo.CompleteLoad();
    webPub.CompleteLoad();
    ASSERT_NE(webInfo.document, nullptr);
    ASSERT_NE(webPub.document, nullptr);

    dialogs.answers = {kAnswerYes};
    EXPECT_TRUE(notifier->CloseRequest());
    EXPECT_EQ(dialogs.shown[0].text, "Quitter Meteo ?");
    EXPECT_FALSE(tray.shown);
    EXPECT_EQ(webInfo.document, nullptr);
    EXPECT_EQ(webPub.document, nullptr);
    EXPECT_TRUE(window.ended);
}

TEST_F(NotifierTest, RightClickInEitherPanePopsTheMenuUp) {
    Start();
    webInfo.RightClick();  // no document loaded yet
    EXPECT_EQ(window.popups, 0);
    webInfo.CompleteLoad();
    webPub.CompleteLoad();
    webInfo.RightClick();
    webPub.RightClick();
    // One popup for each pane. The click made before loading added none.
    EXPECT_EQ(window.popups, 2);
}

TEST_F(NotifierTest, TheConfigurationWindowOpensWithTheWatchedPageAfterHiding) {
    dir.Write("Param.ini", "[Param]\nPage=http://info.test/\n");
    Start();
    notifier->MnuParam();
    EXPECT_EQ(window.configurationUrl, "http://info.test/");
    EXPECT_TRUE(window.configurationShown);
    // The main window ends in the same state as after MnuClose, hidden and minimised.
    EXPECT_FALSE(window.visible);
    EXPECT_TRUE(window.minimized);
}

TEST(Uninstaller, FirstOrdinaryMatchingFileOfTheFolder) {
    // The suffix is asked of the platform, so the file names suit whichever system runs the test.
    const std::string suffix = sys::ExecutableSuffix();
    TempDir none, one, hidden;  // a directory named like an uninstaller is no uninstaller
    // An executable alone is not enough: "Setup" does not match, and the answer for no match is an
    // empty string.
    none.Write("Setup" + suffix, "");
    none.Write("readme.txt", "");
    one.Write("unins000" + suffix, "");
    std::filesystem::create_directory(hidden.Path() / ("unins001" + suffix));
    EXPECT_EQ(FindUninstaller(none.Path().string()), "");
    // The name comes back without its folder. The launch checked at the end of the uninstall tests
    // uses the full path.
    EXPECT_EQ(FindUninstaller(one.Path().string()), "unins000" + suffix);
    EXPECT_EQ(FindUninstaller(hidden.Path().string()), "");
}

TEST_F(NotifierTest, UninstallWithoutAnUninstallerSaysSo) {
    Start();
    notifier->MnuUni();
    // One message in all: with nothing to start, the question is not asked and the notifier goes
    // on running.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "No Uninstall file at " + dir.Path().string());
    EXPECT_EQ(dialogs.shown[0].style, kMsgStop);
    EXPECT_TRUE(launcher.programs.empty());
    EXPECT_TRUE(tray.shown);
    EXPECT_FALSE(window.ended);
}

TEST_F(NotifierTest, UninstallAsksThenStartsTheUninstallerAndEnds) {
    dir.Write("Param.ini", "[Param]\nLangue=fr\n");
    const std::string uninstaller = "unins000" + sys::ExecutableSuffix();
    dir.Write(uninstaller, "");
    Start("Meteo");

    // No comes first because it must change nothing, which lets the same notifier be asked again
    // with Yes.
    dialogs.answers = {kAnswerNo};
    notifier->MnuUni();
    EXPECT_EQ(dialogs.shown.back().text, "Désinstaller Meteo ?");
    EXPECT_EQ(dialogs.shown.back().style, kMsgQuestionNoDefault);
    EXPECT_TRUE(launcher.programs.empty());
    EXPECT_TRUE(tray.shown);

    dialogs.answers = {kAnswerYes};
    notifier->MnuUni();
    ASSERT_EQ(launcher.programs.size(), 1u);
    EXPECT_EQ(launcher.programs[0].first, dir / uninstaller);
    // The second value of the launch is the folder that holds the uninstaller.
    EXPECT_EQ(launcher.programs[0].second, dir.Path().string());
    EXPECT_FALSE(tray.shown);
    EXPECT_TRUE(window.ended);
    EXPECT_EQ(dialogs.shown.size(), 2u);  // no second question
}

}  // namespace
}  // namespace vistela

// SPDX-License-Identifier: MIT
// The local build into a temporary base folder, from a fake executable in a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>

#include "common/modIni.h"
#include "common/platform/System.h"
#include "notifier/PageText.h"
#include "support/BuilderRig.h"
#include "support/Links.h"

namespace vistela {
namespace {

namespace fs = std::filesystem;
using testing::BuilderRig;
using testing::TempDir;

// Runs the window's SelfMake against real files in a temporary folder, with dialogs and program
// starts recorded instead of performed. A test opens the window, switches to the Create tab so
// that the lists and the folder label are made, queues its answers, then builds. The checks cover
// both what was said and what is on disk: a build copies the program, an icon if there is one, and
// writes Param.ini. Much of the file is about builds that stop, which must name the obstacle and
// leave earlier files, and files reached through links, as they were.
const std::string kExecutable = "the running program\n";

// Reads in binary, so line ends compare byte for byte. A file that cannot be opened gives an empty
// string, not an error.
std::string Content(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Lists names without descending into subfolders. The error code makes a folder that is not there
// give an empty set instead of an exception.
std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Holds the temporary folder and the current window. The path helpers ask the rig for the base
// folder, so after a Reopen with another base they follow it.
class LocalBuildTest : public ::testing::Test {
public:  // the failure table arranges through it
    LocalBuildTest() { Reopen("en"); }

    // A fresh window in `language`, opened on the default page, with the executable in place;
    // `base` replaces the base folder.
    void Reopen(const std::string& language, const std::string& base = "") {
        ConfigContext context = BuilderRig::ContextIn(dir, language);
        // The base has to be set before the rig is made from this context.
        if (!base.empty()) context.localBuildBase = base;
        // The new rig starts with no dialogs, answers or programs recorded, while the files in the
        // temporary folder stay. This is how a test makes a second build over the first one's
        // result.
        rig = std::make_unique<BuilderRig>(context);
        const std::string exe = Exe();
        // Written only when absent, so a test that has put a newer program there keeps it across a
        // Reopen, and one that removed it gets it back.
        if (!fs::exists(exe)) std::ofstream(exe, std::ios::binary) << kExecutable;
        // Sets a known mode, 0744 on POSIX, which the test of a new folder then expects on the
        // copy.
        fs::permissions(exe, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
        rig->window.Load();
        rig->window.Open("http://127.0.0.1:8470/meteo.html");
    }

    std::string Sep() const { return sys::PathSeparator(); }
    std::string Exe() const { return dir / "exe" + Sep() + "Vistela" + sys::ExecutableSuffix(); }
    std::string Base() const { return rig->context.localBuildBase; }
    std::string Folder(const std::string& name = "MyVistela") const {
        return Base() + Sep() + name;
    }
    std::string Ini(const std::string& name = "MyVistela") const {
        return Folder(name) + Sep() + "Param.ini";
    }
    std::string Value(const std::string& key, const std::string& name = "MyVistela") const {
        // The fallback text tells an absent key from one with an empty value.
        return modIni::IniRead("Param", key, Ini(name), "<missing>");
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& shown : rig->dialogs.shown) texts.push_back(shown.text);
        return texts;
    }

    // Declared before the rig so that the folder is still there while the window is destroyed.
    TempDir dir;
    std::unique_ptr<BuilderRig> rig;
};

TEST_F(LocalBuildTest, EmptyFolderLabelStopsBeforeAnything) {
    rig->view.ShowTab(2);  // Config to Pro to Create: the lists are not made
    rig->window.TabSwitched(0);
    rig->view.ShowTab(1);
    rig->window.TabSwitched(2);
    rig->window.SelfMake();
    ASSERT_EQ(rig->dialogs.shown.size(), 1u);
    EXPECT_EQ(rig->dialogs.shown[0].text,
              "Complet the name of your Vistela and generate files before proceed");
    EXPECT_EQ(rig->dialogs.shown[0].style, kMsgStop);
    // Not even the base folder may appear, since the label is checked before any file work.
    EXPECT_FALSE(fs::exists(Base()));
}

TEST_F(LocalBuildTest, EmptyPageAddressShowsConfigAndCreatesNothing) {
    // Making the lists first gets the build past the folder label check, so the empty address is
    // what stops it.
    rig->SwitchToCreateTab();
    rig->view.SetText("txtWebPage", "");
    rig->window.SelfMake();
    ASSERT_EQ(rig->dialogs.shown.size(), 1u);
    EXPECT_EQ(rig->dialogs.shown[0].text, "Complete url page for your Vistela before proced");
    EXPECT_EQ(rig->dialogs.shown[0].style, kMsgStop);
    EXPECT_EQ(rig->view.ShownTab(), 0);
    EXPECT_FALSE(fs::exists(Base()));
}

TEST_F(LocalBuildTest, NewFolderWithoutIcon) {
    rig->SwitchToCreateTab();
    rig->window.SelfMake();

    const std::string exe = "MyVistela" + sys::ExecutableSuffix();
    // Info.ico is among the files listed for a notifier, but with none beside the program the
    // build leaves it out and goes on.
    EXPECT_EQ(FilesIn(Folder()), (std::set<std::string>{exe, "Param.ini"}));
    EXPECT_EQ(Content(Folder() + Sep() + exe), kExecutable);
    // The copy must keep the mode too, or it could lose the right to run.
    EXPECT_EQ(fs::status(Folder() + Sep() + exe).permissions(), fs::status(Exe()).permissions());
    EXPECT_EQ(Value("Page"), "http://127.0.0.1:8470/meteo.html");
    EXPECT_EQ(Value("Langue"), "en");
    EXPECT_EQ(Value("DelaiInfo"), "15");
    EXPECT_EQ(Value("Moteur"), dir / "engine");  // the copy finds the builder's engine there
    EXPECT_EQ(rig->view.Tag("lblIconPath"), dir / "exe" + Sep() + "Info.ico");
    // No question about the new folder: only the start question, answered No.
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Your Vistela is ready for test, launch now ?"}));
    EXPECT_EQ(rig->dialogs.shown[0].style, kMsgQuestionYesDefault);
    EXPECT_TRUE(rig->launcher.programs.empty());
}

TEST_F(LocalBuildTest, OwnIconBesideTheExecutableGoesWithTheCopy) {
    const std::string icon = (dir / "exe") + Sep() + "Info.ico";
    std::ofstream(icon, std::ios::binary) << "own icon";
    // The constructor has already opened a window while there was no icon, so a new one is needed.
    Reopen("en");  // the opener finds it
    rig->SwitchToCreateTab();
    // The folder is new and brings no question; this one answer goes to the start question.
    rig->dialogs.answers = {kAnswerYes};
    rig->window.SelfMake();

    EXPECT_EQ(FilesIn(Folder()).size(), 3u);
    EXPECT_EQ(Content(Folder() + Sep() + "Info.ico"), "own icon");
    ASSERT_EQ(rig->launcher.programs.size(), 1u);
    EXPECT_EQ(rig->launcher.programs[0].first,
              Folder() + Sep() + "MyVistela" + sys::ExecutableSuffix());
    // The second value passed to the launcher is the copy's folder, not the builder's.
    EXPECT_EQ(rig->launcher.programs[0].second, Folder());
}

TEST_F(LocalBuildTest, SampleIconAndPeriodInFrench) {
    Reopen("fr");
    dir.Write("exe/bourse.ico", "bourse icon");
    // Picking the sample supplies the name, the page and the icon checked below; the test itself
    // types none of them.
    rig->view.SetSelectedIndex("cmbSample", 1);
    rig->window.SampleClicked();
    // Index 2 of the period list gives 30, where the default gave 15; a later test uses index 3
    // for 60.
    rig->view.SetSelectedIndex("cmbDelai", 2);
    rig->SwitchToCreateTab();
    rig->window.SelfMake();

    EXPECT_EQ(FilesIn(Folder("Bourse")),
              (std::set<std::string>{"Bourse" + sys::ExecutableSuffix(), "Info.ico", "Param.ini"}));
    EXPECT_EQ(Content(Folder("Bourse") + Sep() + "Info.ico"), "bourse icon");
    EXPECT_EQ(Value("Page", "Bourse"), "http://samples.test/bourse.php");
    EXPECT_EQ(Value("Langue", "Bourse"), "fr");
    EXPECT_EQ(Value("DelaiInfo", "Bourse"), "30");
    EXPECT_EQ(
        Messages(),
        (std::vector<std::string>{"Votre Vistela est prêt à être tester, démarrer maintenant ?"}));
}

TEST_F(LocalBuildTest, ExistingFolderAnsweredNoWritesNothing) {
    fs::create_directories(Folder());
    dir.Write("Vistela/MyVistela/other.txt", "kept");
    rig->SwitchToCreateTab();
    rig->dialogs.answers = {kAnswerNo};
    rig->window.SelfMake();

    // The full list is compared, which also shows that no start question follows a refusal.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Folder " + Folder() +
                                                    " exist, replace existing files ?"}));
    EXPECT_EQ(rig->dialogs.shown[0].style, kMsgQuestionYesDefault);
    EXPECT_EQ(FilesIn(Folder()), (std::set<std::string>{"other.txt"}));
    // A build that goes on without an icon sets this tag to the default path, so an empty tag
    // shows that the answer No stopped it before that step.
    EXPECT_EQ(rig->view.Tag("lblIconPath"), "");
}

TEST_F(LocalBuildTest, SecondBuildReplacesItsOwnFilesAndKeepsTheRest) {
    rig->SwitchToCreateTab();
    rig->window.SelfMake();
    // IniWrite returns nonzero on success. This key and the next are not ones the build writes,
    // and must survive it: settings are updated in place, not written from nothing.
    ASSERT_NE(modIni::IniWrite("Param", "Other", "kept", Ini()), 0);
    ASSERT_NE(modIni::IniWrite("Elsewhere", "Key", "kept too", Ini()), 0);
    dir.Write("Vistela/MyVistela/notes.txt", "mine");
    // Reopen below finds the program present and does not put the old content back.
    std::ofstream(Exe(), std::ios::binary | std::ios::trunc) << "a newer program";
    dir.Write("Vistela/MyVistela/Info.ico", "stale icon");
    dir.Write("exe/Info.ico", "new icon");

    Reopen("fr");
    rig->view.SetSelectedIndex("cmbDelai", 3);
    rig->SwitchToCreateTab();
    // Answers are used in order: Yes to replacing the files, No to starting the program.
    rig->dialogs.answers = {kAnswerYes, kAnswerNo};
    rig->window.SelfMake();

    EXPECT_EQ(Messages().front(),
              "Folder " + Folder() + " existe, remplacer les fichiers existants ?");
    EXPECT_EQ(Content(Folder() + Sep() + "MyVistela" + sys::ExecutableSuffix()), "a newer program");
    EXPECT_EQ(Content(Folder() + Sep() + "Info.ico"), "new icon");
    EXPECT_EQ(Value("Langue"), "fr");
    EXPECT_EQ(Value("DelaiInfo"), "60");
    EXPECT_EQ(Value("Other"), "kept");
    EXPECT_EQ(modIni::IniRead("Elsewhere", "Key", Ini(), ""), "kept too");
    EXPECT_EQ(Content(Folder() + Sep() + "notes.txt"), "mine");
    EXPECT_TRUE(rig->launcher.programs.empty());
}

TEST_F(LocalBuildTest, IconChosenInTheTargetFolderStaysInPlace) {
    rig->SwitchToCreateTab();
    rig->window.SelfMake();
    const std::string icon = dir.Write("Vistela/MyVistela/Info.ico", "in place");
    // The chosen icon and its destination are now the same file. The build has to notice this, as
    // copying a file onto itself can fail or empty it.
    rig->view.SetTag("lblIconPath", icon);
    // Drops the first build's start question, so the count below is for the second build alone.
    rig->dialogs.shown.clear();
    rig->dialogs.answers = {kAnswerYes, kAnswerNo};
    rig->window.SelfMake();
    EXPECT_EQ(Content(icon), "in place");
    EXPECT_EQ(rig->dialogs.shown.size(), 2u);  // the folder and the start questions only
    EXPECT_EQ(rig->dialogs.shown.back().style, kMsgQuestionYesDefault);
}

TEST_F(LocalBuildTest, NameThatLeavesTheFolderIsRefused) {
    rig->SwitchToCreateTab();
    // The name passed the check when the lists were made, so the build must check it again. Joined
    // to the base folder, "../x" would name a folder beside it.
    rig->view.SetText("txtName", "../x");  // changed after the lists were made
    rig->window.SelfMake();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"No valid application Name"}));
    EXPECT_EQ(rig->view.ShownTab(), 0);
    EXPECT_FALSE(fs::exists(Base()));
}

// Each failure stops the build with a message naming what failed; nothing after it is done.
TEST_F(LocalBuildTest, FailureStopsTheBuild) {
    // One way to fail. Both functions take the fixture because the paths exist only while the test
    // runs; the message is worked out after the build, from the base folder in use by then.
    struct Case {
        const char* why;
        std::function<void(LocalBuildTest&)> arrange;
        std::function<std::string(const LocalBuildTest&)> message;
    };
    const Case cases[] = {
        {"base folder without its parent",
         [](LocalBuildTest& t) { t.Reopen("en", t.dir / "missing" + t.Sep() + "Vistela"); },
         [](const LocalBuildTest& t) { return "Cannot create the folder " + t.Base(); }},
        {"a file where the target folder goes",
         [](LocalBuildTest& t) {
             // The base must exist before a plain file can take the place of the copy's folder.
             fs::create_directories(t.Base());
             std::ofstream(t.Folder()) << "in the way";
         },
         [](const LocalBuildTest& t) { return "Cannot create the folder " + t.Folder(); }},
        {"a folder where the copied executable goes",
         [](LocalBuildTest& t) {
             // Creating the obstacle creates the copy's folder as well, so the build first asks
             // about replacing files; without the Yes it would end there and not reach the copy.
             fs::create_directories(t.Folder() + t.Sep() + "MyVistela" + sys::ExecutableSuffix());
             t.rig->dialogs.answers = {kAnswerYes};
         },
         [](const LocalBuildTest& t) {
             return "Cannot copy " + t.Exe() + " to " + t.Folder() + t.Sep() + "MyVistela" +
                    sys::ExecutableSuffix();
         }},
        {"the running executable missing", [](LocalBuildTest& t) { fs::remove(t.Exe()); },
         [](const LocalBuildTest& t) {
             return "Cannot copy " + t.Exe() + " to " + t.Folder() + t.Sep() + "MyVistela" +
                    sys::ExecutableSuffix();
         }},
        {"a folder where the settings file goes",
         [](LocalBuildTest& t) {
             fs::create_directories(t.Ini());
             t.rig->dialogs.answers = {kAnswerYes};
         },
         [](const LocalBuildTest& t) { return "Cannot write " + t.Ini(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Clears what the previous case left, so that its obstacle cannot cause this case's
        // failure.
        fs::remove_all(dir / "Vistela");
        fs::remove_all(dir / "missing");
        Reopen("en");
        // Comes after Reopen because a case may queue answers on the new rig, remove the program
        // Reopen has just written, or open a window of its own.
        c.arrange(*this);
        rig->SwitchToCreateTab();
        rig->window.SelfMake();

        ASSERT_FALSE(rig->dialogs.shown.empty());
        // Only the last message is compared: cases with an existing folder have the replace
        // question before it.
        EXPECT_EQ(rig->dialogs.shown.back().text, c.message(*this));
        EXPECT_EQ(rig->dialogs.shown.back().style, kMsgStop);
        // Asks for a regular file and not for mere existence, since in the last case a folder of
        // that name is there on purpose.
        EXPECT_FALSE(fs::is_regular_file(Ini()));
        EXPECT_TRUE(rig->launcher.programs.empty());
    }
}

TEST_F(LocalBuildTest, FailureMessagesInFrench) {
    const std::string exe = "MyVistela" + sys::ExecutableSuffix();
    Reopen("fr", dir / "missing" + Sep() + "Vistela");
    rig->SwitchToCreateTab();
    rig->window.SelfMake();
    EXPECT_EQ(Messages().back(), "Impossible de créer le dossier " + Base());

    // Goes back to the usual base folder, as the first failure needed one whose parent is not
    // there.
    Reopen("fr");
    fs::create_directories(Folder() + Sep() + exe);
    rig->SwitchToCreateTab();
    rig->dialogs.answers = {kAnswerYes};
    rig->window.SelfMake();
    EXPECT_EQ(Messages().back(),
              "Impossible de copier " + Exe() + " vers " + Folder() + Sep() + exe);

    // Removes the obstacle of the previous step, so the copy can succeed and the settings file is
    // the next thing to fail.
    fs::remove(Folder() + Sep() + exe);
    fs::create_directories(Ini());
    Reopen("fr");
    rig->SwitchToCreateTab();
    rig->dialogs.answers = {kAnswerYes};
    rig->window.SelfMake();
    EXPECT_EQ(Messages().back(), "Impossible d'écrire " + Ini());
}

// A second build that fails part way leaves every file of the first one as it was, and no
// half-made file behind.
TEST_F(LocalBuildTest, FailedRebuildLeavesTheEarlierCopyWhole) {
    dir.Write("exe/Info.ico", "first icon");
    Reopen("en");
    rig->SwitchToCreateTab();
    rig->window.SelfMake();
    // Taken after a full build and compared again after the failed one: equal sets mean that no
    // file was lost and no temporary one remains.
    const std::set<std::string> built = FilesIn(Folder());
    ASSERT_EQ(built.size(), 3u);

    dir.Write("exe/Info.ico", "second icon");  // staged, then dropped
    Reopen("fr");
    rig->SwitchToCreateTab();
    // Has to follow Reopen, which would write the program again.
    fs::remove(Exe());  // the copy of the program fails
    rig->dialogs.answers = {kAnswerYes};
    rig->window.SelfMake();

    EXPECT_EQ(Messages().back(), "Impossible de copier " + Exe() + " vers " + Folder() + Sep() +
                                     "MyVistela" + sys::ExecutableSuffix());
    EXPECT_EQ(FilesIn(Folder()), built);
    EXPECT_EQ(Content(Folder() + Sep() + "Info.ico"), "first icon");
    EXPECT_EQ(Content(Folder() + Sep() + "MyVistela" + sys::ExecutableSuffix()), kExecutable);
    // The second window was French, so "en" shows that the settings file was not touched either.
    EXPECT_EQ(Value("Langue"), "en");
}

// A replaced file is a new file renamed over the old one: a file that shares the old one's
// content through a hard link elsewhere keeps its content.
TEST_F(LocalBuildTest, RebuildDoesNotWriteThroughAHardLink) {
    rig->SwitchToCreateTab();
    rig->window.SelfMake();
    const std::string program = Folder() + Sep() + "MyVistela" + sys::ExecutableSuffix();
    const std::string elsewhere = dir / "elsewhere";
    std::error_code error;
    // Not every file system has hard links, so an error here skips the test instead of failing it.
    fs::create_hard_link(program, elsewhere, error);
    if (error) GTEST_SKIP() << "no hard links here: " << error.message();

    std::ofstream(Exe(), std::ios::binary | std::ios::trunc) << "a newer program";
    rig->dialogs.answers = {kAnswerYes, kAnswerNo};
    rig->window.SelfMake();
    EXPECT_EQ(Content(program), "a newer program");
    // Writing into the existing file would have changed this name too, since both names lead to
    // the same content.
    EXPECT_EQ(Content(elsewhere), kExecutable);
}

TEST_F(LocalBuildTest, BaseFolderReachedThroughALinkOfTheUser) {
    const std::string real = dir / "real-base";
    fs::create_directories(real);
    // An empty result means that the link was made; otherwise the text says why not, and the test
    // is skipped. The last argument is true for a link to a folder.
    const std::string why = testing::MakeSymbolicLink(real, dir / "Vistela", true);
    if (!why.empty()) GTEST_SKIP() << "no symbolic links here: " << why;

    rig->SwitchToCreateTab();
    rig->window.SelfMake();
    // The base itself may be a link, unlike what lies below it, which the next tests have refused.
    // Only the start question appears, and the copy lands in the real folder.
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Your Vistela is ready for test, launch now ?"}));
    EXPECT_EQ(Content(real + Sep() + "MyVistela" + Sep() + "MyVistela" + sys::ExecutableSuffix()),
              kExecutable);
}

// A link placed under the base folder, where the build puts the copy's folder or one of its
// files, pointing at something of the user's elsewhere.
struct LinkCase {
    const char* name;
    std::string (*where)(const LocalBuildTest&);  // the link's path
    std::string (*message)(const LocalBuildTest&, const std::string& link);
};

void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.name;
}

// Adds the parameter through WithParamInterface because LocalBuildTest is already a Test;
// TestWithParam would bring in a second Test base.
class LinkInTheWayTest : public LocalBuildTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkInTheWayTest, IsRefusedAndNothingOutsideChanges) {
    dir.Write("exe/Info.ico", "own icon");
    // Lets the window find the icon just written. Without one there would be no icon to copy, and
    // the icon case would meet no obstacle.
    Reopen("en");
    const std::string victim = dir.Write("elsewhere.txt", "precious");
    const std::string victimFolder = dir / "elsewhere";
    fs::create_directories(victimFolder);
    const std::string link = GetParam().where(*this);
    // For the folder case this makes the base folder alone; for the others it makes the copy's
    // folder, in which the link is then placed.
    fs::create_directories(fs::path(link).parent_path());
    // Decides both the target and the kind of link: the folder case points at a folder, the three
    // others at a file.
    const bool folderLink = link == Folder();
    const std::string why =
        testing::MakeSymbolicLink(folderLink ? victimFolder : victim, link, folderLink);
    if (!why.empty()) GTEST_SKIP() << "no symbolic links here: " << why;

    rig->SwitchToCreateTab();
    // Yes to everything, so that an answer No cannot be what protects the target.
    rig->dialogs.answers = {kAnswerYes, kAnswerYes};
    rig->window.SelfMake();

    // The refusal names the link, and comes before any question about it.
    EXPECT_EQ(Messages().back(), GetParam().message(*this, link));
    EXPECT_EQ(rig->dialogs.shown.back().style, kMsgStop);
    if (folderLink) {
        // A link in place of the copy's folder is refused outright. In the other cases the folder
        // is a real one that exists, so the replace question may come first.
        EXPECT_EQ(rig->dialogs.shown.size(), 1u);
    }
    EXPECT_EQ(Content(victim), "precious");
    EXPECT_TRUE(fs::is_empty(victimFolder));
    // The link must still be a link: replacing it with a new file would also spare the target, but
    // is not what is expected.
    EXPECT_TRUE(fs::is_symlink(link));
    // The link is alone in its folder, so whatever was prepared before the refusal has been
    // removed, whichever file the link stood for.
    EXPECT_EQ(FilesIn(fs::path(link).parent_path().string()),
              (std::set<std::string>{fs::path(link).filename().string()}));
    EXPECT_TRUE(rig->launcher.programs.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkInTheWayTest,
    ::testing::Values(
        LinkCase{"Folder", [](const LocalBuildTest& t) { return t.Folder(); },
                 [](const LocalBuildTest&, const std::string& link) {
                     return "Cannot create the folder " + link;
                 }},
        LinkCase{"Program",
                 [](const LocalBuildTest& t) {
                     return t.Folder() + t.Sep() + "MyVistela" + sys::ExecutableSuffix();
                 },
                 [](const LocalBuildTest& t, const std::string& link) {
                     return "Cannot copy " + t.Exe() + " to " + link;
                 }},
        LinkCase{
            "Settings", [](const LocalBuildTest& t) { return t.Ini(); },
            [](const LocalBuildTest&, const std::string& link) { return "Cannot write " + link; }},
        LinkCase{"Icon", [](const LocalBuildTest& t) { return t.Folder() + t.Sep() + "Info.ico"; },
                 [](const LocalBuildTest& t, const std::string& link) {
                     return "Cannot copy " + (t.dir / "exe") + t.Sep() + "Info.ico to " + link;
                 }}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vistela

namespace vistela {
namespace {

TEST_F(LocalBuildTest, WatchAndIgnoreAreWrittenOnlyWhenSet) {
    rig->SwitchToCreateTab();
    rig->window.SelfMake();
    const std::string plain = Content(Ini());
    // Searches the whole text instead of reading the key, so that a line with an empty value would
    // be noticed too.
    EXPECT_EQ(plain.find("Watch"), std::string::npos);
    EXPECT_EQ(plain.find("Ignore"), std::string::npos);

    rig->view.SetText("txtWatch", "body > div#news");
    rig->view.SetText("txtIgnore", "Updated at [0-9:]+");
    rig->dialogs.answers = {kAnswerYes, kAnswerNo};  // replace the folder's files, do not start
    rig->window.SelfMake();
    EXPECT_EQ(Value("Watch"), "body > div#news");
    EXPECT_EQ(Value("Ignore"), "Updated at [0-9:]+");

    // Cleared again: the copy no longer has them.
    rig->view.SetText("txtWatch", "");
    rig->view.SetText("txtIgnore", "");
    rig->dialogs.answers = {kAnswerYes, kAnswerNo};
    rig->window.SelfMake();
    // Expects an empty value and not the "<missing>" fallback. This matters when the build writes
    // over an existing Param.ini: keys it leaves alone survive, so the old selector would stay in
    // force if clearing the field did nothing.
    EXPECT_EQ(Value("Watch"), "");
    EXPECT_EQ(Value("Ignore"), "");
}

}  // namespace
}  // namespace vistela

namespace vistela {
namespace {

TEST_F(LocalBuildTest, AnUnreadableWatchOrIgnoreStopsTheBuild) {
    // Without HTML support these cases cannot be judged, so the test is skipped.
    if (!PageTextAvailable()) GTEST_SKIP() << "this build reads no HTML";
    // One character over the limit: 255 against 254. As a pattern it is valid, so length is the
    // only ground for refusing it.
    const std::string kLong(255, 'x');  // IniRead would give back 254 of them
    const struct {
        const char* language;
        const char* watch;
        const char* ignore;
        const char* message;
    } cases[] = {
        {"en", "div[", "", "The part watched is not a CSS selector that can be read"},
        {"fr", "#a", "(", "Le texte à ignorer n'est pas une expression régulière valide"},
        {"en", "", kLong.c_str(),
         "The part watched and the text to ignore must fit in 254 characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Each case gets a new window, so the single message expected below is its own.
        Reopen(c.language);
        rig->SwitchToCreateTab();
        // Set after the lists are made, so the name and folder are in order and the build itself
        // has to check these two fields.
        rig->view.SetText("txtWatch", c.watch);
        rig->view.SetText("txtIgnore", c.ignore);
        rig->window.SelfMake();
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(rig->view.ShownTab(), 0);
        // The check comes before the folder is created, so a refused build leaves nothing to clear
        // away.
        EXPECT_FALSE(fs::exists(Folder()));
    }
}

}  // namespace
}  // namespace vistela

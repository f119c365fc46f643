// SPDX-License-Identifier: MIT
// The name check, the program and system files, and the file-list command of the window.
#include <gtest/gtest.h>

#include "builder/FileLists.h"
#include "common/modLangue.h"
#include "common/platform/System.h"
#include "support/BuilderRig.h"

namespace vistela {
namespace {

using testing::BuilderRig;
using testing::TempDir;

#ifdef _WIN32
// Covers the rules for a notifier's name, the lists of files that go with it, and the window
// command that shows them. The first tests call the list functions directly. The window tests
// drive a BuilderRig: they set the controls, show a tab, tell the window which tab was left, then
// read the labels, lists and recorded dialogs. Both the tab now shown and the tab left decide
// whether the command runs, so a test must set the first before it reports the second.
const std::vector<std::string> kSystemFiles{
    "ieframe.dll",  "msinet.ocx",   "msinet.oca",   "MSINET.DEP", "TABCTL32.OCX",
    "TABCTL32.DEP", "COMDLG32.OCX", "COMDLG32.DEP", "wshom.ocx",  "mshtml.tlb"};
#endif

TEST(FileListsName, AcceptsPlainNamesOnly) {
    const struct {
        const char* why;
        std::string name;
        bool valid;
    } cases[] = {
        {"plain", "MyVistela", true},
        {"the product's own name", "Vistela", false},
        {"letter case counts", "vistela", true},
        {"blanks are not trimmed", " Vistela", true},
        {"empty", "", false},
        {"blank inside", "Le Monde", true},
        {"accented", "Météo", true},
        {"folder separator", "a/b", false},
        {"parent folder", "..", false},
        {"this folder", ".", false},
        {"dots inside", "a..b", true},
        {"tab", "tab\there", false},
        {"line feed", "a\nb", false},
        {"delete", "x\x7F", false},
#ifdef _WIN32
        {"backslash", "a\\b", false},
        {"drive colon", "c:x", false},
        {"forbidden character", "a*b", false},
        {"trailing blank", "name ", false},
        {"trailing dot", "name.", false},
        {"device", "con", false},
        {"device with extension", "NUL.txt", false},
        {"numbered device", "Com1", false},
        {"numbered device, any case", "lpt9", false},
        {"not a device", "COM0", true},
        {"longer than a device", "CONSOLE", true},
#else
        {"backslash is a plain character here", "a\\b", true},
        {"colon is a plain character here", "c:x", true},
        {"trailing blank", "name ", true},
        {"device names are plain names here", "con", true},
#endif
    };
    // The rows under the platform switch hold the names whose verdict differs: "con" is refused on
    // Windows and accepted elsewhere. A row's reason is put in the trace, since a name such as ""
    // says little in a failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(IsValidAppName(c.name), c.valid) << c.name;
    }
}

TEST(FileListsContent, ProgramSystemFilesAndFolder) {
    // The executable takes the notifier's name, blank included, plus the platform's suffix; the
    // other two file names are fixed.
    const std::string exe = "Le Monde" + sys::ExecutableSuffix();
    EXPECT_EQ(ProgramFiles("Le Monde"), (std::vector<std::string>{exe, "Info.ico", "Param.ini"}));
#ifndef _WIN32
    EXPECT_EQ(SystemFiles("en", "/usr/lib/vistela/plugins"),
              (std::vector<std::string>{"libvistela_engine.so from /usr/lib/vistela/plugins "
                                        "(beside the program, of the same Vistela 2.00)",
                                        "Qt 6 WebEngine and Widgets (Debian: "
                                        "libqt6webenginewidgets6)"}));
    // Only the first entry is compared here, to show that the folder and the language both reach
    // the sentence.
    EXPECT_EQ(SystemFiles("fr", "/opt/v")[0],
              "libvistela_engine.so de /opt/v (à côté du programme, du même Vistela 2.00)");
#endif
    const std::string sep = sys::PathSeparator();
    EXPECT_EQ(TargetFolder("base", "Le Monde"), "base" + sep + "Le Monde");
}

// Gives each test a loaded window over its own temporary folder, in the state it has before any
// tab is switched.
class FileListsWindow : public ::testing::Test {
protected:
    FileListsWindow() { rig.window.Load(); }

    std::string Folder(const std::string& name) const {
        return rig.context.localBuildBase + sys::PathSeparator() + name;
    }
    // The system files of the window's engine folder (the Windows list is fixed).
    std::vector<std::string> SystemList() const {
        return SystemFiles("en", rig.context.engineFolder);
    }

    // Must stay declared before the rig, whose context is built from it: members are initialized
    // in order of declaration and destroyed in reverse, so the folder also outlives the window.
    TempDir dir;
    BuilderRig rig{BuilderRig::ContextIn(dir)};
};

TEST_F(FileListsWindow, ConfigToCreateFillsLabelsAndLists) {
    rig.SwitchToCreateTab();
    EXPECT_EQ(rig.view.Text("lblProgramFiles"),
              "Program Files (Default install : C:\\Program Files\\MyVistela)");
    EXPECT_EQ(rig.view.Text("lblFolder"), Folder("MyVistela"));
    EXPECT_EQ(rig.view.Items("lstProgr"), ProgramFiles("MyVistela"));
    EXPECT_EQ(rig.view.Items("lstSyst"), SystemList());
    // The system list is filled even while hidden; the check box changes visibility and not
    // content.
    EXPECT_FALSE(rig.view.IsVisible("lstSyst"));
    EXPECT_FALSE(rig.view.IsVisible("lblSystemFiles"));
    EXPECT_TRUE(rig.dialogs.shown.empty());

    // A second run replaces the content instead of adding to it.
    rig.window.ShowFiles();
    EXPECT_EQ(rig.view.Items("lstProgr"), ProgramFiles("MyVistela"));
    EXPECT_EQ(rig.view.Items("lstSyst"), SystemList());
}

TEST_F(FileListsWindow, RefusedNameKeepsTheEarlierContentAndShowsConfig) {
    // A first run with a valid name leaves content that can be told apart from the default
    // MyVistela, so the checks below show that a refusal did not refill anything.
    rig.view.SetText("txtName", "Le Monde");
    rig.SwitchToCreateTab();
    for (const std::string name : {"Vistela", ""}) {
        SCOPED_TRACE(name);
        rig.dialogs.shown.clear();
        rig.view.SetText("txtName", name);
        // The window must be back on tab 0 before each switch, or it would not be the Config to
        // Create move that runs the name check.
        rig.view.ShowTab(0);
        rig.SwitchToCreateTab();

        ASSERT_EQ(rig.dialogs.shown.size(), 1u);
        EXPECT_EQ(rig.dialogs.shown[0].text, "No valid application Name");
        EXPECT_EQ(rig.dialogs.shown[0].style, kMsgStop);
        EXPECT_EQ(rig.view.ShownTab(), 0);
        EXPECT_EQ(rig.view.Text("lblFolder"), Folder("Le Monde"));
        // Text 24 ends inside an open parenthesis, so the label is that text, the name and a
        // closing ")".
        EXPECT_EQ(rig.view.Text("lblProgramFiles"), modLangue::GetText(24, "en") + "Le Monde)");
        EXPECT_EQ(rig.view.Items("lstProgr"), ProgramFiles("Le Monde"));
        EXPECT_EQ(rig.view.Items("lstSyst"), SystemList());
    }
    // Showing tab 0 is a switch from tab 1, on which the window does nothing more.
    rig.window.TabSwitched(1);
    // The name is still the refused empty one, yet the count stays at 1: leaving tab 1 does not
    // check it again.
    EXPECT_EQ(rig.dialogs.shown.size(), 1u);
}

TEST_F(FileListsWindow, OnlyConfigToCreateRunsTheCommand) {
    rig.view.ShowTab(2);
    rig.window.TabSwitched(0);
    rig.view.ShowTab(1);
    // The argument is the tab being left. Tab 1 is shown here too, but coming from 2 and not from
    // 0, so the label and the list stay empty.
    rig.window.TabSwitched(2);  // Pro to Create
    EXPECT_EQ(rig.view.Text("lblFolder"), "");
    EXPECT_TRUE(rig.view.Items("lstProgr").empty());

    rig.view.ShowTab(0);
    rig.window.TabSwitched(2);
    rig.SwitchToCreateTab();
    EXPECT_EQ(rig.view.Text("lblFolder"), Folder("MyVistela"));

    // Create, Config, Create again: the lists follow the new name.
    rig.view.ShowTab(0);
    rig.window.TabSwitched(1);
    // The lists were made for MyVistela; they change at the next switch to Create, not when the
    // text does.
    rig.view.SetText("txtName", "vistela");
    rig.SwitchToCreateTab();
    EXPECT_EQ(rig.view.Text("lblFolder"), Folder("vistela"));
    EXPECT_EQ(rig.view.Items("lstProgr"), ProgramFiles("vistela"));
}

TEST_F(FileListsWindow, SystemFilesFollowTheCheckBox) {
    rig.SwitchToCreateTab();
    // The repeated 1 shows that the list can be brought back, and 2 that a value other than 1
    // hides it, so a plain nonzero test would not do.
    for (const int value : {1, 0, 1, 2}) {
        SCOPED_TRACE(value);
        rig.view.checks["chkAddSyst"] = value;
        rig.window.AddSystClicked();
        EXPECT_EQ(rig.view.IsVisible("lblSystemFiles"), value == 1);
        EXPECT_EQ(rig.view.IsVisible("lstSyst"), value == 1);
        EXPECT_EQ(rig.view.Items("lstSyst"), SystemList());
    }
}

}  // namespace
}  // namespace vistela

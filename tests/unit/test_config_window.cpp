// SPDX-License-Identifier: MIT
// The configuration window's logic: captions, period line, opening, samples, icon choice, the
// page test, closing and the order buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "builder/OrderRequests.h"
#include "common/modLangue.h"
#include "common/platform/System.h"
#include "support/BuilderRig.h"

namespace vistela {
namespace {

using testing::BuilderRig;
using testing::FakeParamView;
using testing::TempDir;

// Controls that show one text of the table once loaded.
const struct {
    // lblInfo0 and lblInfo1 share text 20. Controls whose caption is joined from several pieces,
    // such as lblInfo2 and lblProgramFiles, are not in this table and are checked separately.
    const char* control;
    std::int16_t text;
} kCaptions[] = {
    {"cmdTestWebPage", 9}, {"cmdBrowse", 10},     {"cmdUndo", 11},        {"cmdShowFiles", 12},
    {"cmdSelfMake", 13},   {"cmdPayInstall", 14}, {"cmdMailInstall", 15}, {"cmdPayPro", 16},
    {"cmdMailPro", 17},    {"lblWeb", 18},        {"lblIcon", 19},        {"lblInfo0", 20},
    {"lblInfo1", 20},      {"lblInfoFree", 22},   {"lblName", 23},        {"lblSystemFiles", 25},
    {"lblDest", 26},       {"lblInstall", 27},    {"chkAddSyst", 28},     {"lblPro", 29},
    {"lblEvery0", 35},     {"lblEvery1", 36},     {"lblSample", 39},
};

class ConfigWindowTest : public ::testing::Test {
protected:
    // The folder member is declared further down but is initialised before this body runs, so it
    // can be used here. The framework builds a new fixture for each test, so no files carry over
    // from one test to the next.
    ConfigWindowTest() { std::filesystem::create_directories(dir / "exe"); }

    // Every rig made within one test looks at the same folder. Files the test writes stay there
    // for the rigs it loads later.
    std::unique_ptr<BuilderRig> Loaded(const std::string& language) {
        auto rig = std::make_unique<BuilderRig>(BuilderRig::ContextIn(dir, language));
        rig->window.Load();
        return rig;
    }
    // The tags are compared as plain text, so the path is joined with the platform's own
    // separator.
    std::string InExe(const std::string& name) const {
        return dir / "exe" + sys::PathSeparator() + name;
    }

    TempDir dir;
};

// Expected captions are looked up in the same table the window reads, which proves that each
// control takes the right entry but not that the entry is right. The literal English strings at
// the end pin down a few entries themselves.
TEST_F(ConfigWindowTest, LoadingTakesEveryCaptionInTheLanguage) {
    for (const std::string language : {"fr", "en"}) {
        SCOPED_TRACE(language);
        const auto rig = Loaded(language);
        const FakeParamView& view = rig->view;
        const auto text = [&](std::int16_t n) { return modLangue::GetText(n, language); };
        for (const auto& c : kCaptions) EXPECT_EQ(view.Text(c.control), text(c.text)) << c.control;
        EXPECT_EQ(view.tabCaptions, (std::array{text(6), text(7), text(8)}));
        // The window starts on the first tab with a period of 15 and no sample selected, in both
        // languages.
        EXPECT_EQ(view.ShownTab(), 0);
        EXPECT_EQ(view.Text("lblInfo2"), text(20) + "\n" + text(21));
        EXPECT_EQ(view.Text("lblProgramFiles"), text(24) + "xxxxx");
        EXPECT_EQ(view.Items("lstInstall"),
                  (std::vector{text(30), text(31), text(32), text(33), text(34)}));
        EXPECT_EQ(view.Text("cmbDelai"), "15");
        EXPECT_EQ(view.SelectedIndex("cmbSample"), -1);
        EXPECT_EQ(view.Text("txtName"), "MyVistela");
        EXPECT_EQ(view.Text("lblStep0"), "1");
    }
    const auto english = Loaded("en");
    EXPECT_EQ(english->view.Text("cmdUndo"), "Close");
    EXPECT_EQ(english->view.tabCaptions[0], "Config");
    EXPECT_EQ(english->view.Text("lblProgramFiles"),
              "Program Files (Default install : C:\\Program Files\\xxxxx");
}

// With no texts for the language, only what does not come from the table remains. Joined captions
// shrink to their fixed part: lblProgramFiles is "xxxxx" and lblInfo2 just the line break between
// its two texts. The install list still has its five entries, all empty, so positions in it keep
// their meaning.
TEST_F(ConfigWindowTest, UnknownLanguageLeavesOnlyTheDesignCaptions) {
    const auto rig = Loaded("de");
    const FakeParamView& view = rig->view;
    for (const auto& c : kCaptions) EXPECT_EQ(view.Text(c.control), "") << c.control;
    EXPECT_EQ(view.tabCaptions, (std::array<std::string, 3>{}));
    EXPECT_EQ(view.Text("lblProgramFiles"), "xxxxx");
    EXPECT_EQ(view.Text("lblInfo2"), "\n");
    EXPECT_EQ(view.Items("lstInstall"), std::vector<std::string>(5));
    EXPECT_EQ(view.Text("lblStep0"), "1");
    EXPECT_EQ(view.Text("lblStep1"), "2");
    EXPECT_EQ(view.Text("cmbDelai"), "15");
}

// The line is laid out from left to right: the first label starts at 4560, the period box begins
// where that label ends, and the second label begins 855 after the left edge of the box. A longer
// translation thus pushes the rest along instead of running under the box.
TEST_F(ConfigWindowTest, PeriodLineFollowsTheWidthsOfItsLabels) {
    const auto french = Loaded("fr");
    const auto english = Loaded("en");
    for (const FakeParamView* view : {&french->view, &english->view}) {
        EXPECT_EQ(view->Left("lblEvery0"), 4560);
        EXPECT_EQ(view->Left("cmbDelai"), 4560 + view->Width("lblEvery0"));
        EXPECT_EQ(view->Left("lblEvery1"), view->Left("cmbDelai") + 855);
    }
    // "Search for new data every " is 26 characters, the French text 42.
    EXPECT_EQ(english->view.Left("cmbDelai"), 4560 + 26 * FakeParamView::kTwipsPerCharacter);
    EXPECT_EQ(french->view.Left("cmbDelai"), 4560 + 42 * FakeParamView::kTwipsPerCharacter);
    EXPECT_EQ(english->view.Width("lblEvery1"), 8 * FakeParamView::kTwipsPerCharacter);
}

// Opening has two stages: Open fills in the page and the icon path, and the preview is loaded only
// at Activate. The tag stays empty throughout, unlike after a sample or a browsed file.
TEST_F(ConfigWindowTest, OpeningWithoutAndWithOwnIcon) {
    const auto plain = Loaded("en");
    plain->window.Open("http://info.test/page");
    plain->window.Activate();
    EXPECT_EQ(plain->view.Text("txtWebPage"), "http://info.test/page");
    EXPECT_EQ(plain->view.Text("lblIconPath"), "");
    EXPECT_EQ(plain->view.Tag("lblIconPath"), "");
    EXPECT_EQ(plain->view.picture, "");

    // A file named Info.ico beside the executable counts as the notifier's own icon. Here the
    // caption holds its full path, where a sample or a browsed file shows just the file name.
    const std::string icon = dir.Write("exe/Info.ico", "icon");
    const auto own = Loaded("en");
    own->window.Open("http://info.test/page");
    EXPECT_EQ(own->view.Text("lblIconPath"), icon);
    EXPECT_EQ(own->view.Tag("lblIconPath"), "");
    EXPECT_EQ(own->view.picture, "");
    own->window.Activate();
    EXPECT_EQ(own->view.picture, icon);
    EXPECT_EQ(own->view.Tag("lblIconPath"), "");
}

// Only bourse.ico is written to the folder, so one sample has an icon file to preview and the
// other two do not.
TEST_F(ConfigWindowTest, SamplesFillNamePageAndIcon) {
    dir.Write("exe/bourse.ico", "icon");
    const struct {
        int position;
        std::string name, page, caption;
        bool preview;
    } cases[] = {
        {0, "Meteo", "http://samples.test/meteo.html", "meteo.ico", false},
        {1, "Bourse", "http://samples.test/bourse.php", "bourse.ico", true},
        {2, "Le Monde", "http://samples.test/lemonde.php", "lemonde.ico", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rig = Loaded("en");
        // An existing picture is set first so that an untouched preview can be told from one that
        // was cleared.
        const std::string earlier = dir.Write("earlier.ico", "earlier");
        rig->view.picture = earlier;
        rig->view.SetSelectedIndex("cmbSample", c.position);
        rig->window.SampleClicked();
        EXPECT_EQ(rig->view.Text("txtName"), c.name);
        EXPECT_EQ(rig->view.Text("txtWebPage"), c.page);
        EXPECT_EQ(rig->view.Text("lblIconPath"), c.caption);
        // The full path goes into the tag even when no such file exists. The caption keeps the
        // bare name.
        EXPECT_EQ(rig->view.Tag("lblIconPath"), InExe(c.caption));
        // A missing icon file leaves the preview as it was.
        EXPECT_EQ(rig->view.picture, c.preview ? InExe(c.caption) : earlier);
    }

    // No sample selected: only the tag is set, from the caption as it stands.
    const auto rig = Loaded("en");
    // The page and the caption are given values first, to show that a click without a selection
    // leaves name and page alone. The tag then becomes the path of mine.ico beside the executable,
    // though no such file was written.
    rig->window.Open("http://info.test/page");
    rig->view.SetText("lblIconPath", "mine.ico");
    rig->view.SetSelectedIndex("cmbSample", -1);
    rig->window.SampleClicked();
    EXPECT_EQ(rig->view.Text("txtName"), "MyVistela");
    EXPECT_EQ(rig->view.Text("txtWebPage"), "http://info.test/page");
    EXPECT_EQ(rig->view.Tag("lblIconPath"), InExe("mine.ico"));
}

// The icon is looked for beside the executable first and then in the data folder. When neither has
// it, the tag falls back to the path beside the executable.
TEST_F(ConfigWindowTest, InstalledSamplesComeFromTheDataFolder) {
    // The installed layout: exe/ for the executable, share/vistela/ for the sample icons.
    std::filesystem::create_directories(dir.Path() / "share" / "vistela");
    const std::string installed = dir.Write("share/vistela/meteo.ico", "meteo");
    // This icon exists in both places, so the result shows which folder wins.
    dir.Write("share/vistela/bourse.ico", "installed bourse");
    dir.Write("exe/bourse.ico", "bourse beside the executable");
    const struct {
        int position;
        std::string tag;
    } cases[] = {
        {0, installed},             // only in the data folder
        {1, InExe("bourse.ico")},   // beside the executable first
        {2, InExe("lemonde.ico")},  // in neither: the path beside the executable
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        const auto rig = Loaded("en");
        rig->view.SetSelectedIndex("cmbSample", c.position);
        rig->window.SampleClicked();
        EXPECT_EQ(rig->view.Tag("lblIconPath"), c.tag);
        // The third sample has no file anywhere, so there is no new preview to compare.
        if (c.position < 2) {
            EXPECT_EQ(rig->view.picture, c.tag);
        }
    }
}

// The two clicks share one rig: the cancelled one must leave caption, tag and preview as they
// were, and the second must replace all three.
TEST_F(ConfigWindowTest, BrowseSetsTheIconUnlessCancelled) {
    const auto rig = Loaded("en");
    rig->view.SetText("lblIconPath", "before.ico");
    rig->view.SetTag("lblIconPath", "/somewhere/before.ico");
    rig->view.picture = "/somewhere/before.ico";

    rig->window.BrowseClicked();  // cancelled: the dialog gives no file
    // This check stops the test when it fails, because the next lines read the first entry of the
    // list.
    ASSERT_EQ(rig->dialogs.fileDialogs.size(), 1u);
    EXPECT_EQ(rig->dialogs.fileDialogs[0].first, "Your Vistela Icon");
    EXPECT_EQ(rig->dialogs.fileDialogs[0].second, "Ico file | *.ico");
    EXPECT_EQ(rig->view.Text("lblIconPath"), "before.ico");
    EXPECT_EQ(rig->view.Tag("lblIconPath"), "/somewhere/before.ico");
    EXPECT_EQ(rig->view.picture, "/somewhere/before.ico");

    const std::string chosen = dir.Write("chosen.ico", "icon");
    // The fake dialog hands back a pair. The full path goes to the tag and the preview, the bare
    // name to the caption.
    rig->dialogs.files = {{chosen, "chosen.ico"}};
    rig->window.BrowseClicked();
    EXPECT_EQ(rig->view.Text("lblIconPath"), "chosen.ico");
    EXPECT_EQ(rig->view.Tag("lblIconPath"), chosen);
    EXPECT_EQ(rig->view.picture, chosen);
}

// Loading the window must not start a navigation; only the test button does. The address is passed
// on exactly as typed, here with its blanks at both ends.
TEST_F(ConfigWindowTest, PageTestAndClosing) {
    const auto rig = Loaded("en");
    EXPECT_TRUE(rig->testPane.navigations.empty());
    rig->view.SetText("txtWebPage", " not checked ");
    rig->window.TestClicked();
    EXPECT_EQ(rig->testPane.navigations, (std::vector<std::string>{" not checked "}));

    // Once the page has loaded, the pane holds a pointer to the window. Closing has to clear it,
    // or the pane could be left pointing at a window that no longer exists.
    rig->testPane.CompleteLoad();
    EXPECT_EQ(rig->testPane.document, &rig->window);
    rig->window.Closing();
    EXPECT_EQ(rig->testPane.document, nullptr);

    EXPECT_FALSE(rig->view.closed);
    // Closing detaches the pane but does not close the view. The Undo button does that, and its
    // English caption is in fact "Close".
    rig->window.UndoClicked();
    EXPECT_TRUE(rig->view.closed);
}

// The expected mail address is built by OrderMailAddress itself, so this test proves which values
// and which order number are passed on, not how the address is written.
TEST_F(ConfigWindowTest, OrderButtonsHandTheAddressesToTheSystem) {
    const auto rig = Loaded("fr");
    rig->window.Open("http://info.test/page");
    // The first entry of the period list is 5, which replaces the starting value of 15 and so
    // appears in the order values.
    rig->view.SetSelectedIndex("cmbDelai", 0);
    rig->window.SendOrderMail(2);
    rig->window.PayClicked(1);
    const OrderValues values{"MyVistela", "http://info.test/page", "5"};
    // The launcher keeps the addresses in the order of the calls, mail first and payment second.
    EXPECT_EQ(rig->launcher.addresses,
              (std::vector<std::string>{OrderMailAddress(2, "fr", values, "orders@orvanti.example"),
                                        "http://maker.test/page20.php?product=1&lang=fr"}));
}

}  // namespace
}  // namespace vistela

// SPDX-License-Identifier: MIT
// The configuration window's handlers: captions, samples, icon, page test, tabs and closing.
#include "builder/ConfigWindow.h"

#include <array>
#include <filesystem>
#include <system_error>
#include <utility>

#include "builder/FileLists.h"
#include "builder/LocalBuild.h"
#include "builder/OrderRequests.h"
#include "common/Paths.h"
#include "common/SettingsNames.h"
#include "common/SiteAddress.h"
#include "common/modLangue.h"
#include "common/platform/System.h"

namespace vistela {
namespace {

constexpr int kConfigTab = 0;
constexpr int kCreateTab = 1;

struct Sample {
    const char* name;
    const char* path;  // on the sample server
    const char* icon;  // in the executable's folder, or in the installed data folder
};

// By position in cmbSample: "Infos Meteo", "Info Bourse", "Le Monde".
constexpr std::array<Sample, 3> kSamples{{
    {"Meteo", "/meteo.html", "meteo.ico"},
    {"Bourse", "/bourse.php", "bourse.ico"},
    {"Le Monde", "/lemonde.php", "lemonde.ico"},
}};

struct Caption {
    const char* control;
    std::int16_t text;
};

// Buttons and labels that show one text of the table as it stands: those of the Config tab
// and the buttons, then the labels of the Create and Pro tabs.
constexpr std::array<Caption, 11> kButtonCaptions{{
    {"cmdTestWebPage", 9},
    {"cmdBrowse", 10},
    {"cmdUndo", 11},
    {"cmdShowFiles", 12},
    {"cmdSelfMake", 13},
    {"cmdPayInstall", 14},
    {"cmdMailInstall", 15},
    {"cmdPayPro", 16},
    {"cmdMailPro", 17},
    {"lblWeb", 18},
    {"lblIcon", 19},
}};
constexpr std::array<Caption, 7> kLabelCaptions{{
    {"lblInfoFree", 22},
    {"lblName", 23},
    {"lblSystemFiles", 25},
    {"lblDest", 26},
    {"lblInstall", 27},
    {"chkAddSyst", 28},
    {"lblPro", 29},
}};

// A file at the path (relative paths from the current folder); an empty path is none.
bool FileExists(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(PathFromUtf8(path), error);
}

// The installed data folder, as a path from the executable's folder (bin/ to share/vistela/).
#ifndef VISTELA_DATA_FROM_BINARY
#define VISTELA_DATA_FROM_BINARY "../share/vistela"
#endif

// The icon file of a sample: beside the executable, as a built or branded copy carries it; else
// in the data folder of an installed program; when neither holds it, the path beside the
// executable.
std::string SampleIconPath(const std::string& executableFolder, const std::string& name) {
    const std::string beside = executableFolder + sys::PathSeparator() + name;
    if (FileExists(beside)) return beside;
    std::string installed = Utf8FromPath(
        (PathFromUtf8(executableFolder) / VISTELA_DATA_FROM_BINARY / PathFromUtf8(name))
            .lexically_normal());
    return FileExists(installed) ? installed : beside;
}

}  // namespace

ConfigWindow::ConfigWindow(ConfigPorts ports, ConfigContext context)
    : ports_(ports), context_(std::move(context)) {
    ports_.testPane.SetListener(this);
}

void ConfigWindow::Load() {
    ParamView& view = ports_.view;
    const auto text = [this](std::int16_t number) {
        return modLangue::GetText(number, context_.language);
    };

    view.SetTabCaption(0, text(6));
    view.SetTabCaption(1, text(7));
    view.SetTabCaption(2, text(8));
    view.ShowTab(kConfigTab);

    for (const Caption& caption : kButtonCaptions) {
        view.SetText(caption.control, text(caption.text));
    }

    // The same note on every tab; the Pro tab's adds a sentence of its own.
    view.SetText("lblInfo0", text(20));
    view.SetText("lblInfo1", view.Text("lblInfo0"));
    view.SetText("lblInfo2", view.Text("lblInfo1") + "\n" + text(21));

    for (const Caption& caption : kLabelCaptions) view.SetText(caption.control, text(caption.text));
    // "xxxxx" stands for the name until the file lists are made.
    view.SetText("lblProgramFiles", text(24) + "xxxxx");

    std::vector<std::string> installItems;
    for (std::int16_t number = 30; number <= 34; ++number) installItems.push_back(text(number));
    view.SetItems("lstInstall", installItems);

    view.SetSelectedIndex("cmbDelai", 1);  // "15"

    // Label, pick list, label, without a gap whatever the length of the texts.
    view.SetText("lblEvery0", text(35));
    view.SetText("lblEvery1", text(36));
    view.FitWidthToText("lblEvery0");
    view.FitWidthToText("lblEvery1");
    view.SetLeft("cmbDelai", view.Left("lblEvery0") + view.Width("lblEvery0"));
    view.SetLeft("lblEvery1", view.Left("cmbDelai") + view.Width("cmbDelai"));

    view.SetText("lblSample", text(39));

    const bool french = context_.language == "fr";
    view.SetText("lblWatch", french ? "Partie surveillée" : "Part watched");
    view.SetText("lblIgnore", french ? "Ignorer" : "Ignore");
}

void ConfigWindow::Open(const std::string& infoUrl) {
    ports_.view.SetText("txtWebPage", infoUrl);
    const std::string icon = context_.executableFolder + sys::PathSeparator() + names::kIconFile;
    if (sys::IsOrdinaryFile(icon)) ports_.view.SetText("lblIconPath", icon);
}

void ConfigWindow::Activate() {
    const std::string icon = ports_.view.Text("lblIconPath");
    if (FileExists(icon)) ports_.view.ShowPicture(icon);
}

void ConfigWindow::SampleClicked() {
    ParamView& view = ports_.view;
    const int position = view.SelectedIndex("cmbSample");
    if (position >= 0 && position < static_cast<int>(kSamples.size())) {
        const Sample& sample = kSamples[static_cast<std::size_t>(position)];
        view.SetText("txtName", sample.name);
        view.SetText("txtWebPage", SitePage(context_.sampleServer, sample.path));
        view.SetText("lblIconPath", sample.icon);
    }
    const std::string icon = SampleIconPath(context_.executableFolder, view.Text("lblIconPath"));
    view.SetTag("lblIconPath", icon);
    if (FileExists(icon)) view.ShowPicture(icon);
}

void ConfigWindow::BrowseClicked() {
    const FileChoice choice = ports_.dialogs.OpenFile("Your Vistela Icon", "Ico file | *.ico");
    if (choice.fullPath.empty()) return;
    ports_.view.SetTag("lblIconPath", choice.fullPath);
    ports_.view.SetText("lblIconPath", choice.fileName);
    ports_.view.ShowPicture(choice.fullPath);
}

void ConfigWindow::TestClicked() {
    ports_.testPane.Navigate(ports_.view.Text("txtWebPage"));
}

void ConfigWindow::TabSwitched(int previousTab) {
    if (ports_.view.ShownTab() == kCreateTab && previousTab == kConfigTab) ShowFiles();
}

void ConfigWindow::Closing() {
    ports_.testPane.AttachDocument(nullptr);
}

void ConfigWindow::UndoClicked() {
    ports_.view.CloseWindow();
}

void ConfigWindow::ShowFiles() {
    ParamView& view = ports_.view;
    const std::string name = view.Text("txtName");
    if (!IsValidAppName(name)) {
        ports_.dialogs.MsgBox("No valid application Name", kMsgStop);
        view.ShowTab(kConfigTab);
        return;
    }
    view.SetText("lblProgramFiles", modLangue::GetText(24, context_.language) + name + ")");
    view.SetText("lblFolder", TargetFolder(context_.localBuildBase, name));
    // Each list is replaced as a whole, so a second run adds no duplicates.
    view.SetItems("lstProgr", ProgramFiles(name));
    view.SetItems("lstSyst", SystemFiles(context_.language, context_.engineFolder));
}

void ConfigWindow::AddSystClicked() {
    const bool shown = ports_.view.CheckValue("chkAddSyst") == 1;
    ports_.view.SetVisible("lblSystemFiles", shown);
    ports_.view.SetVisible("lstSyst", shown);
}

void ConfigWindow::SelfMake() {
    RunLocalBuild(ports_, context_);
}

void ConfigWindow::SendOrderMail(std::int16_t kind) {
    const ParamView& view = ports_.view;
    const OrderValues values{view.Text("txtName"), view.Text("txtWebPage"), view.Text("cmbDelai")};
    ports_.launcher.OpenAddress(
        OrderMailAddress(kind, context_.language, values, context_.orderMailbox));
}

void ConfigWindow::PayClicked(int product) {
    ports_.launcher.OpenAddress(
        PaymentAddress(context_.paymentPageUrl, product, context_.language));
}

void ConfigWindow::OnDocumentComplete() {
    ports_.testPane.AttachDocument(this);
}

}  // namespace vistela

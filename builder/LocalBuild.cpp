// SPDX-License-Identifier: MIT
// The local build: folder, executable, icon and settings of a branded copy, then its start.
#include "builder/LocalBuild.h"

#include <filesystem>
#include <system_error>

#include "builder/FileLists.h"
#include "common/BuildSettings.h"
#include "common/Paths.h"
#include "common/modIni.h"
#include "common/modLangue.h"
#include "common/platform/System.h"

namespace vistela {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSection = "Param";
constexpr int kConfigTab = 0;

bool FolderExists(const std::string& folder) {
    std::error_code error;
    return fs::is_directory(PathFromUtf8(folder), error);
}

// Creates one folder whose parent exists; false when the folder is not there afterwards.
bool CreateFolder(const std::string& folder) {
    std::error_code error;
    fs::create_directory(PathFromUtf8(folder), error);
    return !error && FolderExists(folder);
}

// Copies the whole file, replacing the target and giving it the source's permissions. A file
// copied onto itself is already in place.
bool CopyFile(const std::string& source, const std::string& target) {
    std::error_code error;
    const fs::path from = PathFromUtf8(source);
    const fs::path to = PathFromUtf8(target);
    if (fs::equivalent(from, to, error)) return true;
    error.clear();
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    return !error;
}

// The build, step by step; each failure is told to the user and ends the build there.
class LocalBuild {
public:
    LocalBuild(const ConfigPorts& ports, const ConfigContext& context)
        : view_(ports.view),
          dialogs_(ports.dialogs),
          launcher_(ports.launcher),
          context_(context) {}

    void Run() {
        const std::string folder = view_.Text("lblFolder");
        if (folder.empty()) {
            Refuse("Complet the name of your Vistela and generate files before proceed");
            return;
        }
        const std::string page = view_.Text("txtWebPage");
        if (page.empty()) {
            Refuse("Complete url page for your Vistela before proced");
            view_.ShowTab(kConfigTab);
            return;
        }
        // The name becomes a file in the folder: it must not lead out of it.
        if (!IsSafeFileName(view_.Text("txtName"))) {
            Refuse("No valid application Name");
            view_.ShowTab(kConfigTab);
            return;
        }

        if (!FolderExists(context_.localBuildBase) && !Create(context_.localBuildBase)) return;
        if (FolderExists(folder)) {
            const std::string question = "Folder " + folder + Text(38);
            if (dialogs_.MsgBox(question, kMsgQuestionYesDefault) == kAnswerNo) return;
        } else if (!Create(folder)) {
            return;
        }

        if (view_.Tag("lblIconPath").empty()) {
            view_.SetTag("lblIconPath", context_.executableFolder + Sep() + "Info.ico");
        }
        const std::string icon = view_.Tag("lblIconPath");
        if (sys::IsOrdinaryFile(icon) && !Copy(icon, folder + Sep() + "Info.ico")) return;

        const std::string suffix = sys::ExecutableSuffix();
        const std::string running =
            context_.executableFolder + Sep() + context_.executableName + suffix;
        if (!Copy(running, folder + Sep() + view_.Text("txtName") + suffix)) return;

        const std::string settings = folder + Sep() + "Param.ini";
        if (!Write("Page", page, settings)) return;
        if (!Write("Langue", context_.language, settings)) return;
        if (!Write("DelaiInfo", view_.Text("cmbDelai"), settings)) return;

        if (dialogs_.MsgBox(Text(37), kMsgQuestionYesDefault) == kAnswerNo) return;
        launcher_.StartProgram(folder + Sep() + view_.Text("txtName") + suffix, folder);
    }

private:
    static std::string Sep() { return sys::PathSeparator(); }

    // Any name the file lists accept, and the product's own name, which the build leaves to
    // the user: a copy of that name simply runs as the product.
    static bool IsSafeFileName(const std::string& name) {
        return name == build::kProductName || IsValidAppName(name);
    }

    std::string Text(std::int16_t number) const {
        return modLangue::GetText(number, context_.language);
    }

    void Refuse(const std::string& message) { dialogs_.MsgBox(message, kMsgStop); }

    bool Create(const std::string& folder) {
        if (CreateFolder(folder)) return true;
        Refuse("Cannot create the folder " + folder);
        return false;
    }

    bool Copy(const std::string& source, const std::string& target) {
        if (CopyFile(source, target)) return true;
        Refuse("Cannot copy " + source + " to " + target);
        return false;
    }

    bool Write(const char* key, const std::string& value, const std::string& file) {
        if (modIni::IniWrite(kSection, key, value, file) != 0) return true;
        Refuse("Cannot write " + file);
        return false;
    }

    ParamView& view_;
    Dialogs& dialogs_;
    Launcher& launcher_;
    const ConfigContext& context_;
};

}  // namespace

void RunLocalBuild(const ConfigPorts& ports, const ConfigContext& context) {
    LocalBuild(ports, context).Run();
}

}  // namespace vistela

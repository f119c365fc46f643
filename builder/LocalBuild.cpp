// SPDX-License-Identifier: MIT
// The local build: folder, executable, icon and settings of a branded copy, then its start.
#include "builder/LocalBuild.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "builder/FileLists.h"
#include "builder/LocalBuildFiles.h"
#include "common/BuildSettings.h"
#include "common/Paths.h"
#include "common/SettingsNames.h"
#include "common/modIni.h"
#include "common/modLangue.h"
#include "common/platform/System.h"
#include "notifier/PageText.h"

namespace vistela {
namespace {

namespace fs = std::filesystem;

// The longest value IniRead gives back whole.
constexpr std::size_t kLongestValue = 254;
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

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return fs::equivalent(PathFromUtf8(a), PathFromUtf8(b), error);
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

        // A part to watch or a text to ignore that the copy could not apply is said now, not
        // once the copy runs; a settings value is read back at most 254 characters long.
        const std::string watch = view_.Text("txtWatch");
        const std::string ignore = view_.Text("txtIgnore");
        if (watch.size() > kLongestValue || ignore.size() > kLongestValue) {
            Refuse(Language() == "fr"
                       ? "La partie surveillée et le texte à ignorer tiennent en 254 caractères"
                       : "The part watched and the text to ignore must fit in 254 characters");
            view_.ShowTab(kConfigTab);
            return;
        }
        if (!SelectorReads(watch)) {
            Refuse(Language() == "fr" ? "La partie surveillée n'est pas un sélecteur CSS lisible"
                                      : "The part watched is not a CSS selector that can be read");
            view_.ShowTab(kConfigTab);
            return;
        }
        if (!ExpressionCompiles(ignore)) {
            Refuse(Language() == "fr"
                       ? "Le texte à ignorer n'est pas une expression régulière valide"
                       : "The text to ignore is not a valid regular expression");
            view_.ShowTab(kConfigTab);
            return;
        }

        if (!FolderExists(context_.localBuildBase) && !Create(context_.localBuildBase)) return;
        // Every file goes right into the target folder, which must be a real folder of the
        // base folder: a link there would send the files elsewhere.
        if (!ResolvesInside(PathFromUtf8(folder), PathFromUtf8(context_.localBuildBase))) {
            Refuse(modLangue::CannotCreateFolder(folder, Language()));
            return;
        }
        if (FolderExists(folder)) {
            const std::string question = "Folder " + folder + Text(38);
            if (dialogs_.MsgBox(question, kMsgQuestionYesDefault) == kAnswerNo) return;
        } else if (!Create(folder)) {
            return;
        }

        if (view_.Tag("lblIconPath").empty()) {
            view_.SetTag("lblIconPath", context_.executableFolder + Sep() + names::kIconFile);
        }
        // The new files are made beside the old ones and replace them only once all of them
        // are complete, so a build that fails leaves the earlier copy whole.
        const std::string icon = view_.Tag("lblIconPath");
        const std::string iconTarget = folder + Sep() + names::kIconFile;
        std::unique_ptr<StagedFile> newIcon;
        if (sys::IsOrdinaryFile(icon)) {
            newIcon = Copy(icon, iconTarget);
            if (!newIcon) return;
        }

        const std::string suffix = sys::ExecutableSuffix();
        const std::string running =
            context_.executableFolder + Sep() + context_.executableName + suffix;
        const std::string program = folder + Sep() + view_.Text("txtName") + suffix;
        const std::unique_ptr<StagedFile> newProgram = Copy(running, program);
        if (!newProgram) return;

        const std::string settings = folder + Sep() + names::kSettingsFile;
        const std::unique_ptr<StagedFile> newSettings = WriteSettings(page, settings);
        if (!newSettings) return;

        // The program first: on Windows it is the file that a running copy holds.
        if (!Commit(newProgram.get(), modLangue::CannotCopy(running, program, Language()))) return;
        if (!Commit(newIcon.get(), modLangue::CannotCopy(icon, iconTarget, Language()))) return;
        if (!Commit(newSettings.get(), modLangue::CannotWrite(settings, Language()))) return;

        if (dialogs_.MsgBox(Text(37), kMsgQuestionYesDefault) == kAnswerNo) return;
        launcher_.StartProgram(program, folder);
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

    const std::string& Language() const { return context_.language; }

    bool Create(const std::string& folder) {
        if (CreateFolder(folder)) return true;
        Refuse(modLangue::CannotCreateFolder(folder, Language()));
        return false;
    }

    // A target of the build: inside the base folder, and nothing but an ordinary file there.
    bool MayReplace(const std::string& target) const {
        const fs::path path = PathFromUtf8(target);
        return ResolvesInside(path, PathFromUtf8(context_.localBuildBase)) && IsReplaceable(path);
    }

    // The new copy of `source`, not yet in place; null after telling the user. A file that is
    // already its own target needs no copy: an empty staged file that commits as a no-op.
    std::unique_ptr<StagedFile> Copy(const std::string& source, const std::string& target) {
        if (MayReplace(target)) {
            auto staged = std::make_unique<StagedFile>(PathFromUtf8(target));
            if (SameFile(source, target)) return staged;
            if (staged->CopyFrom(PathFromUtf8(source))) return staged;
        }
        Refuse(modLangue::CannotCopy(source, target, Language()));
        return nullptr;
    }

    // The settings file's new content: the old file's, with the three values written into it
    // one by one, and where the engine's library is.
    std::unique_ptr<StagedFile> WriteSettings(const std::string& page, const std::string& file) {
        if (MayReplace(file)) {
            auto staged = std::make_unique<StagedFile>(PathFromUtf8(file));
            if (staged->CopyFromTarget()) {
                const std::string path = Utf8FromPath(staged->Path());
                if (Write(names::kPage, page, path) && Write(names::kLanguage, Language(), path) &&
                    Write(names::kPeriod, view_.Text("cmbDelai"), path) &&
                    (context_.engineFolder.empty() ||
                     Write(names::kEngineFolder, context_.engineFolder, path)) &&
                    WriteIfSet(names::kWatch, view_.Text("txtWatch"), path) &&
                    WriteIfSet(names::kIgnore, view_.Text("txtIgnore"), path)) {
                    return staged;
                }
            }
        }
        Refuse(modLangue::CannotWrite(file, Language()));
        return nullptr;
    }

    // An optional value: written when set, or when an earlier build of the copy set it (so
    // that it is cleared); a copy that never had it gets no line for it.
    static bool WriteIfSet(const char* key, const std::string& value, const std::string& path) {
        if (value.empty() && modIni::IniRead(names::kSection, key, path, "").empty()) return true;
        return Write(key, value, path);
    }
    static bool Write(const char* key, const std::string& value, const std::string& path) {
        return modIni::IniWrite(names::kSection, key, value, path) != 0;
    }

    // Puts a staged file in place; a file left in place needs nothing.
    bool Commit(StagedFile* staged, const std::string& failure) {
        if (staged == nullptr || !staged->Staged() || staged->Commit()) return true;
        Refuse(failure);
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

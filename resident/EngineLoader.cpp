// SPDX-License-Identifier: MIT
// Finds, checks and loads the engine library.
#include "resident/EngineLoader.h"

#include <QtGlobal>

#include "common/BuildStamp.h"
#include "common/platform/TrustedLibrary.h"

namespace vistela {
namespace {

EnginePlaces BuiltPlaces() {
    return {VISTELA_ENGINE_FROM_BINARY, VISTELA_ENGINE_INSTALL_DIR, VISTELA_ENGINE_PACKAGE_DIR,
            VISTELA_ENGINE_BUILD_DIR};
}

// The file name comes from EngineFileName(), so the searched path and the logged name cannot drift
// apart.
std::string PathIn(const std::string& folder) {
    return folder + "/" + EngineFileName();
}

// Cuts at the last slash: "/opt/app/lib.so" gives "/opt/app". With no slash, rfind() returns npos
// and the whole path comes back.
std::string Folder(const std::string& path) {
    return path.substr(0, path.rfind('/'));
}

// Checks each candidate until one is found; with `load`, loads it and checks its build.
EngineSearch Search(const std::string& executableFolder, bool load) {
    EngineSearch search;
    search.folders = EngineFolders(executableFolder, BuiltPlaces());
    for (const std::string& folder : search.folders) {
        // A loaded library stays loaded when the object goes.
        sys::TrustedLibrary library(PathIn(folder));
        const auto state = library.GetState();
        // Only a missing file lets the search go on. A file that is refused ends it, so a later
        // folder never stands in for a bad earlier one.
        if (state == sys::TrustedLibrary::State::Missing) continue;
        search.found = library.Path();
        search.reason = library.Reason();
        search.problem = state == sys::TrustedLibrary::State::Unsafe ? EngineProblem::Unsafe
                                                                     : EngineProblem::None;
        // A file that failed the check leaves here before Load(), so none of its code runs.
        if (!load || search.problem != EngineProblem::None) {
            return search;
        }
        if (!library.Load()) {
            search.problem = EngineProblem::Broken;
            search.reason = library.Reason();
            return search;
        }
        // Both symbols are cast without a check of their type. The build id is therefore compared
        // first, and the module entry is called only when it matches.
        const auto build = reinterpret_cast<EngineBuildEntry>(library.Symbol(kEngineBuildEntry));
        const auto entry = reinterpret_cast<EngineModuleEntry>(library.Symbol(kEngineModuleEntry));
        // A library without the build entry gets the id "none" and is reported as another build.
        const std::string id = build != nullptr ? build() : "none";
        if (id != build::BuildId()) {
            search.problem = EngineProblem::OtherBuild;
            search.reason =
                search.found + " is of build " + id + ", this program of build " + build::BuildId();
        } else if (entry == nullptr) {
            search.problem = EngineProblem::Broken;
            search.reason = search.found + " has no " + kEngineModuleEntry;
        } else {
            search.module = entry();
            search.reason.clear();
        }
        return search;  // the library stays loaded, whatever it was
    }
    // Reached when every folder lacked the file, or there were no folders: `found` and `reason`
    // stay empty.
    search.problem = EngineProblem::Missing;
    return search;
}

const EngineSearch* loadedSearch = nullptr;  // once LoadEngine() ran

}  // namespace

std::string EngineFileName() {
    return VISTELA_ENGINE_FILE;
}

EngineSearch LookForEngine(const std::string& executableFolder) {
    return Search(executableFolder, false);
}

const EngineSearch& LoadEngine(const std::string& executableFolder) {
    // The static is initialised once, so the search and its warning happen on the first call only;
    // later calls get the same result, whatever folder they pass.
    static const EngineSearch loaded = [&executableFolder] {
        EngineSearch search = Search(executableFolder, true);
        if (search.module == nullptr) {
            std::string folders;
            for (const std::string& folder : search.folders) {
                folders += (folders.empty() ? "" : ", ") + folder;
            }
            // A missing library leaves no reason, so the folders are listed instead, as in "not in
            // /a, /b".
            const std::string why =
                search.problem == EngineProblem::Missing ? "not in " + folders : search.reason;
            qWarning("vistela: cannot load the browser engine library %s: %s",
                     EngineFileName().c_str(), why.c_str());
        }
        return search;
    }();
    // The static lives until the program ends, so the pointer stays valid after return.
    loadedSearch = &loaded;
    return loaded;
}

std::string LoadedEngineFolder() {
    // Only once loading was tried: the search is never made for this question alone.
    if (loadedSearch == nullptr || loadedSearch->module == nullptr) return {};
    return Folder(loadedSearch->found);
}

}  // namespace vistela

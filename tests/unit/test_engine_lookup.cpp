// SPDX-License-Identifier: MIT
// Where a notifier looks for the engine's library, and what it says when none will do.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/platform/System.h"
#include "notifier/EngineLookup.h"
#include "tests/support/TempDir.h"

namespace vistela {
namespace {

const EnginePlaces kPlaces{"../lib/vistela/plugins", "/opt/v/lib/vistela/plugins",
                           "/usr/lib/vistela/plugins", "/src/build/app"};

TEST(EngineFolders, BesideTheInstalledTreeTheRecordedFolderThenTheBuildsPlaces) {
    testing::TempDir dir;
    const std::string exe = dir.Path().string();
    dir.Write("Param.ini", "[Param]\r\nPage=http://x/\r\nMoteur=/home/u/vistela/lib\r\n");
    // The order matters as much as the content: the program's own folder, the first place joined
    // to it, the Moteur value from Param.ini, then the other places as given. The ".." stays in
    // the joined path as written, so the comparison is on text, not on resolved paths.
    EXPECT_EQ(EngineFolders(exe, kPlaces),
              (std::vector<std::string>{exe, exe + sys::PathSeparator() + "../lib/vistela/plugins",
                                        "/home/u/vistela/lib", "/opt/v/lib/vistela/plugins",
                                        "/usr/lib/vistela/plugins", "/src/build/app"}));
}

TEST(EngineFolders, WithoutARecordedFolderOrSettingsFileTheOthersRemainEachOnce) {
    testing::TempDir dir;
    const std::string exe = dir.Path().string();
    // Of the four places, the empty one adds nothing, the repeated one counts once and the last
    // equals the program's folder, which is already listed. Two folders remain, in order of first
    // appearance.
    EXPECT_EQ(EngineFolders(exe, {"", "/usr/lib/vistela/plugins", "/usr/lib/vistela/plugins", exe}),
              (std::vector<std::string>{exe, "/usr/lib/vistela/plugins"}));
    dir.Write("Param.ini", "[Param]\nPage=http://x/\n");
    // The settings file now exists but has no Moteur key, so the six folders of the first test
    // lose just the recorded one: 6 - 1 = 5.
    EXPECT_EQ(EngineFolders(exe, kPlaces).size(), 5u);
}

TEST(EngineExitStatus, EachProblemHasAStatusOfItsOwnAndComesBack) {
    for (const EngineProblem problem : {EngineProblem::Missing, EngineProblem::Unsafe,
                                        EngineProblem::OtherBuild, EngineProblem::Broken}) {
        const int status = EngineExitStatus(problem);
        EXPECT_NE(status, 0);
        EXPECT_NE(status, 1);  // what a viewer ends with for any other reason
        // The round trip also proves the statuses distinct: two problems sharing one could not
        // both come back.
        EXPECT_EQ(EngineProblemOfStatus(status), problem);
    }
    EXPECT_EQ(EngineExitStatus(EngineProblem::None), 0);
    // Zero, 1 and statuses that belong to no problem must all read as None, or an ordinary exit
    // would be reported as an engine problem.
    for (const int status : {0, 1, 2, 15, 255}) {
        EXPECT_EQ(EngineProblemOfStatus(status), EngineProblem::None);
    }
}

// One row of the message table. The parts are searched for separately, so the wording between them
// can change without touching the test.
struct MessageCase {
    const char* name;
    EngineProblem problem;
    const char* language;
    bool configuration;
    std::vector<std::string> parts;  // what the message names
};

// Test names and failure messages name the case, not its bytes.
void PrintTo(const MessageCase& c, std::ostream* os) {
    *os << c.name;
}

class EngineProblemMessages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(EngineProblemMessages, NameWhatIsMissingAndWhatToInstall) {
    const MessageCase& c = GetParam();
    const std::string text =
        EngineProblemMessage(c.problem, c.language, "Meteo", c.configuration,
                             "libvistela_engine.so", {"/a", "/b/c"}, "/b/c/libvistela_engine.so");
    for (const std::string& part : c.parts) {
        EXPECT_NE(text.find(part), std::string::npos) << part << " not in: " << text;
    }
    // A percent sign left in the text would mean a placeholder that was not filled in.
    EXPECT_EQ(text.find('%'), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Problems, EngineProblemMessages,
    ::testing::Values(
        MessageCase{"MissingEnglish",
                    EngineProblem::Missing,
                    "en",
                    false,
                    {"Meteo cannot show its window", "libvistela_engine.so", "/a, /b/c",
                     "Install Vistela 2.00", "vistela package", "tray menu keeps working"}},
        MessageCase{"MissingFrench",
                    EngineProblem::Missing,
                    "fr",
                    false,
                    {"Meteo ne peut pas afficher sa fenêtre", "libvistela_engine.so", "/a, /b/c",
                     "Installez Vistela 2.00", "paquet vistela", "reste disponible"}},
        MessageCase{"UnsafeEnglish",
                    EngineProblem::Unsafe,
                    "en",
                    false,
                    {"/b/c/libvistela_engine.so is refused", "others than you"}},
        MessageCase{"OtherBuildFrench",
                    EngineProblem::OtherBuild,
                    "fr",
                    false,
                    {"/b/c/libvistela_engine.so", "autre construction", "Refaites Meteo",
                     "« Créer votre Vistela »"}},
        MessageCase{"BrokenEnglish",
                    EngineProblem::Broken,
                    "en",
                    false,
                    {"does not load", "standard error", "Install Vistela 2.00"}},
        MessageCase{"ConfigurationEnglish",
                    EngineProblem::Missing,
                    "en",
                    true,
                    {"The configuration window of Meteo cannot open", "Install Vistela"}}),
    [](const ::testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

TEST(EngineProblemMessage, NothingWhenThereIsNoProblem) {
    // The other arguments have no effect on None: the result is empty even with a name and a file
    // given.
    EXPECT_EQ(EngineProblemMessage(EngineProblem::None, "en", "Meteo", false, "f", {}, ""), "");
}

}  // namespace
}  // namespace vistela

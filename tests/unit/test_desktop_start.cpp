// SPDX-License-Identifier: MIT
// The display choice, and the start-up messages in the configured language.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/DesktopStart.h"
#include "support/TempDir.h"

namespace vistela {
namespace {

// An empty choice means that the program sets no platform and leaves the decision to the toolkit
// or to the user's own setting.
TEST(DesktopStart, X11WhereverItIsReachableAndTheUserChoseNoPlatform) {
    struct Row {
        const char* name;
        // Unset and empty are separate rows because the environment can give either, and both must
        // count as no choice.
        const char* qpaPlatform;  // nullptr: unset
        const char* display;
        const char* chosen;
    };
    // The user's setting wins even where it cannot work, as in the row that asks for X11 without a
    // display.
    const Row rows[] = {
        {"X11 session", nullptr, ":0", "xcb"},
        {"Wayland session with XWayland", nullptr, ":1", "xcb"},
        {"platform chosen empty counts as none", "", ":0", "xcb"},
        {"Wayland session without XWayland", nullptr, nullptr, ""},
        {"DISPLAY set empty", nullptr, "", ""},
        {"the user chose Wayland", "wayland", ":0", ""},
        {"the user chose X11 without a display", "xcb", nullptr, ""},
        {"the user chose the offscreen platform", "offscreen", ":0", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
#ifdef _WIN32
        // On Windows the display variables have no influence, so every row expects an empty
        // choice.
        EXPECT_EQ(ChooseDisplayPlatform(row.qpaPlatform, row.display), "");  // its own platform
#else
        EXPECT_EQ(ChooseDisplayPlatform(row.qpaPlatform, row.display), row.chosen);
#endif
    }
    // The variant with a suffix counts as Wayland too, so comparing with the bare name would not
    // be enough.
    EXPECT_TRUE(IsWaylandPlatform("wayland"));
    EXPECT_TRUE(IsWaylandPlatform("wayland-egl"));
    EXPECT_FALSE(IsWaylandPlatform("xcb"));
    EXPECT_FALSE(IsWaylandPlatform(""));
}

// The name is put into the text, and French has a blank before the colon where English has none.
// Any language other than French falls back to English, the empty one included.
TEST(DesktopStart, MessagesNameTheNotifierInFrenchOrElseEnglish) {
    EXPECT_EQ(DesktopMessage(DesktopText::NoTrayHostTitle, "fr", "Meteo"),
              "Meteo : pas de zone de notification");
    EXPECT_EQ(DesktopMessage(DesktopText::NoTrayHostTitle, "en", "Meteo"), "Meteo: no system tray");
    // A language the program does not speak, or none yet: English.
    EXPECT_EQ(DesktopMessage(DesktopText::NoTrayHostTitle, "de", "Meteo"), "Meteo: no system tray");
    EXPECT_EQ(DesktopMessage(DesktopText::NoTrayHostTitle, "", "Meteo"), "Meteo: no system tray");
    // Every place of the name, and a name that looks like a place holder itself.
    const std::string notice = DesktopMessage(DesktopText::NoTrayHost, "en", "%1%1");
    EXPECT_EQ(notice.find("%1%1 finds no system tray"), 0u);
    EXPECT_NE(notice.find("start %1%1 again"), std::string::npos);
    for (const DesktopText text :
         {DesktopText::NoDisplay, DesktopText::WaylandLimits, DesktopText::NoTrayHost,
          DesktopText::NoTrayHostTitle, DesktopText::NoAnswer, DesktopText::InTheWay,
          DesktopText::InTheWayFolder, DesktopText::InTheWayLink, DesktopText::InTheWaySpecial,
          DesktopText::NoBrowser, DesktopText::NoMailProgram}) {
        const std::string french = DesktopMessage(text, "fr", "X");
        const std::string english = DesktopMessage(text, "en", "X");
        EXPECT_FALSE(french.empty());
        EXPECT_FALSE(english.empty());
        // The two texts must differ, so a message that lacks its French version and falls back to
        // English is caught here.
        EXPECT_NE(french, english);
        EXPECT_EQ(french.find('\n'), std::string::npos);
    }
}

// Arguments are compared as a whole and in exact case: "--HELP", "--help=1" and "-h" are not
// requests, and the program starts as if they were absent.
TEST(DesktopStart, HelpAndVersionAnswerAndEveryOtherArgumentIsIgnored) {
    using Args = std::vector<std::string>;
    // The answer is made in two steps, first finding the request and then writing its text. An
    // empty result means that no argument asked for anything.
    const auto answer = [](const Args& args,
                           const std::string& language = "en") -> std::optional<std::string> {
        const auto request = CommandLineRequest(args);
        if (!request) return std::nullopt;
        return CommandLineAnswer(*request, language, "Meteo");
    };
    EXPECT_FALSE(answer({}));
    // Every list here has at least one entry, which the failure message reads. The empty list is
    // checked on its own above.
    for (const Args& args : {Args{"-h"}, Args{"help"}, Args{"--HELP"}, Args{"--help=1"}, Args{"-v"},
                             Args{"page.html"}, Args{"--"}, Args{""}}) {
        EXPECT_FALSE(answer(args)) << args.front();
    }
    EXPECT_EQ(answer({"--version"}), "Meteo, version 2.00\n");
    // The first of the two decides, wherever it stands.
    EXPECT_EQ(answer({"x", "--version", "--help"}), "Meteo, version 2.00\n");
    EXPECT_EQ(answer({"x", "--help", "--version"}), answer({"--help"}));
    // A name that looks like the version's place holder stays as it is.
    EXPECT_EQ(CommandLineAnswer(DesktopText::Version, "fr", "%2"), "%2, version 2.00\n");

    const std::string english = *answer({"--help"});
    const std::string french = *answer({"--help"}, "fr");
    // Searching backwards from position 0 can match only at the very start, so this tests how the
    // text begins.
    EXPECT_EQ(english.rfind("Usage: Meteo [--help | --version]\n", 0), 0u);
    EXPECT_EQ(french.rfind("Utilisation : Meteo [--help | --version]\n", 0), 0u);
    for (const std::string& text : {english, french}) {
        EXPECT_NE(text.find("--version"), std::string::npos);
        // The text goes to a terminal as it is, so it has to bring its own line end.
        EXPECT_EQ(text.back(), '\n');
    }
}

// The file is rewritten between the two calls, so the second one also shows that the language is
// read afresh and not remembered from the first.
TEST(DesktopStart, LanguageReadAsStartUpReadsIt) {
    testing::TempDir dir;
    // No such executable is created. The path only tells in which folder to look for the settings.
    const std::string exe = dir / "Meteo";
    // Param.ini beside the executable comes before the user's store.
    for (const char* language : {"fr", "en"}) {
        dir.Write("Param.ini", std::string("[Param]\nLangue=") + language + "\n");
        EXPECT_EQ(ConfiguredLanguage(exe), language);
    }
}

}  // namespace
}  // namespace vistela

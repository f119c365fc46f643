// SPDX-License-Identifier: MIT
// The messages between the resident notifier and its viewer: each one read back as sent, by
// the side it is meant for only; malformed and oversized lines refused with a logged reason.
#include <gtest/gtest.h>

#include "notifier/ViewerProtocol.h"

namespace vistela {
namespace {

struct RoundTrip {
    const char* name;
    ViewerMessage message;
    ViewerSide reader;
    const char* line;
};

class ViewerMessageRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(ViewerMessageRoundTrip, ReadsBackWhatWasSent) {
    const RoundTrip& c = GetParam();
    const std::string line = EncodeViewerMessage(c.message);
    EXPECT_EQ(line, c.line);
    std::string error;
    const auto read =
        ParseViewerMessage(std::string_view(line).substr(0, line.size() - 1), c.reader, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->verb, c.message.verb);
    EXPECT_EQ(read->pane, c.message.pane);
    EXPECT_EQ(read->left, c.message.left);
    EXPECT_EQ(read->top, c.message.top);
    EXPECT_EQ(read->url, c.message.url);

    // The other side refuses it.
    const ViewerSide other =
        c.reader == ViewerSide::Viewer ? ViewerSide::Resident : ViewerSide::Viewer;
    EXPECT_FALSE(
        ParseViewerMessage(std::string_view(line).substr(0, line.size() - 1), other, error));
}

using V = ViewerVerb;
using P = ViewerPane;
ViewerMessage M(V verb, P pane = P::Info, float left = 0, float top = 0, std::string url = {}) {
    return {verb, pane, left, top, std::move(url)};
}
constexpr auto kToViewer = ViewerSide::Viewer;
constexpr auto kToResident = ViewerSide::Resident;

INSTANTIATE_TEST_SUITE_P(
    EachMessage, ViewerMessageRoundTrip,
    ::testing::Values(
        RoundTrip{"Move", M(V::Move, P::Info, 11835.5f, -60, ""), kToViewer, "move 11835.5 -60\n"},
        RoundTrip{"Show", M(V::Show), kToViewer, "show\n"},
        RoundTrip{"Hide", M(V::Hide), kToViewer, "hide\n"},
        RoundTrip{"Topmost", M(V::Topmost), kToViewer, "topmost\n"},
        RoundTrip{"NavigateInfo", M(V::Navigate, P::Info, 0, 0, "http://127.0.0.1:8470/a b?c=é"),
                  kToViewer, "navigate info http://127.0.0.1:8470/a b?c=é\n"},
        RoundTrip{"NavigatePub",
                  M(V::Navigate, P::Pub, 0, 0, "http://127.0.0.1:8470/vistela/pub.html"), kToViewer,
                  "navigate pub http://127.0.0.1:8470/vistela/pub.html\n"},
        RoundTrip{"Quit", M(V::Quit), kToViewer, "quit\n"},
        RoundTrip{"Mini", M(V::Mini), kToResident, "mini\n"},
        RoundTrip{"MenuPub", M(V::Menu, P::Pub), kToResident, "menu pub\n"},
        RoundTrip{"CompleteInfo", M(V::Complete, P::Info), kToResident, "complete info\n"},
        RoundTrip{"FailedPub", M(V::Failed, P::Pub), kToResident, "failed pub\n"},
        RoundTrip{"Address", M(V::Address, P::Info, 0, 0, "http://example.test/followed"),
                  kToResident, "address http://example.test/followed\n"},
        RoundTrip{"Activated", M(V::Activated), kToResident, "activated\n"},
        RoundTrip{"Close", M(V::Close), kToResident, "close\n"},
        RoundTrip{"Minimized", M(V::Minimized), kToResident, "minimized\n"},
        RoundTrip{"Restored", M(V::Restored), kToResident, "restored\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct Malformed {
    const char* name;
    const char* line;
    ViewerSide reader;
};

class MalformedViewerMessage : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedViewerMessage, IsRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(ParseViewerMessage(GetParam().line, GetParam().reader, error));
    EXPECT_FALSE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MalformedViewerMessage,
    ::testing::Values(Malformed{"Empty", "", kToViewer},
                      Malformed{"UnknownVerb", "launch /bin/sh", kToViewer},
                      Malformed{"VerbInOtherCase", "SHOW", kToViewer},
                      Malformed{"ArgumentToShow", "show now", kToViewer},
                      Malformed{"TrailingBlank", "hide ", kToViewer},
                      Malformed{"MoveOneNumber", "move 12", kToViewer},
                      Malformed{"MoveThreeNumbers", "move 1 2 3", kToViewer},
                      Malformed{"MoveNotANumber", "move 1 two", kToViewer},
                      Malformed{"MoveInfinite", "move inf 0", kToViewer},
                      Malformed{"MoveFarOff", "move 1e30 0", kToViewer},
                      Malformed{"NavigateNoPane", "navigate http://x/", kToViewer},
                      Malformed{"NavigateNoAddress", "navigate info", kToViewer},
                      Malformed{"NavigateEmptyAddress", "navigate pub ", kToViewer},
                      Malformed{"ContentNoLength", "content info http://x/", kToViewer},
                      Malformed{"ContentNoAddress", "content info 12", kToViewer},
                      Malformed{"ContentNegativeLength", "content info -1 http://x/", kToViewer},
                      Malformed{"ContentSignedLength", "content info +1 http://x/", kToViewer},
                      Malformed{"ContentLengthBeyondAnyNumber",
                                "content info 99999999999999999999999 http://x/", kToViewer},
                      Malformed{"ContentNoPane", "content 12 http://x/", kToViewer},
                      Malformed{"ControlCharacter", "navigate info http://x/\r", kToViewer},
                      Malformed{"NulInAddress", "address http://x/\x01y", kToResident},
                      Malformed{"CompleteUnknownPane", "complete test", kToResident},
                      Malformed{"CompleteExtra", "complete info pub", kToResident},
                      Malformed{"MenuNoPane", "menu", kToResident}),
    [](const auto& info) { return std::string(info.param.name); });

class ViewerMessageReaderTest : public ::testing::Test {
protected:
    std::vector<std::string> logged;
    ViewerMessageReader reader{ViewerSide::Viewer,
                               [this](const std::string& text) { logged.push_back(text); }};
};

TEST_F(ViewerMessageReaderTest, LinesSplitAcrossReadsAndSeveralInOneRead) {
    EXPECT_TRUE(reader.Feed("sh").empty());
    auto messages = reader.Feed("ow\nhide\nnavigate info http://127.0.0.1/");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].verb, ViewerVerb::Show);
    EXPECT_EQ(messages[1].verb, ViewerVerb::Hide);
    messages = reader.Feed("x\n");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].url, "http://127.0.0.1/x");
    EXPECT_TRUE(logged.empty());
}

TEST_F(ViewerMessageReaderTest, MalformedLineIsLoggedAndTheNextOneObeyed) {
    const auto messages = reader.Feed("mini\nshow\n");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].verb, ViewerVerb::Show);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("not for this side"), std::string::npos) << logged[0];
}

TEST_F(ViewerMessageReaderTest, OversizedLineIsRefusedWholeEvenInPieces) {
    const std::string address(kMaxViewerMessage, 'a');
    // The line's first bytes are a well-formed beginning; its length alone refuses it.
    EXPECT_TRUE(reader.Feed("navigate info http://" + address.substr(0, 100)).empty());
    EXPECT_TRUE(reader.Feed(address).empty());
    const auto messages = reader.Feed(address + "\nshow\n");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].verb, ViewerVerb::Show);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("longer than"), std::string::npos) << logged[0];
}

TEST_F(ViewerMessageReaderTest, LongestMessageIsAccepted) {
    const std::string prefix = "navigate pub ";
    const std::string address(kMaxViewerMessage - prefix.size() - 1, 'a');
    const auto messages = reader.Feed(prefix + address + "\n");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].url, address);
    EXPECT_TRUE(logged.empty());
}

// A page's text: any bytes, line ends and NULs included, exactly as long as announced.
struct ContentCase {
    const char* name;
    ViewerPane pane;
    std::string text;
};

class ViewerContentRoundTrip : public ::testing::TestWithParam<ContentCase> {};

TEST_P(ViewerContentRoundTrip, TextArrivesWholeAndTheNextMessageIsObeyed) {
    const ContentCase& c = GetParam();
    ViewerMessage sent{ViewerVerb::Content, c.pane};
    sent.url = "http://127.0.0.1:8470/a b?c=é";
    sent.text = c.text;
    const std::string bytes = EncodeViewerMessage(sent) + "show\n";
    EXPECT_TRUE(bytes.starts_with(std::string("content ") +
                                  (c.pane == ViewerPane::Info ? "info " : "pub ") +
                                  std::to_string(c.text.size()) + " " + sent.url + "\n"));

    // Read at once, and in pieces that cut the text and its line anywhere.
    for (const std::size_t piece : {bytes.size(), std::size_t{1}, std::size_t{7}}) {
        SCOPED_TRACE(piece);
        std::vector<std::string> logged;
        ViewerMessageReader reader(ViewerSide::Viewer,
                                   [&](const std::string& text) { logged.push_back(text); });
        std::vector<ViewerMessage> messages;
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            for (ViewerMessage& m : reader.Feed(std::string_view(bytes).substr(at, piece))) {
                messages.push_back(std::move(m));
            }
        }
        ASSERT_EQ(messages.size(), 2u) << ::testing::PrintToString(logged);
        EXPECT_EQ(messages[0].verb, ViewerVerb::Content);
        EXPECT_EQ(messages[0].pane, c.pane);
        EXPECT_EQ(messages[0].url, sent.url);
        EXPECT_EQ(messages[0].text, c.text);
        EXPECT_EQ(messages[1].verb, ViewerVerb::Show);
        EXPECT_TRUE(logged.empty()) << ::testing::PrintToString(logged);
    }

    // The resident takes no such command.
    std::vector<std::string> logged;
    ViewerMessageReader resident(ViewerSide::Resident,
                                 [&](const std::string& text) { logged.push_back(text); });
    for (const ViewerMessage& m : resident.Feed(bytes)) {
        EXPECT_NE(m.verb, ViewerVerb::Content);
    }
    EXPECT_FALSE(logged.empty());
}

std::string AllBytes() {
    std::string text;
    for (int i = 0; i < 256; ++i) text += static_cast<char>(i);
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ViewerContentRoundTrip,
    ::testing::Values(
        ContentCase{"Html", ViewerPane::Info, "<html><body><p>d\xC3\xA9j\xC3\xA0 vu</p></body></html>"},
        ContentCase{"LinesThatLookLikeCommands", ViewerPane::Info,
                    "<p>\nquit\nnavigate info http://elsewhere/\n\ncontent info 3 http://x/\n"},
        ContentCase{"EveryByte", ViewerPane::Pub, AllBytes() + AllBytes()},
        ContentCase{"Empty", ViewerPane::Info, ""},
        ContentCase{"AtTheCap", ViewerPane::Info, std::string(kPaneTextCap, '\n')}),
    [](const auto& info) { return std::string(info.param.name); });

// Texts refused whole: their bytes are never read as commands, and the next message is obeyed.
struct RefusedContent {
    const char* name;
    std::string bytes;
    const char* reason;  // part of the logged text
};

class RefusedViewerContent : public ::testing::TestWithParam<RefusedContent> {};

TEST_P(RefusedViewerContent, IsLoggedAndReadingGoesOn) {
    const RefusedContent& c = GetParam();
    std::vector<std::string> logged;
    ViewerMessageReader reader(ViewerSide::Viewer,
                               [&](const std::string& text) { logged.push_back(text); });
    const auto messages = reader.Feed(c.bytes + "hide\n");
    ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(logged);
    EXPECT_EQ(messages[0].verb, ViewerVerb::Hide);
    ASSERT_EQ(logged.size(), 1u) << ::testing::PrintToString(logged);
    EXPECT_NE(logged[0].find(c.reason), std::string::npos) << logged[0];
}

std::string OverCap() {
    const std::string text = std::string(kPaneTextCap, 'a') + "\nquit\n";
    return "content info " + std::to_string(text.size()) + " http://x/\n" + text + "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RefusedViewerContent,
    ::testing::Values(
        RefusedContent{"OverTheCap", OverCap(), "longer than"},
        // Shorter than announced: the line end is not where the length says.
        RefusedContent{"Short", "content info 6 http://x/\nquit\nshow\n", "announced length"},
        RefusedContent{"Long", "content info 2 http://x/\nabc\n", "announced length"},
        RefusedContent{"Garbled", "content info ten http://x/\n", "wrong arguments"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vistela

namespace vistela {
namespace {

TEST(ViewerMarkTest, RunsTravelAsOneTextAfterTheirLine) {
    ViewerMessage mark{ViewerVerb::Mark};
    mark.text = MarkText({"Heavy rain", "to\nday", ""}, "#news > p");
    const std::string bytes = EncodeViewerMessage(mark) + EncodeViewerMessage({ViewerVerb::Show});
    std::vector<std::string> log;
    ViewerMessageReader reader(ViewerSide::Viewer, [&](const std::string& l) { log.push_back(l); });
    std::vector<ViewerMessage> got;
    for (const char c : bytes) {  // byte by byte, as a channel may cut them
        for (ViewerMessage& m : reader.Feed(std::string_view(&c, 1))) got.push_back(std::move(m));
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(got[0].verb, ViewerVerb::Mark);
    const MarkRequest request = ReadMarkText(got[0].text);
    EXPECT_EQ(request.within, "#news > p");
    EXPECT_EQ(request.runs, (std::vector<std::string>{"Heavy rain", "to day"}));
    EXPECT_EQ(got[1].verb, ViewerVerb::Show);
    // Only the viewer takes it, and only with a plain length.
    std::string error;
    EXPECT_FALSE(ParseViewerMessage("mark 3", ViewerSide::Resident, error));
    EXPECT_FALSE(ParseViewerMessage("mark", ViewerSide::Viewer, error));
    EXPECT_FALSE(ParseViewerMessage("mark 3 x", ViewerSide::Viewer, error));
    EXPECT_TRUE(ReadMarkText("").runs.empty());
}

}  // namespace
}  // namespace vistela

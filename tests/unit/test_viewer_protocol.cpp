// SPDX-License-Identifier: MIT
// The messages between the resident notifier and its viewer: each one read back as sent, by
// the side it is meant for only; whatever its fields carry, one message stays one message; a
// broken frame stops the reader for good.
#include <gtest/gtest.h>

#include <ostream>

#include "notifier/ViewerProtocol.h"

namespace vistela {
namespace {

using V = ViewerVerb;
using P = ViewerPane;
// Builds a message from only the fields its verb uses. The rest keep these defaults, which matters
// because the round trip compares whole messages: what the reader does not find in a frame has to
// come out equal to them.
ViewerMessage M(V verb, P pane = P::Info, float left = 0, float top = 0, std::string url = {}) {
    return {verb, pane, left, top, std::move(url)};
}
constexpr auto kToViewer = ViewerSide::Viewer;
constexpr auto kToResident = ViewerSide::Resident;

// Writes the wire form by hand, apart from the encoder: the count of field bytes in decimal, a
// colon, the fields, a line end. "show" becomes "4:show\n"; neither the colon nor the line end is
// counted.
std::string Frame(std::string_view fields) {
    return std::to_string(fields.size()) + ":" + std::string(fields) + "\n";
}

// One message, the side that accepts it, and the text expected between the frame's colon and its
// line end.
struct RoundTrip {
    const char* name;
    ViewerMessage message;
    ViewerSide reader;
    const char* fields;
};

// Test names and failure messages name the case, not its bytes.
void PrintTo(const RoundTrip& c, std::ostream* os) {
    *os << c.name;
}

class ViewerMessageRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(ViewerMessageRoundTrip, ReadsBackWhatWasSentByItsSideOnly) {
    const RoundTrip& c = GetParam();
    const auto frame = EncodeViewerMessage(c.message);
    // Encoding gives an optional, and the lines below dereference it, so the test has to stop here
    // when it is empty.
    ASSERT_TRUE(frame);
    // Comparing the exact bytes fixes the wire form. A round trip alone would still pass if
    // encoder and reader changed together.
    EXPECT_EQ(*frame, Frame(c.fields));
    ViewerMessageReader reader(c.reader);
    const auto read = reader.Feed(*frame);
    // Exactly one message: an address that broke out of its field would show up here as a second
    // one or as a fault.
    ASSERT_EQ(read.size(), 1u) << reader.Error();
    EXPECT_EQ(read[0], c.message);
    EXPECT_FALSE(reader.Failed());

    // The other side refuses it.
    ViewerMessageReader other(c.reader == kToViewer ? kToResident : kToViewer);
    // The bytes are the ones just accepted and only the side differs, so the refusal comes from
    // the verb's direction and not from the framing. A message for the wrong side also counts as a
    // fault that stops the reader.
    EXPECT_TRUE(other.Feed(*frame).empty());
    EXPECT_TRUE(other.Failed());
}

// The addresses are given raw and expected escaped. A blank travels as %20 and é as its two UTF-8
// bytes, %C3%A9. The percent sign becomes %25, so a literal "%41" travels as "%2541" and reads
// back as "%41", not as "A". The Move numbers have exact binary forms, so they can be compared for
// equality after the trip through text.
INSTANTIATE_TEST_SUITE_P(
    EachMessage, ViewerMessageRoundTrip,
    ::testing::Values(
        RoundTrip{"Move", M(V::Move, P::Info, 11835.5f, -60), kToViewer, "move 11835.5 -60"},
        RoundTrip{"Show", M(V::Show), kToViewer, "show"},
        RoundTrip{"Hide", M(V::Hide), kToViewer, "hide"},
        RoundTrip{"Topmost", M(V::Topmost), kToViewer, "topmost"},
        RoundTrip{"NavigateInfo", M(V::Navigate, P::Info, 0, 0, "http://127.0.0.1:8470/a b?c=é"),
                  kToViewer, "navigate info http://127.0.0.1:8470/a%20b?c=%C3%A9"},
        RoundTrip{"NavigatePub",
                  M(V::Navigate, P::Pub, 0, 0, "http://127.0.0.1:8470/vistela/pub.html"), kToViewer,
                  "navigate pub http://127.0.0.1:8470/vistela/pub.html"},
        // Whatever an address holds stays inside its field: a tab, line ends, a frame's
        // beginning, the escape sign itself.
        RoundTrip{"NavigateAddressCarryingMessages",
                  M(V::Navigate, P::Info, 0, 0, "http://x/\ta\n5:show\n%41 move 0 0"), kToViewer,
                  "navigate info http://x/%09a%0A5:show%0A%2541%20move%200%200"},
        RoundTrip{"Quit", M(V::Quit), kToViewer, "quit"},
        RoundTrip{"Mini", M(V::Mini), kToResident, "mini"},
        RoundTrip{"MenuPub", M(V::Menu, P::Pub), kToResident, "menu pub"},
        RoundTrip{"CompleteInfo", M(V::Complete, P::Info), kToResident, "complete info"},
        RoundTrip{"FailedPub", M(V::Failed, P::Pub), kToResident, "failed pub"},
        RoundTrip{"Address", M(V::Address, P::Info, 0, 0, "http://example.test/followed"),
                  kToResident, "address http://example.test/followed"},
        RoundTrip{"Activated", M(V::Activated), kToResident, "activated"},
        RoundTrip{"Raised", M(V::Raised), kToResident, "raised"},
        RoundTrip{"Close", M(V::Close), kToResident, "close"},
        RoundTrip{"Minimized", M(V::Minimized), kToResident, "minimized"},
        RoundTrip{"Restored", M(V::Restored), kToResident, "restored"}),
    [](const auto& info) { return std::string(info.param.name); });

// The encoder answers with an empty optional, so a sender learns of the refusal before any byte
// goes out.
TEST(ViewerMessageEncoding, MessagesWithoutAValidFormAreNeverSent) {
    EXPECT_FALSE(EncodeViewerMessage(M(V::Navigate, P::Info, 0, 0, "")));
    // M leaves the address empty here, and Address needs one just as Navigate does.
    EXPECT_FALSE(EncodeViewerMessage(M(V::Address)));
    // 1e30 is a finite float, so it is refused for its range. The reader refuses the same number
    // in the MoveFarOff case.
    EXPECT_FALSE(EncodeViewerMessage(M(V::Move, P::Info, 1e30f, 0)));
    // Past the frame's cap once escaped: every blank takes three bytes.
    EXPECT_FALSE(EncodeViewerMessage(
        M(V::Navigate, P::Info, 0, 0, "http://x/" + std::string(kMaxViewerMessage / 3, ' '))));
    // A quarter of the cap in blanks grows to three quarters once escaped, which leaves room for
    // the verb, the pane and the start of the address. Above, a third of the cap in blanks fills
    // it alone, and the 23 bytes before them go past it.
    EXPECT_TRUE(EncodeViewerMessage(
        M(V::Navigate, P::Info, 0, 0, "http://x/" + std::string(kMaxViewerMessage / 4, ' '))));
}

// Bytes that must stop the reader of the given side; some break the frame, others are well framed
// with bad fields.
struct Malformed {
    const char* name;
    // A std::string with its own length, because one case holds a NUL that would end a C string
    // early.
    std::string bytes;  // as they arrive, frame included
    ViewerSide reader;
};

// Test names and failure messages name the case, not its bytes.
void PrintTo(const Malformed& c, std::ostream* os) {
    *os << c.name;
}

class MalformedViewerMessage : public ::testing::TestWithParam<Malformed> {};

// Nothing after a fault is read, not even a well-formed message in the same read.
TEST_P(MalformedViewerMessage, StopsTheReaderWithAReason) {
    ViewerMessageReader reader(GetParam().reader);
    // "show" is meant for the viewer and "mini" for the resident, so whichever side reads, one of
    // the two would be acceptable to it. An empty result therefore shows that the reader stopped
    // and did not skip ahead to the next good frame.
    const auto read = reader.Feed(GetParam().bytes + Frame("show") + Frame("mini"));
    EXPECT_TRUE(read.empty());
    EXPECT_TRUE(reader.Failed());
    EXPECT_FALSE(reader.Error().empty());
    // A separate call, because the failure has to outlast the read in which it happened.
    EXPECT_TRUE(reader.Feed(Frame("show") + Frame("mini")).empty());
}

// In ShorterThanSaid the five bytes are "show" and its line end, so the byte after them is not a
// line end; in LongerThanSaid the three are "sho" and a "w" follows. The escape cases keep one
// spelling for each address: the encoder writes %0A in capitals and letters as themselves, so %0a
// and %41 are refused. NulInAddress passes its length, 19, since the literal would otherwise be
// cut at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Frames, MalformedViewerMessage,
    ::testing::Values(
        // The framing itself.
        Malformed{"BareLine", "show\n", kToViewer}, Malformed{"NoLength", ":show\n", kToViewer},
        Malformed{"LeadingZero", "04:show\n", kToViewer},
        Malformed{"SignedLength", "+4:show\n", kToViewer},
        Malformed{"LengthBeyondTheCap", std::to_string(kMaxViewerMessage + 1) + ":", kToViewer},
        Malformed{"LengthOfTooManyDigits", "123456789012:", kToViewer},
        Malformed{"ShorterThanSaid", "5:show\n", kToViewer},
        Malformed{"LongerThanSaid", "3:show\n", kToViewer},
        Malformed{"EmptyFields", "0:\n", kToViewer},
        // The fields.
        Malformed{"UnknownVerb", Frame("launch /bin/sh"), kToViewer},
        Malformed{"VerbInOtherCase", Frame("SHOW"), kToViewer},
        Malformed{"ArgumentToShow", Frame("show now"), kToViewer},
        Malformed{"TrailingBlank", Frame("hide "), kToViewer},
        Malformed{"TwoBlanks", Frame("navigate  info http://x/"), kToViewer},
        Malformed{"MoveOneNumber", Frame("move 12"), kToViewer},
        Malformed{"MoveThreeNumbers", Frame("move 1 2 3"), kToViewer},
        Malformed{"MoveNotANumber", Frame("move 1 two"), kToViewer},
        Malformed{"MoveInfinite", Frame("move inf 0"), kToViewer},
        Malformed{"MoveFarOff", Frame("move 1e30 0"), kToViewer},
        Malformed{"NavigateNoPane", Frame("navigate http://x/"), kToViewer},
        Malformed{"NavigateNoAddress", Frame("navigate info"), kToViewer},
        Malformed{"RawTabInAddress", Frame("navigate info http://x/\ty"), kToViewer},
        Malformed{"RawLineEndInAddress", Frame("navigate info http://x/\ny"), kToViewer},
        Malformed{"RawUtf8InAddress", Frame("navigate info http://x/\xC3\xA9"), kToViewer},
        Malformed{"LowerCaseEscape", Frame("navigate info http://x/%0a"), kToViewer},
        Malformed{"CutEscape", Frame("navigate info http://x/%0"), kToViewer},
        Malformed{"EscapedLetter", Frame("navigate info http://x/%41"), kToViewer},
        Malformed{"EscapedPane", Frame("navigate %69nfo http://x/"), kToViewer},
        Malformed{"NulInAddress", Frame(std::string("address http://x/\0y", 19)), kToResident},
        Malformed{"CompleteUnknownPane", Frame("complete test"), kToResident},
        Malformed{"CompleteExtra", Frame("complete info pub"), kToResident},
        Malformed{"MenuNoPane", Frame("menu"), kToResident}),
    [](const auto& info) { return std::string(info.param.name); });

// A channel keeps no message borders, so the reader has to hold an unfinished frame until the next
// call and also give several messages from one.
TEST(ViewerMessageReader, FramesSplitAcrossReadsAndSeveralInOneRead) {
    ViewerMessageReader reader(kToViewer);
    const std::string navigate = *EncodeViewerMessage(M(V::Navigate, P::Info, 0, 0, "http://h/x"));
    const std::string bytes = Frame("show") + Frame("hide") + navigate;
    // Cut everywhere: inside a length, after its colon, inside the fields, before the line end.
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        // A new reader for each cut, so that nothing left from the previous one can complete a
        // frame.
        ViewerMessageReader pieces(kToViewer);
        // At the first and last cut one of the two reads is empty, which must neither fail nor
        // lose anything.
        auto read = pieces.Feed(std::string_view(bytes).substr(0, cut));
        const auto rest = pieces.Feed(std::string_view(bytes).substr(cut));
        // Which call gives a message depends on the cut, so the two results are joined in order
        // before they are checked.
        read.insert(read.end(), rest.begin(), rest.end());
        ASSERT_EQ(read.size(), 3u) << pieces.Error();
        EXPECT_EQ(read[0].verb, V::Show);
        EXPECT_EQ(read[1].verb, V::Hide);
        EXPECT_EQ(read[2].url, "http://h/x");
    }
}

TEST(ViewerMessageReader, MessagesBeforeAFaultAreStillGiven) {
    ViewerMessageReader reader(kToViewer);
    // The bare "hide" has no length and is the fault. "show" before it is still returned,
    // "topmost" after it is not, so one call can both give messages and leave the reader failed.
    const auto read = reader.Feed(Frame("show") + "hide\n" + Frame("topmost"));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].verb, V::Show);
    EXPECT_TRUE(reader.Failed());
}

TEST(ViewerMessageReader, LongestAddressIsAccepted) {
    const std::string prefix = "navigate pub ";
    // Verb, pane and address together fill the cap exactly; the length digits, colon and line end
    // are not counted in it. The letter a needs no escape, so each one stays a single byte.
    const std::string address(kMaxViewerMessage - prefix.size(), 'a');
    ViewerMessageReader reader(kToViewer);
    const auto read = reader.Feed(Frame(prefix + address));
    ASSERT_EQ(read.size(), 1u) << reader.Error();
    EXPECT_EQ(read[0].url, address);
}

}  // namespace
}  // namespace vistela

namespace vistela {
namespace {

TEST(ViewerMarkTest, RunsTravelAsOneTextWhateverTheyHold) {
    ViewerMessage mark{ViewerVerb::Mark};
    // A line end inside a run becomes a blank and the empty run is dropped, so four runs go in and
    // three come out: "Heavy rain", "to day" and "5:show " with its blank kept.
    mark.text = MarkText({"Heavy rain", "to\nday", "", "5:show\n"}, "#news > p");
    // The Show behind the mark proves that the frame ended where it should, although one run looks
    // like a frame itself.
    const std::string bytes = *EncodeViewerMessage(mark) + *EncodeViewerMessage({ViewerVerb::Show});
    ViewerMessageReader reader(ViewerSide::Viewer);
    std::vector<ViewerMessage> got;
    for (const char c : bytes) {  // byte by byte, as a channel may cut them
        // The view covers a loop variable that is gone after this pass, so the reader has to keep
        // its own copy of each byte.
        for (ViewerMessage& m : reader.Feed(std::string_view(&c, 1))) got.push_back(std::move(m));
    }
    ASSERT_EQ(got.size(), 2u) << reader.Error();
    EXPECT_EQ(got[0].verb, ViewerVerb::Mark);
    const MarkRequest request = ReadMarkText(got[0].text);
    EXPECT_EQ(request.within, "#news > p");
    EXPECT_EQ(request.runs, (std::vector<std::string>{"Heavy rain", "to day", "5:show "}));
    EXPECT_EQ(got[1].verb, ViewerVerb::Show);
    // Without a text, it clears the marks; only the viewer takes it, with one text at most.
    std::string error;
    // This takes the fields without their frame. An empty optional would mean refusal, while a
    // message with an empty text is valid, so the two are checked apart.
    const auto empty = ParseViewerFields("mark", ViewerSide::Viewer, error);
    ASSERT_TRUE(empty) << error;
    EXPECT_TRUE(empty->text.empty());
    EXPECT_FALSE(ParseViewerFields("mark x", ViewerSide::Resident, error));
    // A blank inside a text travels escaped, so a raw second blank starts another argument.
    EXPECT_FALSE(ParseViewerFields("mark x y", ViewerSide::Viewer, error));
    // An empty text gives no runs, not one empty run.
    EXPECT_TRUE(ReadMarkText("").runs.empty());
}

}  // namespace
}  // namespace vistela

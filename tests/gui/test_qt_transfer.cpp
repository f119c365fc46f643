// SPDX-License-Identifier: MIT
// QtTransfer against a real HTTP server on loopback: states, pieces of text, limits.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <string>
#include <vector>

#include "common/Convert.h"
#include "common/platform/qt/QtText.h"
#include "common/platform/qt/QtTransfer.h"
#include "common/platform/qt/QtWake.h"
#include "support/SiteServer.h"
#include "support/Wait.h"

namespace vistela {
namespace {

using testing::SiteServer;
using testing::WaitUntil;

// Sends requests through one QtTransfer and checks the state it reports and what can be read
// afterwards. A request starts with Execute or ExecuteWatched, returns at once, and later reports
// 12 for a completed answer or 11 for a failure through the recorder. After that the text is drawn
// out in pieces or taken whole with its comparison result, and a failure can be asked for its
// reason. The transfer, its settings and the recorded states are shared within a test, so the
// states are cleared before a further request. A separate test feeds QtWake with clocks it moves
// by hand.
class StateRecorder final : public TransferListener {
public:
    void OnStateChanged(std::int16_t state) override { states.push_back(state); }
    std::vector<std::int16_t> states;
};

class QtTransferTest : public ::testing::Test {
protected:
    QtTransferTest() {
        transfer.SetListener(&recorder);
        EXPECT_TRUE(server.Listening());
    }

    // Starts the request and waits for its one state; empty when none came.
    std::vector<std::int16_t> Run(const std::string& url) {
        // The recorder must be empty on entry: a state left from an earlier request would fail the
        // check below and end the wait at once.
        transfer.Execute(url);
        EXPECT_TRUE(transfer.StillExecuting());
        // Holds for addresses that cannot start as well: their failure too is reported from the
        // event loop, so a caller is never called back while still inside Execute.
        EXPECT_TRUE(recorder.states.empty()) << "a state was reported inside Execute";
        EXPECT_TRUE(WaitUntil([&] { return !recorder.states.empty(); })) << url;
        EXPECT_FALSE(transfer.StillExecuting());
        // The whole list is returned, so comparing it with a one-element vector also catches a
        // state reported twice.
        return recorder.states;
    }

    std::string ReadAll(int size) {
        std::string all;
        // Each call moves on through the answer, and an empty piece is the end mark. After a
        // failed request the loop therefore stops at once and returns an empty string.
        for (std::string piece = transfer.GetChunk(size); !piece.empty();
             piece = transfer.GetChunk(size)) {
            all += piece;
        }
        return all;
    }

    // Destruction runs from the bottom up: the transfer goes first, while its listener and the
    // server still exist.
    SiteServer server;
    StateRecorder recorder;
    QtTransfer transfer;
};

// 1023 plain characters, then characters of two, three and four bytes across the first piece's
// end, a stray byte in the second piece, and more than two pieces in all.
std::string MixedBody() {
    // Together with the euro sign this makes 1024 characters in 1026 bytes, so a cut by bytes at
    // 1024 would split the sign after its first byte.
    std::string body(1023, 'a');
    body += "\xE2\x82\xAC";  // euro sign, the 1024th character
    body += "\xC3\xA9\xF0\x9F\x98\x80";
    for (int i = 0; i < 300; ++i) body += "x\xC3\xA9";
    // 0xFF cannot occur in UTF-8. It follows 602 characters of the second piece (2 and then 300
    // times 2), well away from a cut.
    body += "\xFF";
    // Adds 1000 characters, for 2626 well-formed ones in all: two full pieces of 1024 and a
    // shorter third.
    for (int i = 0; i < 500; ++i) body += "\xF0\x9F\x98\x80-";
    return body;
}

TEST_F(QtTransferTest, CompletedAnswerIsReadBackInPiecesOfWholeCharacters) {
    const std::string body = MixedBody();
    server.ServePage("/page", QByteArray::fromStdString(body));

    EXPECT_EQ(Run(server.Url("/page")), std::vector<std::int16_t>{12});

    std::vector<std::string> pieces;
    for (std::string piece = transfer.GetChunk(1024); !piece.empty();
         piece = transfer.GetChunk(1024)) {
        pieces.push_back(piece);
    }
    ASSERT_GE(pieces.size(), 3u);
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        // UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xC0 gives 0x80 for
        // them: 0x82 & 0xC0 is 0x80, while the lead byte 0xE2 gives 0xC0.
        const std::string& piece = pieces[i];
        // Every piece is whole: it starts on a character and holds full characters only.
        EXPECT_NE(static_cast<unsigned char>(piece.front()) & 0xC0, 0x80);
        // The last piece holds what is left and may be shorter, so it is not counted.
        if (i + 1 < pieces.size()) {
            EXPECT_EQ(CharCount(piece), 1024u);
        }
        joined += piece;
    }
    // Bytes 1020 to 1022 are the last three letters and the next three are the euro sign, which
    // shows that the size counts characters and not bytes.
    EXPECT_EQ(pieces[0].substr(1020), "aaa\xE2\x82\xAC");
    // Joined byte for byte, so the stray byte must come through neither dropped nor replaced.
    EXPECT_EQ(joined, body);
    // Reading past the end stays empty and does not start over.
    EXPECT_EQ(transfer.GetChunk(1024), "");
}

TEST_F(QtTransferTest, FollowedRedirectGivesTheFinalAnswer) {
    server.Redirect("/moved", "/final");
    server.ServePage("/final", "the final page");

    EXPECT_EQ(Run(server.Url("/moved")), std::vector<std::int16_t>{12});
    EXPECT_EQ(ReadAll(1024), "the final page");
}

TEST_F(QtTransferTest, FailuresReportStateElevenAndLeaveNothingToRead) {
    server.ServePage("/missing", "no such page", 404);
    server.ServePage("/broken", "server error", 500);
    server.Redirect("/to-file", "file:///etc/passwd");
    // No page is empty: an empty answer is no answer, however it comes.
    server.ServePage("/no-content", "", 204);
    server.ServePage("/empty", "");
    // A one-byte body: the bad chunk size comes first, and the network layer ends the answer
    // there as an empty 200.
    server.Queue("fault", {{"path", "/bad-chunk"}, {"mode", "badchunk"}, {"times", "0"}}, "x");
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(SiteServer::ClosedPort()) + "/page";
    // The rows fail at different points: in the server's answer, in the connection, or in the
    // address itself. All must look the same to the caller, with one state 11 and no text, even
    // where the server sent a body, as with the 404 and the 500.
    const struct {
        const char* name;
        std::string url;
    } rows[] = {
        {"404", server.Url("/missing")},
        {"500", server.Url("/broken")},
        {"redirect to a file", server.Url("/to-file")},
        {"204", server.Url("/no-content")},
        {"200 with an empty body", server.Url("/empty")},
        {"chunk size not a number", server.Url("/bad-chunk")},
        {"connection refused", refused},
        {"empty address", ""},
        {"not an address", "not an address at all"},
        {"malformed host", "http://[::1/page"},
        {"no host", "http:///page"},
        {"other scheme", "ftp://127.0.0.1/page"},
        {"file address", "file:///etc/passwd"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        recorder.states.clear();
        EXPECT_EQ(Run(row.url), std::vector<std::int16_t>{11});
        EXPECT_EQ(transfer.GetChunk(1024), "");
    }
}

// The installed site: its files are read by their file: addresses, no other file, whatever the
// address's path or links say.
TEST_F(QtTransferTest, FilesOfTheAllowedFolderAloneAreRead) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString site = root.path() + QStringLiteral("/site");
    ASSERT_TRUE(QDir().mkpath(site + QStringLiteral("/vistela")));
    // The assertion inside returns from the lambda alone; the test goes on, with the failure
    // recorded.
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(site + QStringLiteral("/vistela.html"), "<p>vendor</p>");
    write(site + QStringLiteral("/vistela/pub.html"), "<p>ad</p>");
    write(root.path() + QStringLiteral("/secret.txt"), "secret");
    // The link lies inside the folder and its target outside, so a check of the address's path
    // alone would let it through.
    ASSERT_TRUE(QFile::link(root.path() + QStringLiteral("/secret.txt"),
                            site + QStringLiteral("/link.html")));
    server.Redirect("/to-site", QUrl::fromLocalFile(site + "/vistela.html").toString());
    // Fully encoded, so that characters of the temporary path that are special in an address still
    // name the same file.
    const auto address = [](const QString& path) {
        return FromQt(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
    };

    // Without an allowed folder, no file.
    EXPECT_EQ(Run(address(site + QStringLiteral("/vistela.html"))), std::vector<std::int16_t>{11});

    // The same page that just failed is the first row below and now succeeds, so the allowed
    // folder is what makes the difference.
    transfer.AllowLocalFolder(site);
    // The refused secret file does exist, reached directly, by climbing out or by the link, so 11
    // there is not the result of a missing file. In the last row the vendor page is readable by
    // its own address, but not when a web server redirects to it.
    const struct {
        const char* name;
        std::string url;
        std::int16_t state;
        const char* text;
    } rows[] = {
        {"the vendor page", address(site + QStringLiteral("/vistela.html")), 12, "<p>vendor</p>"},
        {"a page of a subfolder", address(site + QStringLiteral("/vistela/pub.html")), 12,
         "<p>ad</p>"},
        {"a missing page", address(site + QStringLiteral("/none.html")), 11, ""},
        {"a file beside the folder", address(root.path() + QStringLiteral("/secret.txt")), 11, ""},
        {"a path climbing out", FromQt(QUrl::fromLocalFile(site).toString()) + "/../secret.txt", 11,
         ""},
        {"a link out of the folder", address(site + QStringLiteral("/link.html")), 11, ""},
        {"the folder itself", address(site), 11, ""},
        {"a web page sent on to the folder", server.Url("/to-site"), 11, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        recorder.states.clear();
        EXPECT_EQ(Run(row.url), std::vector<std::int16_t>{row.state});
        EXPECT_EQ(ReadAll(1024), row.text);
    }
}

TEST_F(QtTransferTest, BodyPastTheSizeCapFails) {
    const QByteArray body(4000, 'z');
    server.ServePage("/big", body);
    // The cap is inclusive: a body of 4000 bytes passes at 4000 and fails at 3999.
    const struct {
        const char* name;
        qsizetype cap;
        std::int16_t state;
    } rows[] = {
        {"cap equal to the body", body.size(), 12},
        {"cap one byte short", body.size() - 1, 11},
        {"small cap", 100, 11},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        recorder.states.clear();
        // The cap belongs to the transfer and not to one request, so each row sets its own.
        transfer.SetSizeCap(row.cap);
        EXPECT_EQ(Run(server.Url("/big")), std::vector<std::int16_t>{row.state});
    }
}

TEST_F(QtTransferTest, ServerThatNeverAnswersFailsAtTheDeadline) {
    server.Silence("/silent");
    // The deadline is what ends this request, as the server sends nothing that could.
    transfer.SetDeadline(std::chrono::milliseconds(300));

    EXPECT_EQ(Run(server.Url("/silent")), std::vector<std::int16_t>{11});
    EXPECT_EQ(transfer.GetChunk(1024), "");
}

TEST_F(QtTransferTest, NewRequestDropsTheRunningOneSilently) {
    server.Silence("/silent");
    server.ServePage("/page", "second answer");

    transfer.Execute(server.Url("/silent"));
    // Waits until the server has the first request, so that the second replaces one that is really
    // under way and not one still unsent.
    ASSERT_TRUE(WaitUntil([&] { return server.Requests().contains("/silent"); }));
    // Run expects no state before the new answer and exactly one with it, so a report from the
    // dropped request would show up in either place.
    EXPECT_EQ(Run(server.Url("/page")), std::vector<std::int16_t>{12});
    EXPECT_EQ(ReadAll(1024), "second answer");

    // An address that cannot start, replaced before its failure was reported, reports nothing.
    recorder.states.clear();
    // The failure of an empty address is not reported inside Execute, which leaves a moment in
    // which the next request can replace it.
    transfer.Execute("");
    EXPECT_EQ(Run(server.Url("/page")), std::vector<std::int16_t>{12});
    // A late 11 from the replaced request would arrive in this time; the list is then compared
    // once more.
    testing::Settle(std::chrono::milliseconds(100));
    EXPECT_EQ(recorder.states, std::vector<std::int16_t>{12});
}

// The answer compared with the kept text, and requests conditional on its version.
TEST_F(QtTransferTest, AnswersAreComparedWithTheKeptTextAndNotModifiedIsTheKeptText) {
    // More than two pieces long and with a byte that is not UTF-8. The other page differs by one
    // character at the very end, so a comparison that stops early would call them the same.
    const std::string kept = MixedBody();
    server.ServePage("/page", QByteArray::fromStdString(kept));
    server.ServePage("/other", QByteArray::fromStdString(kept + "!"));
    const struct {
        const char* name;
        const char* path;
        bool same;
    } rows[] = {{"same text", "/page", true}, {"longer text", "/other", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        recorder.states.clear();
        // The kept text goes along without validators, so the server sends the full page and the
        // comparison is made on the received body.
        transfer.ExecuteWatched({server.Url(QString::fromLatin1(row.path)), kept, {}});
        ASSERT_TRUE(WaitUntil([&] { return !recorder.states.empty(); }));
        ASSERT_EQ(recorder.states, std::vector<std::int16_t>{12});
        const CompletedAnswer answer = transfer.TakeAnswer();
        EXPECT_EQ(answer.sameAsKept, row.same);
        EXPECT_FALSE(answer.notModified);
        // When the answer equals the kept text the caller already has it, so the text is left
        // empty; a changed page comes whole.
        EXPECT_EQ(answer.text, row.same ? "" : kept + "!");
        // TakeAnswer hands the answer over, and nothing remains to be read in pieces.
        EXPECT_EQ(transfer.GetChunk(1024), "");
    }
}

TEST_F(QtTransferTest, ServerAnswers304ToTheRightValidatorOnly) {
    const Validators version{"\"v1\"", "Fri, 18 Dec 2026 10:00:00 GMT"};
    const QString tag = QString::fromStdString(version.etag);
    const QString modified = QString::fromStdString(version.lastModified);
    // The version is honoured; then a server that sends another page under the same version.
    ASSERT_TRUE(server.Queue(
        "answer", {{"path", "/news"}, {"etag", tag}, {"modified", modified}, {"times", "2"}},
        "news 1"));
    // Queued behind an answer that serves two requests, so it meets the third row: the server
    // ignores the matching version and sends a different page in full.
    ASSERT_TRUE(
        server.Queue("answer", {{"path", "/news"}, {"etag", tag}, {"honour", "0"}}, "news 2"));
    const std::string kept = "news 1";
    // The first row gets a full "news 1", equal to the kept text though not a 304. The second
    // names the version and gets the 304. The third gets "news 2" under the same version, which
    // must be noticed by its text.
    const struct {
        const char* name;
        Validators sent;
        bool notModified;
        std::string text;
    } rows[] = {
        {"no version named", {}, false, ""},
        {"the right version", version, true, ""},
        {"same version, another page", version, false, "news 2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        recorder.states.clear();
        transfer.ExecuteWatched({server.Url("/news"), kept, row.sent});
        ASSERT_TRUE(WaitUntil([&] { return !recorder.states.empty(); }));
        ASSERT_EQ(recorder.states, std::vector<std::int16_t>{12});
        const CompletedAnswer answer = transfer.TakeAnswer();
        EXPECT_EQ(answer.notModified, row.notModified);
        // Both a 304 and an equal full answer count as the same as the kept text; those are the
        // rows with no text.
        EXPECT_EQ(answer.sameAsKept, row.text.empty());
        EXPECT_EQ(answer.text, row.text);
        // The version comes back with a 304 too, so the caller can store it after any of these
        // answers.
        EXPECT_EQ(answer.validators.etag, version.etag);
    }

    // A 304 to a request that named no version is no answer.
    ASSERT_TRUE(server.Queue("answer", {{"path", "/bare"}, {"status", "304"}}));
    recorder.states.clear();
    // Without a named version there is no text that "not modified" could refer to, so the request
    // fails.
    EXPECT_EQ(Run(server.Url("/bare")), std::vector<std::int16_t>{11});
}

// A server whose Last-Modified does not follow its content answers 304 to a changed page:
// with an ETag only the tag is named, and five 304 answers in a row are followed by a poll
// without validators, which gets the page.
TEST_F(QtTransferTest, AStaleVersionIsNamedOnlySoOften) {
    const Validators version{"\"v1\"", "Fri, 18 Dec 2026 10:00:00 GMT"};
    ASSERT_TRUE(server.Queue("answer",
                             {{"path", "/tagged"},
                              {"etag", QString::fromStdString(version.etag)},
                              {"modified", QString::fromStdString(version.lastModified)}},
                             "tagged"));
    // An older tag: the page comes whole.
    transfer.ExecuteWatched({server.Url("/tagged"), "older", {"\"v0\"", version.lastModified}});
    ASSERT_TRUE(WaitUntil([&] { return !recorder.states.empty(); }));
    EXPECT_EQ(transfer.TakeAnswer().text, "tagged");
    // The logged line has to end with the tag header, which shows that no date header was sent
    // after it.
    EXPECT_TRUE(server.RequestLines().last().endsWith(" sent:If-None-Match"))
        << server.RequestLines().last().toStdString();

    // The empty tag leaves the date as the one validator, and it matches the server's although the
    // page has changed.
    const Validators stale{"", version.lastModified};
    ASSERT_TRUE(server.Queue("answer",
                             {{"path", "/stale"},
                              {"modified", QString::fromStdString(stale.lastModified)},
                              {"times", "0"}},
                             "changed page"));
    std::vector<bool> notModified;
    // The caller passes the same validators on each of the six polls; leaving them out of the last
    // one is the transfer's own decision.
    for (int poll = 0; poll < 6; ++poll) {
        recorder.states.clear();
        transfer.ExecuteWatched({server.Url("/stale"), "old page", stale});
        ASSERT_TRUE(WaitUntil([&] { return !recorder.states.empty(); }));
        ASSERT_EQ(recorder.states, std::vector<std::int16_t>{12});
        const CompletedAnswer answer = transfer.TakeAnswer();
        notModified.push_back(answer.notModified);
        if (!answer.notModified) {
            EXPECT_EQ(answer.text, "changed page");
        }
    }
    // Polls 0 to 4 are answered with 304. Poll 5 goes out without a validator and brings the
    // changed page, so a stale date delays a change by at most five polls here.
    EXPECT_EQ(notModified, (std::vector<bool>{true, true, true, true, true, false}));
    EXPECT_FALSE(server.RequestLines().last().contains("sent:"));
}

// A body that does not match its own framing is a failed request, not a short answer.
TEST_F(QtTransferTest, BodiesThatBreakTheirFramingFail) {
    const char* modes[] = {"negchunk", "cutchunk", "short", "reset"};
    for (const char* mode : modes) {
        SCOPED_TRACE(mode);
        // Queued anew for each mode under the same path. The body gives the server real bytes to
        // send, so part of an answer may have arrived before the framing breaks.
        ASSERT_TRUE(server.Queue("fault", {{"path", "/framed"}, {"mode", mode}}, "0123456789"));
        recorder.states.clear();
        EXPECT_EQ(Run(server.Url("/framed")), std::vector<std::int16_t>{11});
        // Whatever arrived before the break must not be readable as if it were the page.
        EXPECT_EQ(transfer.GetChunk(1024), "");
    }
}

TEST_F(QtTransferTest, EndlessAndHugeBodiesStopAtTheCap) {
    // 4 << 20 is 4194304 bytes, far above the small bodies of the other tests, so a good amount of
    // data flows before the cap applies.
    transfer.SetSizeCap(4 << 20);
    for (const char* mode : {"endless", "huge"}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(server.Queue("fault", {{"path", "/big"}, {"mode", mode}}));
        recorder.states.clear();
        // An endless body has no end to wait for, so this state can come only if the size is
        // checked while the data arrives.
        EXPECT_EQ(Run(server.Url("/big")), std::vector<std::int16_t>{11});
    }
}

class WakeCounter final : public WakeEvents {
public:
    void OnWake() override { ++wakes; }
    int wakes = 0;
};

TEST(QtWake, AResumeOrTheNetworkBackWakesOnce) {
    using namespace std::chrono_literals;
    // Both clocks are plain variables that the wake reads through the lambdas below, so hours pass
    // without waiting.
    auto monotonic = std::chrono::steady_clock::time_point{};
    auto wall = std::chrono::system_clock::time_point{};
    WakeCounter counter;
    // Holds references to the counter and both clocks, so all three are declared before it.
    QtWake wake(counter, {[&] { return monotonic; }, [&] { return wall; }});
    // The last number is the running total, not the wakes of that row. What counts is how far the
    // wall clock gets ahead of the monotonic one in a step: 25 seconds ahead or 3610 behind is no
    // wake, 3600 ahead is one.
    const struct {
        const char* name;
        std::chrono::seconds monotonicStep, wallStep;
        int wakes;
    } rows[] = {
        {"awake", 10s, 10s, 0},
        {"wall clock a little ahead", 10s, 35s, 0},
        {"wall clock set back", 10s, -3600s, 0},
        {"slept an hour", 10s, 3610s, 1},
        {"awake again", 10s, 10s, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        monotonic += row.monotonicStep;
        wall += row.wallStep;
        // One sample follows each step, so each row is judged by its own difference; "awake again"
        // stays at 1 because the hour's gap is not counted a second time.
        wake.Sample();
        EXPECT_EQ(counter.wakes, row.wakes);
    }
    // Losing the network wakes nothing; it sets up the change that the next call reports.
    wake.NetworkReachable(false);
    EXPECT_EQ(counter.wakes, 1);
    wake.NetworkReachable(true);
    // A repeated report of a reachable network is no change, so the total rises from 1 to 2 and
    // not to 3.
    wake.NetworkReachable(true);
    EXPECT_EQ(counter.wakes, 2);
}

}  // namespace
}  // namespace vistela

namespace vistela {
namespace {

// Each row ends in the same state 11, and LastFailure is what tells them apart.
TEST_F(QtTransferTest, AFailureSaysWhy) {
    using Kind = TransferFailure::Kind;
    server.ServePage("/login", "log in first", 401);
    server.ServePage("/missing", "no such page", 404);
    server.ServePage("/broken", "server error", 503);
    server.Redirect("/to-file", "file:///etc/passwd");
    server.Silence("/silent");
    const QByteArray big(4000, 'z');
    server.ServePage("/big", big);
    // Fields left out of the expected failure keep their defaults, so a status belongs to the Http
    // kind alone. The refused redirect keeps its own status, 302, as the file is not fetched. The
    // 1 in the timeout row matches the deadline of one second set below.
    const struct {
        const char* name;
        std::string url;
        TransferFailure why;
    } rows[] = {
        {"401", server.Url("/login"), {Kind::Http, 401}},
        {"404", server.Url("/missing"), {Kind::Http, 404}},
        {"503", server.Url("/broken"), {Kind::Http, 503}},
        {"redirect to a file: not followed", server.Url("/to-file"), {Kind::Http, 302}},
        {"connection refused",
         "http://127.0.0.1:" + std::to_string(SiteServer::ClosedPort()) + "/page",
         {Kind::Network}},
        {"no answer", server.Url("/silent"), {Kind::Timeout, 0, 1}},
        {"too large", server.Url("/big"), {Kind::TooLarge}},
    };
    transfer.SetDeadline(std::chrono::seconds(1));
    // The short error texts stay below 100 bytes, so those rows report their status; the page of
    // 4000 bytes is the one that goes past the cap.
    transfer.SetSizeCap(100);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        recorder.states.clear();
        EXPECT_EQ(Run(row.url), std::vector<std::int16_t>{11});
        // Read after Run has returned, when the failure has been reported; the next row's request
        // replaces it.
        EXPECT_EQ(transfer.LastFailure(), row.why);
    }
}

}  // namespace
}  // namespace vistela

// SPDX-License-Identifier: MIT
// The site server as the demo and the tests use it: files, refusals, connections, and the
// control endpoints with their queued answers and faults, over real loopback sockets.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "tools/HttpClient.h"
#include "tools/SiteServerProcess.h"

namespace vistela {
namespace {

namespace fs = std::filesystem;
using testing::Fetch;
using testing::HttpConnection;
using testing::HttpRequest;
using testing::HttpResponse;
using testing::SiteServerProcess;
using End = HttpConnection::End;

constexpr const char* kHtml = "text/html; charset=utf-8";
const std::string kIcon("\0\0\1\0\1\0icon-bytes\xff", 17);

std::string LocalMinute() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[8];
    std::strftime(text, sizeof text, "%H:%M", &local);
    return text;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A site in a temporary folder, with a secret beside it that no request may reach, served
// with the control endpoints and a log file.
class SiteserverTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path root = dir_.Path() / "root";
        fs::create_directories(root / "sub");
        dir_.Write("root/page.html", "<p>page</p>");
        dir_.Write("root/static.html", "<p>{{MINUTE}}</p>");
        dir_.Write("root/clock.php", "<p>{{MINUTE}} and {{MINUTE}}</p>");
        dir_.Write("root/icon.ico", kIcon);
        dir_.Write("root/sub/index.html", "<p>sub</p>");
        dir_.Write("x", "secret");
        dir_.Write("CMakeLists.txt", "secret");
        fs::create_directory_symlink(dir_.Path(), root / "link");
        server_ = Start({"--root", root.string(), "--control", "--log", LogFile()});
    }

    static std::unique_ptr<SiteServerProcess> Start(const std::vector<std::string>& arguments) {
        return std::make_unique<SiteServerProcess>(SITESERVER_EXE, arguments);
    }

    std::string LogFile() const { return dir_ / "requests.log"; }
    std::uint16_t Port() const { return server_->Port(); }

    HttpResponse Get(const std::string& target) { return Must(Fetch(Port(), "GET", target)); }
    HttpResponse Post(const std::string& target, const std::string& body = "") {
        return Must(Fetch(Port(), "POST", target, body));
    }
    static HttpResponse Must(std::optional<HttpResponse> response) {
        EXPECT_TRUE(response) << "no complete response";
        return response.value_or(HttpResponse{});
    }
    void Queue(const std::string& control) { ASSERT_EQ(Post(control).status, 200) << control; }

    testing::TempDir dir_;
    std::unique_ptr<SiteServerProcess> server_;
};

struct FileCase {
    const char* name;
    const char* target;
    int status;
    const char* contentType;  // nullptr: not checked
    std::string body;         // empty: not checked
};

void PrintTo(const FileCase& c, std::ostream* out) {
    *out << c.name;
}

class SiteserverFiles : public SiteserverTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(SiteserverFiles, AnswersWithStatusTypeAndBody) {
    const FileCase& c = GetParam();
    const HttpResponse response = Get(c.target);
    EXPECT_EQ(response.status, c.status);
    if (c.contentType) {
        EXPECT_EQ(response.Header("content-type"), c.contentType);
    }
    if (!c.body.empty()) {
        EXPECT_EQ(response.body, c.body);
    }
    EXPECT_EQ(response.Header("content-length"), std::to_string(response.body.size()));
    EXPECT_EQ(response.body.find("secret"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SiteserverFiles,
    ::testing::Values(
        FileCase{"Html", "/page.html", 200, kHtml, "<p>page</p>"},
        FileCase{"QueryIgnored", "/page.html?product=1&lang=fr", 200, kHtml, "<p>page</p>"},
        FileCase{"HtmlKeepsPlaceholder", "/static.html", 200, kHtml, "<p>{{MINUTE}}</p>"},
        FileCase{"Icon", "/icon.ico", 200, "image/x-icon", kIcon},
        FileCase{"FolderIndex", "/sub/", 200, kHtml, "<p>sub</p>"},
        FileCase{"EncodedName", "/p%61ge.html", 200, kHtml, "<p>page</p>"},
        FileCase{"Missing", "/missing.html", 404, kHtml, ""},
        FileCase{"ParentOfRoot", "/../CMakeLists.txt", 403, nullptr, ""},
        FileCase{"EncodedParent", "/%2e%2e/x", 403, nullptr, ""},
        FileCase{"EncodedParentAndSlash", "/%2E%2E%2Fx", 403, nullptr, ""},
        FileCase{"ParentAfterFolder", "/vistela/../../x", 403, nullptr, ""},
        FileCase{"LinkOutOfRoot", "/link/x", 403, nullptr, ""},
        FileCase{"BrokenEscape", "/%zz.html", 400, nullptr, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SiteserverTest, PhpPagesGetTheCurrentMinute) {
    const std::string before = LocalMinute();
    const HttpResponse response = Get("/clock.php");
    const std::string after = LocalMinute();
    EXPECT_EQ(response.Header("content-type"), kHtml);
    EXPECT_TRUE(response.body == "<p>" + before + " and " + before + "</p>" ||
                response.body == "<p>" + after + " and " + after + "</p>")
        << response.body;
}

TEST_F(SiteserverTest, HeadGivesTheLengthWithoutTheBody) {
    HttpConnection connection(Port());
    connection.Send(HttpRequest("HEAD", "/page.html"));
    const auto head = connection.ReadResponse(true);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->Header("content-length"), "11");
    // A body after the head would be read as the start of this answer.
    connection.Send(HttpRequest("GET", "/sub/"));
    const auto next = connection.ReadResponse();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->body, "<p>sub</p>");
}

TEST_F(SiteserverTest, ConnectionStaysOpenUntilTheClientAsksToClose) {
    HttpConnection connection(Port());
    connection.Send(HttpRequest("GET", "/page.html"));
    ASSERT_TRUE(connection.ReadResponse());
    // Two requests in one write are answered in order.
    connection.Send(HttpRequest("GET", "/sub/") + HttpRequest("GET", "/page.html"));
    const auto first = connection.ReadResponse();
    const auto second = connection.ReadResponse();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->body, "<p>sub</p>");
    EXPECT_EQ(second->body, "<p>page</p>");
    EXPECT_EQ(second->Header("connection"), "keep-alive");

    connection.Send(HttpRequest("GET", "/page.html", "Connection: close\r\n"));
    const auto last = connection.ReadResponse();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->Header("connection"), "close");
    EXPECT_EQ(connection.ReadUntilEnd(), End::Closed);
    EXPECT_TRUE(connection.Received().empty());
}

TEST_F(SiteserverTest, ServesOthersWhileOneRequestIsUnfinished) {
    HttpConnection slow(Port());
    slow.Send("GET /page.html HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    EXPECT_EQ(Get("/sub/").body, "<p>sub</p>");
    slow.Send("\r\n");
    const auto response = slow.ReadResponse();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->body, "<p>page</p>");
}

TEST_F(SiteserverTest, RefusesMethodsOtherThanGetAndHead) {
    for (const char* method : {"POST", "PUT", "DELETE"}) {
        SCOPED_TRACE(method);
        const auto response = Fetch(Port(), method, "/page.html", "data");
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, 405);
        EXPECT_EQ(response->Header("allow"), "GET, HEAD");
    }
}

TEST_F(SiteserverTest, QueuedAnswersAndFaultsComeInOrderThenTheFileAgain) {
    ASSERT_EQ(Post("/__control/answer?path=/page.html&status=201", "first").status, 200);
    Queue("/__control/fault?path=/page.html&mode=error&status=502");
    ASSERT_EQ(Post("/__control/answer?path=/page.html&status=503", "third").status, 200);

    const HttpResponse first = Get("/page.html");
    EXPECT_EQ(first.status, 201);
    EXPECT_EQ(first.body, "first");
    EXPECT_EQ(Get("/page.html?any=query").status, 502);
    const HttpResponse third = Get("/page.html");
    EXPECT_EQ(third.status, 503);
    EXPECT_EQ(third.body, "third");
    EXPECT_EQ(Get("/page.html").body, "<p>page</p>");
}

TEST_F(SiteserverTest, AnswersAPathThatHasNoFile) {
    ASSERT_EQ(Post("/__control/answer?path=/nowhere.php&status=200", "made up").status, 200);
    EXPECT_EQ(Get("/nowhere.php").body, "made up");
    EXPECT_EQ(Get("/nowhere.php").status, 404);
}

TEST_F(SiteserverTest, NoAnswerKeepsSilentWhileOthersAreServed) {
    Queue("/__control/fault?path=/page.html&mode=noanswer");
    HttpConnection silent(Port(), std::chrono::milliseconds(300));
    silent.Send(HttpRequest("GET", "/page.html"));
    EXPECT_EQ(Get("/page.html").body, "<p>page</p>");  // one request only, and not blocking
    EXPECT_EQ(silent.ReadPiece(), End::TimedOut);
    EXPECT_TRUE(silent.Received().empty());
}

TEST_F(SiteserverTest, DripSendsTheBodyInPiecesToTheEnd) {
    ASSERT_EQ(Post("/__control/fault?path=/page.html&mode=drip", "abcde").status, 200);
    HttpConnection connection(Port());
    connection.Send(HttpRequest("GET", "/page.html"));
    const auto response = connection.ReadResponse();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->Header("content-length"), "5");
    EXPECT_EQ(response->body, "abcde");
    EXPECT_GT(connection.Pieces(), 2);  // the head, then the bytes one by one
}

TEST_F(SiteserverTest, EndlessGoesOnWithoutALength) {
    Queue("/__control/fault?path=/page.html&mode=endless");
    HttpConnection connection(Port());
    connection.Send(HttpRequest("GET", "/page.html"));
    constexpr std::size_t kEnough = 4 * 1024 * 1024;
    EXPECT_EQ(connection.ReadUntilEnd(kEnough), End::Open);
    const std::string& received = connection.Received();
    EXPECT_EQ(received.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    const std::string head = received.substr(0, received.find("\r\n\r\n"));
    EXPECT_EQ(head.find("Content-Length"), std::string::npos);
    EXPECT_NE(head.find("Connection: close"), std::string::npos);
}

TEST_F(SiteserverTest, ErrorFaultGivesTheStatusOnce) {
    const std::pair<const char*, int> cases[] = {{"", 500}, {"&status=503", 503}};
    for (const auto& [status, expected] : cases) {
        SCOPED_TRACE(expected);
        Queue(std::string("/__control/fault?path=/page.html&mode=error") + status);
        const HttpResponse response = Get("/page.html");
        EXPECT_EQ(response.status, expected);
        EXPECT_NE(response.body.find(std::to_string(expected)), std::string::npos);
        EXPECT_EQ(Get("/page.html").status, 200);
    }
}

TEST_F(SiteserverTest, ResetCutsTheBodyShortOfItsLength) {
    Queue("/__control/fault?path=/page.html&mode=reset");
    HttpConnection connection(Port());
    connection.Send(HttpRequest("GET", "/page.html"));
    EXPECT_EQ(connection.ReadUntilEnd(), End::Reset);
    const std::string& received = connection.Received();
    const std::size_t headEnd = received.find("\r\n\r\n");
    ASSERT_NE(headEnd, std::string::npos);
    EXPECT_NE(received.substr(0, headEnd).find("Content-Length: 10000"), std::string::npos);
    EXPECT_LT(received.size() - headEnd - 4, 10000u);
}

TEST_F(SiteserverTest, LogsEachRequestAndResetForgetsQueuesAndLog) {
    Get("/page.html?lang=fr");
    Get("/missing.html");
    const std::string expected = "GET /page.html?lang=fr 200\nGET /missing.html 404\n";
    EXPECT_EQ(Get("/__control/log").body, expected);
    EXPECT_EQ(ReadFile(LogFile()), expected);

    ASSERT_EQ(Post("/__control/answer?path=/page.html&status=201", "queued").status, 200);
    Queue("/__control/reset");
    EXPECT_EQ(Get("/__control/log").body, "");
    EXPECT_EQ(Get("/page.html").body, "<p>page</p>");
    EXPECT_EQ(Get("/__control/log").body, "GET /page.html 200\n");
}

TEST_F(SiteserverTest, RefusesMalformedControlRequests) {
    const std::pair<const char*, int> cases[] = {
        {"/__control/fault?path=/page.html&mode=sometimes", 400},
        {"/__control/answer?status=200", 400},
        {"/__control/answer?path=/page.html&status=abc", 400},
        {"/__control/answer?path=/../x&status=200", 400},
        {"/__control/unknown", 404},
    };
    for (const auto& [target, status] : cases) {
        SCOPED_TRACE(target);
        EXPECT_EQ(Post(target).status, status);
    }
    EXPECT_EQ(Get("/__control/answer?path=/page.html").status, 405);
    EXPECT_EQ(Get("/page.html").body, "<p>page</p>");
}

TEST_F(SiteserverTest, ControlEndpointsDoNotExistWithoutTheOption) {
    server_ = Start({"--root", (dir_.Path() / "root").string()});
    EXPECT_EQ(Get("/__control/log").status, 404);
    EXPECT_EQ(Post("/__control/answer?path=/page.html&status=500", "x").status, 404);
    EXPECT_EQ(Get("/page.html").body, "<p>page</p>");
}

// The bundled site, served from the folder compiled in as the default root.
struct SitePage {
    const char* name;
    const char* target;
    const char* mustContain;
};

void PrintTo(const SitePage& page, std::ostream* out) {
    *out << page.name;
}

class SiteserverBundledSite : public ::testing::TestWithParam<SitePage> {};

TEST_P(SiteserverBundledSite, ServesThePage) {
    const SitePage& page = GetParam();
    SiteServerProcess server(SITESERVER_EXE, {});
    const auto response = Fetch(server.Port(), "GET", page.target);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(response->Header("content-type"), kHtml);
    EXPECT_NE(response->body.find(page.mustContain), std::string::npos);
    EXPECT_EQ(response->body.find("{{MINUTE}}"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, SiteserverBundledSite,
    ::testing::Values(SitePage{"Vendor", "/vistela.php",
                               "<head>\n<meta charset=\"utf-8\">\n"
                               "<META NAME=\"MaxP\" CONTENT=\"4\">\n"},
                      SitePage{"AdGeneral", "/vistela/pub.html", "Vistela"},
                      SitePage{"AdCorse", "/vistela/pubcorse.html", "Corse"},
                      SitePage{"AdPerso", "/vistela/pubperso.html", "Vistela"},
                      SitePage{"Weather", "/meteo.html", "Météo"},
                      SitePage{"Stocks", "/bourse.php", "Bourse"},
                      SitePage{"News", "/lemonde.php", "Le Monde"},
                      SitePage{"PaymentInstall", "/page20.php?product=1&lang=fr", "product"},
                      SitePage{"PaymentPro", "/page20.php?product=2&lang=en", "product"},
                      SitePage{"Demo", "/demo/info.php", "class=\"clock\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vistela

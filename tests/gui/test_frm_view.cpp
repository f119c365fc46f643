// SPDX-License-Identifier: MIT
// The viewer's window under the offscreen platform, driven over its channel as the resident
// drives it: each command obeyed, each event reported; a malformed message ends the viewer
// with a logged reason, and nothing after it is obeyed.
#include <gtest/gtest.h>

#include <QLocalSocket>
#include <QScreen>
#include <QToolButton>
#include <QWebEngineView>
#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/platform/ViewerChannel.h"
#include "notifier/ViewerProtocol.h"
#include "support/SiteServer.h"
#include "support/Wait.h"
#include "viewer/frmView.h"

namespace vistela {
namespace {

using testing::WaitUntil;

// The viewer's own warnings logged while a test runs (the engine logs its own too).
std::vector<std::string>* g_logged = nullptr;
void Capture(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg && g_logged != nullptr && text.startsWith("vistela viewer:")) {
        g_logged->push_back(text.toStdString());
    }
}

// One framed message, as the resident sends them.
std::string F(std::string_view fields) {
    return std::to_string(fields.size()) + ":" + std::string(fields) + "\n";
}

// The fields of a framed report read as a line, without its length.
std::string Fields(const std::string& line) {
    const std::size_t colon = line.find(':');
    return colon == std::string::npos ? line : line.substr(colon + 1);
}

class FrmViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto pair = sys::OpenViewerChannel();
        ASSERT_TRUE(pair);
        window = std::make_unique<frmView>(pair->viewer);
        resident.setSocketDescriptor(pair->resident);
        g_logged = &logged;
        previous = qInstallMessageHandler(Capture);
    }
    void TearDown() override {
        qInstallMessageHandler(previous);
        g_logged = nullptr;
    }
    void Send(const std::string& bytes) {
        resident.write(bytes.data(), static_cast<qint64>(bytes.size()));
        resident.flush();
    }
    // Waits for the next report of the viewer.
    std::string NextReport() {
        WaitUntil([this] { return resident.canReadLine(); });
        return Fields(resident.readLine().toStdString());
    }
    // The reports that have come, until `done` holds of them.
    template <typename Condition>
    std::vector<std::string> ReportsUntil(Condition done) {
        std::vector<std::string> reports;
        EXPECT_TRUE(WaitUntil([&] {
            while (resident.canReadLine()) {
                reports.push_back(Fields(resident.readLine().toStdString()));
            }
            return done(reports);
        }));
        return reports;
    }
    QWebEngineView* View(const char* name) { return window->findChild<QWebEngineView*>(name); }

    std::unique_ptr<frmView> window;
    QLocalSocket resident;
    std::vector<std::string> logged;
    QtMessageHandler previous = nullptr;
};

TEST_F(FrmViewTest, WindowAndControlsAtTheirDesignedPlaces) {
    const double dpi = window->screen()->logicalDotsPerInch();
    const auto px = [dpi](int twips) { return qRound(twips * dpi / 1440); };
    EXPECT_EQ(window->size(), QSize(px(7245), px(5145)));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::Tool));  // no task-bar button
    const struct {
        const char* name;
        int left, top, width, height;
    } controls[] = {
        {"WebBrowser1", -60, -60, 7575, 4395},
        {"WebPub", -60, 3780, 7575, 1635},
        {"cmdMini", 6900, 0, 375, 375},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        auto* control = window->findChild<QWidget*>(c.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), QRect(px(c.left), px(c.top), px(c.width), px(c.height)));
    }
    EXPECT_FALSE(window->isVisible());  // until the resident says so
}

TEST_F(FrmViewTest, CommandsAreObeyed) {
    Send(F("move 1500 3000") + F("show") + F("topmost"));
    ASSERT_TRUE(WaitUntil([this] { return window->isVisible(); }));
    const double dpi = window->screen()->logicalDotsPerInch();
    EXPECT_EQ(window->pos(), window->screen()->geometry().topLeft() +
                                 QPoint(qRound(1500 * dpi / 1440), qRound(3000 * dpi / 1440)));
    Send(F("hide"));
    ASSERT_TRUE(WaitUntil([this] { return !window->isVisible(); }));

    testing::SiteServer server;
    ASSERT_TRUE(server.Listening());
    ASSERT_TRUE(server.ServePage("/info.html", "<p>info</p>"));
    ASSERT_TRUE(server.ServePage("/pub.html", "<p>pub</p>"));
    Send(*EncodeViewerMessage(
             {ViewerVerb::Navigate, ViewerPane::Info, 0, 0, server.Url("/info.html")}) +
         *EncodeViewerMessage(
             {ViewerVerb::Navigate, ViewerPane::Pub, 0, 0, server.Url("/pub.html")}));
    const auto reports = ReportsUntil([](const std::vector<std::string>& r) {
        return std::count(r.begin(), r.end(), "complete info\n") == 1 &&
               std::count(r.begin(), r.end(), "complete pub\n") == 1;
    });
    EXPECT_EQ(View("WebBrowser1")->url().toString().toStdString(), server.Url("/info.html"));
    EXPECT_EQ(View("WebPub")->url().toString().toStdString(), server.Url("/pub.html"));
    // The info pane's address is reported; the advertising pane's is the resident's own.
    EXPECT_EQ(std::count_if(reports.begin(), reports.end(),
                            [](const std::string& r) { return r.starts_with("address "); }),
              1)
        << ::testing::PrintToString(reports);
    EXPECT_TRUE(logged.empty()) << ::testing::PrintToString(logged);
}

// What a script in the info pane's page gives back.
QVariant Evaluate(QWebEngineView* view, const QString& script) {
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    EXPECT_TRUE(WaitUntil([&] { return done; }));
    return result;
}

TEST_F(FrmViewTest, TheInfoPaneReportsTheFinalAddressOfARedirect) {
    testing::SiteServer server;
    ASSERT_TRUE(server.Listening());
    ASSERT_TRUE(server.Redirect("/watched", "/moved/page.html", 301));
    ASSERT_TRUE(server.ServePage("/moved/page.html", "<p id='t'>moved</p>"));
    Send(*EncodeViewerMessage(
        {ViewerVerb::Navigate, ViewerPane::Info, 0, 0, server.Url("/watched")}));
    const auto reports = ReportsUntil([](const std::vector<std::string>& r) {
        return std::count(r.begin(), r.end(), "complete info\n") == 1;
    });
    // A later viewer shows the page the user saw.
    EXPECT_EQ(reports.back(), "complete info\n");
    EXPECT_NE(std::find(reports.begin(), reports.end(),
                        "address " + server.Url("/moved/page.html") + "\n"),
              reports.end())
        << ::testing::PrintToString(reports);
    EXPECT_EQ(Evaluate(View("WebBrowser1"), "document.getElementById('t').textContent").toString(),
              "moved");
    EXPECT_TRUE(logged.empty()) << ::testing::PrintToString(logged);
}

TEST_F(FrmViewTest, EventsAreReported) {
    window->findChild<QToolButton*>("cmdMini")->click();
    EXPECT_EQ(NextReport(), "mini\n");
    window->close();  // the resident decides, after asking the user
    EXPECT_EQ(NextReport(), "close\n");
}

struct Refused {
    const char* name;
    std::string bytes;
    const char* reason;  // part of the logged text
};

// Test names and failure messages name the case, not its bytes.
void PrintTo(const Refused& c, std::ostream* os) {
    *os << c.name;
}

class FrmViewRefusesTest : public FrmViewTest, public ::testing::WithParamInterface<Refused> {};

// A broken message ends the viewer: what follows it, well-formed or not, is never obeyed.
TEST_P(FrmViewRefusesTest, MessageEndsTheViewerAndNothingAfterIsObeyed) {
    const Refused& c = GetParam();
    Send(c.bytes + F("move 1500 3000") + F("show"));
    ASSERT_TRUE(WaitUntil([&] { return !logged.empty(); }));
    testing::Settle(std::chrono::milliseconds(300));
    ASSERT_EQ(logged.size(), 1u) << ::testing::PrintToString(logged);
    EXPECT_NE(logged[0].find("ended"), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find(c.reason), std::string::npos) << logged[0];
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(View("WebBrowser1")->url().isEmpty());
    EXPECT_EQ(window->pos(), QPoint(0, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, FrmViewRefusesTest,
    ::testing::Values(Refused{"Unknown", F("open /etc/passwd"), "unknown message"},
                      Refused{"AReport", F("mini"), "not for this side"},
                      Refused{"MoveMalformed", F("move 10 x"), "\"move\""},
                      Refused{"NavigateNoPane", F("navigate http://x/"), "\"navigate\""},
                      Refused{"Unframed", "show\n", "length"},
                      Refused{"Oversized", std::to_string(kMaxViewerMessage + 1) + ":", "length"},
                      Refused{"ShorterThanSaid", "5:show\nhide\n", "does not end"},
                      Refused{"RawTabInAddress", F("navigate info http://x/\ta"), "escaped"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vistela

namespace vistela {
namespace {

TEST_F(FrmViewTest, TheMarksToldBeforeAPageAreMadeOnceItHasLoaded) {
    testing::SiteServer server;
    ASSERT_TRUE(server.Listening());
    ASSERT_TRUE(server.ServePage("/marked.html",
                                 "<p>Heavy rain</p><div id='news'><p>Heavy rain today</p></div>"));
    ASSERT_TRUE(server.ServePage("/plain.html", "<p>Heavy rain</p>"));
    const auto show = [&](const std::string& marks, const QString& path) {
        ViewerMessage mark{ViewerVerb::Mark};
        mark.text = marks;
        Send(
            *EncodeViewerMessage(mark) +
            *EncodeViewerMessage({ViewerVerb::Navigate, ViewerPane::Info, 0, 0, server.Url(path)}));
        const auto reports = ReportsUntil([](const std::vector<std::string>& got) {
            return std::count(got.begin(), got.end(), "complete info\n") == 1;
        });
        return std::count(reports.begin(), reports.end(), "complete info\n") == 1;
    };
    QWebEngineView* info = View("WebBrowser1");
    const QString marked = QStringLiteral(
        "Array.from(document.querySelectorAll('mark')).map(m => m.textContent).join('|')");
    ASSERT_TRUE(show(MarkText({"Heavy rain"}, "#news"), "/marked.html"));
    // Made in a world of the viewer's own, after the load, within the part: the page's world
    // sees the marks.
    EXPECT_TRUE(WaitUntil([&] { return Evaluate(info, marked).toString() == "Heavy rain"; }));
    EXPECT_EQ(Evaluate(info, "document.querySelector('#news mark') !== null").toBool(), true);
    // No marks told: nothing is marked in the next page.
    ASSERT_TRUE(show("", "/plain.html"));
    EXPECT_EQ(Evaluate(info, marked).toString(), "");
    EXPECT_TRUE(logged.empty()) << ::testing::PrintToString(logged);
}

}  // namespace
}  // namespace vistela

// SPDX-License-Identifier: MIT
// The viewer's window under the offscreen platform, driven over its channel as the resident
// drives it: each command obeyed, each event reported, malformed and oversized messages
// refused with a logged reason and never obeyed.
#include <gtest/gtest.h>

#include <QLocalSocket>
#include <QScreen>
#include <QToolButton>
#include <QWebEngineView>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/ViewerChannel.h"
#include "notifier/ViewerProtocol.h"
#include "notifier/frmView.h"
#include "support/SiteServer.h"
#include "support/Wait.h"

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
        return resident.readLine().toStdString();
    }
    // Sends `line` and then a show, and waits until the show is obeyed: whatever came before
    // it has been read.
    void SendThenSync(const std::string& line) {
        window->hide();
        Send(line + "show\n");
        ASSERT_TRUE(WaitUntil([this] { return window->isVisible(); }));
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
    Send("move 1500 3000\nshow\ntopmost\n");
    ASSERT_TRUE(WaitUntil([this] { return window->isVisible(); }));
    const double dpi = window->screen()->logicalDotsPerInch();
    EXPECT_EQ(window->pos(), window->screen()->geometry().topLeft() +
                                 QPoint(qRound(1500 * dpi / 1440), qRound(3000 * dpi / 1440)));
    Send("hide\n");
    ASSERT_TRUE(WaitUntil([this] { return !window->isVisible(); }));

    Send("navigate info data:text/html,<p>info</p>\nnavigate pub data:text/html,<p>pub</p>\n");
    std::vector<std::string> reports;
    ASSERT_TRUE(WaitUntil([&] {
        while (resident.canReadLine()) reports.push_back(resident.readLine().toStdString());
        return std::count(reports.begin(), reports.end(), "complete info\n") == 1 &&
               std::count(reports.begin(), reports.end(), "complete pub\n") == 1;
    }));
    EXPECT_EQ(View("WebBrowser1")->url(), QUrl("data:text/html,<p>info</p>"));
    EXPECT_EQ(View("WebPub")->url(), QUrl("data:text/html,<p>pub</p>"));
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

TEST_F(FrmViewTest, ContentIsShownAsThePageAtItsAddressWhichIsNeverRequested) {
    testing::SiteServer server;
    ASSERT_TRUE(server.Listening());
    ASSERT_TRUE(server.ServePage("/info/page.html", "<p>served again</p>"));
    const std::string address = server.Url("/info/page.html");
    const std::string text =
        "<html><body>\n<p id='t'>shown\ntext</p>\n<a id='next' href='next.html'>next</a>"
        "<img src='pic.png'>\n</body></html>\n";
    Send("content info " + std::to_string(text.size()) + " " + address + "\n" + text + "\n");

    std::vector<std::string> reports;
    ASSERT_TRUE(WaitUntil([&] {
        while (resident.canReadLine()) reports.push_back(resident.readLine().toStdString());
        return std::count(reports.begin(), reports.end(), "complete info\n") == 1;
    }));
    // The address the pane reports is the page's, so that a later viewer shows it again.
    EXPECT_NE(std::find(reports.begin(), reports.end(), "address " + address + "\n"),
              reports.end())
        << ::testing::PrintToString(reports);
    QWebEngineView* info = View("WebBrowser1");
    EXPECT_EQ(info->url(), QUrl(QString::fromStdString(address)));
    EXPECT_EQ(Evaluate(info, "document.getElementById('t').textContent").toString(),
              "shown\ntext");
    // Relative addresses resolve against the page's: its picture is asked of the server.
    EXPECT_EQ(Evaluate(info, "document.getElementById('next').href").toString().toStdString(),
              server.Url("/info/next.html"));
    EXPECT_TRUE(WaitUntil([&] { return server.Requests().contains("/info/pic.png"); }))
        << server.Requests().join(' ').toStdString();
    EXPECT_FALSE(server.Requests().contains("/info/page.html"))
        << server.Requests().join(' ').toStdString();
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

class FrmViewRefusesTest : public FrmViewTest, public ::testing::WithParamInterface<Refused> {};

TEST_P(FrmViewRefusesTest, MessageIsLoggedAndNotObeyed) {
    const Refused& c = GetParam();
    SendThenSync(c.bytes);
    ASSERT_EQ(logged.size(), 1u) << ::testing::PrintToString(logged);
    EXPECT_NE(logged[0].find(c.reason), std::string::npos) << logged[0];
    EXPECT_TRUE(View("WebBrowser1")->url().isEmpty());
    EXPECT_EQ(window->pos(), QPoint(0, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, FrmViewRefusesTest,
    ::testing::Values(Refused{"Unknown", "open /etc/passwd\n", "unknown message"},
                      Refused{"AReport", "mini\n", "not for this side"},
                      Refused{"MoveMalformed", "move 10 x\n", "\"move\""},
                      Refused{"NavigateNoPane", "navigate data:text/html,x\n", "names no pane"},
                      Refused{"Oversized",
                              "navigate info data:text/html," +
                                  std::string(kMaxViewerMessage, 'x') + "\n",
                              "longer than"},
                      Refused{"ContentOverTheCap",
                              "content info " + std::to_string(kPaneTextCap + 1) +
                                  " data:text/html,x\n" + std::string(kPaneTextCap + 1, 'x') +
                                  "\n",
                              "longer than"},
                      Refused{"ContentShort", "content info 12 data:text/html,x\n<p>x</p>\nhide\n",
                              "announced length"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vistela

namespace vistela {
namespace {

TEST_F(FrmViewTest, TheMarksToldBeforeAPageAreMadeOnceItHasLoaded) {
    const std::string address = "http://127.0.0.1:9/info.html";  // never asked for
    const auto show = [&](const std::string& marks, const std::string& text) {
        Send("mark " + std::to_string(marks.size()) + "\n" + marks + "\n" + "content info " +
             std::to_string(text.size()) + " " + address + "\n" + text + "\n");
        std::vector<std::string> reports;
        return WaitUntil([&] {
            while (resident.canReadLine()) reports.push_back(resident.readLine().toStdString());
            return std::count(reports.begin(), reports.end(), "complete info\n") == 1;
        });
    };
    QWebEngineView* info = View("WebBrowser1");
    const QString marked = QStringLiteral(
        "Array.from(document.querySelectorAll('mark')).map(m => m.textContent).join('|')");
    ASSERT_TRUE(show(MarkText({"Heavy rain"}, "#news"),
                     "<p>Heavy rain</p><div id='news'><p>Heavy rain today</p></div>"));
    // Made in a world of the viewer's own, after the load: the page's world sees the marks.
    EXPECT_TRUE(WaitUntil([&] { return Evaluate(info, marked).toString() == "Heavy rain"; }));
    EXPECT_EQ(Evaluate(info, "document.querySelector('#news mark') !== null").toBool(), true);
    // No marks told: nothing is marked in the next page.
    ASSERT_TRUE(show("", "<p>Heavy rain</p>"));
    EXPECT_EQ(Evaluate(info, marked).toString(), "");
    EXPECT_TRUE(logged.empty()) << ::testing::PrintToString(logged);
}

}  // namespace
}  // namespace vistela

// SPDX-License-Identifier: MIT
// A pane shows a page as a browser shows its address, on the real engine against a loopback
// server answering as web servers do: after each form of redirect its styles and pictures
// come from the final address; the server's type, charset and content policy are honoured; a
// type the engine has no view for, or a page past the memory limit, gives way to a notice
// with a link to the desktop's browser; a changed page is never shown from a cache.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>
#include <string>

#include "common/platform/qt/QtBrowser.h"
#include "support/Fakes.h"
#include "support/SiteServer.h"
#include "support/Wait.h"

namespace vistela {
namespace {

using testing::SiteServer;
using testing::WaitUntil;

class LoadCounter final : public BrowserEvents {
public:
    void OnDocumentComplete() override { ++completed; }
    void OnNavigateError() override { ++failed; }
    int completed = 0;
    int failed = 0;
};

QByteArray Png(const QColor& colour) {
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct ShownPane {
    ShownPane() : view(std::make_unique<QWebEngineView>()) {
        view->resize(400, 300);
        view->show();
        browser = std::make_unique<QtBrowser>(view.get(), PanePolicy{});
        browser->SetListener(&loads);
        browser->OpenNewWindowsWith(&launcher);
    }
    // Loads `url` and waits until a document has loaded, the notice of a refused one
    // included; false when none did.
    bool Load(const std::string& url) {
        const int before = loads.completed;
        browser->Navigate(url);
        return WaitUntil([&] { return loads.completed > before; });
    }
    QVariant Evaluate(const QString& script) const {
        // Kept alive by the callback too: a renderer that ends may answer after the wait.
        const auto answer = std::make_shared<std::pair<bool, QVariant>>();
        view->page()->runJavaScript(script, [answer](const QVariant& value) {
            *answer = {true, value};
        });
        EXPECT_TRUE(WaitUntil([&] { return answer->first; }));
        return answer->second;
    }
    QString Text() const {
        return Evaluate("document.body ? document.body.innerText : ''").toString();
    }

    std::unique_ptr<QWebEngineView> view;
    std::unique_ptr<QtBrowser> browser;
    LoadCounter loads;
    testing::FakeLauncher launcher;
};

class PanePagesTest : public ::testing::Test {
protected:
    PanePagesTest() {
        EXPECT_TRUE(server.Listening());
        // The final page refers to its style sheet and picture relatively: found only beside
        // the final address.
        server.ServePage("/final/page.html",
                         "<html><head><link rel='stylesheet' href='style.css'></head>"
                         "<body style='margin:0'><div id='box' style='width:200px;height:100px'>"
                         "</div><img id='pic' src='logo.png'></body></html>");
        Serve("/final/style.css", "#box { background: rgb(0, 128, 255) }", "text/css");
        Serve("/final/logo.png", Png(QColor(255, 0, 0)), "image/png");
    }
    void Serve(const QString& path, const QByteArray& body, const QString& type,
               const QString& csp = {}) {
        ASSERT_TRUE(server.Queue(
            "answer", {{"path", path}, {"type", type}, {"csp", csp}, {"times", "0"}}, body));
    }
    std::string Other(const QString& path) const {
        return QStringLiteral("http://localhost:%1%2").arg(server.Port()).arg(path).toStdString();
    }

    SiteServer server;
};

TEST_F(PanePagesTest, AfterEachRedirectStylesAndPicturesComeFromTheFinalAddress) {
    server.Redirect("/r301", QString::fromStdString(server.Url("/final/page.html")), 301);
    server.Redirect("/dir/r302", "../final/page.html", 302);
    server.Redirect("/c1", "/c2", 307);
    server.Redirect("/c2", "/c3", 308);
    server.Redirect("/c3", "/final/page.html", 302);
    server.Redirect("/away", QString::fromStdString(Other("/final/page.html")), 302);
    const struct {
        const char* name;
        std::string start;
        std::string final;
    } rows[] = {
        {"301 to an absolute address", server.Url("/r301"), server.Url("/final/page.html")},
        {"302 to a relative address", server.Url("/dir/r302"), server.Url("/final/page.html")},
        {"307, 308, then 302", server.Url("/c1"), server.Url("/final/page.html")},
        {"302 to another host", server.Url("/away"), Other("/final/page.html")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ShownPane pane;
        ASSERT_TRUE(pane.Load(row.start));
        EXPECT_EQ(pane.view->url().toString().toStdString(), row.final);
        EXPECT_EQ(pane.Evaluate("getComputedStyle(document.getElementById('box')).backgroundColor")
                      .toString(),
                  "rgb(0, 128, 255)");
        // The picture decoded, and its pixels are the server's red.
        ASSERT_TRUE(WaitUntil(
            [&] { return pane.Evaluate("document.getElementById('pic').complete").toBool(); }));
        EXPECT_EQ(
            pane.Evaluate("(() => { const i = document.getElementById('pic');"
                          " const c = document.createElement('canvas');"
                          " c.width = c.height = 20; const g = c.getContext('2d');"
                          " g.drawImage(i, 0, 0);"
                          " return Array.from(g.getImageData(10, 10, 1, 1).data).join(); })()")
                .toString(),
            "255,0,0,255");
    }
}

TEST_F(PanePagesTest, TheServersTypeCharsetAndPolicyAreHonoured) {
    const QByteArray script = "<script>document.title = 'ran'</script>";
    Serve("/plain.txt", "<title>T</title>\nfirst <b>line</b>\nsecond line\n" + script,
          "text/plain; charset=utf-8");
    Serve("/data.json", "{\n  \"a\": 1,\n  \"b\": [2, 3]\n}\n", "application/json");
    Serve("/feed.xml",
          "<?xml version='1.0'?><rss version='2.0'><channel><title>Feed</title>"
          "<item><title>First news</title></item><item><title>Second news</title></item>"
          "</channel></rss>",
          "application/xml");
    Serve("/latin.html", "<p>d\xE9j\xE0 vu \x80</p>", "text/html; charset=windows-1252");
    Serve("/japanese.html", "<p>\x93\xfa\x96\x7b</p>", "text/html; charset=Shift_JIS");
    Serve("/policy.html", "<p>policed</p>" + script, "text/html; charset=utf-8",
          "script-src 'none'");
    Serve("/picture.png", Png(QColor(0, 160, 0)), "image/png");
    // Past the old cap of the pane (640 KiB), its end included.
    QByteArray big = "<p>start</p>" + QByteArray(900 * 1024, ' ') + "<p id='end'>the end</p>";
    Serve("/big.html", big, "text/html; charset=utf-8");
    const struct {
        const char* name;
        const char* path;
        QString text;  // what the pane shows of it, as text
    } rows[] = {
        {"plain text, by lines, markup and script as text", "/plain.txt",
         "<title>T</title>\nfirst <b>line</b>\nsecond line\n" + QString::fromUtf8(script)},
        {"JSON, by lines", "/data.json", "{\n  \"a\": 1,\n  \"b\": [2, 3]\n}"},
        {"Windows-1252 from the header", "/latin.html",
         QString::fromUtf8("d\u00e9j\u00e0 vu \u20ac")},
        {"Shift_JIS from the header", "/japanese.html", QString::fromUtf8("\u65e5\u672c")},
        {"a policy forbidding scripts", "/policy.html", "policed"},
        {"a page past 640 KiB, whole", "/big.html", "start\n\nthe end"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ShownPane pane;
        ASSERT_TRUE(pane.Load(server.Url(row.path)));
        EXPECT_EQ(pane.Text().trimmed(), row.text.trimmed());
        EXPECT_NE(pane.view->title(), "ran");  // no script ran
    }
    {
        SCOPED_TRACE("XML as its text");
        ShownPane pane;
        ASSERT_TRUE(pane.Load(server.Url("/feed.xml")));
        ASSERT_TRUE(WaitUntil([&] { return pane.Text().contains("Second news"); }))
            << pane.Text().toStdString();
        EXPECT_TRUE(pane.Text().contains("First news"));
    }
    {
        SCOPED_TRACE("a picture as a picture");
        ShownPane pane;
        ASSERT_TRUE(pane.Load(server.Url("/picture.png")));
        EXPECT_EQ(pane.Evaluate("document.images.length").toInt(), 1);
        EXPECT_EQ(pane.Evaluate("document.images[0].naturalWidth").toInt(), 20);
    }
}

TEST_F(PanePagesTest, ALoginInTheAddressAndACookieSetByARedirectAreSent) {
    ASSERT_TRUE(server.Queue("answer",
                             {{"path", "/private"}, {"auth", "user:secret"}, {"times", "0"}},
                             "<p>private</p>"));
    ASSERT_TRUE(server.Queue("answer", {{"path", "/login"},
                                        {"status", "302"},
                                        {"location", "/members"},
                                        {"setcookie", "session=abc"},
                                        {"times", "0"}}));
    ASSERT_TRUE(server.Queue("answer",
                             {{"path", "/members"}, {"needcookie", "session=abc"}, {"times", "0"}},
                             "<p>member</p>"));
    const struct {
        const char* name;
        std::string url;
        const char* text;
    } rows[] = {
        {"user:password@ in the address",
         QStringLiteral("http://user:secret@127.0.0.1:%1/private").arg(server.Port()).toStdString(),
         "private"},
        {"a cookie set by the redirect", server.Url("/login"), "member"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ShownPane pane;
        ASSERT_TRUE(pane.Load(row.url));
        EXPECT_EQ(pane.Text().trimmed(), row.text);
    }
}

TEST_F(PanePagesTest, ATypeWithoutAViewGivesANoticeWithALinkToTheDesktopBrowser) {
    Serve("/paper.pdf", "%PDF-1.4\n%%EOF\n", "application/pdf");
    Serve("/archive.bin", QByteArray(4096, '\1'), "application/octet-stream");
    for (const char* path : {"/paper.pdf", "/archive.bin"}) {
        SCOPED_TRACE(path);
        ShownPane pane;
        pane.browser->SetNoticeLanguage("fr");
        ASSERT_TRUE(pane.Load(server.Url(path)));
        ASSERT_TRUE(WaitUntil([&] { return pane.Text().contains("Ouvrir dans le navigateur"); }))
            << pane.Text().toStdString();
        EXPECT_TRUE(pane.Text().contains("ne peut pas"));
        EXPECT_EQ(pane.Evaluate("document.getElementById('open').href").toString().toStdString(),
                  server.Url(path));
        // A click on the link opens the page in the desktop's browser.
        const QVariantList box = pane.Evaluate(
                                         "(() => { const r = document.getElementById('open')"
                                         ".getBoundingClientRect(); return [r.x + r.width / 2, r.y "
                                         "+ r.height / 2]; })()")
                                     .toList();
        ASSERT_EQ(box.size(), 2);
        QTest::mouseClick(pane.view->focusProxy(), Qt::LeftButton, {},
                          QPoint(qRound(box[0].toDouble()), qRound(box[1].toDouble())));
        ASSERT_TRUE(WaitUntil([&] { return !pane.launcher.addresses.empty(); }));
        EXPECT_EQ(pane.launcher.addresses[0], server.Url(path));
    }
}

TEST_F(PanePagesTest, APagePastTheMemoryLimitIsStoppedForANotice) {
    ShownPane pane;
    // Any page is past a limit of one byte: the renderer is ended as soon as it is seen.
    pane.browser->LimitMemory(1);
    pane.browser->Navigate(server.Url("/final/page.html"));
    // The notice is a page of the pane's own, in a new renderer.
    ASSERT_TRUE(
        WaitUntil([&] { return pane.view->url().scheme() == "data" && pane.loads.completed > 0; }));
    ASSERT_TRUE(WaitUntil([&] { return pane.Text().contains("too much memory"); }))
        << pane.Text().toStdString();
    EXPECT_EQ(pane.Evaluate("document.getElementById('open').href").toString().toStdString(),
              server.Url("/final/page.html"));
}

TEST_F(PanePagesTest, AChangedPageIsNeverShownFromACache) {
    ShownPane pane;
    for (const char* text : {"first version", "second version"}) {
        // Served as a cache may keep it for an hour.
        ASSERT_TRUE(server.Queue("answer", {{"path", "/news.html"}, {"cache", "3600"}}, text));
        ASSERT_TRUE(pane.Load(server.Url("/news.html")));
        EXPECT_EQ(pane.Text().trimmed(), text);
    }
}

}  // namespace
}  // namespace vistela

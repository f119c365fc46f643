// SPDX-License-Identifier: MIT
// The marking script on the real engine: which text it marks, in what colours, and that the
// first mark is scrolled into view.
#include <gtest/gtest.h>

#include <QImage>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include "common/platform/qt/PageMarks.h"
#include "support/Wait.h"

namespace vistela {
namespace {

using testing::WaitUntil;

class PageMarksTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(400, 300);
        view.show();
    }
    bool Load(const QString& body) {
        bool done = false;
        const auto c =
            QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool) { done = true; });
        view.setHtml(QStringLiteral("<html><body style=\"margin:0\">") + body +
                         QStringLiteral("</body></html>"),
                     QUrl(QStringLiteral("http://127.0.0.1/")));
        const bool loaded = WaitUntil([&] { return done; });
        QObject::disconnect(c);
        return loaded;
    }
    QVariant Run(const QString& script,
                 QWebEngineScript::ScriptWorldId world = QWebEngineScript::ApplicationWorld) {
        QVariant result;
        bool done = false;
        view.page()->runJavaScript(script, world, [&](const QVariant& value) {
            result = value;
            done = true;
        });
        EXPECT_TRUE(WaitUntil([&] { return done; }));
        return result;
    }
    // The marks' texts, joined by "|".
    QString Marks() {
        return Run(QStringLiteral("Array.from(document.querySelectorAll('mark[data-vistela-new]'))"
                                  ".map(m => m.textContent).join('|')"))
            .toString();
    }

    QWebEngineView view;
};

TEST_F(PageMarksTest, MarksTheRunsInTheirOrder) {
    const struct {
        const char* what;
        const char* body;
        std::vector<std::string> runs;
        std::string within;
        int found;
        const char* marks;
    } cases[] = {
        {"one run",
         "<p>Rain tomorrow</p><p>Heavy rain today</p>",
         {"Heavy rain"},
         "",
         1,
         "Heavy rain"},
        {"across elements",
         "<p>It is <b>12</b>&nbsp;°C</p>",
         {"is 12 °C"},
         "",
         1,
         "is |12|\xC2\xA0°C"},
        {"a later copy after the one before",
         "<p>new</p><p>old</p><p>x new</p>",
         {"x", "new"},
         "",
         2,
         "x|new"},
        {"within the watched part",
         "<p>Sun</p><div id=\"w\"><p>Sun</p></div>",
         {"Sun"},
         "#w",
         1,
         "Sun"},
        {"a selector that matches nothing: the whole page",
         "<p>Sun</p>",
         {"Sun"},
         "#gone",
         1,
         "Sun"},
        {"not in scripts", "<script>var Sun=1</script><p>Sun</p>", {"Sun"}, "", 1, "Sun"},
        {"signs read as text", "<p>a (b+) [c]</p>", {"(b+) [c]"}, "", 1, "(b+) [c]"},
        {"absent", "<p>Sun</p>", {"Rain"}, "", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Load(QString::fromUtf8(c.body)));
        EXPECT_EQ(Run(MarkScript(c.runs, c.within)).toInt(), c.found);
        EXPECT_EQ(Marks(), QString::fromUtf8(c.marks));
    }
}

TEST_F(PageMarksTest, PageScriptsDoNotSeeTheMarkingWorld) {
    ASSERT_TRUE(Load(QStringLiteral("<p>Sun</p>")));
    Run(MarkScript({"Sun"}, ""));
    // The marks are in the document, the script's own names are not in the page's world.
    EXPECT_EQ(
        Run(QStringLiteral("document.querySelectorAll('mark').length"), QWebEngineScript::MainWorld)
            .toInt(),
        1);
}

TEST_F(PageMarksTest, TheMarkShowsInItsColoursAndIsScrolledTo) {
    for (const char* page : {"#ffffff", "#101010"}) {
        SCOPED_TRACE(page);
        QString body = QStringLiteral("<div style=\"background:%1;color:#888\">").arg(page);
        for (int i = 0; i < 60; ++i) body += QStringLiteral("<p>line %1</p>").arg(i);
        body += QStringLiteral("<p style=\"font-size:40px\">XXXXXXXX</p></div>");
        ASSERT_TRUE(Load(body));
        EXPECT_EQ(Run(QStringLiteral("window.scrollY"), QWebEngineScript::MainWorld).toInt(), 0);
        Run(MarkScript({"XXXXXXXX"}, ""));
        EXPECT_GT(Run(QStringLiteral("window.scrollY"), QWebEngineScript::MainWorld).toInt(), 0);
        EXPECT_TRUE(WaitUntil([&] {
            const QImage shot = view.grab().toImage();
            int marked = 0;
            for (int y = 0; y < shot.height(); ++y) {
                for (int x = 0; x < shot.width(); ++x) {
                    if ((shot.pixel(x, y) & 0xFFFFFF) == kMarkBackground) ++marked;
                }
            }
            return marked > 200;
        }));
    }
}

}  // namespace
}  // namespace vistela

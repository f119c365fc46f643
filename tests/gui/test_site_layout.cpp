// SPDX-License-Identifier: MIT
// The bundled site's pages in a pane of the notifier's size on the real engine: everything they
// show lies in the part of the pane that the window shows (the panes run past the window).
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cctype>
#include <ostream>
#include <string>

#include "support/Wait.h"

namespace vistela {
namespace {

using testing::WaitUntil;

// The notifier window's design, in twips: a client area 7245 wide; the info pane at -60, -60,
// 7575 x 4395; the advertising pane at -60, 3780, 7575 x 1635, past the client area's bottom
// (5145) by 270.
constexpr int kPaneLeft = -60;
constexpr int kPaneWidth = 7575;
constexpr int kClientWidth = 7245;
constexpr int kInfoHeight = 4395;
constexpr int kPubHeight = 1635;
constexpr int kPubHidden = 270;

struct SitePage {
    const char* file;  // under site/
    bool advertising;  // shown in the advertising pane, else in the info pane
};

// Test names and failure messages name the case, not its bytes.
void PrintTo(const SitePage& c, std::ostream* os) {
    *os << c.file << (c.advertising ? " (advertising pane)" : " (info pane)");
}

class SiteLayoutTest : public ::testing::TestWithParam<SitePage> {};

// Elements with a box that reach out of the shown part of the viewport, one line each, from
// the page's own layout. The shown part runs from `left` to `right` across, down to `bottom`.
constexpr char kOutside[] = R"(
(function (left, right, bottom) {
  const outside = [];
  for (const e of [document.body, ...document.body.querySelectorAll('*')]) {
    const r = e.getBoundingClientRect();
    if (r.width === 0 || r.height === 0) continue;
    if (r.left < left - 0.5 || r.right > right + 0.5 || r.bottom > bottom + 0.5) {
      outside.push(e.tagName.toLowerCase() + (e.getAttribute('class') ? '.' + e.getAttribute('class') : '') + ' ' +
                   Math.round(r.left) + '..' + Math.round(r.right) + ' x ..' +
                   Math.round(r.bottom));
    }
  }
  return JSON.stringify({outside: outside.join('; '), width: innerWidth,
                         scrollWidth: document.documentElement.scrollWidth});
})(%1, %2, %3)
)";

TEST_P(SiteLayoutTest, EverythingLiesInTheShownPartOfThePane) {
    const SitePage& page = GetParam();
    QFile file(QStringLiteral(VISTELA_SITE_DIR "/") + QString::fromLatin1(page.file));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << page.file;
    // The demo page's server writes the minute in.
    const QString html = QString::fromUtf8(file.readAll()).replace("{{MINUTE}}", "20:31");

    // At 96 dpi, 15 twips a pixel.
    const auto px = [](int twips) { return twips / 15; };
    QWebEngineView view;
    view.resize(px(kPaneWidth), px(page.advertising ? kPubHeight : kInfoHeight));
    view.show();
    bool loaded = false;
    QObject::connect(view.page(), &QWebEnginePage::loadFinished, &view,
                     [&](bool ok) { loaded = ok; });
    view.setHtml(html, QUrl(QStringLiteral("http://127.0.0.1:8470/") + page.file));
    ASSERT_TRUE(WaitUntil([&] { return loaded; }));

    // The window shows the pane from its left edge plus 60 twips to the window's right edge,
    // and the advertising pane down to the window's bottom edge; as parts of the viewport.
    const double width = view.width();
    const double left = width * -kPaneLeft / kPaneWidth;
    const double right = width * (kClientWidth - kPaneLeft) / kPaneWidth;
    const double bottom =
        page.advertising ? view.height() * double(kPubHeight - kPubHidden) / kPubHeight : 1e9;
    QString result;
    view.page()->runJavaScript(QString::fromLatin1(kOutside).arg(left).arg(right).arg(bottom),
                               [&](const QVariant& value) { result = value.toString(); });
    ASSERT_TRUE(WaitUntil([&] { return !result.isEmpty(); }));
    const QJsonObject layout = QJsonDocument::fromJson(result.toUtf8()).object();

    ASSERT_EQ(layout["width"].toInt(), view.width());
    EXPECT_EQ(layout["outside"].toString().toStdString(), "")
        << "shown part: " << left << ".." << right << " x .." << bottom;
    EXPECT_LE(layout["scrollWidth"].toInt(), view.width());
}

INSTANTIATE_TEST_SUITE_P(
    PanePages, SiteLayoutTest,
    ::testing::Values(SitePage{"vistela/pub.html", true}, SitePage{"vistela/pubcorse.html", true},
                      SitePage{"vistela/pubperso.html", true}, SitePage{"vistela.php", false},
                      SitePage{"meteo.html", false}, SitePage{"bourse.php", false},
                      SitePage{"lemonde.php", false}, SitePage{"demo/info.php", false}),
    [](const auto& info) {
        std::string name;
        for (const char* c = info.param.file; *c != '\0' && *c != '.'; ++c) {
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        }
        return name;
    });

}  // namespace
}  // namespace vistela

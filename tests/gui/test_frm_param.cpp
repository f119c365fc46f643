// SPDX-License-Identifier: MIT
// The configuration window under the offscreen platform, driven through its controls, with
// its test pane on the real engine and a page server on loopback.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <ostream>
#include <string>

#include "builder/frmParam.h"
#include "common/modLangue.h"
#include "common/platform/System.h"
#include "support/Fakes.h"
#include "support/SiteServer.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace vistela {
namespace {

using testing::FakeDialogs;
using testing::FakeLauncher;
using testing::SiteServer;
using testing::TempDir;
using testing::WaitUntil;

// Window, fakes and page server shared by the plain tests and the parameterised ones. It does not
// derive from ::testing::Test itself: TestWithParam already brings that base, and a second one
// would make it ambiguous. The derived classes add the base they need.
class FrmParamFixture {
protected:
    // The QPointer does not own the window, so it is deleted here, while the fakes and the folder
    // it was given still exist. After a test that closed the window the pointer is already null,
    // and deleting null does nothing.
    ~FrmParamFixture() { delete window.data(); }

    // Replaces any earlier window, so references and control pointers taken from that one dangle
    // after a second call. The new window is not shown: a test that needs clicks, keys or the
    // shown state calls show() itself.
    frmParam& Make(const std::string& language = "en") {
        delete window.data();
        // The values are matched to the fields by position alone, and a swap of two strings would
        // still compile. The web addresses lead to the test's own server.
        ConfigContext context{dir.Path().string(),
                              "Vistela",
                              language,
                              server.Url(""),
                              "orders@orvanti.example",
                              server.Url("/page20.php"),
                              dir / "builds",
                              dir / "engine"};
        window = new frmParam(std::move(context), dialogs, launcher);
        return *window;
    }

    // Searches the whole tree below the window. A missing name and a control of another type both
    // give null; asking for QWidget accepts a control of whatever type. The check is an EXPECT
    // because ASSERT needs a function that returns void, so the caller still receives the null.
    template <typename T>
    T* Get(const char* name) const {
        auto* control = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // The text a user sees on the control: for a pick list, the item shown. The kinds are tried in
    // turn and what is left must be a button or check box; other controls have no caption to read
    // here.
    std::string Caption(const char* name) const {
        QWidget* control = Get<QWidget>(name);
        if (auto* label = qobject_cast<QLabel*>(control)) return label->text().toStdString();
        if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text().toStdString();
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            return combo->currentText().toStdString();
        }
        return qobject_cast<QAbstractButton*>(control)->text().toStdString();
    }
    // The rows from top to bottom. An unknown name fails the test in Get and gives an empty list.
    QStringList Items(const char* name) const {
        QStringList items;
        if (auto* list = Get<QListWidget>(name)) {
            for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
        }
        return items;
    }
    // Sends a press and a release to the middle of the button, as a user would, so the button's
    // enabled state counts, which calling its slot directly would bypass.
    void Click(const char* name) const {
        QTest::mouseClick(Get<QAbstractButton>(name), Qt::LeftButton);
    }
    // The tabs are not widgets but areas of one bar, so the click is aimed at the middle of the
    // tab's rectangle.
    void ClickTab(int tab) const {
        QTabBar* bar = Get<QTabWidget>("SSTab1")->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    }
    // Twips to pixels: 1440 twips are an inch. At 96 dots per inch, 10410 twips give 694 pixels.
    // The resolution is a floating-point number, so the division keeps its fraction until the
    // final rounding.
    int Px(int twips) const {
        return qRound(twips * window->screen()->logicalDotsPerInch() / 1440);
    }

    TempDir dir;
    FakeDialogs dialogs;
    FakeLauncher launcher;
    SiteServer server;
    // Turns null by itself once the window is destroyed, which is how a test sees that closing
    // really discarded it.
    QPointer<frmParam> window;
};

class FrmParamTest : public FrmParamFixture, public ::testing::Test {};

// One language and the captions expected in it. These three are written out, so the load test does
// not only compare the text table with itself. The code xx stands for a language without texts and
// expects empty captions.
struct Language {
    const char* code;
    const char* configTab;
    const char* closeButton;
    const char* testButton;
};

// Test names and failure messages name the case, not its bytes.
void PrintTo(const Language& c, std::ostream* os) {
    *os << c.code;
}

class FrmParamLoadTest : public FrmParamFixture, public ::testing::TestWithParam<Language> {};

TEST_P(FrmParamLoadTest, CaptionsListsAndStartingValues) {
    const std::string language = GetParam().code;
    // Looks up the remaining expected texts by number in the language under test.
    const auto text = [&](std::int16_t number) { return modLangue::GetText(number, language); };
    Make(language);

    EXPECT_EQ(window->windowTitle(), "Vistela");
    EXPECT_FALSE(window->windowIcon().isNull());
    auto* tabs = Get<QTabWidget>("SSTab1");
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->tabText(0).toStdString(), GetParam().configTab);
    EXPECT_EQ(tabs->tabText(1).toStdString(), text(7));
    EXPECT_EQ(tabs->tabText(2).toStdString(), text(8));
    EXPECT_EQ(Caption("cmdUndo"), GetParam().closeButton);
    EXPECT_EQ(Caption("cmdTestWebPage"), GetParam().testButton);
    EXPECT_EQ(Caption("chkAddSyst"), text(28));
    EXPECT_EQ(Caption("lblProgramFiles"), text(24) + "xxxxx");
    EXPECT_EQ(Caption("lblInfo1"), text(20));
    // The second note holds the whole text of the first, then a line break and one text more.
    EXPECT_EQ(Caption("lblInfo2"), text(20) + "\n" + text(21));
    EXPECT_EQ(Caption("lblStep0"), "1");
    EXPECT_EQ(Caption("lblStep1"), "2");
    EXPECT_EQ(Items("lstInstall"),
              QStringList({QString::fromStdString(text(30)), QString::fromStdString(text(31)),
                           QString::fromStdString(text(32)), QString::fromStdString(text(33)),
                           QString::fromStdString(text(34))}));

    // The notes show every line of their text.
    for (const char* note : {"lblInfo0", "lblInfo1", "lblInfo2", "lblPro", "lblInstall"}) {
        // heightForWidth gives the height the wrapped text needs at the label's present width, so
        // a longer translation that would be cut off fails here.
        const QLabel* label = Get<QLabel>(note);
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << note;
    }

    EXPECT_EQ(Caption("txtName"), "MyVistela");
    EXPECT_EQ(Get<QLineEdit>("txtName")->maxLength(), 15);
    // No sample is chosen at first, so the first Down key in the tests below lands on item 0.
    EXPECT_EQ(Get<QComboBox>("cmbSample")->currentIndex(), -1);
    EXPECT_EQ(Caption("cmbDelai"), "15");
    EXPECT_EQ(Get<QComboBox>("cmbDelai")->count(), 4);
    // The window was never shown, so isVisible() would be false for each control. isHidden() tells
    // the ones hidden on purpose from those that merely wait for their window.
    for (const char* hidden : {"lblSystemFiles", "lstSyst", "cmdShowFiles"}) {
        EXPECT_TRUE(Get<QWidget>(hidden)->isHidden()) << hidden;
    }
    EXPECT_FALSE(Get<QWidget>("chkAddSyst")->isHidden());

    // Label, pick list, label: each starts where the one before it ends.
    const QRect before = Get<QWidget>("lblEvery0")->geometry();
    const QRect list = Get<QWidget>("cmbDelai")->geometry();
    const QRect after = Get<QWidget>("lblEvery1")->geometry();
    // Without a text there is no width to measure; the places of the three controls are still
    // compared below.
    if (!text(35).empty()) {
        EXPECT_EQ(before.width(), Get<QLabel>("lblEvery0")
                                      ->fontMetrics()
                                      .horizontalAdvance(QString::fromStdString(text(35))));
    }
    // One pixel of difference is allowed for rounding.
    EXPECT_NEAR(before.x() + before.width(), list.x(), 1);
    EXPECT_NEAR(list.x() + list.width(), after.x(), 1);
}

// The code becomes the end of the test's name, as in CaptionsListsAndStartingValues/fr, so each
// code must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Languages, FrmParamLoadTest,
                         ::testing::Values(Language{"fr", "Configuration", "Fermer", "Tester"},
                                           Language{"en", "Config", "Close", "Test"},
                                           Language{"xx", "", "", ""}),
                         [](const auto& info) { return std::string(info.param.code); });

TEST_F(FrmParamTest, WindowAndControlsAtTheirDesignedPlaces) {
    Make();
    window->show();
    EXPECT_EQ(window->size(), QSize(Px(10410), Px(7860)));
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->parentWidget(), nullptr);
    // On a tab, places count from the tab control's top-left corner, its tab row included.
    QWidget* tabs = Get<QWidget>("SSTab1");
    // Places and sizes in twips. At 96 dots per inch SSTab1 is expected at 8, 8 with 675 by 473
    // pixels. Controls on tabs that are not in front, such as cmdMailPro, are measured too, so
    // their pages need their place before they are first opened.
    const struct {
        const char* name;
        bool onTab;
        int left, top, width, height;
    } controls[] = {
        {"SSTab1", false, 120, 120, 10125, 7095},    {"cmdUndo", false, 8520, 7320, 1695, 375},
        {"lblSample", true, 240, 480, 1815, 255},    {"WebBrowser1", true, 2160, 2040, 7575, 4350},
        {"lstInstall", true, 360, 5520, 3855, 1035}, {"cmdMailPro", true, 5040, 3195, 2775, 855},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        QWidget* control = Get<QWidget>(c.name);
        // mapTo adds up the offsets of the parents in between, so the reference must be an
        // ancestor of the control.
        const QPoint at = control->mapTo(c.onTab ? tabs : window.data(), QPoint(0, 0));
        EXPECT_EQ(QRect(at, control->size()),
                  QRect(Px(c.left), Px(c.top), Px(c.width), Px(c.height)));
    }
}

TEST_F(FrmParamTest, SampleChosenByTheUserFillsNameAddressAndIcon) {
    ASSERT_TRUE(
        QFile::copy(":/icons/VistelaConfig.ico", QString::fromStdString(dir / "bourse.ico")));
    Make();
    window->show();
    auto* samples = Get<QComboBox>("cmbSample");
    // Keys count as a choice of the user: Qt then sends activated, which setCurrentIndex does not.
    // From no choice, -1, two presses lead to 0 and then 1.
    QTest::keyClick(samples, Qt::Key_Down);  // Infos Meteo
    QTest::keyClick(samples, Qt::Key_Down);  // Info Bourse
    ASSERT_EQ(samples->currentIndex(), 1);

    EXPECT_EQ(Caption("txtName"), "Bourse");
    EXPECT_EQ(Caption("txtWebPage"), server.Url("/bourse.php"));
    EXPECT_EQ(Caption("lblIconPath"), "bourse.ico");
    // The label shows only the file's name; the full path travels in its tag property.
    EXPECT_EQ(Get<QLabel>("lblIconPath")->property("tag").toString().toStdString(),
              dir.Path().string() + sys::PathSeparator() + "bourse.ico");
    // The preview shows the 32×32 picture of the icon, at its natural size.
    EXPECT_EQ(Get<QLabel>("Image1")->pixmap().size(), QSize(32, 32));
    EXPECT_EQ(Get<QLabel>("Image1")->size(), QSize(32, 32));

    // A change the program makes is no choice of the user.
    samples->setCurrentIndex(2);
    EXPECT_EQ(Caption("txtName"), "Bourse");
}

TEST_F(FrmParamTest, OpeningWithTheNotifierIconShowsItOnceShown) {
    ASSERT_TRUE(QFile::copy(":/icons/VistelaConfig.ico", QString::fromStdString(dir / "Info.ico")));
    // Open comes before show here: the address and the icon's path are set at once, while the
    // picture stays empty until the window is shown. Unlike after a choice of sample, the label
    // holds the full path.
    Make().Open("http://example.test/info.html");
    EXPECT_EQ(Caption("txtWebPage"), "http://example.test/info.html");
    EXPECT_EQ(Caption("lblIconPath"), dir / "Info.ico");
    EXPECT_TRUE(Get<QLabel>("Image1")->pixmap().isNull());
    window->show();
    EXPECT_FALSE(Get<QLabel>("Image1")->pixmap().isNull());
}

TEST_F(FrmParamTest, FileListsFollowOnlyTheSwitchFromConfigToCreate) {
    Make();
    window->show();
    ClickTab(1);
    ASSERT_EQ(Items("lstProgr").size(), 3);
    // The first row starts with the name in txtName at the time the list was filled, so it tells
    // whether a switch of tabs filled it again.
    EXPECT_TRUE(Items("lstProgr")[0].startsWith("MyVistela"));

    // Coming back from tab 2 must not refill the lists: the name is Other by then, but the row
    // still starts with MyVistela.
    ClickTab(2);
    Get<QLineEdit>("txtName")->setText("Other");
    ClickTab(1);
    EXPECT_TRUE(Items("lstProgr")[0].startsWith("MyVistela"));

    // Only the way from tab 0 to tab 1 takes up the new name.
    ClickTab(0);
    ClickTab(1);
    EXPECT_TRUE(Items("lstProgr")[0].startsWith("Other"));

    // A refused name brings the Config tab back.
    ClickTab(0);
    Get<QLineEdit>("txtName")->setText("Vistela");
    ClickTab(1);
    // One message in all: the refused name caused it, and the switches before it asked nothing.
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(Get<QTabWidget>("SSTab1")->currentIndex(), 0);
}

TEST_F(FrmParamTest, ClosingDiscardsTheWindowAndTheNextOneStartsAfresh) {
    Make();
    window->show();
    QTest::keyClick(Get<QComboBox>("cmbSample"), Qt::Key_Down);
    Get<QComboBox>("cmbDelai")->setCurrentIndex(3);
    Get<QLineEdit>("txtWebPage")->setText("http://example.test/");
    Click("cmdUndo");
    // The window goes away through the event loop, not within the click, so the test has to wait.
    // Make then finds a null pointer and builds a window that can have kept nothing.
    ASSERT_TRUE(WaitUntil([&] { return window.isNull(); }));

    Make();
    // The notes show every line of their text.
    for (const char* note : {"lblInfo0", "lblInfo1", "lblInfo2", "lblPro", "lblInstall"}) {
        const QLabel* label = Get<QLabel>(note);
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << note;
    }

    EXPECT_EQ(Caption("txtName"), "MyVistela");
    EXPECT_EQ(Caption("cmbDelai"), "15");
    EXPECT_EQ(Get<QComboBox>("cmbSample")->currentIndex(), -1);
    EXPECT_EQ(Caption("txtWebPage"), "");
    EXPECT_TRUE(Get<QWebEngineView>("WebBrowser1")->url().isEmpty());
}

TEST_F(FrmParamTest, EachOrderButtonHandsItsAddressToTheDesktop) {
    Make("en");
    window->Open("http://127.0.0.1:8470/meteo.html");
    window->show();
    // The mail's text in its encoded form, %20 for a space and %0A for a line end. It carries the
    // starting name MyVistela, the address given to Open and the starting period of 15, so a
    // change of those defaults changes this text too.
    const std::string body =
        "&body=Vistela%20Name:%20MyVistela%0AUrl:%20http://127.0.0.1:8470/meteo.html"
        "%0APeriod:%2015%0APayment%20info%20(please%20complete):%20%0A%0A"
        "icon%20file%20(add%20attachement)%0A";
    const struct {
        int tab;
        const char* button;
        std::string address;
    } cases[] = {
        {1, "cmdPayInstall", server.Url("/page20.php") + "?product=1&lang=en"},
        {1, "cmdMailInstall",
         "mailto:orders@orvanti.example?subject=Vistela%20installation" + body},
        {2, "cmdPayPro", server.Url("/page20.php") + "?product=2&lang=en"},
        {2, "cmdMailPro", "mailto:orders@orvanti.example?subject=Vistela%20ProVersion" + body},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // A button takes the click only while its tab is in front. The first case leaves tab 0,
        // which the starting name MyVistela allows; a refused name would lead back there.
        ClickTab(c.tab);
        // Emptied before each click, so the comparison also shows that a click hands over exactly
        // one address.
        launcher.addresses.clear();
        Click(c.button);
        EXPECT_EQ(launcher.addresses, std::vector<std::string>{c.address});
    }
}

TEST_F(FrmParamTest, TestPaneShowsThePageAndFollowsNoLink) {
    server.ServePage("/test",
                     "<html><body style='height:100%'><a id='a' href='/linked'>next</a>"
                     "</body></html>");
    server.ServePage("/linked", "<html><body>linked</body></html>");
    Make();
    window->show();
    auto* pane = Get<QWebEngineView>("WebBrowser1");
    QStringList ended;  // paths of every load that ended, however it ended
    QObject::connect(pane->page(), &QWebEnginePage::loadingChanged, pane,
                     [&](const QWebEngineLoadingInfo& info) {
                         // Stopped and failed loads count as well, so an attempt to follow the
                         // link would show up even if it were broken off.
                         if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus) {
                             ended << info.url().path();
                         }
                     });

    Get<QLineEdit>("txtWebPage")->setText(QString::fromStdString(server.Url("/test")));
    Click("cmdTestWebPage");
    ASSERT_TRUE(WaitUntil([&] { return ended.contains("/test"); }));
    EXPECT_EQ(pane->url().path(), "/test");

    // A click in the tested page picks the part to watch: the link is not followed.
    pane->page()->runJavaScript(QStringLiteral("document.getElementById('a').click()"));
    // The field's new text proves that the click was handled; only then do the checks that nothing
    // was loaded mean something.
    ASSERT_TRUE(WaitUntil([&] { return Get<QLineEdit>("txtWatch")->text() == "#a"; }));
    EXPECT_EQ(pane->url().path(), "/test");
    EXPECT_FALSE(ended.contains("/linked"));
    EXPECT_FALSE(server.Requests().contains("/linked"));
}

TEST_F(FrmParamTest, ThePartToWatchAndTheTextToIgnoreInFrench) {
    Make("fr");
    EXPECT_EQ(Get<QLabel>("lblWatch")->text(), "Partie surveillée");
    EXPECT_EQ(Get<QLabel>("lblIgnore")->text(), "Ignorer");
    // The accessible name is what a screen reader says; the edit field has no caption of its own,
    // so it must come from the label.
    QAccessibleInterface* named =
        QAccessible::queryAccessibleInterface(Get<QLineEdit>("txtIgnore"));
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->text(QAccessible::Name), "Ignorer");
}

TEST_F(FrmParamTest, ThePartToWatchIsPickedInTheTestPane) {
    server.ServePage("/pick",
                     "<html><body style='margin:0'><div id='top'>clock 10:00</div>"
                     "<ul><li>one</li><li><span class='v'>two</span></li></ul></body></html>");
    Make();
    window->show();
    auto* pane = Get<QWebEngineView>("WebBrowser1");
    bool loaded = false;
    // A failed load leaves the flag false, and the wait below then runs out.
    QObject::connect(pane->page(), &QWebEnginePage::loadFinished, pane,
                     [&](bool ok) { loaded = ok; });
    Get<QLineEdit>("txtWebPage")->setText(QString::fromStdString(server.Url("/pick")));
    Click("cmdTestWebPage");
    ASSERT_TRUE(WaitUntil([&] { return loaded; }));
    auto* txtWatch = Get<QLineEdit>("txtWatch");
    // The event bubbles, so a listener higher up in the page gets it, and is cancelable, so its
    // default action can be stopped. The selector is put between double quotes in the script and
    // must not contain one itself.
    const auto click = [&](const char* selector, const char* event = "click") {
        pane->page()->runJavaScript(
            QStringLiteral("document.querySelector(\"%1\").dispatchEvent("
                           "new MouseEvent('%2', {bubbles: true, cancelable: true}))")
                .arg(QLatin1String(selector), QLatin1String(event)));
    };
    click("span.v");
    // The path for an element without an id: the span inside the second li of the list. The
    // position is given only for the li, which has a sibling; the class v plays no part.
    ASSERT_TRUE(WaitUntil([&] { return txtWatch->text() == "ul > li:nth-child(2) > span"; }));
    // The chosen part is outlined in the pane.
    bool outlined = false;
    // The page answers later, through the callback, which writes to a local variable; hence the
    // wait before the value is used.
    pane->page()->runJavaScript(
        QStringLiteral("document.querySelector('span.v').style.outline"),
        [&](const QVariant& value) { outlined = value.toString().contains("solid"); });
    EXPECT_TRUE(WaitUntil([&] { return outlined; }));
    // A second click on it goes back to the whole page; so does a right click.
    click("span.v");
    ASSERT_TRUE(WaitUntil([&] { return txtWatch->text().isEmpty(); }));
    click("#top");
    // An element with an id is named by it alone, without a path.
    ASSERT_TRUE(WaitUntil([&] { return txtWatch->text() == "#top"; }));
    // A right click offers the pane's own menu; its entry goes back to the whole page.
    click("#top", "contextmenu");
    // The menu opens only after the page has reported the event, so it is awaited and recognised
    // by its object name.
    ASSERT_TRUE(WaitUntil([&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr && menu->objectName() == "mnuPart";
    }));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().front()->text(), "Watch the whole page");
    EXPECT_TRUE(menu->actions().front()->isEnabled());
    EXPECT_EQ(txtWatch->text(), "#top");  // nothing chosen by the right click itself
    // trigger() runs the entry but does not close the popup, so that is done by hand.
    menu->actions().front()->trigger();
    menu->close();
    ASSERT_TRUE(WaitUntil([&] { return txtWatch->text().isEmpty(); }));
    // A typed part is outlined as well.
    txtWatch->setText(QStringLiteral("li"));
    // setText does not send editingFinished; the signal is emitted here as if the user had left
    // the field.
    emit txtWatch->editingFinished();
    // One question at a time, each answered before the next: none is left to answer late.
    const auto outlinedItems = [&] {
        // -1 means no answer yet, as 0 is a valid count while the outlines are still missing.
        int count = -1;
        pane->page()->runJavaScript(
            QStringLiteral("Array.from(document.querySelectorAll('li'))"
                           ".filter(e => e.style.outline.includes('solid')).length"),
            [&](const QVariant& value) { count = value.toInt(); });
        EXPECT_TRUE(WaitUntil([&] { return count >= 0; }));
        return count;
    };
    // The page has two li elements and the typed selector matches both, so both must be outlined.
    // The question is repeated until they are.
    EXPECT_TRUE(WaitUntil([&] { return outlinedItems() == 2; }));
    // Both languages, beside the other controls of the tab.
    EXPECT_EQ(Get<QLabel>("lblWatch")->text(), "Part watched");
    EXPECT_EQ(Get<QLabel>("lblWatch")->buddy(), txtWatch);
    EXPECT_EQ(Get<QLabel>("lblIgnore")->buddy(), Get<QLineEdit>("txtIgnore"));
    QAccessibleInterface* named = QAccessible::queryAccessibleInterface(txtWatch);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->text(QAccessible::Name), "Part watched");
    for (QWidget* added :
         {static_cast<QWidget*>(txtWatch), static_cast<QWidget*>(Get<QLineEdit>("txtIgnore"))}) {
        // geometry() counts from the parent's corner: the field must fit in its parent and must
        // not cover the test pane.
        EXPECT_TRUE(added->parentWidget()->rect().contains(added->geometry()));
        EXPECT_FALSE(added->geometry().intersects(pane->geometry()));
    }
}

TEST_F(FrmParamTest, TestPaneLoadsAnAddressTypedWithoutScheme) {
    server.ServePage("/typed", "<html><body>typed</body></html>");
    Make();
    window->show();
    auto* pane = Get<QWebEngineView>("WebBrowser1");
    bool loaded = false;
    QObject::connect(pane->page(), &QWebEnginePage::loadFinished, pane,
                     [&](bool ok) { loaded = ok; });
    // As typed in a browser's address bar: host, port and path, no scheme.
    const QString typed = QString::fromStdString(server.Url("/typed")).remove("http://");
    // Makes sure the scheme is really gone; otherwise the test would pass without trying anything
    // new.
    ASSERT_FALSE(typed.contains("://"));
    Get<QLineEdit>("txtWebPage")->setText(typed);
    Click("cmdTestWebPage");
    ASSERT_TRUE(WaitUntil([&] { return loaded; }));
    EXPECT_EQ(pane->url().toString(), QString::fromStdString(server.Url("/typed")));
    EXPECT_TRUE(server.Requests().contains("/typed"));
    // The field keeps what the user typed.
    EXPECT_EQ(Get<QLineEdit>("txtWebPage")->text(), typed);
}

TEST_F(FrmParamTest, ScreenReadersAnnounceFieldsByTheirLabelsAndButtonsByCaption) {
    Make();
    // Each field with the label that names it; the buddy link ties the two together.
    const struct {
        const char* label;
        const char* field;
    } pairs[] = {
        {"lblSample", "cmbSample"},
        {"lblEvery0", "cmbDelai"},
        {"lblName", "txtName"},
        {"lblWeb", "txtWebPage"},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.field);
        auto* label = Get<QLabel>(pair.label);
        QWidget* field = Get<QWidget>(pair.field);
        EXPECT_EQ(label->buddy(), field);
        QAccessibleInterface* fieldAccess = QAccessible::queryAccessibleInterface(field);
        QAccessibleInterface* labelAccess = QAccessible::queryAccessibleInterface(label);
        ASSERT_NE(fieldAccess, nullptr);
        const auto relations = fieldAccess->relations(QAccessible::Label);
        // Qt keeps one accessible interface for each object, so comparing pointers is enough to
        // find the label among the relations.
        EXPECT_TRUE(std::any_of(relations.begin(), relations.end(), [&](const auto& relation) {
            return relation.first == labelAccess;
        }));
        // Announced by its label; a pick list's item shown is its value.
        EXPECT_EQ(fieldAccess->text(QAccessible::Name), label->text());
        if (auto* list = qobject_cast<QComboBox*>(field)) {
            EXPECT_EQ(fieldAccess->role(), QAccessible::ComboBox);
            EXPECT_EQ(fieldAccess->text(QAccessible::Value), list->currentText());
        }
    }
    // The value announced must follow the choice: index 3 is the last of the four periods.
    Get<QComboBox>("cmbDelai")->setCurrentIndex(3);
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(Get<QWidget>("cmbDelai"))->text(QAccessible::Value),
        "60");
    for (const char* button : {"cmdBrowse", "cmdUndo", "cmdPayPro", "chkAddSyst"}) {
        SCOPED_TRACE(button);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(Get<QWidget>(button))
                      ->text(QAccessible::Name)
                      .toStdString(),
                  Caption(button));
    }
    QTabBar* bar = Get<QTabWidget>("SSTab1")->tabBar();
    QAccessibleInterface* barAccess = QAccessible::queryAccessibleInterface(bar);
    ASSERT_NE(barAccess, nullptr);
    // Tabs are no widgets, so their interfaces are reached through the bar, where child number and
    // tab number agree.
    for (int tab = 0; tab < bar->count(); ++tab) {
        SCOPED_TRACE(tab);
        ASSERT_NE(barAccess->child(tab), nullptr);
        EXPECT_EQ(barAccess->child(tab)->text(QAccessible::Name), bar->tabText(tab));
    }
}

}  // namespace
}  // namespace vistela

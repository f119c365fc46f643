// SPDX-License-Identifier: MIT
// QtBrowser on the real engine, pages served on loopback: load events, policy, context menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/qt/QtBrowser.h"
#include "support/Fakes.h"
#include "support/SiteServer.h"
#include "support/Wait.h"

namespace vistela {
namespace {

using testing::SiteServer;
using testing::WaitUntil;

// Drives a QtBrowser over a real web view and checks what its listeners hear and what the view
// shows. Each test builds a pane, navigates it to a page of the fixture's server, and waits on the
// event loop until a recorded event, a counter or the server's request list shows that the engine
// has acted. Load events are recorded as words in order of arrival, so one comparison checks their
// kind, number and order. Policies under test go in when the pane is built; document receivers and
// the launcher are attached afterwards.
class LoadRecorder final : public BrowserEvents {
public:
    void OnDocumentComplete() override { events.push_back("complete"); }
    void OnNavigateError() override { events.push_back("error"); }
    std::vector<std::string> events;
};

class MenuRecorder final : public DocumentEvents {
public:
    void OnContextMenu() override { ++menus; }
    int menus = 0;
};

// A shown view with its pane, as the windows make them.
struct Pane {
    explicit Pane(PanePolicy policy)
        : view(std::make_unique<QWebEngineView>()),
          browser(std::make_unique<QtBrowser>(view.get(), policy)) {
        view->resize(400, 300);
        view->show();
        browser->SetListener(&loads);
        // The view is the context object, so the connection ends with the view and the lambda
        // cannot run for a view that is gone.
        QObject::connect(view->page(), &QWebEnginePage::loadingChanged, view.get(),
                         [this](const QWebEngineLoadingInfo& info) {
                             // Counts loads that finished, failed or were stopped. A refused
                             // navigation raises no listener event, so this list is how a test
                             // learns that it is over.
                             if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus) {
                                 ended << info.url().path();
                             }
                         });
    }

    // Navigates and waits for the load to end; false when it never did.
    bool Load(const std::string& url) {
        // The count is taken before navigating, so a second Load on the same pane waits for a new
        // event and is not satisfied by an old one.
        const std::size_t before = loads.events.size();
        browser->Navigate(url);
        return WaitUntil([&] { return loads.events.size() > before; });
    }

    QString Path() const { return view->url().path(); }

    QString PlainText() const {
        QString text;
        bool done = false;
        // The engine delivers the text later through the callback. A separate flag marks its
        // arrival, because an empty page gives an empty string as a valid result.
        view->page()->toPlainText([&](const QString& result) {
            text = result;
            done = true;
        });
        EXPECT_TRUE(WaitUntil([&] { return done; }));
        return text;
    }

    void RightClick() const {
        // The engine takes input in a child widget that is the view's focus proxy; a click sent to
        // the view itself would not reach the page.
        QTest::mouseClick(view->focusProxy(), Qt::RightButton, {}, {50, 50});
    }

    // Members die in reverse order, so both records outlive the browser and the view that write to
    // them.
    LoadRecorder loads;
    QStringList ended;  // paths of every load that ended, however it ended
    // Must stay declared before the browser, which is built from this pointer and is destroyed
    // first when the pane goes out of scope.
    std::unique_ptr<QWebEngineView> view;
    std::unique_ptr<QtBrowser> browser;
};

class QtBrowserTest : public ::testing::Test {
protected:
    QtBrowserTest() {
        // EXPECT and not ASSERT: a fatal assertion returns from its function, which a constructor
        // does not allow.
        EXPECT_TRUE(server.Listening());
        server.ServePage("/first",
                         "<html><head><title>First</title></head><body style='height:100%'>"
                         "<a id='a' href='/second'>next</a>"
                         "<form id='f' action='/form'><input name='q' value='1'>"
                         "<input id='s' type='submit'></form></body></html>");
        server.ServePage("/second",
                         "<html><head><title>Second</title></head><body>2</body></html>");
        // The form is a GET with one named field, q with value 1, so submitting it asks for this
        // exact path and query. The submit button has no name and adds nothing.
        server.ServePage("/form?q=1",
                         "<html><head><title>Form</title></head><body>3</body></html>");
    }

    SiteServer server;
};

TEST_F(QtBrowserTest, ServedPageLoadsAndReportsDocumentComplete) {
    Pane pane(PanePolicy{});
    ASSERT_TRUE(pane.Load(server.Url("/first")));

    EXPECT_EQ(pane.loads.events, std::vector<std::string>{"complete"});
    EXPECT_EQ(pane.Path(), "/first");
    EXPECT_EQ(pane.view->title(), "First");
}

TEST_F(QtBrowserTest, ClickedLinksAndSubmittedFormsFollowThePolicy) {
    // The target is a path without its query: that is what the list of ended loads holds, so
    // "/form" matches there even though "/form?q=1" is requested.
    const struct {
        const char* name;
        bool refuseLinkClicks;
        const char* element;
        const char* target;
    } rows[] = {
        {"link refused", true, "a", "/second"},
        {"form refused", true, "s", "/form"},
        {"link followed", false, "a", "/second"},
        {"form followed", false, "s", "/form"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Pane pane(PanePolicy{.refuseLinkClicks = row.refuseLinkClicks});
        ASSERT_TRUE(pane.Load(server.Url("/first")));
        // Marks where the request log stands after the first page, so that only requests caused by
        // the click are examined.
        const qsizetype requestsBefore = server.Requests().size();

        pane.view->page()->runJavaScript(
            QStringLiteral("document.getElementById('%1').click()").arg(row.element));
        // Whether refused or not, the navigation to the target ends in some way.
        ASSERT_TRUE(WaitUntil([&] { return pane.ended.contains(row.target); }));

        const QStringList requestsAfter = server.Requests().mid(requestsBefore);
        // A prefix match, since the log keeps the query: "/form?q=1" starts with "/form", while
        // "/first" does not.
        const bool reached =
            std::any_of(requestsAfter.begin(), requestsAfter.end(),
                        [&](const QString& path) { return path.startsWith(row.target); });
        if (row.refuseLinkClicks) {
            EXPECT_EQ(pane.Path(), "/first");
            EXPECT_FALSE(reached);
            // A refused navigation is no failed load.
            EXPECT_EQ(pane.loads.events, std::vector<std::string>{"complete"});
        } else {
            EXPECT_EQ(pane.Path(), row.target);
            EXPECT_TRUE(reached);
            // One event for the first page and one for the target, so a followed click reports its
            // load like a direct navigation.
            EXPECT_EQ(pane.loads.events, (std::vector<std::string>{"complete", "complete"}));
        }
    }
}

TEST_F(QtBrowserTest, FailedLoadReportsAnErrorAndShowsAnErrorPageOnlyWhenAsked) {
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(SiteServer::ClosedPort()) + "/page";
    for (const bool showErrorPage : {false, true}) {
        SCOPED_TRACE(showErrorPage ? "error page shown" : "no error page");
        Pane pane(PanePolicy{.showErrorPage = showErrorPage});
        ASSERT_TRUE(pane.Load(refused));

        EXPECT_EQ(pane.loads.events, std::vector<std::string>{"error"});
        // Both cases in one line: without an error page the text must be empty (true == !false),
        // with one it must not be (false == !true). Trimming keeps stray white space from counting
        // as text.
        EXPECT_EQ(pane.PlainText().trimmed().isEmpty(), !showErrorPage);
    }
}

TEST_F(QtBrowserTest, RightClickReachesOnlyTheAttachedReceiverAndNoMenuOpens) {
    Pane pane(PanePolicy{});
    ASSERT_TRUE(pane.Load(server.Url("/first")));
    MenuRecorder first;
    MenuRecorder second;
    // Every right click the view passes on, attached or not.
    int requests = 0;
    // The test's own counter shows that a click came through even when no receiver is attached,
    // which the recorders could not show.
    QObject::connect(pane.view.get(), &QWidget::customContextMenuRequested, pane.view.get(),
                     [&] { ++requests; });
    // The engine answers a click later; the receiver attached by then is the one that gets it.
    const auto rightClick = [&] {
        const int before = requests;
        pane.RightClick();
        return WaitUntil([&] { return requests > before; });
    };

    pane.browser->AttachDocument(&first);
    ASSERT_TRUE(rightClick());
    EXPECT_EQ(first.menus, 1);

    pane.browser->AttachDocument(&second);
    ASSERT_TRUE(rightClick());
    EXPECT_EQ(first.menus, 1);
    EXPECT_EQ(second.menus, 1);

    // Detaching is checked by the totals staying at 1 and 1 after a third click. It also leaves no
    // recorder attached when the recorders, declared after the pane, are destroyed before it.
    pane.browser->AttachDocument(nullptr);
    ASSERT_TRUE(rightClick());
    EXPECT_EQ(first.menus, 1);
    EXPECT_EQ(second.menus, 1);

    // The list of top-level widgets includes hidden ones, so a menu counts as opened only when it
    // is visible.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(qobject_cast<QMenu*>(widget) != nullptr && widget->isVisible());
    }
}

// Links that ask for a window of their own go to the desktop's browser when the user asks for
// them; a page opening windows by itself opens none; no window opens inside the program.
TEST_F(QtBrowserTest, NewWindowLinksTheUserFollowsOpenInTheDesktopBrowser) {
    // Three bands of 100 pixels fill the 300 pixel high view from the top, with no body margin, so
    // clicks at y = 50, 150 and 250 hit a, b and c. The script at the end opens a window with no
    // click at all.
    server.ServePage("/windows",
                     "<html><body style='margin:0'>"
                     "<a target='_blank' href='/second' style='display:block;height:100px'>a</a>"
                     "<div onclick=\"window.open('/form?q=1')\" style='height:100px'>b</div>"
                     "<div onclick=\"window.open('file:///etc/passwd')\" "
                     "style='height:100px'>c</div>"
                     "<script>window.open('/second?by-itself')</script></body></html>");
    const int windowsBefore = QApplication::topLevelWidgets().size();
    for (const bool refuseLinkClicks : {false, true}) {
        SCOPED_TRACE(refuseLinkClicks ? "pane refusing clicks" : "pane following clicks");
        testing::FakeLauncher launcher;
        Pane pane(PanePolicy{.refuseLinkClicks = refuseLinkClicks});
        // The launcher is declared before the pane, so it outlives the browser that is given its
        // address.
        pane.browser->OpenNewWindowsWith(&launcher);
        ASSERT_TRUE(pane.Load(server.Url("/windows")));
        for (const int y : {50, 150, 250}) {
            QTest::mouseClick(pane.view->focusProxy(), Qt::LeftButton, {}, {50, y});
        }
        const std::vector<std::string> expected =
            refuseLinkClicks
                ? std::vector<std::string>{}
                : std::vector<std::string>{server.Url("/second"), server.Url("/form?q=1")};
        // A last click that opens a window (or would), as a mark that the others were seen.
        QTest::mouseClick(pane.view->focusProxy(), Qt::LeftButton, {}, {50, 50});
        if (!refuseLinkClicks) {
            EXPECT_TRUE(WaitUntil([&] { return launcher.addresses.size() >= 3; }));
            // Checked before the resize, which would otherwise pad a shorter list with empty
            // strings.
            ASSERT_GE(launcher.addresses.size(), 2u);
            launcher.addresses.resize(2);
        } else {
            // Refused clicks leave nothing to wait for, so a fixed time is given in which a wrong
            // launch could still show up.
            testing::Settle(std::chrono::milliseconds(500));
        }
        EXPECT_EQ(launcher.addresses, expected);
        EXPECT_EQ(pane.Path(), "/windows");
        EXPECT_TRUE(launcher.programs.empty());
        // The one extra top-level widget is this pane's own view; the pane of the previous round
        // is already destroyed.
        EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore + 1);
    }
}

// Warnings the engine prints while the test runs.
QStringList g_warnings;
// Qt takes a plain function pointer here, so the handler cannot capture anything and has to
// collect into a global list.
void CollectWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg) g_warnings << message;
}

TEST_F(QtBrowserTest, PaneAndViewGoAwayCleanlyInEitherOrder) {
    for (const bool paneFirst : {true, false}) {
        SCOPED_TRACE(paneFirst ? "pane first" : "view first");
        Pane pane(PanePolicy{});
        ASSERT_TRUE(pane.Load(server.Url("/first")));

        g_warnings.clear();
        // Installed after the page has loaded, so messages from the load are not held against the
        // teardown.
        const QtMessageHandler previous = qInstallMessageHandler(CollectWarning);
        // Covers a browser deleted while its view lives, and a browser that outlives its view. The
        // pane's destructor then finds both pointers empty.
        if (paneFirst) {
            pane.browser.reset();
            pane.view.reset();
        } else {
            pane.view.reset();
            pane.browser.reset();
        }
        // Runs the event loop a little longer, so that deferred deletions and late messages fall
        // inside the watched time.
        testing::Settle(std::chrono::milliseconds(200));
        qInstallMessageHandler(previous);
        EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join('\n').toStdString();
    }
}

}  // namespace
}  // namespace vistela

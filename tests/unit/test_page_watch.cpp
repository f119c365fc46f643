// SPDX-License-Identifier: MIT
// What is compared of a page (Watch, Ignore), the selectors, the new words, the tip's line.
#include <gtest/gtest.h>

#include "notifier/PageText.h"
#include "notifier/PageWatch.h"

namespace vistela {
namespace {

// A page with a clock line, a nonce in a script, a watched part and a part outside it.
std::string Page(const std::string& clock, const std::string& news, const std::string& aside,
                 const std::string& nonce = "n1") {
    // Each argument fills one place, so a test can change a single part. The visible text has four
    // lines: the clock line, "News", the news and the aside. The nonce sits in a script, so
    // changing it alters the bytes of the page but not its visible text.
    return "<!DOCTYPE html><html><head><title>Infos</title>"
           "<script>var nonce='" +
           nonce +
           "';</script><style>p{color:red}</style></head>"
           "<body><p class=\"clock\">Updated at " +
           clock +
           "</p>"
           "<div id=\"news\"><h2>News</h2><ul><li>" +
           news +
           "</li></ul></div>"
           "<aside class=\"side note\">" +
           aside + "</aside></body></html>";
}

// In the test's own body: a skip only leaves the function it is written in.
#define REQUIRE_PARSER() \
    if (!PageTextAvailable()) GTEST_SKIP() << "this build reads no HTML"

TEST(PageWatchTest, ComparisonTable) {
    REQUIRE_PARSER();
    // Every row starts from this page, so a row's expected result depends only on how its next
    // page differs from it.
    const std::string first = Page("10:00", "Rain tomorrow", "Ads");
    const struct {
        const char* what;
        WatchRule rule;
        std::string next;
        bool changed;
        WatchProblem selector;
        WatchProblem expression;
    } cases[] = {
        {"the clock line ignored",
         {"", "Updated at \\d+:\\d+"},
         Page("10:05", "Rain tomorrow", "Ads"),
         false,
         WatchProblem::None,
         WatchProblem::None},
        {"the clock changes outside the watched part",
         {"#news", ""},
         Page("10:05", "Rain tomorrow", "Ads"),
         false,
         WatchProblem::None,
         WatchProblem::None},
        {"a change inside the watched part",
         {"#news", ""},
         Page("10:05", "Sun tomorrow", "Ads"),
         true,
         WatchProblem::None,
         WatchProblem::None},
        {"a change outside the watched part",
         {"div#news li", ""},
         Page("10:00", "Rain tomorrow", "New ads"),
         false,
         WatchProblem::None,
         WatchProblem::None},
        {"a nonce in a script",
         {"", "Updated.*"},
         Page("10:00", "Rain tomorrow", "Ads", "n2"),
         false,
         WatchProblem::None,
         WatchProblem::None},
        {"a nonce, whole text byte for byte",
         {"", ""},
         Page("10:00", "Rain tomorrow", "Ads", "n2"),
         true,
         WatchProblem::None,
         WatchProblem::None},
        {"a selector that matches nothing: the whole page",
         {"#missing", ""},
         Page("10:05", "Rain tomorrow", "Ads"),
         true,
         WatchProblem::NothingMatched,
         WatchProblem::None},
        {"a selector that matches nothing, the page the same",
         {"#missing", ""},
         Page("10:00", "Rain tomorrow", "Ads", "n9"),
         false,
         WatchProblem::NothingMatched,
         WatchProblem::None},
        {"a bad expression: nothing taken out",
         {"", "Updated ("},
         Page("10:05", "Rain tomorrow", "Ads"),
         true,
         WatchProblem::None,
         WatchProblem::BadExpression},
        {"a bad expression, the selector still holds",
         {".side", "(["},
         Page("10:05", "Sun tomorrow", "Ads"),
         false,
         WatchProblem::None,
         WatchProblem::BadExpression},
        {"a selector that cannot be read",
         {"div[", ""},
         Page("10:05", "Rain tomorrow", "Ads"),
         true,
         WatchProblem::BadSelector,
         WatchProblem::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs its own watch, because Changed remembers the page it was given. A shared
        // one would compare with the row before. The second argument switches the marking of new
        // words on.
        PageWatch watch(c.rule, true);
        EXPECT_TRUE(watch.Changed(first));  // the first page always counts
        // With an empty rule the page is compared byte for byte, so a new nonce counts as a
        // change. With a rule the visible text is compared and the nonce does not count, even when
        // the selector matches nothing and the whole page is used.
        EXPECT_EQ(watch.Changed(c.next), c.changed);
        // Changed returns only a yes or no, so the problems are read from a separate call with the
        // same page and rule.
        const ComparedText compared = WatchedText(c.next, c.rule);
        // The two problems are reported apart and do not affect each other: with ".side" and a bad
        // expression, the aside alone is still compared.
        EXPECT_EQ(compared.selectorProblem, c.selector);
        EXPECT_EQ(compared.expressionProblem, c.expression);
    }
}

TEST(PageWatchTest, VisibleTextLeavesOutMarkupScriptsAndStyles) {
    REQUIRE_PARSER();
    // The double blank shrinks to one and the inline tag does not split "tomorrow", while the
    // heading, the list item and the aside each start a new line.
    EXPECT_EQ(VisibleText(Page("10:00", "Rain  <b>to</b>morrow", "Ads")),
              "Updated at 10:00\nNews\nRain tomorrow\nAds");
    // Entities are decoded, the non-breaking space becomes a plain blank, and the comment, the
    // hidden element and the noscript text leave nothing behind.
    EXPECT_EQ(VisibleText("<p>caf\xC3\xA9&nbsp;&amp; cr&egrave;me</p><!-- hidden -->"
                          "<div hidden>secret</div><noscript>js off</noscript>"),
              "caf\xC3\xA9 & cr\xC3\xA8me");
    // Declared in another encoding, read as such.
    EXPECT_EQ(VisibleText("<html><head><meta charset=\"iso-8859-1\"></head><body>\xE9t\xE9</body>"),
              "\xC3\xA9t\xC3\xA9");
    // Deeper than any recursion would survive.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<span>";
    deep += "bottom";
    EXPECT_EQ(VisibleText(deep), "bottom");
    EXPECT_EQ(VisibleText(""), "");
}

TEST(PageWatchTest, WholeTextWithoutARuleIsThePageItself) {
    // No parser is required for this test: an empty rule returns the page untouched, with its
    // tags, script and line ends.
    const std::string page = "<p>a</p>\r\n<script>x</script>";
    EXPECT_EQ(WatchedText(page, {}).text, page);
}

TEST(CssSelectorTest, SelectsTheUsualForms) {
    REQUIRE_PARSER();
    // The id "123" and the class "a.b" are there for the escapes. In "\31 23" the escape is the
    // hexadecimal code of "1" and the blank only ends it, so the selector means the id "123". In
    // "a\.b" the dot is part of the name.
    const std::string page =
        "<body><div id=\"main\" class=\"box wide\" data-kind=\"news item\">"
        "<p>one</p><section><p class=\"x\">two</p></section><p lang=\"fr-CA\">three</p></div>"
        "<p>four</p><ul><li>l1</li><li>l2</li><li>l3</li></ul>"
        "<span id=\"123\">five</span><span class=\"a.b\">six</span></body>";
    const struct {
        const char* selector;
        const char* text;  // the selected parts' text, one a line
    } cases[] = {
        {"p", "one\ntwo\nthree\nfour"},
        {"#main > p", "one\nthree"},
        {"div p", "one\ntwo\nthree"},
        {"div > section > p.x", "two"},
        {".box.wide section", "two"},
        {"DIV.wide", "one\ntwo\nthree"},
        {"[data-kind]", "one\ntwo\nthree"},
        {"[data-kind~=item] > section", "two"},
        {"[data-kind=\"news item\"] p.x", "two"},
        {"[lang^=fr], [lang$=CA]", "three"},
        {"[data-kind*='ws it'] > p:first-child", "one"},
        {"li:nth-child(2)", "l2"},
        {"li:nth-child(odd)", "l1\nl3"},
        {"li:last-child, li:first-child", "l1\nl3"},
        {"#\\31 23", "five"},
        {".a\\.b", "six"},
        {"body > p , ul>li:nth-child(even)", "four\nl2"},
        {"* > #main", "one\ntwo\nthree"},
        {"section", "two"},
        {"table", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selector);
        const ComparedText got = WatchedText(page, {c.selector, ""});
        // A null text marks a selector that reads well but finds nothing. The text compared would
        // then be the whole page, so only the problem is checked.
        if (c.text == nullptr) {
            EXPECT_EQ(got.selectorProblem, WatchProblem::NothingMatched);
        } else {
            EXPECT_EQ(got.selectorProblem, WatchProblem::None);
            // The parts come in page order, not in the order of the selector: "li:last-child,
            // li:first-child" gives l1 before l3. A part matched by two alternatives appears once,
            // as "three" does for the two lang tests.
            EXPECT_EQ(got.text, c.text);
        }
    }
}

TEST(CssSelectorTest, RefusesWhatIsNotASelector) {
    REQUIRE_PARSER();
    // Some of these are valid CSS, such as "p:hover" and "p::before", but are refused all the
    // same. A lone blank is refused too, unlike the empty selector accepted below.
    for (const char* bad :
         {" ", "div[", "p >", "> p", "#", ".", "p,", ",p", "a[b=]", "p:hover", "li:nth-child(0)",
          "li:nth-child(x)", "a[b='c]", "p ! q", "p::before"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(SelectorReads(bad));
    }
    EXPECT_TRUE(SelectorReads(""));
    EXPECT_TRUE(SelectorReads("div#a.b > p[x='y'] , li:nth-child(3)"));
    // 5000 letters would otherwise read as one element name, so it is the length that is refused.
    EXPECT_FALSE(SelectorReads(std::string(5000, 'a')));
}

TEST(PageWatchTest, ExpressionsRunInLinearTime) {
    REQUIRE_PARSER();
    // Catastrophic backtracking in a backtracking engine; nothing special here.
    std::string page = "<p>" + std::string(200000, 'a') + "!</p>";
    // The text ends in "!", so "(a+)+$" cannot match. A backtracking engine would try an
    // exponential number of ways to split the letters before giving up. With no match, nothing is
    // taken out.
    const ComparedText got = WatchedText(page, {"", "(a+)+$"});
    EXPECT_EQ(got.expressionProblem, WatchProblem::None);
    EXPECT_EQ(got.text, std::string(200000, 'a') + "!");
    EXPECT_TRUE(ExpressionCompiles("Updated at \\d+:\\d+"));
    EXPECT_FALSE(ExpressionCompiles("(unclosed"));
    EXPECT_FALSE(ExpressionCompiles("(a)\\1"));  // a back reference: not linear, refused
}

// A run is a stretch of adjoining new words within one line. In "a b X\nY c d" the words X and Y
// follow each other, but the line break makes two runs of them. Words that were only removed give
// no run.
TEST(WordDiffTest, NewRunsInTheirOrder) {
    const struct {
        const char* before;
        const char* now;
        std::vector<std::string> runs;
    } cases[] = {
        {"a b c", "a b c", {}},
        {"", "x y", {"x", "y"}},  // different lines? no: one line
        {"Rain tomorrow\nWind", "Sun and rain tomorrow\nWind today", {"Sun and rain", "today"}},
        {"one two three", "one three", {}},
        {"a b\nc d", "a b X\nY c d", {"X", "Y"}},
        {"p q r s", "p Q r S", {"Q", "S"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        std::vector<std::string> expected = c.runs;
        // The two words adjoin on one line and so form a single run, which replaces the two listed
        // in the row.
        if (std::string(c.now) == "x y") expected = {"x y"};
        // Letter case counts: "Rain" against "rain" is a new word, which is why the third row
        // expects "Sun and rain" as one run.
        EXPECT_EQ(NewRuns(c.before, c.now), expected);
    }
}

TEST(WordDiffTest, ManyChangesStillFindTheNewWords) {
    std::string before, now;
    for (int i = 0; i < 5000; ++i) {
        before += "w" + std::to_string(i) + (i % 10 == 9 ? "\n" : " ");
        // Even numbers keep their "w" and odd ones turn into "v", so every second word is new:
        // 2500 of 5000, none next to another.
        now += (i % 2 ? "v" : "w") + std::to_string(i) + (i % 10 == 9 ? "\n" : " ");
    }
    const std::vector<std::string> runs = NewRuns(before, now);
    ASSERT_EQ(runs.size(), 2500u);  // past the edit bound: each new word on its own
    EXPECT_EQ(runs.front(), "v1");
    EXPECT_EQ(runs.back(), "v4999");
}

TEST(PageWatchTest, MarksWhatIsNewSinceThePageShownBefore) {
    REQUIRE_PARSER();
    PageWatch watch({}, true);
    EXPECT_TRUE(watch.MarksFor(Page("10:00", "Rain tomorrow", "Ads")).empty());  // the first
    // The first page became the base when it was given to MarksFor. Against it only the time and
    // the first word of the news are new.
    EXPECT_EQ(watch.MarksFor(Page("10:05", "Sun tomorrow", "Ads")),
              (std::vector<std::string>{"10:05", "Sun"}));
    // With a rule, only what the rule compares.
    PageWatch watched({"#news", "tomorrow"}, true);
    ASSERT_TRUE(watched.Changed(Page("10:00", "Rain tomorrow", "Ads")));
    EXPECT_TRUE(watched.MarksFor(Page("10:00", "Rain tomorrow", "Ads")).empty());
    // Changed and MarksFor remember their pages separately: although Changed has just taken in
    // this page, MarksFor still compares it with the one it was given before.
    ASSERT_TRUE(watched.Changed(Page("10:05", "Snow tomorrow", "Big ads")));
    // The time and the aside lie outside "#news", and the expression takes out "tomorrow", which
    // leaves "Snow".
    EXPECT_EQ(watched.MarksFor(Page("10:05", "Snow tomorrow", "Big ads")),
              (std::vector<std::string>{"Snow"}));
    // Off.
    PageWatch off({}, false);
    // This call would set the base if marking were on, so the empty result below is due to the
    // switch and not to a missing first page.
    off.MarksFor(Page("10:00", "Rain", "Ads"));
    EXPECT_TRUE(off.MarksFor(Page("10:05", "Sun", "Ads")).empty());
}

TEST(PageWatchTest, AProblemIsSaidOnceWhileItLasts) {
    REQUIRE_PARSER();
    PageWatch watch({"#missing", ""}, true);
    watch.Changed(Page("10:00", "a", "b"));
    EXPECT_EQ(watch.NewProblem("en"),
              "the Watch selector matches nothing: the whole page is compared");
    watch.Changed(Page("10:05", "a", "b"));
    // The same problem as last time gives an empty string, so the user is not told again at each
    // check. Problem goes on returning it while it lasts, in the language asked for.
    EXPECT_EQ(watch.NewProblem("en"), "");
    EXPECT_EQ(watch.Problem("fr"),
              "le sélecteur Watch ne trouve rien : toute la page est comparée");
}

TEST(CheckLineTest, SaysWhenAndWhy) {
    using Kind = TransferFailure::Kind;
    std::tm at{};
    // tm_year counts from 1900 and tm_mon from 0, so 11 is the last month.
    at.tm_year = 126;
    at.tm_mon = 11;
    at.tm_mday = 19;
    at.tm_hour = 16;
    at.tm_min = 40;
    // With -1 mktime works out for itself whether summer time applies. The time is built and shown
    // as local time, so the line reads 16:40 in any time zone.
    at.tm_isdst = -1;
    const std::time_t checked = std::mktime(&at);
    // 20 minutes in seconds, which takes 16:40 back to 16:20.
    const std::time_t changed = checked - 20 * 60;
    const struct {
        std::optional<TransferFailure> failure;
        const char* language;
        const char* line;
    } cases[] = {
        {std::nullopt, "en", "Checked at 16:40, changed at 16:20"},
        {std::nullopt, "fr", "Vérifiée à 16:40, changée à 16:20"},
        {TransferFailure{Kind::Http, 401}, "en",
         "Check failed at 16:40: HTTP 401: the page needs a login, changed at 16:20"},
        {TransferFailure{Kind::Http, 401}, "fr",
         "Échec à 16:40 : HTTP 401 : la page demande une connexion, changée à 16:20"},
        {TransferFailure{Kind::Timeout, 0, 60}, "en",
         "Check failed at 16:40: no answer in 60 s, changed at 16:20"},
        {TransferFailure{Kind::Http, 404}, "en",
         "Check failed at 16:40: HTTP 404: no such page, changed at 16:20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A failure replaces the "Checked at" part, but the time of the last change stays. For the
        // timeout the third value, 60, is the number of seconds shown.
        EXPECT_EQ(CheckLine(checked, changed, c.failure, "", c.language), c.line);
    }
    // Zero means that there is no such time. With no check at all the line says only that; with a
    // check but no change, as in the next call, the "changed" part is left out and the problem
    // gets its own line.
    EXPECT_EQ(CheckLine(0, 0, std::nullopt, "", "en"), "Not checked yet");
    EXPECT_EQ(CheckLine(checked, 0, std::nullopt, "a problem", "en"),
              "Checked at 16:40\na problem");
}

}  // namespace
}  // namespace vistela

namespace vistela {
namespace {

TEST(CssSelectorTest, ADeepPageCannotMakeMatchingEndless) {
    REQUIRE_PARSER();
    std::string deep;
    for (int i = 0; i < 20000; ++i) deep += "<span>";
    deep += "bottom";
    // Every element tries every ancestor for each blank: bounded, and then nothing matches.
    const ComparedText got = WatchedText(deep, {"table span", ""});
    EXPECT_EQ(got.selectorProblem, WatchProblem::NothingMatched);
    // With nothing matched, the whole page is compared, and its only visible text is this word.
    EXPECT_EQ(got.text, "bottom");
}

}  // namespace
}  // namespace vistela

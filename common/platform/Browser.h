// SPDX-License-Identifier: MIT
// A web pane: navigation, load events, and the events of the document it shows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vistela {

// How a pane treats failures, clicks and its own context menu; fixed when the pane is made.
struct PanePolicy {
    bool showErrorPage = false;     // false: a failed load shows no error page
    bool refuseLinkClicks = false;  // true: clicked links and click-submitted forms are refused
    bool completeAddress = false;   // true: an address is read as a browser's address bar does
                                    // ("www.example.org/x" is http://www.example.org/x)
};

enum class NavigationKind {
    Typed,
    LinkClicked,
    FormSubmitted,
    BackForward,
    Reload,
    Redirect,
    Other
};

// Whether a pane lets a navigation of the given kind happen.
bool AcceptsNavigation(const PanePolicy& policy, NavigationKind kind);

// What a pane does when its page asks for a new window (a link with target=_blank,
// window.open): a pane has no windows of its own, so a web address the user asked for (a click
// or a key, not a script on its own) goes to the desktop's browser, unless the pane refuses
// clicked links; anything else opens nowhere.
enum class NewWindowAction { Ignore, OpenInDesktopBrowser };
NewWindowAction ForNewWindow(const PanePolicy& policy, const std::string& url, bool userInitiated);

// Receives the events of the document a pane shows, once attached to it.
class DocumentEvents {
public:
    virtual ~DocumentEvents() = default;
    // A right click in the page. The pane's own context menu never appears.
    virtual void OnContextMenu() = 0;
};

class BrowserEvents {
public:
    virtual ~BrowserEvents() = default;
    virtual void OnDocumentComplete() = 0;
    virtual void OnNavigateError() {}
};

class Browser {
public:
    virtual ~Browser() = default;
    virtual void SetListener(BrowserEvents* listener) = 0;
    virtual void Navigate(const std::string& url) = 0;
    // The runs of text to mark in the next page this pane shows, once it has loaded; none marks
    // nothing. They are looked for within the elements the CSS selector `within` matches
    // (anywhere when it is empty), in their order.
    virtual void MarkNext(const std::vector<std::string>& runs, const std::string& within) {
        (void)runs;
        (void)within;
    }
    // Attaches a receiver to the document now shown (replacing any earlier one); nullptr
    // detaches it, after which no document event is delivered.
    virtual void AttachDocument(DocumentEvents* receiver) = 0;
};

}  // namespace vistela

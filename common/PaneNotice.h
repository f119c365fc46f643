// SPDX-License-Identifier: MIT
// The short pages a pane shows in place of a page it cannot or may not show, in the
// configured language.
#pragma once

#include <string>

namespace vistela {

// The page at `url` is of a type the pane cannot show (`type`, as its server named it): a
// link opens it in the desktop's browser.
std::string UnshownTypeNotice(const std::string& url, const std::string& type,
                              const std::string& language);

// The page at `url` took more memory than the pane allows, and its loading was stopped; a link
// opens it in the desktop's browser.
std::string TooLargeNotice(const std::string& url, const std::string& language);

// `text` with the characters that mean something in HTML written as references.
std::string EscapeHtml(const std::string& text);

}  // namespace vistela

// SPDX-License-Identifier: MIT
// Scripts run on a pane's page in a world of their own (the page's scripts neither see nor
// change them): marking runs of text as new, and, in the configuration window's test pane,
// picking the part of the page to watch.
#pragma once

#include <QString>
#include <string>
#include <vector>

namespace vistela {

// The mark's colours: a strong yellow under black text reads on light and dark pages alike.
inline constexpr unsigned kMarkBackground = 0xFFDD00;
inline constexpr unsigned kMarkForeground = 0x000000;

// Wraps the runs, looked for in their order in the text of the elements `within` matches (the
// whole page when it is empty or matches nothing), in marks of the colours above, and scrolls
// the first into view. The script's value is the number of runs found.
QString MarkScript(const std::vector<std::string>& runs, const std::string& within);

// The outlines of the picking script: the element under the mouse, and the part chosen.
inline constexpr unsigned kPickHover = 0x1E88E5;
inline constexpr unsigned kPickChosen = 0xE8590C;

// Lets the user pick the part of the page to watch: the element under the mouse is outlined,
// a click chooses it (nothing is followed), a second click on it goes back to the whole page;
// a right click is counted, for the window to offer its own menu. The parts `chosen` matches are
// outlined from the start. Run once a page has loaded; running it again on the same page does
// nothing.
QString PickScript(const std::string& chosen);
// Outlines what the typed selector `chosen` matches instead, in a page the picking script runs
// on; the choices made in the page are not counted for it.
QString PickTypedScript(const std::string& chosen);
// The script's value: "COUNT MENUS SELECTOR", COUNT the number of choices made so far (0
// before any), MENUS the right clicks so far, SELECTOR a unique CSS selector of the chosen
// element ("" for the whole page); "" when the picking script does not run on the page.
QString PickStateScript();

}  // namespace vistela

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

}  // namespace vistela

// SPDX-License-Identifier: MIT
// The marking script. Its arguments go in as JSON, never as script text.
#include "common/platform/qt/PageMarks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "common/platform/qt/QtText.h"

namespace vistela {
namespace {

// Text nodes of the scopes, blanks collapsed as the resident collapses them, the runs found
// with a blank between words optional (an element's edge may stand for it), and each found
// run wrapped, node by node, from the last so that earlier offsets stay true.
constexpr const char* kMarkScript = R"JS(
(function (request) {
  if (!document.body) return 0;
  let scopes = [document.body];
  if (request.within) {
    try {
      const found = Array.from(document.querySelectorAll(request.within));
      if (found.length) scopes = found;
    } catch (e) {}
  }
  const unseen = 'script,style,noscript,template,head,title,[hidden]';
  const nodes = [];
  for (const scope of scopes) {
    const walker = document.createTreeWalker(scope, NodeFilter.SHOW_TEXT, {
      acceptNode(node) {
        const parent = node.parentElement;
        return parent && !parent.closest(unseen) ? NodeFilter.FILTER_ACCEPT
                                                 : NodeFilter.FILTER_REJECT;
      }
    });
    while (walker.nextNode()) nodes.push(walker.currentNode);
  }
  let text = '';
  const at = [];
  let blank = true;
  nodes.forEach((node, index) => {
    const data = node.data;
    for (let i = 0; i < data.length; ++i) {
      if (/\s/.test(data[i])) {
        if (!blank) { text += ' '; at.push([index, i]); blank = true; }
      } else {
        text += data[i]; at.push([index, i]); blank = false;
      }
    }
  });
  const escape = (s) => s.replace(/[.*+?^${}()|[\]\\\/]/g, '\\$&');
  const ranges = [];
  let from = 0;
  for (const run of request.runs) {
    const words = run.split(/\s+/).filter((w) => w.length);
    if (!words.length) continue;
    const pattern = new RegExp(words.map(escape).join(' ?'), 'g');
    pattern.lastIndex = from;
    let match = pattern.exec(text);
    if (!match) { pattern.lastIndex = 0; match = pattern.exec(text); }
    if (!match || !match[0].length) continue;
    ranges.push([match.index, match.index + match[0].length]);
    from = match.index + match[0].length;
  }
  ranges.sort((a, b) => a[0] - b[0]);
  const marks = [];
  for (let r = ranges.length - 1; r >= 0; --r) {
    const [start, end] = ranges[r];
    if (r + 1 < ranges.length && end > ranges[r + 1][0]) continue;  // overlaps: once is enough
    // The pieces of the run, one a text node, from the last.
    const pieces = [];
    for (let i = start; i < end; ++i) {
      const [node, offset] = at[i];
      const last = pieces[pieces.length - 1];
      if (last && last.node === node) last.end = offset + 1;
      else pieces.push({node: node, start: offset, end: offset + 1});
    }
    for (let p = pieces.length - 1; p >= 0; --p) {
      const piece = pieces[p];
      const range = document.createRange();
      range.setStart(nodes[piece.node], piece.start);
      range.setEnd(nodes[piece.node], piece.end);
      const mark = document.createElement('mark');
      mark.setAttribute('data-vistela-new', '');
      mark.style.setProperty('background-color', request.background, 'important');
      mark.style.setProperty('color', request.color, 'important');
      range.surroundContents(mark);
      marks.unshift(mark);
    }
  }
  if (marks.length) marks[0].scrollIntoView({block: 'center', inline: 'nearest'});
  return ranges.length;
})
)JS";

// Keeps its state in window.vistelaPick, whose presence makes a second run return before any
// listener is added twice. An element's own outline is saved once, in vistelaOutline, so going
// from hovered to chosen does not overwrite the saved value, and restore puts it back. The
// listeners sit on the document in the capture phase: a click is cancelled before it reaches the
// element, so no link is followed. For the second of two p elements directly in a div whose id
// "main" is unique, the selector is "#main > p:nth-child(2)". A selector that does not parse
// outlines nothing but stays in state.selector.
constexpr const char* kPickScript = R"JS(
(function (request) {
  if (window.vistelaPick) return;
  const state = window.vistelaPick =
      {count: 0, menus: 0, selector: request.chosen, hover: null, chosen: []};
  const outline = (element, colour, width) => {
    if (!element.hasOwnProperty('vistelaOutline')) {
      element.vistelaOutline = [element.style.getPropertyValue('outline'),
                                element.style.getPropertyPriority('outline')];
    }
    element.style.setProperty('outline', width + 'px solid ' + colour, 'important');
    element.style.setProperty('outline-offset', '-' + width + 'px', 'important');
  };
  const restore = (element) => {
    if (!element || !element.hasOwnProperty('vistelaOutline')) return;
    const [value, priority] = element.vistelaOutline;
    element.style.setProperty('outline', value, priority);
    element.style.removeProperty('outline-offset');
    delete element.vistelaOutline;
  };
  const isChosen = (element) => state.chosen.includes(element);
  const show = () => {
    for (const element of state.chosen) outline(element, request.chosenColour, 3);
  };
  const choose = (selector) => {
    state.chosen.forEach(restore);
    state.chosen = [];
    state.selector = selector;
    if (selector) {
      try { state.chosen = Array.from(document.querySelectorAll(selector)); } catch (e) {}
    }
    show();
  };
  // A path of tags and positions up to an ancestor with an id of its own, the body, or three
  // steps that already find the element alone: short enough to be stored, long enough to
  // survive small changes elsewhere on the page.
  const unique = (element) => {
    const parts = [];
    for (let e = element; e && e.nodeType === 1; e = e.parentElement) {
      if (e.id && document.querySelectorAll('#' + CSS.escape(e.id)).length === 1) {
        parts.unshift('#' + CSS.escape(e.id));
        break;
      }
      const tag = e.localName;
      if (tag === 'body' || tag === 'html') { parts.unshift(tag); break; }
      let part = CSS.escape(tag);
      const parent = e.parentElement;
      if (parent) {
        const same = Array.from(parent.children).filter((c) => c.localName === e.localName);
        if (same.length > 1) part += ':nth-child(' + (Array.from(parent.children).indexOf(e) + 1) + ')';
      }
      parts.unshift(part);
      if (parts.length >= 3) {
        const found = document.querySelectorAll(parts.join(' > '));
        if (found.length === 1 && found[0] === element) break;
      }
    }
    return parts.join(' > ');
  };
  const hoverOff = () => {
    if (state.hover && !isChosen(state.hover)) restore(state.hover);
    state.hover = null;
  };
  document.addEventListener('mouseover', (event) => {
    const target = event.target;
    if (!(target instanceof Element) || target === state.hover) return;
    hoverOff();
    state.hover = target;
    if (!isChosen(target)) outline(target, request.hoverColour, 2);
  }, true);
  document.addEventListener('mouseout', (event) => {
    if (event.target === state.hover) hoverOff();
  }, true);
  const stop = (event) => { event.preventDefault(); event.stopPropagation(); };
  document.addEventListener('click', (event) => {
    stop(event);
    const target = event.target;
    if (!(target instanceof Element)) return;
    hoverOff();
    choose(isChosen(target) ? '' : unique(target));
    state.count += 1;
  }, true);
  for (const type of ['mousedown', 'mouseup', 'auxclick', 'dblclick', 'submit']) {
    document.addEventListener(type, stop, true);
  }
  // A right click asks the window for its menu (going back to the whole page is there).
  document.addEventListener('contextmenu', (event) => {
    stop(event);
    hoverOff();
    state.menus += 1;
  }, true);
  state.choose = choose;
  choose(request.chosen);
})
)JS";

// Writes 0xRRGGBB as a CSS colour, padded with zeros to six digits: 0xFFDD00 gives "#ffdd00" and
// 0x000000 gives "#000000". Without the padding black would come out as "#0", which CSS does not
// accept. Six is a minimum width, so a value above 0xFFFFFF would give too many digits.
QString CssColour(unsigned rgb) {
    return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0'));
}

}  // namespace

// The script text is a function expression in parentheses; putting the JSON object in a second
// pair after it makes the call. The JSON writer escapes quotes and backslashes, so a selector such
// as a[title="x"] stays inside its string and cannot end the argument early.
QString PickScript(const std::string& chosen) {
    QJsonObject request;
    // The script reads these keys by name, so a key renamed here must be renamed there too. An
    // empty selector is falsy in the script: nothing is outlined and the state starts as the whole
    // page.
    request.insert(QStringLiteral("chosen"), ToQt(chosen));
    request.insert(QStringLiteral("hoverColour"), CssColour(kPickHover));
    request.insert(QStringLiteral("chosenColour"), CssColour(kPickChosen));
    // The script text is plain ASCII, so Latin-1 decodes it unchanged; the JSON is UTF-8 and must
    // be decoded as such, or accented letters in a selector would be garbled.
    return QString::fromLatin1(kPickScript) + QLatin1Char('(') +
           QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)) +
           QLatin1Char(')');
}

// Calls the choose function that the picking script left in its state. It clears the old outlines,
// stores the new selector and outlines its matches; only the click listener raises the count, so
// PickStateScript then reports the new selector with an unchanged COUNT.
QString PickTypedScript(const std::string& chosen) {
    // A QJsonDocument holds an object or an array at its top, not a bare string, so the selector
    // travels as the only element of an array and [0] takes it out again: "#main" becomes
    // choose(["#main"][0]).
    QJsonArray argument{ToQt(chosen)};
    const QString json = QString::fromUtf8(QJsonDocument(argument).toJson(QJsonDocument::Compact));
    // The test before && keeps the call from throwing on a page where the picking script has not
    // run. The single arg() does not scan the text it inserts, so a "%1" inside the selector stays
    // as typed.
    return QStringLiteral("window.vistelaPick && window.vistelaPick.choose(%1[0])").arg(json);
}

// The selector comes last because it can hold blanks itself: after two choices and no right click
// the value may be "2 0 #main > p:nth-child(2)", to be split at the first two blanks only. With
// nothing chosen yet it is "0 0 " with its trailing blank. A click that goes back to the whole
// page raises COUNT as well.
QString PickStateScript() {
    return QStringLiteral(
        "window.vistelaPick ? [window.vistelaPick.count, window.vistelaPick.menus, "
        "window.vistelaPick.selector].join(' ') : ''");
}

// Each run is searched from the end of the one found before it, then from the start of the text if
// that fails: in "a b", the runs "b" and "a" are both found. A run "new price" also matches
// "newprice", as when two elements meet without a blank. Blank runs and runs not found are
// skipped; one that overlaps the next is not wrapped but still counts in the result.
QString MarkScript(const std::vector<std::string>& runs, const std::string& within) {
    QJsonArray list;
    // The order and the duplicates are kept, as the search depends on them: "new" given twice
    // marks both places in "new x new", at 0 to 3 and at 6 to 9.
    for (const std::string& run : runs) list.append(ToQt(run));
    QJsonObject request;
    request.insert(QStringLiteral("runs"), list);
    // An empty selector skips the query, and one that does not parse is caught in the script; both
    // leave the body as the only scope.
    request.insert(QStringLiteral("within"), ToQt(within));
    // The script sets both colours as important inline styles, so that ordinary rules of the page
    // for mark elements do not override them.
    request.insert(QStringLiteral("background"), CssColour(kMarkBackground));
    request.insert(QStringLiteral("color"), CssColour(kMarkForeground));
    return QString::fromLatin1(kMarkScript) + QLatin1Char('(') +
           QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)) +
           QLatin1Char(')');
}

}  // namespace vistela

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: Vistela's window shows its info page as a browser shows the address. The watched
# address holds a tab and answers with a redirect to a relative address; the final page's style
# sheet and picture lie beside it, and its text is a list of the viewer channel's messages. The
# window comes up at its place near the corner, the upper pane holds the style sheet's colour,
# the picture's and the text's, and nothing of the page is obeyed: no message moves the window
# or sends the pane elsewhere, and the viewer refuses nothing. Then the address leads to a
# plain-text page, markup in it: the pane shows it as text, line by line.
#
# usage: test_info_pages.sh <path-to-Vistela>
# E2E_SITE: the site address the binary was built with (default http://127.0.0.1:8470).
# E2E_XCOLOURS: the e2e_xcolours probe; E2E_XSELECTION, E2E_SITESERVER: see lib.sh.
set -u

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib_viewer.sh"

e2e_args "$@"
ev_setup "$1"

readonly STYLE_COLOUR=2a6cb4
readonly PICTURE_COLOUR=d21e1e

# The watched address, a tab in its query; its answer sends the request on, relatively.
# Without the marks of what is new, which would colour the rows of text counted below.
printf '[Param]\nPage=%s/e2e/start?from\there\nLangue=en\nDelaiInfo=0\nHighlight=0\n' "$site" \
    >"$app_dir/Param.ini"
mkdir -p "$root/e2e/final"
printf 'body { background: #%s }\n' "$STYLE_COLOUR" >"$root/e2e/final/style.css"
python3 - "$root/e2e/final/logo.png" "$PICTURE_COLOUR" <<'PY'
import struct, sys, zlib
width, height, rgb = 160, 60, bytes.fromhex(sys.argv[2])
chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + \
    struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
rows = b"".join(b"\0" + rgb * width for _ in range(height))
with open(sys.argv[1], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
PY
# The page's text: the channel's messages, as they are framed and as lines, each one that
# would move the window to the corner of the screen or send the pane to another page.
{
    printf '%s\n' '<!DOCTYPE html><html><head><meta charset="utf-8">' \
        '<link rel="icon" href="data:,"><link rel="stylesheet" href="style.css"></head>' \
        "<body style=\"margin:0;color:#$TEXT_COLOUR;font:bold 20px sans-serif\">" \
        '<img src="logo.png" alt=""><pre>'
    printf '%s\n' 'move 0 0' "navigate info $site/e2e/evil.html" 'hide' \
        '12:move%200%200' '8:move 0 0' "$((14 + ${#site} + 14)):navigate info $site/e2e/evil.html" \
        '4:hide' 'quit'
    printf '%s\n' '</pre></body></html>'
} >"$root/e2e/final/page.html"
queue_redirect() {
    local fd reply
    exec {fd}<>"/dev/tcp/127.0.0.1/$site_port" || e2e_fail "cannot reach the site server"
    printf 'POST /__control/answer?path=/e2e/start&status=302&location=final/page.html&times=0 HTTP/1.1\r\nHost: 127.0.0.1\r\n%s\r\n\r\n' \
        $'Content-Length: 0\r\nConnection: close' >&"$fd"
    reply=$(timeout 10 cat <&"$fd")
    exec {fd}>&-
    [[ $reply == "HTTP/1.1 200 "* ]] || e2e_fail "the site server refused the redirect: $reply"
}
queue_redirect

# Condition: the upper pane shows the style sheet's colour, the picture's and the text's.
final_page_shown() {
    local id x y w h upper colour
    main_window_shown || return 1
    read -r id x y w h _ <<<"$E2E_FOUND"
    upper=$(region_colours "$x" "$y" "$w" $((PUB_TOP * DPI / 1440))) ||
        { echo "upper pane: $upper" && return 1; }
    for colour in "$STYLE_COLOUR" "$PICTURE_COLOUR" "$TEXT_COLOUR"; do
        grep -q "^$colour " <<<"$upper" ||
            { echo "upper pane without $colour: ${upper//$'\n'/ }" && return 1; }
    done
}

e2e_start_app "$app_dir/Vistela"
e2e_await "$START_LIMIT" "the tray icon to dock in trayer" e2e_icon_docked
e2e_await "$START_LIMIT" "the final page with its style sheet and picture" final_page_shown
read -r _ x y w h _ <<<"$E2E_FOUND"
e2e_log "ok: after the redirect the pane shows the final page's style sheet, picture and text"

# The window stays at its place near the bottom-right corner, while the page stays shown.
read -r screen_w screen_h < <(xwininfo -root | awk '/^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
                                                    END { print w, h }')
want_x=$(((screen_w * 1440 / DPI - WINDOW_SIZE[0] - 200) * DPI / 1440))
want_y=$(((screen_h * 1440 / DPI - WINDOW_SIZE[1] - 800) * DPI / 1440))
((x >= want_x - 1 && x <= want_x + 1 && y >= want_y - 1 && y <= want_y + 1)) ||
    e2e_fail "the window is at $x,$y, not near the corner at $want_x,$want_y"
sleep 3
final_page_shown >/dev/null || e2e_fail "the page did not stay shown: $(final_page_shown)"
read -r _ x2 y2 _ <<<"$E2E_FOUND"
[[ $x2 == "$x" && $y2 == "$y" ]] || e2e_fail "the window moved from $x,$y to $x2,$y2"
! grep -q " /e2e/evil.html " "$E2E_SITE_LOG" || e2e_fail "the page's text sent the pane elsewhere"
! grep -Eq "viewer.*(refused|ended)" "$E2E_APP_LOG" ||
    e2e_fail "the viewer read the page as messages: $(grep -E 'viewer' "$E2E_APP_LOG")"
e2e_log "ok: nothing of the page was obeyed; the window stays at $x,$y"

# The redirect now leads to a plain-text page whose lines hold markup.
printf '%s\n' '<title>Not a title</title>' 'first <b>line</b>' 'second line' '<p>third line' \
    'fourth line</p>' >"$root/e2e/final/lines.txt"
control() {
    local fd reply
    exec {fd}<>"/dev/tcp/127.0.0.1/$site_port" || e2e_fail "cannot reach the site server"
    printf 'POST /__control/%s HTTP/1.1\r\nHost: 127.0.0.1\r\n%s\r\n\r\n' "$1" \
        $'Content-Length: 0\r\nConnection: close' >&"$fd"
    reply=$(timeout 10 cat <&"$fd")
    exec {fd}>&-
    [[ $reply == "HTTP/1.1 200 "* ]] || e2e_fail "the site server refused $1: $reply"
}
control reset
control "answer?path=/e2e/start&status=302&location=final/lines.txt&times=0"

# text_rows X Y W H: prints how many rows of text the rectangle shows: runs of pixel rows
# holding more than the background's colour.
text_rows() {
    local x=$1 y=$2 w=$3 h=$4 row rows=0 inked=0 seen
    for ((row = 0; row < h; row++)); do
        seen=$("$E2E_XCOLOURS" "$x" $((y + row)) "$w" 1) || return 1
        if [[ $(head -1 <<<"$seen") == "colours 1" ]]; then
            inked=0
        elif ((!inked)); then
            inked=1
            rows=$((rows + 1))
        fi
    done
    echo "$rows"
}

# Condition: the upper pane shows five rows of text on a plain background.
plain_text_shown() {
    local id x y rows
    main_window_shown || return 1
    read -r id x y _ <<<"$E2E_FOUND"
    rows=$(text_rows "$x" $((y + 4)) $((CMDMINI_LEFT * DPI / 1440 - 8)) \
        $((PUB_TOP * DPI / 1440 - 8))) || return 1
    ((rows == 5)) || { echo "the upper pane shows $rows rows of text" && return 1; }
}
e2e_await "$POLL_LIMIT" "the plain-text page, by lines" plain_text_shown
e2e_log "ok: the plain-text page is shown as text, its five lines and their markup on five rows"

echo "PASS: a watched address with a tab and a redirect shows the final page whole, styled" \
    "and with its picture; a page of viewer messages steers nothing; plain text by lines"

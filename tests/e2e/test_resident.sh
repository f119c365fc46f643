#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: a French Vistela on a desktop without a tray host, and started twice. Without a
# tray it says so once; a second start brings its hidden window up and ends; a tray host that
# comes later gets the icon; the quit question stays above the notifier's own topmost window;
# the browser engine's diagnostics stay out of the output; a notifier killed outright leaves
# nothing that stops the next start.
#
# usage: test_resident.sh <path-to-Vistela>
# E2E_SITE: the site address the binary was built with (default http://127.0.0.1:8470).
# E2E_XSELECTION, E2E_SITESERVER: see lib.sh. E2E_XCOLOURS: the e2e_xcolours probe.
set -u

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_args "$@"

# Qt's logical resolution on an X server that sets no Xft.dpi: 15 twips a pixel.
readonly DPI=96
# Start-up may take a while on a small machine (the browser engine starts with the window).
readonly START_LIMIT=90
# The notifier waits a while for a tray host before it says there is none.
readonly NOTICE_LIMIT=90
# The info page's header colour, and a point of the window that lies in the header.
readonly HEADER_COLOUR=2f80b7
readonly HEADER_X=250 HEADER_Y=2
readonly NOTICE="Vistela ne trouve pas de zone de notification sur ce bureau"

E2E_XCOLOURS=${E2E_XCOLOURS:-$(command -v e2e_xcolours)}

e2e_init
[[ -x $E2E_XCOLOURS ]] || e2e_fail "set E2E_XCOLOURS to the e2e_xcolours probe (built in tests/e2e)"

app_dir="$E2E_TMP/app"
mkdir -p "$app_dir"
cp "$1" "$app_dir/Vistela"
# The page the site answers brings the window up at start; the next poll is 15 minutes on.
printf '[Param]\nPage=%s/meteo.html\nLangue=fr\nDelaiInfo=15\n' "$site" >"$app_dir/Param.ini"

e2e_start_x
e2e_start_site "$site"
e2e_start_app "$app_dir/Vistela"

# Condition: the main window is viewable at its place near the bottom-right corner.
main_window_placed() {
    local id x y w h m sw sh
    e2e_main_window_shown || return 1
    read -r id x y w h m <<<"$E2E_FOUND"
    read -r sw sh <<<"$(e2e_screen_size)"
    awk -v x="$x" -v y="$y" -v w="$w" -v h="$h" -v sw="$sw" -v sh="$sh" -v d="$DPI" '
        function off(a, b) { return a > b ? a - b : b - a }
        BEGIN {
            ex = sw - w - 200 * d / 1440; ey = sh - h - 800 * d / 1440
            printf "main window %dx%d at %d,%d; expected at %.1f,%.1f\n", w, h, x, y, ex, ey
            exit !(off(x, ex) <= 1 && off(y, ey) <= 1)
        }'
}

# shows_info_page ID: condition: window ID shows the info page: its header colour where the
# header lies, and a page's many colours rather than a blank pane.
shows_info_page() {
    local x y w h colour colours
    read -r x y w h _ <<<"$(e2e_geometry "$1")" || return 1
    colour=$("$E2E_XCOLOURS" $((x + HEADER_X)) $((y + HEADER_Y)) 1 1 | sed -n '2s/ .*//p')
    colours=$("$E2E_XCOLOURS" "$x" "$y" "$w" "$h" | sed -n '1s/^colours //p')
    [[ -n $colour && -n $colours ]] || return 1
    echo "window $1: colour $colour at $HEADER_X,$HEADER_Y, $colours colours"
    [[ $colour == "$HEADER_COLOUR" ]] && ((colours > 20))
}

notice_given() {
    grep -qF "$NOTICE" "$E2E_APP_LOG" && return 0
    echo "app output so far: $(tr '\n' ';' <"$E2E_APP_LOG")"
    return 1
}

# The window comes up at start although no tray host is there.
e2e_await "$START_LIMIT" "the main window to show without a tray host" e2e_main_window_shown
main=${E2E_FOUND%% *}
e2e_await "$START_LIMIT" "the main window to show the info page" shows_info_page "$main"
e2e_log "ok: without a tray host the window shows the info page: $(shows_info_page "$main")"

# Its cross hides it; with no tray icon, nothing of the notifier is left on screen.
read -r x y _ <<<"$(e2e_geometry "$main")"
mini=$((6900 * DPI / 1440 + 375 * DPI / 1440 / 2))
e2e_click_at $((x + mini)) $((y + 375 * DPI / 1440 / 2)) 1
e2e_await 20 "the cross to hide the main window" e2e_main_window_hidden "$main"
e2e_log "ok: the cross hides the window"

e2e_await "$NOTICE_LIMIT" "the notice that there is no tray host" notice_given
count=$(grep -cF "$NOTICE" "$E2E_APP_LOG")
((count == 1)) || e2e_fail "the notice was given $count times"
e2e_log "ok: the notifier says once that there is no tray host"

# A second start of the same executable hands over and ends; the running one comes up.
second_log="$E2E_TMP/second.log"
(cd "$app_dir" && exec timeout 60 ./Vistela </dev/null >"$second_log" 2>&1)
status=$?
((status == 0)) || e2e_fail "the second start ended with status $status: $(cat "$second_log")"
[[ ! -s $second_log ]] || e2e_fail "the second start printed: $(cat "$second_log")"
e2e_alive "$E2E_APP_PID" || e2e_fail "the first notifier ended at the second start"
e2e_await 20 "the second start to bring the hidden window up at its place" main_window_placed
[[ ${E2E_FOUND%% *} == "$main" ]] || e2e_fail "another window came up: $E2E_FOUND (was $main)"
e2e_await 20 "the window brought up to show the info page" shows_info_page "$main"
e2e_log "ok: a second start ends at once (status 0, silent) and brings the window up:" \
    "$(main_window_placed); $(shows_info_page "$main")"

# A tray host that comes later gets the icon.
e2e_start_tray
e2e_await 30 "the tray icon to dock in the tray host started later" e2e_icon_docked
e2e_log "ok: the icon docks in a tray host started after the notifier ($E2E_FOUND)"

# The quit question, asked while the topmost window is shown, stays on top itself.
icon=$E2E_FOUND
e2e_click_window "$icon" 3
e2e_await 20 "the tray menu after a right click on the icon" e2e_popup_shown
# Up from no current item goes to the last entry, Up again skips the separator to Quit.
e2e_keys Up Up Return
e2e_await 20 "the quit question" e2e_dialog_shown Vistela
question=$E2E_FOUND
state=$(xprop -id "$question" _NET_WM_STATE)
grep -q '_NET_WM_STATE_ABOVE' <<<"$state" || e2e_fail "the quit question is not kept on top: $state"
e2e_dialog_text "$question" || e2e_fail "no readable text in the question box $question"
[[ $E2E_FOUND == "Quitter Vistela ?" ]] ||
    e2e_fail "the question box reads \"$E2E_FOUND\", expected \"Quitter Vistela ?\""
e2e_keys Return
e2e_await 20 "Return (Non, the default) to close the question" e2e_dialog_closed "$question"
e2e_alive "$E2E_APP_PID" || e2e_fail "the app ended although the answer was Non"
e2e_log "ok: the quit question \"Quitter Vistela ?\" stays on top; Non keeps the notifier"

# The browser engine ran all along; its diagnostics stayed out of the output.
for noise in "Sandboxing disabled by user." "qt.webenginecontext" "ERROR:" "Init Parameters"; do
    ! grep -qF "$noise" "$E2E_APP_LOG" ||
        e2e_fail "the output carries the engine's \"$noise\": $(cat "$E2E_APP_LOG")"
done
e2e_log "ok: no browser engine diagnostics in the output ($(wc -l <"$E2E_APP_LOG") lines)"

# Killed outright, the notifier leaves its lock and socket behind: the next start runs anyway.
# shellcheck disable=SC2046
kill -KILL $(e2e_group_pids "$E2E_APP_PID") 2>/dev/null
e2e_await 20 "the killed notifier to go" e2e_app_group_ended
wait "$E2E_APP_PID" 2>/dev/null
e2e_start_app "$app_dir/Vistela"
e2e_await "$START_LIMIT" "the notifier started after a killed one to dock its icon" e2e_icon_docked
e2e_log "ok: a start after a killed notifier runs as the notifier ($E2E_FOUND)"

echo "PASS: no tray host, second start, late tray host, quiet output, killed notifier"

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: Vistela docks in a real tray, toggles its window on clicks, quits only on Yes.
# The window sits at its place to the nearest device pixel, at any resolution.
#
# usage: test_tray.sh <path-to-Vistela>
# E2E_SITE: the site address the binary was built with (default http://127.0.0.1:8470); the
# site server answers there. E2E_XSELECTION, E2E_SITESERVER: see lib.sh. E2E_WM, E2E_DPI: the
# desktop (lib.sh), bare with 96 dpi by default.
set -u

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_args "$@"

# The screen's resolution in device pixels: 15 twips a pixel on an X server that sets no
# Xft.dpi, 10 at 144 dpi.
readonly DPI=${E2E_DPI:-96}
# Start-up may take a while on a small machine (the browser engine starts with the window).
readonly START_LIMIT=90


e2e_init

app_dir="$E2E_TMP/app"
mkdir -p "$app_dir"
cp "$1" "$app_dir/Vistela"
# A page the site answers: a failed request would hide the window. The next poll is due only
# 15 minutes on, so after the first answer nothing but the test moves the window.
printf '[Param]\nPage=%s/meteo.html\nLangue=en\nDelaiInfo=15\n' "$site" >"$app_dir/Param.ini"

e2e_start_x
e2e_start_tray
e2e_start_site "$site"
e2e_start_app "$app_dir/Vistela"

# Condition: the main window is viewable, 7245 x 5145 twips (in whole pixels: 1 px slack), its
# left edge 200 twips short of the screen's right edge and its bottom edge 800 twips above the
# screen's bottom, to the nearest device pixel.
main_window_placed() {
    local id x y w h m sw sh
    e2e_main_window || return 1
    read -r id x y w h m <<<"$E2E_FOUND"
    [[ $m == IsViewable ]] || { echo "main window $id is $m" && return 1; }
    read -r sw sh <<<"$(e2e_screen_size)"
    awk -v x="$x" -v y="$y" -v w="$w" -v h="$h" -v sw="$sw" -v sh="$sh" -v d="$DPI" -v id="$id" '
        function off(a, b) { return a > b ? a - b : b - a }
        BEGIN {
            ew = 7245 * d / 1440; eh = 5145 * d / 1440
            ex = sw - w - 200 * d / 1440; ey = sh - h - 800 * d / 1440
            printf "main window %s: %dx%d at %d,%d; expected %.0fx%.0f at %.1f,%.1f\n",
                id, w, h, x, y, ew, eh, ex, ey
            exit !(off(w, ew) <= 1 && off(h, eh) <= 1 && off(x, ex) <= 0.5 && off(y, ey) <= 0.5)
        }'
}

# Opens the tray menu with a right click on the icon and chooses Quit with the keyboard: Up
# from no current item goes to the last one ("Unistall"), Up again skips the separator to
# "Quit", whether or not "Create your Vistela" is shown. Waits for the question and checks it.
ask_to_quit() {
    e2e_click_window "$icon" 3
    e2e_await 20 "the tray menu after a right click on the icon" e2e_popup_shown
    e2e_keys Up Up Return
    e2e_await 20 "the menu to close after choosing Quit" e2e_popup_closed
    e2e_await 20 "a dialog titled \"Vistela\" after choosing Quit" e2e_dialog_shown Vistela
    question=$E2E_FOUND
    e2e_dialog_text "$question" || e2e_fail "no readable text in the question box $question"
    [[ $E2E_FOUND == "Quit Vistela ?" ]] ||
        e2e_fail "the question box reads \"$E2E_FOUND\", expected \"Quit Vistela ?\""
    e2e_log "ok: Quit asks \"$E2E_FOUND\" in a box titled \"Vistela\""
}

e2e_await "$START_LIMIT" "the tray icon to dock in trayer" e2e_icon_docked
icon=$E2E_FOUND
e2e_log "ok: tray icon $icon docked in trayer, $(($(e2e_now_ms) - E2E_APP_START_MS)) ms after start"

# Start-up asks for the vendor page, then the info page; its answer differs from what was kept,
# so the panes load the info and advertising pages and the window comes up. Once the
# advertising page is asked for, that handler has run and the window stays as it left it.
e2e_await "$START_LIMIT" "the vendor page request" e2e_site_requested '^GET /vistela\.php '
e2e_await "$START_LIMIT" "the info page request" e2e_site_requested '^GET /meteo\.html '
e2e_await "$START_LIMIT" "the advertising pane's request" e2e_site_requested '^GET /vistela/pub'
e2e_log "ok: start-up fetched the vendor and info pages, the panes load their pages"
e2e_await "$START_LIMIT" "the main window to show" e2e_main_window_shown
e2e_await 10 "the main window at its place" main_window_placed
main=${E2E_FOUND%% *}
e2e_log "ok: $(main_window_placed)"

hints=$(xprop -id "$main" _NET_WM_STATE _NET_WM_WINDOW_TYPE _MOTIF_WM_HINTS)
grep -q '_NET_WM_STATE_ABOVE' <<<"$hints" ||
    e2e_fail "the main window does not ask to stay on top: $hints"
# Motif hints: flags with the decorations bit (2) set, then functions, then decorations 0.
no_decorations='_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = 0x[0-9a-f]*[2367abef], [^,]*, 0x0(,|$)'
grep -Eq "$no_decorations" <<<"$hints" ||
    e2e_fail "the main window does not ask for no title bar and no border: $hints"
grep -Eq '_NET_WM_WINDOW_TYPE_UTILITY|_NET_WM_STATE_SKIP_TASKBAR' <<<"$hints" ||
    e2e_fail "the main window would get a task bar button: $hints"
e2e_log "ok: the main window asks for no frame, stays on top, has no task bar button"

e2e_click_window "$icon" 1
e2e_await 20 "a left click on the icon to hide the main window" e2e_main_window_hidden "$main"
e2e_icon_docked >/dev/null || e2e_fail "the tray icon left trayer when the window hid"
e2e_log "ok: left click on the icon hides the window"

e2e_click_window "$icon" 1
e2e_await 20 "a second left click to show the main window at its place" main_window_placed
e2e_log "ok: second left click shows it again: $(main_window_placed)"

ask_to_quit
e2e_keys Return
e2e_await 20 "Return (No, the default) to close the question box" e2e_dialog_closed "$question"
e2e_alive "$E2E_APP_PID" || e2e_fail "the app ended although the answer was No"
if ! e2e_icon_docked >/dev/null || [[ $E2E_FOUND != "$icon" ]]; then
    e2e_fail "the tray icon $icon is no longer docked after answering No"
fi
main_window_placed >/dev/null || e2e_fail "answering No changed the window: $(main_window_placed)"
e2e_log "ok: No (Return) keeps the app, its icon and its window"

ask_to_quit
# The box's Yes button has the mnemonic Y; a plain "y" presses it, as Alt+Y would.
e2e_keys y
e2e_expect_clean_end "$icon" "the app, after answering Yes,"
e2e_log "ok: Yes (y) removes the icon and ends the app (status $E2E_STATUS) and its helpers"

echo "PASS: tray icon, window toggle and quit question"

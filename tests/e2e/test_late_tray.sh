#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: an XEmbed tray that comes only after the notifier said it found none. The icon
# docks then, once; a tray that restarts gets it back; its menu leads to the quit question.
#
# usage: test_late_tray.sh <path-to-Vistela>
# E2E_SITE, E2E_XSELECTION, E2E_SITESERVER: see lib.sh.
set -u

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_args "$@"

readonly START_LIMIT=90

e2e_init

app_dir="$E2E_TMP/app"
mkdir -p "$app_dir"
cp "$1" "$app_dir/Meteo"
printf '[Param]\nPage=%s/meteo.html\nLangue=en\nDelaiInfo=15\n' "$site" >"$app_dir/Param.ini"

e2e_start_x
e2e_start_site "$site"
e2e_start_app "$app_dir/Meteo"

said_no_tray() {
    grep -q "Meteo finds no system tray on this desktop" "$E2E_APP_LOG"
}
e2e_await "$START_LIMIT" "the notice that there is no tray" said_no_tray
e2e_log "ok: without a tray, the notifier says so"

# Condition: exactly one of the app's windows is docked in trayer's panel.
one_icon_docked() {
    e2e_icon_docked || return 1
    local tree id n=0
    tree=$(xwininfo -tree -id "$E2E_PANEL" 2>/dev/null)
    for id in $(e2e_app_windows); do
        grep -q "^ *$id " <<<"$tree" && e2e_viewable "$id" && n=$((n + 1))
    done
    echo "$n icons of the app docked"
    ((n == 1))
}

e2e_start_tray
e2e_await 30 "the icon to dock in the tray that came late" one_icon_docked
icon=$E2E_FOUND
e2e_log "ok: the icon $icon docks in the tray that came late"
# A desktop that shows XEmbed icons as items of its own names them after the icon's window
# class: the copy's own name.
class=$(xprop -id "$icon" WM_CLASS 2>/dev/null)
[[ $class == *'"Vistela for Meteo"'* ]] || e2e_fail "the icon's window class is $class"
e2e_log "ok: the icon's window goes by the copy's name: $class"

# The tray restarts: the icon docks again, still once.
e2e_end_pids "$E2E_TRAYER_PID"
E2E_TRAYER_PID=""
e2e_start_tray
e2e_await 30 "the icon to dock in the restarted tray" one_icon_docked
icon=$E2E_FOUND
e2e_log "ok: the restarted tray gets the icon $icon back, once"

e2e_click_window "$icon" 3
e2e_await 20 "the tray menu after a right click on the icon" e2e_popup_shown
e2e_keys Up Up Return
e2e_await 20 "a dialog titled \"Vistela\" after choosing Quit" e2e_dialog_shown Vistela
question=$E2E_FOUND
e2e_dialog_text "$question" || e2e_fail "no readable text in the question box $question"
[[ $E2E_FOUND == "Quit Meteo ?" ]] || e2e_fail "the question reads \"$E2E_FOUND\""
e2e_keys y
e2e_expect_clean_end "$icon" "the app, after answering Yes,"
e2e_log "ok: the menu's Quit asks \"Quit Meteo ?\"; Yes ends the app"

echo "PASS: a tray that comes late, and restarts, gets the icon"

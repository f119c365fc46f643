#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end under Wine: the Windows resident, built against Qt for mingw-w64, docks in a real
# X tray through Wine's own tray, polls the site, starts its viewer when the page has changed
# and tells it to show the page, hides and shows it again on clicks of the icon, asks before
# quitting with No as the default, and ends the viewer when it quits; killed, it takes its
# viewer with it. The viewer runs the
# resident's own executable, as always; its engine library is a stand-in
# (tests/windows/standin_engine.cpp) that notes each command it is told.
#
# usage: test_resident.sh <path-to-Vistela.exe>, run through tests/e2e/isolated.sh
# E2E_QT_MINGW: the Qt for mingw-w64 the executable was built against; E2E_STANDIN_ENGINE: the
# stand-in library; E2E_SITE, E2E_XSELECTION, E2E_SITESERVER: see tests/e2e/lib.sh.
set -u

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib_wine.sh"

e2e_args "$@"
readonly START_LIMIT=120
[[ -d ${E2E_QT_MINGW:-} && -f ${E2E_STANDIN_ENGINE:-} ]] ||
    { echo "set E2E_QT_MINGW and E2E_STANDIN_ENGINE" >&2 && exit 2; }

e2e_init
wine_init
app_dir="$E2E_TMP/app"
mkdir -p "$app_dir"
cp "$1" "$app_dir/Vistela.exe"
cp "$E2E_STANDIN_ENGINE" "$app_dir/vistela_engine.dll"
printf '[Param]\r\nPage=%s/meteo.html\r\nLangue=en\r\nDelaiInfo=15\r\n' "$site" >"$app_dir/Param.ini"
viewer_log="$E2E_TMP/viewer.log"
: >"$viewer_log"
# Started as lib.sh starts an app: this wrapper becomes the program's own Wine process.
printf '#!/bin/sh\nexec wine Vistela.exe\n' >"$app_dir/start"
chmod +x "$app_dir/start"

wine_start_desktop
e2e_start_site "$site"
WINEPATH=$(winepath -w "$E2E_QT_MINGW/bin")
QT_PLUGIN_PATH=$(winepath -w "$E2E_QT_MINGW/plugins")
E2E_VIEWER_LOG=$(winepath -w "$viewer_log")
export WINEPATH QT_PLUGIN_PATH E2E_VIEWER_LOG

# viewer_told COUNT PATTERN: condition: the viewer noted COUNT lines matching PATTERN.
viewer_told() {
    local count
    count=$(grep -cE "$2" "$viewer_log")
    ((count >= $1)) && return 0
    echo "the viewer noted $count lines matching $2: $(tr '\n' '|' <"$viewer_log")"
    return 1
}
ask_to_quit() {
    e2e_click_window "$icon" 3
    e2e_await 20 "the tray menu after a right click on the icon" menu_shown
    pointer_away
    # Up from no current item goes to the last one ("Unistall"), Up again skips the separator.
    menu_choose Quit Up Up Return
    e2e_await 20 "the question box titled \"Vistela\"" window_titled Vistela
    question=$E2E_FOUND
    focus "$question"
}

e2e_start_app "$app_dir/start"

e2e_await "$START_LIMIT" "the tray icon to dock in trayer" icon_docked
icon=$E2E_FOUND
e2e_log "ok: the tray icon docked in trayer ($icon) through Wine's tray"

e2e_await "$START_LIMIT" "the vendor page request" e2e_site_requested '^GET /vistela\.php '
e2e_await "$START_LIMIT" "the info page request" e2e_site_requested '^GET /meteo\.html '
e2e_log "ok: the resident polls: the site served the vendor and the info page"

e2e_await "$START_LIMIT" "the viewer to start" viewer_told 1 '^started$'
e2e_await 30 "the viewer to be given the info page" viewer_told 1 "^navigate info $site/meteo\\.html$"
e2e_await 30 "the viewer to be told to show its window" viewer_told 1 '^show$'
grep -q '^refused' "$viewer_log" && e2e_fail "the viewer refused a message: $(cat "$viewer_log")"
e2e_log "ok: the viewer started, was given the page ($(grep -m1 '^navigate info' "$viewer_log")) and shown"

e2e_click_window "$icon" 1
e2e_await 20 "a left click on the icon to hide the window" viewer_told 1 '^hide$'
e2e_click_window "$icon" 1
e2e_await 20 "a second left click to show it again" viewer_told 2 '^show$'
e2e_log "ok: left clicks on the icon hide and show the viewer's window"

ask_to_quit
e2e_keys Return
e2e_await 20 "Return (No, the default) to close the question box" e2e_dialog_closed "$question"
e2e_alive "$E2E_APP_PID" || e2e_fail "the app ended although the answer was No"
e2e_log "ok: the menu's Quit asks first; No (Return) keeps the app"

ask_to_quit
e2e_keys y
e2e_await 30 "the app to end after answering Yes" e2e_app_ended
e2e_await 30 "the viewer to be told to quit" viewer_told 1 '^quit$'
e2e_await 30 "the resident and its viewer to be gone" no_vistela_left
e2e_log "ok: Yes (y) ends the app, which ends its viewer"

# A resident that is killed takes its viewer with it: the viewer's job closes with the
# resident's last handle. The menu's first entry shows the window, whether the page changed
# since the last run or not.
e2e_start_app "$app_dir/start"
e2e_await "$START_LIMIT" "the tray icon of the second start to dock" icon_docked
icon=$E2E_FOUND
e2e_click_window "$icon" 3
e2e_await 20 "the tray menu of the second start" menu_shown
pointer_away
menu_choose "its first entry" Down Return
e2e_await 30 "the viewer of the second start" viewer_told 2 '^started$'
kill -KILL "$E2E_APP_PID"
e2e_await 30 "the viewer to end with its killed resident" no_vistela_left
e2e_log "ok: killing the resident ends its viewer"

echo "PASS: the Windows resident under Wine: tray, polling, viewer, menu, quit and kill"

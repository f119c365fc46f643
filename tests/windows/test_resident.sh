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

e2e_args "$@"
readonly START_LIMIT=120
[[ -d ${E2E_QT_MINGW:-} && -f ${E2E_STANDIN_ENGINE:-} ]] ||
    { echo "set E2E_QT_MINGW and E2E_STANDIN_ENGINE" >&2 && exit 2; }

e2e_init
for tool in wine wineboot winepath wineserver; do
    command -v "$tool" >/dev/null || e2e_fail "missing tool: $tool"
done
# Windows has one platform of its own: nothing here chooses one, although DISPLAY is set.
unset QT_QPA_PLATFORM
export WINEPREFIX="$E2E_TMP/wine" WINEDEBUG=${E2E_WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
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

e2e_start_x
e2e_start_tray
e2e_start_site "$site"
# The prefix is made on this display (its first Wine command starts Wine's desktop process,
# which holds the tray), so that Wine's tray docks into trayer.
wineboot --init >"$E2E_TMP/wineboot.log" 2>&1 || e2e_fail "wineboot failed"
trap 'wineserver -k 2>/dev/null; e2e_cleanup' EXIT
WINEPATH=$(winepath -w "$E2E_QT_MINGW/bin")
QT_PLUGIN_PATH=$(winepath -w "$E2E_QT_MINGW/plugins")
E2E_VIEWER_LOG=$(winepath -w "$viewer_log")
export WINEPATH QT_PLUGIN_PATH E2E_VIEWER_LOG

# The windows already there (trayer's own): the app's are the others.
descendants() {
    xwininfo -tree -id "$1" 2>/dev/null | awk '$1 ~ /^0x/ { print $1 }'
}
toplevels() {
    xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ { print $1 }'
}
panel_before=$(descendants "$E2E_PANEL")
tops_before=$(toplevels)

# Condition: a new viewable window inside trayer's panel (Wine's tray icon of the app).
icon_docked() {
    local id
    for id in $(descendants "$E2E_PANEL"); do
        grep -qx "$id" <<<"$panel_before" && continue
        e2e_viewable "$id" && { E2E_FOUND=$id && return 0; }
    done
    echo "no new viewable window inside trayer's panel $E2E_PANEL"
    return 1
}
# Condition: a new viewable pop-up (override-redirect) top-level window: the tray menu.
menu_shown() {
    local id
    for id in $(toplevels); do
        grep -qx "$id" <<<"$tops_before" && continue
        [[ $(e2e_geometry "$id") == *" IsViewable yes" ]] && { E2E_FOUND=$id && return 0; }
    done
    echo "no pop-up window shown"
    return 1
}
menu_closed() {
    menu_shown >/dev/null || return 0
    echo "pop-up $E2E_FOUND still shown"
    return 1
}
# Condition: a viewable top-level window titled "Vistela" that is no pop-up: the question box.
question_shown() {
    local id
    for id in $(toplevels); do
        grep -qx "$id" <<<"$tops_before" && continue
        [[ $(e2e_geometry "$id") == *" IsViewable no" ]] || continue
        xprop -id "$id" _NET_WM_NAME WM_NAME 2>/dev/null | grep -q '= "Vistela"$' &&
            { E2E_FOUND=$id && return 0; }
    done
    echo "no window titled Vistela shown"
    return 1
}
# viewer_told COUNT PATTERN: condition: the viewer noted COUNT lines matching PATTERN.
viewer_told() {
    local count
    count=$(grep -cE "$2" "$viewer_log")
    ((count >= $1)) && return 0
    echo "the viewer noted $count lines matching $2: $(tr '\n' '|' <"$viewer_log")"
    return 1
}
# Condition: no process runs Vistela.exe any more (the resident and its viewer): Wine gives
# each Windows process the program's path as its first argument.
no_vistela_left() {
    local file first left=""
    for file in /proc/[0-9]*/cmdline; do
        first=$(tr '\0' '\n' 2>/dev/null <"$file" | head -n 1)
        [[ ${first,,} == *vistela.exe ]] && left+="${file//[^0-9]/} "
    done
    [[ -z $left ]] && return 0
    echo "still running Vistela.exe: $left"
    return 1
}
# The pointer leaves the icon, so that no tool tip of Wine's tray comes up to be taken for the
# menu; the menu is worked with the keyboard.
pointer_away() {
    xdotool mousemove 0 0
}
ask_to_quit() {
    e2e_click_window "$icon" 3
    e2e_await 20 "the tray menu after a right click on the icon" menu_shown
    pointer_away
    # Up from no current item goes to the last one ("Unistall"), Up again skips the separator.
    e2e_keys Up Up Return
    e2e_await 20 "the menu to close after choosing Quit" menu_closed
    e2e_await 20 "the question box titled \"Vistela\"" question_shown
    question=$E2E_FOUND
    # No window manager gives it the keyboard: a click in the box, away from its buttons, does.
    local x y
    read -r x y _ <<<"$(e2e_geometry "$question")"
    e2e_click_at $((x + 8)) $((y + 8)) 1
}

e2e_start_app "$app_dir/start"

e2e_await "$START_LIMIT" "the tray icon to dock in trayer" icon_docked
icon=$E2E_FOUND
e2e_log "ok: the tray icon docked in trayer ($icon) through Wine's tray"

e2e_await "$START_LIMIT" "the vendor page request" e2e_site_requested '^GET /vistela\.php '
e2e_await "$START_LIMIT" "the info page request" e2e_site_requested '^GET /meteo\.html '
e2e_log "ok: the resident polls: the site served the vendor and the info page"

e2e_await "$START_LIMIT" "the viewer to start" viewer_told 1 '^started$'
e2e_await 30 "the viewer to be given the info page" viewer_told 1 "^content info $site/meteo\\.html [0-9]+$"
e2e_await 30 "the viewer to be told to show its window" viewer_told 1 '^show$'
grep -q '^refused' "$viewer_log" && e2e_fail "the viewer refused a message: $(cat "$viewer_log")"
e2e_log "ok: the viewer started, was handed the page ($(grep -m1 '^content info' "$viewer_log")) and shown"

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
e2e_keys Down Return
e2e_await 20 "the menu to close after choosing its first entry" menu_closed
e2e_await 30 "the viewer of the second start" viewer_told 2 '^started$'
kill -KILL "$E2E_APP_PID"
e2e_await 30 "the viewer to end with its killed resident" no_vistela_left
e2e_log "ok: killing the resident ends its viewer"

echo "PASS: the Windows resident under Wine: tray, polling, viewer, menu, quit and kill"

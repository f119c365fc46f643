# shellcheck shell=bash disable=SC2034
# SPDX-License-Identifier: MIT
# Helpers of the end-to-end tests under Wine, on top of tests/e2e/lib.sh: a Wine prefix made on
# the test's X server (so that Wine's tray docks into trayer), and what Wine's windows look like
# there: the tray icon is Wine's window inside trayer's panel, the program's windows are new
# top-level windows.
#
# Source after lib.sh; call wine_init after e2e_init, and wine_start_desktop to start the X
# server, the tray and the prefix.

wine_init() {
    local tool
    for tool in wine wineboot winepath wineserver xdotool; do
        command -v "$tool" >/dev/null || e2e_fail "missing tool: $tool"
    done
    # Windows has one platform of its own: nothing here chooses one, although DISPLAY is set.
    unset QT_QPA_PLATFORM
    export WINEPREFIX="$E2E_TMP/wine" WINEDEBUG=${E2E_WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
}

# Starts the X server and the tray, then makes the prefix on that display: its first Wine
# command starts Wine's desktop process, which holds the tray. Notes the windows already there.
wine_start_desktop() {
    e2e_start_x
    e2e_start_tray
    wineboot --init >"$E2E_TMP/wineboot.log" 2>&1 || e2e_fail "wineboot failed"
    trap wine_cleanup EXIT
    panel_before=$(descendants "$E2E_PANEL")
    tops_before=$(toplevels)
}

# At the end: Wine's server goes too. The test ends with its own status, not the server's.
wine_cleanup() {
    local status=$?
    wineserver -k 2>/dev/null
    (exit "$status")
    e2e_cleanup
}

# The windows already there (trayer's own): the app's are the others.
descendants() {
    xwininfo -tree -id "$1" 2>/dev/null | awk '$1 ~ /^0x/ { print $1 }'
}
toplevels() {
    xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ { print $1 }'
}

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
# window_titled TITLE: condition: a new viewable top-level window titled TITLE that is no
# pop-up (a question box, an installer's window).
window_titled() {
    local id
    for id in $(toplevels); do
        grep -qx "$id" <<<"$tops_before" && continue
        [[ $(e2e_geometry "$id") == *" IsViewable no" ]] || continue
        xprop -id "$id" _NET_WM_NAME WM_NAME 2>/dev/null | grep -qF "= \"$1\"" &&
            { E2E_FOUND=$id && return 0; }
    done
    echo "no window titled \"$1\" shown"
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

# The pointer leaves the icon, so that no tool tip of Wine's tray comes up to be taken for a
# menu; menus are worked with the keyboard.
pointer_away() {
    xdotool mousemove 0 0
}

# menu_choose WHAT KEYS...: picks an entry of the pop-up menu just shown with KEYS, and waits
# for the menu to close. Wine may show the menu a moment before it takes the keyboard: keys
# that left it open (none of them reached it) are pressed again, twice at most.
menu_choose() {
    local what=$1 try
    shift
    for try in 1 2 3; do
        e2e_keys "$@"
        e2e_wait_for 5 "the menu to close after choosing $what" menu_closed && return 0
        e2e_log "the menu took none of the keys ($try); pressing them again"
    done
    e2e_fail "never saw the menu to close after choosing $what"
}

# focus WINDOW: no window manager gives a window the keyboard: a click near its top-left
# corner, away from its buttons, does.
focus() {
    local x y
    read -r x y _ <<<"$(e2e_geometry "$1")"
    e2e_click_at $((x + 8)) $((y + 8)) 1
}

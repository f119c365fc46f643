# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Helpers of the end-to-end tests of the builder: more than one running copy, the controls of a
# window by their designed places, reading fields and lists, menus and tool tips, URL handlers.
#
# Source it after lib.sh and call e2eb_init right after e2e_init. Copies that the app starts
# itself run in sessions of their own: e2eb_track_group hands them to the clean-up.

E2EB_DPI=${E2EB_DPI:-96}
E2EB_GROUPS=()

# Designed sizes, in twips: the configuration window's and the notifier window's client areas.
# shellcheck disable=SC2034  # used by the scripts that source this file
readonly CONFIG_SIZE=(10410 7860) NOTIFIER_SIZE=(7245 5145)
# The tab control's corner, from which the places of the controls on its tabs count.
# shellcheck disable=SC2034
readonly TABS=(120 120)

# ---------------------------------------------------------------------------------------------
# Set-up and clean-up

e2eb_init() {
    [[ -n $E2E_TMP ]] || e2e_fail "call e2e_init before e2eb_init"
    trap e2eb_cleanup EXIT
}

# e2eb_track_group PGID: the clean-up ends every process of that group.
e2eb_track_group() {
    E2EB_GROUPS+=("$1")
}

# Ends the tracked groups, then runs lib.sh's clean-up with the script's exit status.
e2eb_cleanup() {
    local rc=$? group pids
    trap - EXIT
    for group in "${E2EB_GROUPS[@]}"; do
        pids=$(e2e_group_pids "$group")
        # shellcheck disable=SC2086
        [[ -n $pids ]] && e2e_end_pids $pids
    done
    (exit "$rc")
    e2e_cleanup
}

# e2eb_end_group PGID: ends every process of that group now and waits for them to go.
e2eb_end_group() {
    local pids
    pids=$(e2e_group_pids "$1")
    # shellcheck disable=SC2086
    [[ -n $pids ]] && e2e_end_pids $pids
    e2e_wait_for 10 "the processes of group $1 to end" e2eb_group_ended "$1"
}

e2eb_group_ended() {
    local left
    left=$(e2e_group_pids "$1")
    [[ -z $left ]] || { echo "still running in group $1: ${left//$'\n'/ }" && return 1; }
}

# ---------------------------------------------------------------------------------------------
# Processes

# e2eb_as_app PID COMMAND...: runs COMMAND (a lib.sh function such as e2e_icon_docked) about
# the app of process PID instead of E2E_APP_PID; returns its status, E2E_FOUND as it left it.
e2eb_as_app() {
    local saved=$E2E_APP_PID status
    E2E_APP_PID=$1
    shift
    "$@"
    status=$?
    E2E_APP_PID=$saved
    return "$status"
}

# e2eb_process_of FILE: condition: a live process runs the executable FILE, and not as the
# viewer that another process of FILE started (E2E_FOUND: its pid).
e2eb_process_of() {
    local exe pid stat fields
    for exe in /proc/[0-9]*/exe; do
        [[ $(readlink "$exe" 2>/dev/null) == "$1" ]] || continue
        pid=${exe#/proc/}
        pid=${pid%/exe}
        e2e_alive "$pid" || continue
        read -r stat 2>/dev/null <"/proc/$pid/stat" || continue
        fields=${stat##*) }
        read -r -a fields <<<"$fields"
        [[ $(readlink "/proc/${fields[1]}/exe" 2>/dev/null) == "$1" ]] && continue
        E2E_FOUND=$pid
        return 0
    done
    echo "no process runs $1"
    return 1
}

# e2eb_gone PID: condition: process PID has ended.
e2eb_gone() {
    e2e_alive "$1" || return 0
    echo "process $1 still runs"
    return 1
}

# e2eb_pgid PID: prints the process group of PID.
e2eb_pgid() {
    local stat fields
    read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
    fields=${stat##*) }
    read -r -a fields <<<"$fields"
    echo "${fields[2]}"
}

# ---------------------------------------------------------------------------------------------
# Windows and controls

# e2eb_px TWIPS: prints the pixels of a length in twips, as the app rounds them.
e2eb_px() {
    awk -v t="$1" -v d="$E2EB_DPI" 'BEGIN {
        v = t * d / 1440
        printf "%d\n", v < 0 ? -int(-v + 0.5) : int(v + 0.5)
    }'
}

# e2eb_control_point WINDOW LEFT TOP WIDTH HEIGHT [ORIGIN_LEFT ORIGIN_TOP]: prints "x y", the
# screen point in the middle of a control whose place is designed in twips, relative to the
# client area of WINDOW or, with ORIGIN, to a container placed there (e.g. a tab control).
e2eb_control_point() {
    local g x y left top
    g=$(e2e_geometry "$1") || e2e_fail "window $1 is gone"
    read -r x y _ <<<"$g"
    left=$(($(e2eb_px "${6:-0}") + $(e2eb_px "$2") + $(e2eb_px "$4") / 2))
    top=$(($(e2eb_px "${7:-0}") + $(e2eb_px "$3") + $(e2eb_px "$5") / 2))
    echo "$((x + left)) $((y + top))"
}

# e2eb_window_sized WIDTH HEIGHT: condition: the app shows a top-level window, not a pop-up, of
# that size in twips (1 px slack). E2E_FOUND is "id x y width height".
e2eb_window_sized() {
    local id g x y w h m o ew eh seen=""
    ew=$(e2eb_px "$1")
    eh=$(e2eb_px "$2")
    for id in $(e2e_app_toplevels); do
        g=$(e2e_geometry "$id") || continue
        read -r x y w h m o <<<"$g"
        [[ $m == IsViewable && $o == no ]] || continue
        seen+=" $id:${w}x$h"
        ((w - ew <= 1 && ew - w <= 1 && h - eh <= 1 && eh - h <= 1)) || continue
        E2E_FOUND="$id $x $y $w $h"
        return 0
    done
    echo "no viewable ${ew}x$eh window of pid $E2E_APP_PID; viewable:${seen:- none}"
    return 1
}

# e2eb_window_pid WINDOW: prints the process the window says it belongs to (_NET_WM_PID).
e2eb_window_pid() {
    xprop -id "$1" _NET_WM_PID | awk '{ print $NF }'
}

# e2eb_open_configuration ICON: a right click on the tray icon, then "Create your Vistela", the
# menu's third entry; waits for the configuration window, whose "id x y width height" is then
# in E2E_FOUND.
e2eb_open_configuration() {
    e2e_click_window "$1" 3
    e2e_await 20 "the tray menu after a right click on the icon" e2eb_popup_shown
    e2e_keys Down Down Down Return
    e2e_await 20 "the menu to close" e2eb_popup_gone
    e2e_await 20 "the configuration window" e2eb_window_sized "${CONFIG_SIZE[@]}"
}

# e2eb_window_type WINDOW: prints the window's _NET_WM_WINDOW_TYPE atoms.
e2eb_window_type() {
    xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | sed 's/^[^=]*= *//'
}

# Condition: the app shows a pop-up (a menu or a pick list's list), not a tool tip.
# E2E_FOUND is "id x y width height".
e2eb_popup_shown() {
    local id g x y w h m o
    for id in $(e2e_app_toplevels); do
        g=$(e2e_geometry "$id") || continue
        read -r x y w h m o <<<"$g"
        [[ $m == IsViewable && $o == yes ]] || continue
        [[ $(e2eb_window_type "$id") == *_NET_WM_WINDOW_TYPE_TOOLTIP* ]] && continue
        E2E_FOUND="$id $x $y $w $h"
        return 0
    done
    echo "no viewable pop-up window of pid $E2E_APP_PID"
    return 1
}

# Condition: the app shows a tool tip. E2E_FOUND is "id x y width height".
e2eb_tooltip_shown() {
    local id g x y w h m o
    for id in $(e2e_app_toplevels); do
        g=$(e2e_geometry "$id") || continue
        read -r x y w h m o <<<"$g"
        [[ $m == IsViewable ]] || continue
        [[ $(e2eb_window_type "$id") == *_NET_WM_WINDOW_TYPE_TOOLTIP* ]] || continue
        E2E_FOUND="$id $x $y $w $h"
        return 0
    done
    echo "no viewable tool tip of pid $E2E_APP_PID"
    return 1
}

# e2eb_hover WINDOW: condition: after resting the pointer on WINDOW, the app shows a tool tip.
# Each look moves the pointer by a pixel, so that the toolkit sees it rest there anew.
e2eb_hover() {
    local g x y w h
    g=$(e2e_geometry "$1") || e2e_fail "window $1 is gone"
    read -r x y w h _ <<<"$g"
    E2EB_HOVER_STEP=$((1 - ${E2EB_HOVER_STEP:-0}))
    xdotool mousemove $((x + w / 2 + E2EB_HOVER_STEP)) $((y + h / 2)) ||
        e2e_fail "xdotool could not move the pointer"
    sleep 1
    e2eb_tooltip_shown
}

# e2eb_popup_gone: condition: the app shows no pop-up (tool tips aside).
e2eb_popup_gone() {
    e2eb_popup_shown >/dev/null || return 0
    echo "pop-up still shown: $E2E_FOUND"
    return 1
}

# e2eb_selection_text SELECTION: condition: SELECTION holds text (E2E_FOUND).
e2eb_selection_text() {
    local text
    text=$("$E2E_XSELECTION" text "$1" 2>&1) || { echo "$text" && return 1; }
    E2E_FOUND=$text
}

# e2eb_choose_first_sample CONFIG: in the configuration window CONFIG, opens the pick list
# cmbSample with a click and chooses its first sample, "Infos Meteo".
e2eb_choose_first_sample() {
    local x y lx ly lw lh
    read -r x y <<<"$(e2eb_control_point "$1" 2160 480 2295 315 "${TABS[@]}")"
    e2e_click_at "$x" "$y" 1
    e2e_await 20 "the list of cmbSample after a click on it" e2eb_popup_shown
    read -r _ lx ly lw lh <<<"$E2E_FOUND"
    e2e_click_at $((lx + lw / 2)) $((ly + lh / 6)) 1
    e2e_await 20 "the list of cmbSample to close after choosing \"Infos Meteo\"" e2eb_popup_gone
}

# e2eb_field_text X Y: sets E2E_FOUND to the whole text of the line edit at X,Y: a triple click
# selects it, the toolkit offers the selection as PRIMARY. Leaves the keyboard focus there.
e2eb_field_text() {
    "$E2E_XSELECTION" clear PRIMARY
    e2e_click_at "$1" "$2" "--repeat 3 --delay 60 1"
    e2e_wait_for 5 "the text of the field at $1,$2 as PRIMARY selection" \
        e2eb_selection_text PRIMARY
}

# e2eb_list_items X Y COUNT: sets E2E_FOUND to the first COUNT items of the list at X,Y, one a
# line: a click there gives it the keyboard, Home makes the first item current, and Ctrl+C
# copies the current item to the CLIPBOARD; Down goes on to the next one.
e2eb_list_items() {
    local items="" i
    e2e_click_at "$1" "$2" 1
    e2e_keys Home
    for ((i = 0; i < $3; i++)); do
        ((i > 0)) && e2e_keys Down
        "$E2E_XSELECTION" clear CLIPBOARD
        e2e_keys ctrl+c
        e2e_wait_for 5 "item $i of the list at $1,$2 in the CLIPBOARD" \
            e2eb_selection_text CLIPBOARD || return 1
        items+=${items:+$'\n'}$E2E_FOUND
    done
    E2E_FOUND=$items
}

# ---------------------------------------------------------------------------------------------
# The desktop's URL handlers

# e2eb_url_handlers DIR: makes DIR/mail and DIR/web the user's handlers of mailto: and of
# http:/https: addresses in a desktop of its own (XDG_DATA_HOME, the XDG_CONFIG_HOME that
# e2e_init made), as xdg-open finds them without a known desktop. Each appends the address it is
# given, one a line, to DIR/mail.log or DIR/web.log.
e2eb_url_handlers() {
    local dir=$1 kind
    command -v xdg-open >/dev/null || e2e_fail "missing tool: xdg-open (Debian xdg-utils)"
    export XDG_DATA_HOME="$E2E_TMP/data"
    mkdir -p "$dir" "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME"
    # Without a known desktop, xdg-open asks the handlers set here; BROWSER would come first.
    unset BROWSER DEFAULT_BROWSER XDG_CURRENT_DESKTOP DESKTOP_SESSION
    for kind in mail web; do
        # shellcheck disable=SC2016 # $1 is for the handler's shell
        printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s/%s.log"\n' "$dir" "$kind" >"$dir/$kind"
        chmod +x "$dir/$kind"
    done
    local entry='[Desktop Entry]\nType=Application\nName=%s\nExec=%s %%u\n'
    entry+='NoDisplay=true\nMimeType=%s\n'
    # shellcheck disable=SC2059 # the format is the entry above
    printf "$entry" "E2E mail" "$dir/mail" "x-scheme-handler/mailto;" \
        >"$XDG_DATA_HOME/applications/e2e-mail.desktop"
    # shellcheck disable=SC2059
    printf "$entry" "E2E web" "$dir/web" "x-scheme-handler/http;x-scheme-handler/https;" \
        >"$XDG_DATA_HOME/applications/e2e-web.desktop"
    {
        echo "[Default Applications]"
        echo "x-scheme-handler/mailto=e2e-mail.desktop"
        echo "x-scheme-handler/http=e2e-web.desktop"
        echo "x-scheme-handler/https=e2e-web.desktop"
    } >"$XDG_CONFIG_HOME/mimeapps.list"
}

# e2eb_lines FILE COUNT: condition: FILE holds at least COUNT lines.
e2eb_lines() {
    local n=0
    [[ -f $1 ]] && n=$(wc -l <"$1")
    ((n >= $2)) && return 0
    echo "$1 holds $n lines: $(tr '\n' ';' <"$1" 2>/dev/null)"
    return 1
}

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: the notifier's window lives in a viewer process of its own. Killed while shown,
# the viewer leaves neither a zombie nor an engine helper behind, the notifier keeps its tray
# icon and goes on polling, and a tray click shows a working window again. Quitting ends
# every process of the pair; so does killing the resident.
#
# usage: test_viewer.sh <path-to-Vistela>
# E2E_SITE: the site address the binary was built with (default http://127.0.0.1:8470).
# E2E_XCOLOURS: the e2e_xcolours probe; E2E_XSELECTION, E2E_SITESERVER: see lib.sh.
set -u

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib_viewer.sh"

e2e_args "$@"
ev_setup "$1"

# Condition: the app runs a viewer, a child of the resident running the same executable
# (E2E_FOUND: its pid).
viewer_running() {
    local pid stat fields
    for pid in $(e2e_group_pids "$E2E_APP_PID"); do
        read -r stat 2>/dev/null <"/proc/$pid/stat" || continue
        fields=${stat##*) }
        read -r -a fields <<<"$fields"
        [[ ${fields[1]} == "$E2E_APP_PID" ]] || continue
        [[ $(readlink "/proc/$pid/exe") == "$(readlink "/proc/$E2E_APP_PID/exe")" ]] || continue
        E2E_FOUND=$pid
        return 0
    done
    echo "no viewer among the app's processes: $(e2e_group_pids "$E2E_APP_PID" | tr '\n' ' ')"
    return 1
}

# Condition: of the app's processes only the resident is left, and it has no zombie child.
only_resident_left() {
    local left file stat fields
    left=$(e2e_group_pids "$E2E_APP_PID")
    [[ $left == "$E2E_APP_PID" ]] || { echo "still running: ${left//$'\n'/ }" && return 1; }
    for file in /proc/[0-9]*/stat; do
        read -r stat 2>/dev/null <"$file" || continue
        fields=${stat##*) }
        read -r -a fields <<<"$fields"
        if [[ ${fields[0]} == Z && ${fields[1]} == "$E2E_APP_PID" ]]; then
            echo "zombie child ${file//[^0-9]/} of the resident"
            return 1
        fi
    done
}

polls() {
    grep -c "^GET $INFO_PATH " "$E2E_SITE_LOG" 2>/dev/null
}

# polls_past COUNT: condition: more than COUNT polls of the info page so far.
polls_past() {
    local seen
    seen=$(polls)
    ((seen > $1)) || { echo "$seen polls so far" && return 1; }
}

e2e_start_app "$app_dir/Vistela"
e2e_await "$START_LIMIT" "the tray icon to dock in trayer" e2e_icon_docked
icon=$E2E_FOUND
e2e_await "$START_LIMIT" "both panes painted at start-up" panes_painted
ev_has_states "${E2E_FOUND%% *}" _NET_WM_STATE_ABOVE _NET_WM_STATE_SKIP_TASKBAR ||
    e2e_fail "the window does not ask to stay above the others without a task-bar button"
e2e_await 20 "the viewer process" viewer_running
first_viewer=$E2E_FOUND
grep -q 'libQt6WebEngineCore' "/proc/$first_viewer/maps" ||
    e2e_fail "the viewer $first_viewer does not hold the browser engine"
! grep -q 'libQt6WebEngineCore' "/proc/$E2E_APP_PID/maps" ||
    e2e_fail "the resident $E2E_APP_PID maps the browser engine"
e2e_log "ok: the window is shown by the viewer, pid $first_viewer; the resident holds no engine"

# The viewer killed while its window is shown.
kill -KILL "$first_viewer"
e2e_await 20 "the killed viewer and its engine helpers to go, without a zombie" \
    only_resident_left
{ e2e_icon_docked >/dev/null && [[ $E2E_FOUND == "$icon" ]]; } ||
    e2e_fail "the tray icon $icon left trayer when the viewer was killed"
before=$(polls)
e2e_await "$POLL_LIMIT" "polling to go on after the viewer was killed" polls_past $((before + 1))
e2e_log "ok: killed viewer gone with its helpers; icon and polling stay"

e2e_click_window "$icon" 1
e2e_await "$POLL_LIMIT" "a tray click to show a working window again" panes_painted
e2e_await 20 "a new viewer process" viewer_running
[[ $E2E_FOUND != "$first_viewer" ]] || e2e_fail "the viewer $first_viewer is still the one shown"
e2e_log "ok: a tray click starts a new viewer, pid $E2E_FOUND, its panes painted"

# Quitting ends both.
tray_menu Up Up Return
e2e_await 20 "the question after choosing Quit" e2e_dialog_shown Vistela
e2e_keys y
e2e_expect_clean_end "$icon" "Vistela after Quit"
e2e_log "ok: Quit ends the resident, its viewer and the engine's helpers"

# The resident killed: its viewer goes with it.
e2e_start_app "$app_dir/Vistela"
e2e_await "$START_LIMIT" "the tray icon to dock again" e2e_icon_docked
e2e_await "$START_LIMIT" "both panes painted after the second start" panes_painted
e2e_await 20 "the viewer of the second start" viewer_running
kill -KILL "$E2E_APP_PID"
e2e_await 20 "the viewer and its helpers to end with the killed resident" e2e_app_group_ended
e2e_log "ok: a killed resident takes its viewer along"

echo "PASS: a killed viewer leaves nothing behind and comes back on a tray click; quitting" \
    "or killing the resident ends the pair"

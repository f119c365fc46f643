#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end, on the bare X server and under a real window manager (openbox): Vistela's window
# asks to stay above the others and to have no task-bar button, and once that above state is
# gone, the next change of the page sets it again. Its panes show their pages there too. Under
# the window manager, its own minimise pauses the advertising rotation, a tray click then hides
# the window (visible but minimised), the next one shows it again, and a changed page brings
# the window back from the window manager's minimise; the bare X server has no minimise of its
# own, so those checks run under the window manager only.
#
# usage: test_window_manager.sh <path-to-Vistela>
# E2E_SITE: the site address the binary was built with (default http://127.0.0.1:8470).
# E2E_WM: the window manager (lib.sh), none by default.
# E2E_XCOLOURS, E2E_WMSTATE: the probes of tests/e2e; E2E_XSELECTION, E2E_SITESERVER: lib.sh.
set -u

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib_viewer.sh"

e2e_args "$@"
E2E_WMSTATE=${E2E_WMSTATE:-$(command -v e2e_wmstate)}
[[ -x $E2E_WMSTATE ]] || { echo "set E2E_WMSTATE to the e2e_wmstate probe" >&2 && exit 2; }
ev_setup "$1"
e2e_start_app "$app_dir/Vistela"

# Condition: the window's state lacks ATOM.
lacks_state() {
    ! ev_window_states "$1" | grep -qx "$2" || { echo "$1 still has $2" && return 1; }
}

e2e_await "$START_LIMIT" "the tray icon to dock in trayer" e2e_icon_docked
icon=$E2E_FOUND
desktop="the bare X server"
e2e_managed && desktop=$E2E_WM
e2e_await "$START_LIMIT" "both panes painted on $desktop" panes_painted
window=${E2E_FOUND%% *}
e2e_await 20 "the window to be above the others, without a task-bar button" \
    ev_has_states "$window" _NET_WM_STATE_ABOVE _NET_WM_STATE_SKIP_TASKBAR
e2e_log "ok: on $desktop the window $window is above the others, without a task-bar button"

if e2e_managed; then
    # As a pager would: the window manager keeps the state.
    "$E2E_WMSTATE" "$window" remove _NET_WM_STATE_ABOVE
else
    # As another client would: the state is the window's own property.
    xprop -id "$window" -f _NET_WM_STATE 32a -set _NET_WM_STATE _NET_WM_STATE_SKIP_TASKBAR ||
        e2e_fail "could not rewrite the state of $window"
fi
e2e_await 20 "the above state to be dropped" lacks_state "$window" _NET_WM_STATE_ABOVE
change_info
e2e_await "$POLL_LIMIT" "the changed page to set the above state again" \
    ev_has_states "$window" _NET_WM_STATE_ABOVE _NET_WM_STATE_SKIP_TASKBAR
e2e_await 30 "both panes painted after the change" panes_painted
e2e_log "ok: a changed page makes the window above the others again"

# wm_state STATE: condition: the window manager holds the window in STATE (Normal, Iconic,
# Withdrawn: a window it no longer manages has no state at all).
wm_state() {
    local seen
    seen=$(xprop -id "$window" WM_STATE 2>/dev/null | awk '/window state:/ { print $NF }')
    [[ ${seen:-Withdrawn} == "$1" ]] || { echo "window state: ${seen:-none}" && return 1; }
}

advertising() {
    grep -cE '^GET /vistela/pub(corse|perso)?\.html ' "$E2E_SITE_LOG"
}

if ! e2e_managed; then
    e2e_log "skipped: the window manager's minimise, which the bare X server does not have"
    echo "PASS: on the bare X server the window stays above the others without a task-bar button"
    exit 0
fi

# minimise: the window manager minimises the window, as its own button would.
minimise() {
    xdotool windowminimize "$window" || e2e_fail "xdotool could not minimise $window"
    e2e_await 20 "$E2E_WM to minimise the window" wm_state Iconic
}

minimise
before=$(advertising)
sleep 25  # two ticks and more: the rotation must not step while the window is minimised
[[ $(advertising) == "$before" ]] ||
    e2e_fail "advertising pages were loaded while $E2E_WM held the window minimised"
e2e_log "ok: no advertising while the window manager holds the window minimised"

e2e_click_window "$icon" 1
e2e_await 20 "a tray click to hide the minimised window" wm_state Withdrawn
e2e_click_window "$icon" 1
e2e_await 20 "a second tray click to show the window again" wm_state Normal
e2e_await 30 "both panes painted after the window manager's minimise" panes_painted
e2e_log "ok: a tray click hides the minimised window, the next shows it with its pages"

minimise
change_info
e2e_await "$POLL_LIMIT" "a changed page to bring the window back from the minimise" \
    wm_state Normal
e2e_await 20 "the window brought back to be above the others" \
    ev_has_states "$window" _NET_WM_STATE_ABOVE _NET_WM_STATE_SKIP_TASKBAR
e2e_await 30 "both panes painted after a change while minimised" panes_painted
e2e_log "ok: a changed page brings the window back from the window manager's minimise, on top"

echo "PASS: under $E2E_WM the window stays above the others without a task-bar button, and" \
    "follows the window manager's minimise"

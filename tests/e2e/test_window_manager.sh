#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end under a real window manager (openbox): Vistela's window asks to stay above the
# others and to have no task-bar button, and when the window manager has dropped the above
# state, the next change of the page sets it again. Its panes show their pages there too.
#
# usage: test_window_manager.sh <path-to-Vistela>
# E2E_SITE: the site address the binary was built with (default http://127.0.0.1:8470).
# E2E_XCOLOURS, E2E_WMSTATE: the probes of tests/e2e; E2E_XSELECTION, E2E_SITESERVER: lib.sh.
set -u

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib_viewer.sh"

e2e_args "$@"
E2E_WMSTATE=${E2E_WMSTATE:-$(command -v e2e_wmstate)}
[[ -x $E2E_WMSTATE ]] || { echo "set E2E_WMSTATE to the e2e_wmstate probe" >&2 && exit 2; }
ev_setup "$1" openbox
e2e_start_app "$app_dir/Vistela"

# Condition: the window's state lacks ATOM.
lacks_state() {
    ! ev_window_states "$1" | grep -qx "$2" || { echo "$1 still has $2" && return 1; }
}

e2e_await "$START_LIMIT" "the tray icon to dock in trayer" e2e_icon_docked
e2e_await "$START_LIMIT" "both panes painted under openbox" panes_painted
window=${E2E_FOUND%% *}
e2e_await 20 "the window to be above the others, without a task-bar button" \
    ev_has_states "$window" _NET_WM_STATE_ABOVE _NET_WM_STATE_SKIP_TASKBAR
e2e_log "ok: under openbox the window $window is above the others, without a task-bar button"

"$E2E_WMSTATE" "$window" remove _NET_WM_STATE_ABOVE
e2e_await 20 "openbox to drop the above state" lacks_state "$window" _NET_WM_STATE_ABOVE
change_info
e2e_await "$POLL_LIMIT" "the changed page to set the above state again" \
    ev_has_states "$window" _NET_WM_STATE_ABOVE _NET_WM_STATE_SKIP_TASKBAR
e2e_await 30 "both panes painted after the change" panes_painted
e2e_log "ok: a changed page makes the window above the others again"

echo "PASS: under openbox the window stays above the others, without a task-bar button"

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: on a Wayland session (a headless weston), Vistela runs on X11 wherever X11 is
# reachable and the user chose no platform; otherwise it runs on Wayland and says once what
# cannot work there.
#
# usage: test_wayland.sh <path-to-Vistela>
# E2E_SITE: the site address the binary was built with (default http://127.0.0.1:8470).
# E2E_XSELECTION, E2E_SITESERVER: see lib.sh.
set -u

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_args "$@"

readonly START_LIMIT=90
readonly NOTICE="Vistela runs on Wayland, where its window cannot be placed"
readonly SOCKET=vistela-wayland

e2e_init
command -v weston >/dev/null || e2e_fail "missing tool: weston"

app_dir="$E2E_TMP/app"
mkdir -p "$app_dir"
cp "$1" "$app_dir/Vistela"
printf '[Param]\nPage=%s/meteo.html\nLangue=en\nDelaiInfo=15\n' "$site" >"$app_dir/Param.ini"

weston_pid=""
end_weston() {
    # shellcheck disable=SC2046
    [[ -n $weston_pid ]] && e2e_end_pids $(e2e_group_pids "$weston_pid")
}
trap 'rc=$?; end_weston; (exit $rc); e2e_cleanup' EXIT

weston_listening() {
    e2e_alive "$weston_pid" || e2e_fail "weston ended at start-up: $(tail -5 "$E2E_TMP/weston.log")"
    [[ -S $XDG_RUNTIME_DIR/$SOCKET ]]
}

(exec setsid weston --backend=headless-backend.so --socket="$SOCKET" --idle-time=0 \
    </dev/null >"$E2E_TMP/weston.log" 2>&1) &
weston_pid=$!
e2e_await 30 "weston to listen on $SOCKET" weston_listening
e2e_log "weston (headless) on $SOCKET (pid $weston_pid)"
e2e_start_x
e2e_start_site "$site"

notice_given() {
    grep -qF "$NOTICE" "$E2E_APP_LOG" && return 0
    echo "app output so far: $(tr '\n' ';' <"$E2E_APP_LOG")"
    return 1
}

# Condition: the notifier made its window on the X server.
x_window_made() {
    e2e_main_window
}

# start_on WHAT ENV...: starts the notifier with the given environment on top of the session's.
start_on() {
    local what=$1
    shift
    e2e_stop_app
    : >"$E2E_TMP/app.log"
    : >"$E2E_SITE_LOG"
    # A Wayland session says so; on its own, the toolkit would then pick Wayland.
    (cd "$app_dir" && exec env "$@" XDG_SESSION_TYPE=wayland setsid ./Vistela </dev/null >>"$E2E_TMP/app.log" 2>&1) &
    E2E_APP_PID=$!
    E2E_APP_LOG="$E2E_TMP/app.log"
    e2e_log "started the notifier $what (pid $E2E_APP_PID)"
}

# XWayland there (DISPLAY set), no platform chosen: X11, silently.
start_on "with DISPLAY and WAYLAND_DISPLAY" -u QT_QPA_PLATFORM WAYLAND_DISPLAY="$SOCKET"
e2e_await "$START_LIMIT" "the window on the X server" x_window_made
! grep -qF "$NOTICE" "$E2E_APP_LOG" || e2e_fail "on X11 it says: $(cat "$E2E_APP_LOG")"
e2e_log "ok: with DISPLAY set it runs on X11 and says nothing of Wayland"

# Wayland only: it runs there and says once what cannot work.
start_on "with WAYLAND_DISPLAY only" -u QT_QPA_PLATFORM -u DISPLAY WAYLAND_DISPLAY="$SOCKET"
e2e_await "$START_LIMIT" "the notice about Wayland" notice_given
# Then it goes on as the notifier: its start asks for the vendor page.
e2e_await "$START_LIMIT" "the vendor page request on Wayland" e2e_site_requested '^GET /vistela\.php '
e2e_alive "$E2E_APP_PID" || e2e_fail "the notifier ended on Wayland: $(cat "$E2E_APP_LOG")"
count=$(grep -cF "$NOTICE" "$E2E_APP_LOG")
((count == 1)) || e2e_fail "the notice was given $count times"
e2e_log "ok: on Wayland only it runs and says once: $(grep -F "$NOTICE" "$E2E_APP_LOG")"

# The user's own choice of Wayland holds, even with X11 at hand.
start_on "with QT_QPA_PLATFORM=wayland" QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$SOCKET"
e2e_await "$START_LIMIT" "the notice about Wayland" notice_given
e2e_log "ok: QT_QPA_PLATFORM=wayland is honoured, with the notice"

echo "PASS: X11 where reachable, Wayland otherwise with one notice"

# shellcheck shell=bash disable=SC2034
# SPDX-License-Identifier: MIT
# Helpers of the end-to-end tests: a private X server with a tray host, the app, waits, clean-up.
#
# Source this file from a bash script, then call e2e_init before anything else. Every process
# started here is ended, and every temporary folder removed, by the EXIT trap e2e_init installs
# (set E2E_KEEP=1 to keep the folder with the logs).
#
# Waits poll a condition every E2E_POLL seconds until it holds. Their time limit is a failsafe
# against a hang, never a statement about speed: a wait that runs out says what it waited for
# and what it saw, and the test fails. A condition is a function that returns 0 when it holds,
# leaves what it found in E2E_FOUND, and prints what it sees otherwise.
#
# Tools: Xvfb and xauth (Debian xvfb, xauth), trayer, xdotool, xwininfo and xprop (x11-utils),
# and two programs of the build: the e2e_xselection probe (E2E_XSELECTION) and the site server
# (E2E_SITESERVER), found on PATH when those are not set.
#
# The desktop: E2E_WM=openbox has openbox manage the X server's windows (e2e_start_x starts it;
# unset, no window manager runs); E2E_DPI=144 (say) gives the server that resolution, as a
# desktop's Xft.dpi does, which Qt takes as a scale of E2E_DPI / 96.

E2E_POLL=${E2E_POLL:-0.1}

E2E_TMP=""
E2E_XVFB_PID=""
E2E_TRAYER_PID=""
E2E_WM_PID=""
E2E_PANEL=""
E2E_SITE_PID=""
E2E_SITE_LOG=""
E2E_APP_PID=""
E2E_APP_LOG=""
E2E_LAST_CLICK_MS=0
E2E_FOUND=""
E2E_INIT_MS=0
# Leaders of sessions the helpers of other files started (a session bus, a panel): every
# process of those sessions is ended at clean-up, before the X server.
E2E_SESSIONS=""

# ---------------------------------------------------------------------------------------------
# Reporting

e2e_now_ms() {
    local us=${EPOCHREALTIME//[.,]/}
    echo $((us / 1000))
}

e2e_log() {
    local ms=$(($(e2e_now_ms) - E2E_INIT_MS))
    printf '[e2e %3d.%03d] %s\n' $((ms / 1000)) $((ms % 1000)) "$*" >&"${E2E_ERR:-2}"
}

# Prints the state of the display and the logs, to explain a failure.
e2e_diagnostics() {
    {
        echo "---- diagnostics"
        if [[ -n ${DISPLAY:-} ]] && xwininfo -root >/dev/null 2>&1; then
            echo "windows (top first):"
            xwininfo -root -tree 2>&1 | sed -n '5,$p' | grep -v '^\s*$' | head -60
        fi
        if [[ -n $E2E_APP_PID ]]; then
            echo "processes of the app's group ($E2E_APP_PID):"
            local pid command
            for pid in $(e2e_group_pids "$E2E_APP_PID"); do
                command=$(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline")
                printf '  %s %s\n' "$pid" "${command:0:120}"
            done
        fi
        local log
        [[ -n $E2E_TMP ]] || return 0
        for log in "$E2E_TMP"/*.log; do
            [[ -s $log ]] || continue
            echo "last lines of $(basename "$log"):"
            tail -n 25 "$log" | sed 's/^/  /'
        done
        echo "----"
    } >&"${E2E_ERR:-2}"
}

e2e_fail() {
    printf 'FAIL: %s\n' "$*" >&"${E2E_ERR:-2}"
    e2e_diagnostics
    exit 1
}

# e2e_wait_for SECONDS WHAT CONDITION...: runs CONDITION every E2E_POLL seconds until it holds.
# Runs out after SECONDS (a failsafe), printing WHAT and the condition's last look; returns 1.
e2e_wait_for() {
    local seconds=$1 what=$2
    shift 2
    local deadline=$(($(e2e_now_ms) + seconds * 1000))
    while true; do
        E2E_FOUND=""
        # In this shell, not a subshell: a condition may end the test (e2e_fail).
        "$@" >"$E2E_TMP/look" 2>&1 && return 0
        if (($(e2e_now_ms) >= deadline)); then
            printf 'timed out after %s s waiting for %s\n' "$seconds" "$what" >&"${E2E_ERR:-2}"
            [[ -s $E2E_TMP/look ]] && sed 's/^/  last look: /' "$E2E_TMP/look" >&"${E2E_ERR:-2}"
            return 1
        fi
        sleep "$E2E_POLL"
    done
}

# e2e_await SECONDS WHAT COMMAND...: e2e_wait_for, and the test fails when it runs out.
e2e_await() {
    e2e_wait_for "$@" || e2e_fail "never saw $2"
}

# ---------------------------------------------------------------------------------------------
# Set-up and clean-up

e2e_init() {
    # Messages go to the caller's stderr even while a condition's output is captured.
    exec {E2E_ERR}>&2
    E2E_INIT_MS=$(e2e_now_ms)
    [[ $- == *m* ]] && e2e_fail "lib.sh needs job control off (started processes lead their groups)"
    local tool
    for tool in Xvfb xauth trayer xdotool xwininfo xprop setsid od; do
        command -v "$tool" >/dev/null || e2e_fail "missing tool: $tool"
    done
    E2E_XSELECTION=${E2E_XSELECTION:-$(command -v e2e_xselection)}
    [[ -x $E2E_XSELECTION ]] ||
        e2e_fail "set E2E_XSELECTION to the e2e_xselection probe (built in tests/e2e)"
    E2E_SITESERVER=${E2E_SITESERVER:-$(dirname "${BASH_SOURCE[0]}")/../../tools/siteserver.py}
    [[ -x $E2E_SITESERVER ]] || e2e_fail "set E2E_SITESERVER to tools/siteserver.py"

    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/vistela-e2e.XXXXXX") || e2e_fail "no temporary folder"
    trap e2e_cleanup EXIT
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 143' TERM

    # A user of our own, in a session of our own: nothing of the caller's desktop leaks in.
    mkdir -p "$E2E_TMP/home" "$E2E_TMP/config" "$E2E_TMP/runtime"
    chmod 0700 "$E2E_TMP/runtime"
    export HOME="$E2E_TMP/home" XDG_CONFIG_HOME="$E2E_TMP/config" XDG_RUNTIME_DIR="$E2E_TMP/runtime"
    unset XDG_DATA_HOME XDG_STATE_HOME
    # Caches too, the graphics driver's shader cache included: that one otherwise goes to the
    # home folder of the user database (/root inside a user namespace, where this user is root).
    mkdir -p "$E2E_TMP/cache"
    export XDG_CACHE_HOME="$E2E_TMP/cache" MESA_SHADER_CACHE_DIR="$E2E_TMP/cache/mesa"
    # No session bus: Qt falls back to the XEmbed tray, and an address that leads nowhere keeps
    # libdbus from launching a bus of its own.
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_TMP/no-session-bus"
    unset WAYLAND_DISPLAY XDG_SESSION_TYPE XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION \
        GNOME_DESKTOP_SESSION_ID QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR \
        QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING QT_FONT_DPI \
        LANGUAGE GDK_BACKEND
    # The binary sets up its browser engine itself (as root, without the sandbox).
    unset QTWEBENGINE_CHROMIUM_FLAGS QTWEBENGINE_DISABLE_SANDBOX
    export QT_QPA_PLATFORM=xcb LANG=C.UTF-8 LC_ALL=C.UTF-8
}

# Ends the given processes: TERM, up to 3 s to go, then KILL.
e2e_end_pids() {
    local pid left deadline=$(($(e2e_now_ms) + 3000))
    for pid in "$@"; do kill -TERM "$pid" 2>/dev/null; done
    while (($(e2e_now_ms) < deadline)); do
        left=0
        for pid in "$@"; do e2e_alive "$pid" && left=1; done
        ((left)) || return 0
        sleep 0.1
    done
    for pid in "$@"; do kill -KILL "$pid" 2>/dev/null; done
}

e2e_cleanup() {
    local rc=$?
    trap - EXIT
    e2e_stop_app
    local leader pids
    for leader in $E2E_SESSIONS; do
        pids=$(e2e_group_pids "$leader")
        # shellcheck disable=SC2086
        [[ -n $pids ]] && e2e_end_pids $pids
    done
    [[ -n $E2E_SITE_PID ]] && e2e_end_pids "$E2E_SITE_PID"
    [[ -n $E2E_TRAYER_PID ]] && e2e_end_pids "$E2E_TRAYER_PID"
    [[ -n $E2E_WM_PID ]] && e2e_end_pids "$E2E_WM_PID"
    [[ -n $E2E_XVFB_PID ]] && e2e_end_pids "$E2E_XVFB_PID"
    wait 2>/dev/null
    if [[ -n $E2E_TMP ]]; then
        if [[ ${E2E_KEEP:-0} == 1 ]]; then
            e2e_log "kept $E2E_TMP"
        else
            rm -rf "$E2E_TMP"
        fi
    fi
    exit "$rc"
}

# ---------------------------------------------------------------------------------------------
# Processes

# True while PID exists and has not ended (a zombie has ended).
e2e_alive() {
    local stat
    read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
    stat=${stat##*) }
    [[ ${stat%% *} != Z ]]
}

# The live processes of process group or session ID (the app and its helpers, even once
# orphaned; the app's viewer leads a group of its own in the app's session).
e2e_group_pids() {
    local file stat fields
    for file in /proc/[0-9]*/stat; do
        read -r stat 2>/dev/null <"$file" || continue
        fields=${stat##*) }
        read -r -a fields <<<"$fields"
        [[ (${fields[2]} == "$1" || ${fields[3]} == "$1") && ${fields[0]} != Z ]] || continue
        stat=${file#/proc/}
        echo "${stat%/stat}"
    done
}

# The live descendants of PID, itself included.
e2e_tree_pids() {
    local file stat fields pid
    local -A children=()
    for file in /proc/[0-9]*/stat; do
        read -r stat 2>/dev/null <"$file" || continue
        pid=${stat%% *}
        fields=${stat##*) }
        read -r -a fields <<<"$fields"
        [[ ${fields[0]} == Z ]] && continue
        children[${fields[1]}]+="$pid "
    done
    local queue=("$1") next
    e2e_alive "$1" || return 0
    while ((${#queue[@]})); do
        next=${queue[0]}
        queue=("${queue[@]:1}")
        echo "$next"
        # shellcheck disable=SC2206
        queue+=(${children[$next]:-})
    done
}

# ---------------------------------------------------------------------------------------------
# X server and tray host

e2e_display_reported() {
    e2e_alive "$E2E_XVFB_PID" || e2e_fail "Xvfb ended at start-up"
    grep -qx '[0-9][0-9]*' "$E2E_TMP/display" 2>/dev/null
}

e2e_display_open() {
    xwininfo -root >/dev/null
}

# Starts Xvfb on a free display (1280x1024, 24 bits), reachable only with our cookie, no TCP.
# Exports DISPLAY and XAUTHORITY.
e2e_start_x() {
    local cookie number
    cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
    # The server takes every cookie of its file, whatever display an entry names; clients look
    # theirs up by display number, known only once the server has picked a free one.
    : >"$E2E_TMP/server.auth"
    : >"$E2E_TMP/Xauthority"
    xauth -q -f "$E2E_TMP/server.auth" add :0 MIT-MAGIC-COOKIE-1 "$cookie"
    Xvfb -displayfd 3 -auth "$E2E_TMP/server.auth" -nolisten tcp -noreset \
        -screen 0 1280x1024x24 3>"$E2E_TMP/display" >"$E2E_TMP/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    e2e_await 30 "Xvfb to report its display number" e2e_display_reported
    number=$(<"$E2E_TMP/display")
    xauth -q -f "$E2E_TMP/Xauthority" add ":$number" MIT-MAGIC-COOKIE-1 "$cookie"
    export DISPLAY=":$number" XAUTHORITY="$E2E_TMP/Xauthority"
    e2e_await 10 "the X server on $DISPLAY to let us in" e2e_display_open
    e2e_log "Xvfb on $DISPLAY (pid $E2E_XVFB_PID)"
    if [[ -n ${E2E_DPI:-} ]]; then
        xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$E2E_DPI" ||
            e2e_fail "could not set the X server's resolution to $E2E_DPI dpi"
        e2e_log "the desktop asks for $E2E_DPI dpi"
    fi
    case ${E2E_WM:-} in
        "") ;;
        openbox) e2e_start_openbox ;;
        *) e2e_fail "unknown window manager E2E_WM=$E2E_WM" ;;
    esac
}

# True when a window manager manages the X server's windows.
e2e_managed() {
    [[ -n $E2E_WM_PID ]]
}

e2e_tray_owned() {
    e2e_alive "$E2E_TRAYER_PID" || e2e_fail "trayer ended at start-up"
    local owner
    owner=$("$E2E_XSELECTION" owner _NET_SYSTEM_TRAY_S0) || return 1
    echo "owner of _NET_SYSTEM_TRAY_S0: $owner"
    [[ $owner != 0x0 ]]
}

e2e_panel_found() {
    local id
    id=$(xdotool search --all --pid "$E2E_TRAYER_PID" --classname '^panel$' 2>/dev/null | head -1)
    [[ -n $id ]] || { echo "no window of class panel with trayer's pid" && return 1; }
    E2E_FOUND=$(printf '0x%x' "$id")
}

# Starts trayer at the bottom right and waits until it manages the tray; sets E2E_PANEL.
e2e_start_tray() {
    trayer --edge bottom --align right --widthtype request --height 32 --SetDockType true \
        --SetPartialStrut false --transparent false --expand false >"$E2E_TMP/trayer.log" 2>&1 &
    E2E_TRAYER_PID=$!
    e2e_await 20 "trayer to own the tray selection _NET_SYSTEM_TRAY_S0" e2e_tray_owned
    e2e_await 20 "trayer's panel window" e2e_panel_found
    E2E_PANEL=$E2E_FOUND
    e2e_log "trayer manages the tray, panel $E2E_PANEL (pid $E2E_TRAYER_PID)"
}

e2e_wm_running() {
    e2e_alive "$E2E_WM_PID" || e2e_fail "openbox ended at start-up"
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# Starts openbox with its default settings and waits until it manages the screen.
e2e_start_openbox() {
    command -v openbox >/dev/null || e2e_fail "missing tool: openbox"
    mkdir -p "$E2E_TMP/config/openbox"
    openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
    E2E_WM_PID=$!
    e2e_await 20 "openbox to manage the screen" e2e_wm_running
    e2e_log "openbox manages the screen (pid $E2E_WM_PID)"
}

# ---------------------------------------------------------------------------------------------
# The maker's site

e2e_site_listening() {
    e2e_alive "$E2E_SITE_PID" || e2e_fail "the site server ended at start-up"
    grep -q '^listening on ' "$E2E_TMP/site.out"
}

# e2e_start_site URL [ROOT]: serves the site on the loopback port of URL (http://127.0.0.1:PORT,
# the address the binary was built with), logging every request to E2E_SITE_LOG. With ROOT, it
# serves that copy of the site, with the control endpoint that queues faults.
e2e_start_site() {
    local port options=()
    [[ $1 =~ ^http://(127\.0\.0\.1|localhost)(:([0-9]+))?/?$ ]] ||
        e2e_fail "the binary's site $1 is not on this machine's loopback"
    port=${BASH_REMATCH[3]:-80}
    [[ -n ${2:-} ]] && options=(--root "$2" --control)
    E2E_SITE_LOG="$E2E_TMP/site-requests.log"
    "$E2E_SITESERVER" --port "$port" "${options[@]}" --log "$E2E_SITE_LOG" >"$E2E_TMP/site.out" \
        2>"$E2E_TMP/site.log" &
    E2E_SITE_PID=$!
    e2e_await 20 "the site server to listen on port $port" e2e_site_listening
    e2e_log "site server on 127.0.0.1:$port (pid $E2E_SITE_PID)"
}

# e2e_site_requested PATTERN: condition: the site server logged a request matching PATTERN
# (an extended regular expression over lines such as "GET /vistela.php 200").
e2e_site_requested() {
    grep -Eq "$1" "$E2E_SITE_LOG" 2>/dev/null && return 0
    echo "requests so far: $(tr '\n' ';' <"$E2E_SITE_LOG" 2>/dev/null)"
    return 1
}

# ---------------------------------------------------------------------------------------------
# The app

# e2e_start_app EXECUTABLE: starts it from its own folder in a session of its own, so that its
# helper processes can be found and ended even once it is gone. Sets E2E_APP_PID and
# E2E_APP_START_MS.
e2e_start_app() {
    local exe=$1
    E2E_APP_LOG="$E2E_TMP/app.log"
    E2E_APP_START_MS=$(e2e_now_ms)
    # Not a group leader here (job control is off), so setsid runs the app in this very process.
    (cd "$(dirname "$exe")" && exec setsid "$exe" </dev/null >>"$E2E_APP_LOG" 2>&1) &
    E2E_APP_PID=$!
    e2e_log "started $exe (pid $E2E_APP_PID)"
}

e2e_app_ended() {
    e2e_alive "$E2E_APP_PID" || return 0
    echo "pid $E2E_APP_PID still runs"
    return 1
}

e2e_app_group_ended() {
    local left
    left=$(e2e_group_pids "$E2E_APP_PID")
    [[ -z $left ]] || { echo "still running: ${left//$'\n'/ }" && return 1; }
}

# Ends the app and every process of its session.
e2e_stop_app() {
    [[ -n $E2E_APP_PID ]] || return 0
    local pids
    pids=$(e2e_group_pids "$E2E_APP_PID")
    # shellcheck disable=SC2086
    [[ -n $pids ]] && e2e_end_pids $pids
    wait "$E2E_APP_PID" 2>/dev/null
    return 0
}

# Prints the app's windows (hex ids), mapped or not: those of the resident and of its viewer.
e2e_app_windows() {
    local id pid comm
    for pid in $(e2e_tree_pids "$E2E_APP_PID"); do
        read -r comm 2>/dev/null <"/proc/$pid/comm" || continue
        [[ $comm == QtWebEngine* ]] && continue  # the engine's helpers have no windows
        for id in $(xdotool search --pid "$pid" 2>/dev/null); do
            printf '0x%x\n' "$id"
        done
    done
}

# e2e_geometry WINDOW: prints "x y width height map-state override-redirect" (x, y absolute).
e2e_geometry() {
    xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X:/ { x = $NF }
        /Absolute upper-left Y:/ { y = $NF }
        /^ *Width:/ { w = $NF }
        /^ *Height:/ { h = $NF }
        /Map State:/ { m = $NF }
        /Override Redirect State:/ { o = $NF }
        END { if (m == "") exit 1; print x, y, w, h, m, o }'
}

e2e_viewable() {
    local g
    g=$(e2e_geometry "$1") || return 1
    [[ $g == *" IsViewable "* ]]
}

# Condition: the app has a viewable window inside trayer's panel (its tray icon).
e2e_icon_docked() {
    local tree id
    tree=$(xwininfo -tree -id "$E2E_PANEL" 2>/dev/null) || return 1
    for id in $(e2e_app_windows); do
        if grep -q "^ *$id " <<<"$tree" && e2e_viewable "$id"; then
            E2E_FOUND=$id
            return 0
        fi
    done
    echo "no viewable window of pid $E2E_APP_PID inside trayer's panel $E2E_PANEL"
    return 1
}

# Condition: WINDOW is no longer inside trayer's panel.
e2e_icon_gone() {
    xwininfo -tree -id "$E2E_PANEL" 2>/dev/null | grep -q "^ *$1 " || return 0
    echo "window $1 still inside trayer's panel"
    return 1
}

# Prints the app's top-level windows: direct children of the root window and, under a window
# manager, the windows it manages inside its frames (children of the root's children).
e2e_app_toplevels() {
    local tops id parent
    tops=$(xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ { print $1 }')
    for id in $(e2e_app_windows); do
        if grep -qx "$id" <<<"$tops"; then
            echo "$id"
        elif e2e_managed; then
            parent=$(xwininfo -children -id "$id" 2>/dev/null | awk '/Parent window id:/ { print $4 }')
            [[ -n $parent ]] && grep -qx "$parent" <<<"$tops" &&
                xprop -id "$id" WM_STATE 2>/dev/null | grep -q 'window state:' && echo "$id"
        fi
    done
}

# Condition: the app has a main window, its largest top-level window that is not a pop-up
# (override-redirect), mapped or not. E2E_FOUND is "id x y width height map-state".
e2e_main_window() {
    local id g x y w h m o best="" area=0
    for id in $(e2e_app_toplevels); do
        g=$(e2e_geometry "$id") || continue
        read -r x y w h m o <<<"$g"
        [[ $o == yes ]] && continue
        ((w * h > area)) || continue
        area=$((w * h))
        best="$id $x $y $w $h $m"
    done
    [[ -n $best ]] || { echo "the app has no top-level window" && return 1; }
    E2E_FOUND=$best
}

# Condition: the app's main window is viewable; E2E_FOUND as e2e_main_window leaves it.
e2e_main_window_shown() {
    e2e_main_window || return 1
    [[ $E2E_FOUND == *" IsViewable" ]] || { echo "main window: $E2E_FOUND" && return 1; }
}

# e2e_main_window_hidden ID: condition: window ID is not viewable (or gone).
e2e_main_window_hidden() {
    e2e_viewable "$1" || return 0
    echo "main window $1 is still viewable"
    return 1
}

# Condition: the app shows a pop-up window (a menu); E2E_FOUND is its id.
e2e_popup_shown() {
    local id
    for id in $(e2e_app_toplevels); do
        [[ $(e2e_geometry "$id") == *" IsViewable yes" ]] && { E2E_FOUND=$id && return 0; }
    done
    echo "no viewable pop-up window of the app"
    return 1
}

# Condition: the app shows no pop-up window.
e2e_popup_closed() {
    e2e_popup_shown >/dev/null || return 0
    echo "pop-up $E2E_FOUND still shown"
    return 1
}

# e2e_dialog_shown TITLE: condition: the app shows a dialog window titled TITLE (E2E_FOUND).
e2e_dialog_shown() {
    local id props
    for id in $(e2e_app_toplevels); do
        e2e_viewable "$id" || continue
        props=$(xprop -id "$id" _NET_WM_WINDOW_TYPE _NET_WM_NAME 2>/dev/null) || continue
        grep -q '_NET_WM_WINDOW_TYPE_DIALOG' <<<"$props" || continue
        grep -qF "_NET_WM_NAME(UTF8_STRING) = \"$1\"" <<<"$props" || continue
        E2E_FOUND=$id
        return 0
    done
    echo "no viewable dialog titled \"$1\""
    return 1
}

# e2e_dialog_closed WINDOW: condition: WINDOW is no longer viewable.
e2e_dialog_closed() {
    e2e_viewable "$1" || return 0
    echo "dialog $1 still viewable"
    return 1
}

# e2e_click_at X Y BUTTON: a real (XTEST) click, never within a double-click time of the last
# one (BUTTON may carry options of xdotool click before it, e.g. "--repeat 3 --delay 60 1").
# The server handles XTEST events in order, so the move needs no --sync (which, when the pointer
# is already there, stalls for many seconds in this xdotool).
e2e_click_at() {
    local since=$(($(e2e_now_ms) - E2E_LAST_CLICK_MS))
    ((since < 700)) && sleep "$(printf '0.%03d' $((700 - since)))"
    # shellcheck disable=SC2086
    xdotool mousemove "$1" "$2" click $3 || e2e_fail "xdotool could not click at $1,$2"
    E2E_LAST_CLICK_MS=$(e2e_now_ms)
}

# e2e_click_window WINDOW BUTTON: clicks in the middle of WINDOW.
e2e_click_window() {
    local g x y w h
    g=$(e2e_geometry "$1") || e2e_fail "window $1 is gone"
    read -r x y w h _ <<<"$g"
    e2e_click_at $((x + w / 2)) $((y + h / 2)) "$2"
}

# e2e_keys KEY...: real key presses, to whichever window has the keyboard.
e2e_keys() {
    xdotool key --delay 80 "$@" || e2e_fail "xdotool could not press $*"
}

# e2e_dialog_text WINDOW: sets E2E_FOUND to the line of text in the upper half of a message
# box. A triple click selects a line of its label, which the toolkit then offers as the PRIMARY
# selection. The clicks go down the middle of the box, stop above its buttons, and keep out of
# each other's double-click time (a double click would select a single word).
e2e_dialog_text() {
    local g x y w h row text
    E2E_FOUND=""
    g=$(e2e_geometry "$1") || return 1
    read -r x y w h _ <<<"$g"
    "$E2E_XSELECTION" clear PRIMARY
    for ((row = 8; row < h / 2; row += 6)); do
        e2e_click_at $((x + w / 2)) $((y + row)) "--repeat 3 --delay 60 1"
        if text=$("$E2E_XSELECTION" text PRIMARY 2>/dev/null) && [[ -n $text ]]; then
            E2E_FOUND=$text
            return 0
        fi
    done
    return 1
}

# Prints "width height" of the screen.
e2e_screen_size() {
    xwininfo -root | awk '/^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print w, h }'
}

# e2e_args "$@": checks the one argument every test takes, the Vistela binary, and sets `site`
# to the site address the binary was built with (E2E_SITE), without a trailing slash.
e2e_args() {
    if [[ $# -ne 1 || ! -x $1 ]]; then
        echo "usage: $0 <path-to-Vistela>" >&2
        exit 2
    fi
    site=${E2E_SITE:-http://127.0.0.1:8470}
    site=${site%/}
}

# e2e_expect_clean_end ICON WHAT: the app ends without a crash signal, its tray icon ICON
# leaves trayer and its helper processes end; E2E_STATUS holds its exit status.
e2e_expect_clean_end() {
    local icon=$1 what=$2
    e2e_await 20 "$what to end" e2e_app_ended
    wait "$E2E_APP_PID"
    E2E_STATUS=$?
    ((E2E_STATUS < 128)) || e2e_fail "$what ended on signal $((E2E_STATUS - 128))"
    e2e_await 20 "the tray icon of $what to leave trayer" e2e_icon_gone "$icon"
    e2e_await 20 "the helper processes of $what to end" e2e_app_group_ended
}

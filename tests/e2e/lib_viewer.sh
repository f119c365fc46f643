# shellcheck shell=bash disable=SC2034
# SPDX-License-Identifier: MIT
# Helpers of the end-to-end tests of the notifier's window (the viewer): a private copy of the
# site whose info page the test changes, the window found by its designed size, and what its
# panes show, read from the screen's pixels.
#
# Source it after lib.sh, then call ev_setup with the Vistela binary (or e2e_init, then
# ev_prepare and what else is needed); ev_prepare sets app_dir (the notifier's folder, polling
# its info page every tick) and root (the site's copy).
# Needs the e2e_xcolours probe (E2E_XCOLOURS, else found on PATH).

# Start-up may take a while on a small machine.
readonly START_LIMIT=90
# Failsafe for what follows from the next poll (one every 10-second tick).
readonly POLL_LIMIT=40
readonly INFO_PATH=/e2e/info.html
# The info page's text colour, in big bold letters on white, and where the lower pane begins.
readonly TEXT_COLOUR=b0127a
readonly DPI=96
readonly PUB_TOP=3780
readonly CMDMINI_LEFT=6900
readonly WINDOW_SIZE=(7245 5145)

E2E_XCOLOURS=${E2E_XCOLOURS:-$(command -v e2e_xcolours)}
EV_DIR=$(dirname "${BASH_SOURCE[0]}")

# ev_prepare VISTELA: the notifier's folder and the site's copy.
ev_prepare() {
    [[ -x $E2E_XCOLOURS ]] || e2e_fail "set E2E_XCOLOURS to the e2e_xcolours probe"
    local site_source
    site_source="$(cd "$EV_DIR/../../site" && pwd)" ||
        e2e_fail "no site folder beside the tests"
    app_dir="$E2E_TMP/app"
    mkdir -p "$app_dir"
    cp "$1" "$app_dir/Vistela"
    # shellcheck disable=SC2154  # site: the site server's address, set by lib.sh's e2e_args
    printf '[Param]\nPage=%s%s\nLangue=en\nDelaiInfo=0\n' "$site" "$INFO_PATH" >"$app_dir/Param.ini"
    root="$E2E_TMP/site"
    cp -r "$site_source" "$root"
    mkdir -p "$root/e2e"
}

version=0
# Changes the info page: every later poll sees a new text.
change_info() {
    version=$((version + 1))
    printf '%s\n' '<!DOCTYPE html>' \
        '<html><head><meta charset="utf-8"><link rel="icon" href="data:,"></head>' \
        "<body style=\"margin:0;background:#fff;color:#$TEXT_COLOUR;font:bold 48px sans-serif\">" \
        "<p>News $version</p></body></html>" >"$root/e2e/next.html"
    mv -f "$root/e2e/next.html" "$root$INFO_PATH"
}

# ev_setup VISTELA [openbox]: everything but the app: the folders, the first info page, the X
# server (with openbox managing its windows when asked), the tray host and the site server.
ev_setup() {
    e2e_init
    ev_prepare "$1"
    change_info
    [[ ${2:-} == openbox ]] && E2E_WM=openbox
    e2e_start_x
    e2e_start_tray
    ev_start_site
}

# ev_window_states WINDOW: prints the window's _NET_WM_STATE atoms, one a line.
ev_window_states() {
    xprop -id "$1" _NET_WM_STATE 2>/dev/null | sed 's/^[^=]*= *//; s/, */\n/g' | grep '^_NET'
}

# ev_has_states WINDOW ATOM...: condition: the window's state holds every ATOM.
ev_has_states() {
    local window=$1 states atom
    shift
    states=$(ev_window_states "$window")
    for atom in "$@"; do
        grep -qx "$atom" <<<"$states" || { echo "state of $window: ${states//$'\n'/ }" && return 1; }
    done
}

# Serves the site's copy, with the control endpoint, on the binary's port (site_port).
ev_start_site() {
    e2e_start_site "$site" "$root"
    site_port=80
    [[ $site =~ :([0-9]+)$ ]] && site_port=${BASH_REMATCH[1]}
}

# The next request of the info page fails.
fail_next_request() {
    local fd reply
    exec {fd}<>"/dev/tcp/127.0.0.1/$site_port" || e2e_fail "cannot reach the site server"
    printf 'POST /__control/fault?path=%s&mode=error HTTP/1.1\r\nHost: 127.0.0.1\r\n%s\r\n\r\n' \
        "$INFO_PATH" $'Content-Length: 0\r\nConnection: close' >&"$fd"
    reply=$(timeout 10 cat <&"$fd")
    exec {fd}>&-
    [[ $reply == "HTTP/1.1 200 "* ]] || e2e_fail "the site server refused the fault: $reply"
}

# Condition: the app has the notifier's window, known by its designed size (the configuration
# window may be open beside it), mapped or not, framed by a window manager or not. E2E_FOUND is "id x y width height map-state".
notifier_window() {
    local id g x y w h m o
    for id in $(e2e_app_windows); do
        g=$(e2e_geometry "$id") || continue
        read -r x y w h m o <<<"$g"
        [[ $o == no && $w == $((WINDOW_SIZE[0] * DPI / 1440)) &&
            $h == $((WINDOW_SIZE[1] * DPI / 1440)) ]] || continue
        E2E_FOUND="$id $x $y $w $h $m"
        return 0
    done
    echo "the app has no window of the notifier's size"
    return 1
}

main_window_shown() {
    notifier_window || return 1
    [[ $E2E_FOUND == *" IsViewable" ]] || { echo "notifier window: $E2E_FOUND" && return 1; }
}

main_window_hidden() {
    ! notifier_window >/dev/null || [[ $E2E_FOUND != *" IsViewable" ]] ||
        { echo "notifier window: $E2E_FOUND" && return 1; }
}

# region_colours X Y W H: what the probe sees there; fails on a flat colour.
region_colours() {
    local seen
    seen=$("$E2E_XCOLOURS" "$@") || return 1
    echo "$seen"
    [[ $(head -1 <<<"$seen") != "colours 1" ]]
}

# Condition: both panes of the shown window are painted, the upper one with the info page's
# text colour. Prints what it saw otherwise.
panes_painted() {
    local id x y w h pub_top upper lower
    main_window_shown || return 1
    read -r id x y w h _ <<<"$E2E_FOUND"
    pub_top=$((PUB_TOP * DPI / 1440))
    upper=$(region_colours "$x" "$y" "$w" "$pub_top") || { echo "upper pane: $upper" && return 1; }
    grep -q "^$TEXT_COLOUR " <<<"$upper" ||
        { echo "upper pane without the text colour $TEXT_COLOUR: $upper" && return 1; }
    lower=$(region_colours "$x" $((y + pub_top)) "$w" $((h - pub_top))) ||
        { echo "lower pane: $lower" && return 1; }
}

tray_menu() {
    # shellcheck disable=SC2154  # icon: the tray icon the test found
    e2e_click_window "$icon" 3
    e2e_await 20 "the tray menu after a right click on the icon" e2e_popup_shown
    e2e_keys "$@"
    e2e_await 20 "the tray menu to close" e2e_popup_closed
}


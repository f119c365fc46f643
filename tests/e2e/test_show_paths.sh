#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: after every way of hiding Vistela's window (tray click, Minimize, the cross, the
# configuration window, a failed request) and every way of showing it again (a changed page, a
# tray click, Show), both panes show their pages: a screenshot of each pane is more than one
# flat colour, and the upper one holds the info page's own text colour.
#
# usage: test_show_paths.sh <path-to-Vistela>
# E2E_SITE: the site address the binary was built with (default http://127.0.0.1:8470).
# E2E_XCOLOURS: the e2e_xcolours probe; E2E_XSELECTION, E2E_SITESERVER: see lib.sh.
set -u

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_args "$@"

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
[[ -x $E2E_XCOLOURS ]] || { echo "set E2E_XCOLOURS to the e2e_xcolours probe" >&2 && exit 2; }
site_source="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../site" && pwd)" ||
    { echo "no site folder beside the tests" >&2 && exit 2; }

e2e_init

app_dir="$E2E_TMP/app"
mkdir -p "$app_dir"
cp "$1" "$app_dir/Vistela"
printf '[Param]\nPage=%s%s\nLangue=en\nDelaiInfo=0\n' "$site" "$INFO_PATH" >"$app_dir/Param.ini"

root="$E2E_TMP/site"
cp -r "$site_source" "$root"
mkdir -p "$root/e2e"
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
change_info

e2e_start_x
e2e_start_tray
[[ $site =~ ^http://(127\.0\.0\.1|localhost)(:([0-9]+))?$ ]] ||
    e2e_fail "the binary's site $site is not on this machine's loopback"
site_port=${BASH_REMATCH[3]:-80}
E2E_SITE_LOG="$E2E_TMP/site-requests.log"
"$E2E_SITESERVER" --port "$site_port" --root "$root" --control --log "$E2E_SITE_LOG" \
    >"$E2E_TMP/site.out" 2>"$E2E_TMP/site.log" &
E2E_SITE_PID=$!
e2e_await 20 "the site server to listen on port $site_port" e2e_site_listening
e2e_start_app "$app_dir/Vistela"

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
# window may be open beside it), mapped or not. E2E_FOUND is "id x y width height map-state".
notifier_window() {
    local id g x y w h m o
    for id in $(e2e_app_toplevels); do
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
    e2e_click_window "$icon" 3
    e2e_await 20 "the tray menu after a right click on the icon" e2e_popup_shown
    e2e_keys "$@"
    e2e_await 20 "the tray menu to close" e2e_popup_closed
}

hide_by() {
    case $1 in
        tray) e2e_click_window "$icon" 1 ;;
        Minimize) tray_menu Down Down Return ;;
        cross)
            local x y
            read -r _ x y _ <<<"$E2E_FOUND"
            e2e_click_at $((x + CMDMINI_LEFT * DPI / 1440 + 12)) $((y + 12)) 1
            ;;
        configuration) tray_menu Down Down Down Return ;;
        error) fail_next_request ;;
    esac
    e2e_await "$POLL_LIMIT" "the window to hide by $1" main_window_hidden
}

show_by() {
    case $1 in
        change) change_info ;;
        tray) e2e_click_window "$icon" 1 ;;
        Show) tray_menu Down Return ;;
    esac
    e2e_await "$POLL_LIMIT" "the window to show again by $1" main_window_shown
    e2e_await 30 "both panes painted after hiding by $2 and showing by $1" panes_painted
    e2e_log "ok: hidden by $2, shown by $1: both panes show their pages"
}

e2e_await "$START_LIMIT" "the tray icon to dock in trayer" e2e_icon_docked
icon=$E2E_FOUND
e2e_await "$START_LIMIT" "the window to show with the info page" main_window_shown
e2e_await 30 "both panes painted at start-up" panes_painted

for path in tray:change Minimize:tray cross:Show configuration:change error:tray tray:Show \
    cross:change Minimize:change; do
    main_window_shown || e2e_fail "the window is not shown before hiding it by ${path%%:*}"
    hide_by "${path%%:*}"
    show_by "${path#*:}" "${path%%:*}"
done

echo "PASS: after every way of hiding and showing the window, both panes show their pages"

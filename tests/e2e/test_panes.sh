#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: a right click in either pane of Vistela's window pops up the notifier's own menu,
# and the lower pane steps through the advertising pages in the rotation's order.
#
# usage: test_panes.sh <path-to-Vistela>
# E2E_SITE: the site address the binary was built with (default http://127.0.0.1:8470); the
# site server answers there. E2E_XSELECTION, E2E_SITESERVER: see lib.sh.
set -u

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_args "$@"

# Qt's logical resolution on an X server that sets no Xft.dpi: 15 twips a pixel.
readonly DPI=96
# Where the lower pane begins in the window (twips); it lies over the bottom of the upper pane.
readonly PUB_TOP=3780
# Start-up may take a while on a small machine (the browser engine starts with the window).
readonly START_LIMIT=90
# Advertising steps to watch, one a tick: enough for any random start to reach the steady
# cycle and go round it once.
readonly STEPS=7


e2e_init

app_dir="$E2E_TMP/app"
mkdir -p "$app_dir"
cp "$1" "$app_dir/Vistela"
# The site's vendor page announces 4 advertising pages. The info page never changes, so after
# start-up the window stays up and only the rotation loads pages, one every tick.
printf '[Param]\nPage=%s/meteo.html\nLangue=en\nDelaiInfo=0\n' "$site" >"$app_dir/Param.ini"

e2e_start_x
e2e_start_tray
e2e_start_site "$site"
e2e_start_app "$app_dir/Vistela"

main_window_shown() {
    e2e_main_window || return 1
    [[ $E2E_FOUND == *" IsViewable" ]] || { echo "main window: $E2E_FOUND" && return 1; }
}

# The advertising pages asked for so far, one letter each: g general, c corse, p perso.
advertising_requests() {
    grep -oE '^GET /vistela/pub(corse|perso)?\.html ' "$E2E_SITE_LOG" |
        sed -E 's#^GET /vistela/pub##; s#\.html $##; s#^$#g#; s#^corse$#c#; s#^perso$#p#' |
        tr -d '\n'
}

# advertising_count COUNT: condition: COUNT advertising pages have been asked for.
advertising_count() {
    local seen
    seen=$(advertising_requests)
    ((${#seen} >= $1)) || { echo "advertising pages so far: ${seen:-none}" && return 1; }
}

# Condition: the app shows exactly one pop-up window; E2E_FOUND is "id x y width height".
one_popup() {
    local id g x y w h m o found=()
    for id in $(e2e_app_toplevels); do
        g=$(e2e_geometry "$id") || continue
        read -r x y w h m o <<<"$g"
        [[ $m == IsViewable && $o == yes ]] && found+=("$id $x $y $w $h")
    done
    ((${#found[@]} == 1)) && { E2E_FOUND=${found[0]} && return 0; }
    echo "viewable pop-ups: ${#found[@]} (${found[*]})"
    return 1
}

# pane_menu WHAT X Y: a right click at X,Y pops up one menu, of the size of the one the tray
# icon opens (the browser's own menu has other entries, so another size), with a corner at the
# pointer; Escape closes it.
pane_menu() {
    local what=$1 px=$2 py=$3 id x y w h
    e2e_click_at "$px" "$py" 3
    e2e_await 20 "a pop-up after a right click in the $what" one_popup
    read -r id x y w h <<<"$E2E_FOUND"
    [[ "$w $h" == "$tray_menu_size" ]] ||
        e2e_fail "the right click in the $what popped up a ${w}x$h window $id, not the" \
            "notifier's menu (${tray_menu_size/ /x}, as the tray icon opens it)"
    if ! ((px == x || px == x + w)) || ! ((py == y || py == y + h)); then
        e2e_fail "the menu of the $what is at $x,$y (${w}x$h), not at the pointer $px,$py"
    fi
    e2e_keys Escape
    e2e_await 20 "Escape to close the menu of the $what" e2e_popup_closed
    e2e_log "ok: a right click in the $what pops up the notifier's menu at the pointer"
}

e2e_await "$START_LIMIT" "the tray icon to dock in trayer" e2e_icon_docked
icon=$E2E_FOUND
e2e_await "$START_LIMIT" "the advertising page that comes with the info page" \
    e2e_site_requested '^GET /vistela/pub\.html '
e2e_await "$START_LIMIT" "the main window to show" main_window_shown
read -r _ wx wy ww wh _ <<<"$E2E_FOUND"

# A pane pops up the menu once its first page has loaded; by the first step of the rotation, a
# tick later, both have.
e2e_await 30 "the first step of the advertising rotation" advertising_count 2

# The notifier's menu, as the tray icon opens it.
e2e_click_window "$icon" 3
e2e_await 20 "the tray menu after a right click on the icon" one_popup
read -r _ _ _ menu_w menu_h <<<"$E2E_FOUND"
tray_menu_size="$menu_w $menu_h"
e2e_keys Escape
e2e_await 20 "Escape to close the tray menu" e2e_popup_closed

# The middle of each pane's visible part.
pub_top=$((PUB_TOP * DPI / 1440))
pane_menu "upper pane" $((wx + ww / 2)) $((wy + pub_top / 2))
pane_menu "lower pane" $((wx + ww / 2)) $((wy + (pub_top + wh) / 2))

# The rotation, watched while the window stays up: from a random start in 0..3 the general
# page until the index reaches the count (4), then the corse page, then the perso page; from
# then on general three times, corse, perso.
e2e_await $((START_LIMIT + STEPS * 10)) "$STEPS steps of the advertising rotation" \
    advertising_count $((STEPS + 1))
main_window_shown || e2e_fail "the main window went away while the rotation was watched"
seen=$(advertising_requests)
steps=${seen:1:STEPS}
matched=""
for start in 0 1 2 3; do
    expected=""
    for ((i = start; i < 4; i++)); do expected+="g"; done
    expected+="cp"
    while ((${#expected} < STEPS)); do expected+="gggcp"; done
    [[ $expected == "$steps"* ]] && matched=$start
done
[[ -n $matched ]] ||
    e2e_fail "the advertising pages came as $steps (g general, c corse, p perso; after the" \
        "first page, which came with the info page): not the rotation from any start 0..3"
e2e_log "ok: the advertising pages follow the rotation: $steps (start $matched)"

# Hidden, the window loads no advertising; shown again, the rotation goes on where it stopped.
main_window_hidden() {
    ! e2e_main_window >/dev/null || [[ $E2E_FOUND != *" IsViewable" ]] ||
        { echo "main window: $E2E_FOUND" && return 1; }
}
e2e_click_window "$icon" 1
e2e_await 20 "the window to hide after a left click on the icon" main_window_hidden
before_hiding=$(advertising_requests)
sleep 25  # two ticks and more: no step of the rotation may come while the window is hidden
main_window_hidden || e2e_fail "the window came up again by itself while hidden"
[[ $(advertising_requests) == "$before_hiding" ]] ||
    e2e_fail "advertising pages were asked for while the window was hidden:" \
        "${before_hiding:1} then $(advertising_requests | cut -c $((${#before_hiding} + 1))-)"
e2e_click_window "$icon" 1
e2e_await 20 "the window to show again after a second left click" main_window_shown
e2e_await 60 "two steps of the rotation after showing the window again" \
    advertising_count $((${#before_hiding} + 2))
resumed=$(advertising_requests)
expected=""
for ((i = matched; i < 4; i++)); do expected+="g"; done
expected+="cp"
while ((${#expected} < ${#resumed})); do expected+="gggcp"; done
[[ $expected == "${resumed:1}"* ]] ||
    e2e_fail "after hiding and showing the window the pages came as ${resumed:1}; the" \
        "rotation from start $matched goes ${expected:0:${#resumed}-1}"
e2e_log "ok: no advertising while hidden; shown again, the rotation resumes: ${resumed:1}"

echo "PASS: right clicks in the panes open the notifier's menu; advertising rotation in order," \
    "paused while the window is hidden"

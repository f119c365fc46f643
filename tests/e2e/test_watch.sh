#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: in the configuration window, the part of a page to watch is picked with a click
# in the test pane; the copy built with it stays hidden while only the page's clock line (and a
# nonce in a script) changes, and comes up when the watched part changes, the new words marked.
#
# usage: test_watch.sh <path-to-Vistela>
# E2E_SITE, E2E_XSELECTION, E2E_SITESERVER: see lib.sh; E2E_XCOLOURS: see lib_viewer.sh.
set -u

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib_builder.sh"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib_viewer.sh"

e2e_args "$@"
readonly WATCH_PATH=/e2e/watch.html
# The mark's background (kMarkBackground), the picking's hover outline (kPickHover).
readonly MARK_COLOUR=ffdd00 PICK_HOVER=1e88e5

e2e_init
e2eb_init
ev_prepare "$1"
change_info
copy_dir="$HOME/Vistela/Watched"
copy_exe="$copy_dir/Watched"

# write_watch NEWS: the watched page, its clock line and nonce new at every write, the part to
# watch (#news) reading NEWS. Replaced whole, never half written when a request reads it.
write_watch() {
    printf '%s\n' '<!DOCTYPE html>' \
        '<html><head><meta charset="utf-8"><link rel="icon" href="data:,"></head>' \
        "<body style=\"margin:0;background:#fff;color:#$TEXT_COLOUR;font:bold 32px sans-serif\">" \
        "<p id=\"clock\" style=\"margin:0;height:50px\">Server time $(date +%T.%N)</p>" \
        "<div id=\"news\" style=\"margin:0;height:160px\">$1</div>" \
        "<script>var nonce = \"$RANDOM$RANDOM\";</script></body></html>" >"$root/e2e/watch.next"
    mv -f "$root/e2e/watch.next" "$root$WATCH_PATH"
}
echo "Rain" >"$E2E_TMP/news"
# The clock line runs on its own, as on a real page: a new text every half second.
(
    while [[ -d $E2E_TMP && ! -e $E2E_TMP/stop-clock ]]; do
        write_watch "$(cat "$E2E_TMP/news")"
        sleep 0.5
    done
) &
clock_pid=$!
write_watch Rain

e2e_start_x
e2e_start_tray
ev_start_site
e2e_start_app "$app_dir/Vistela"

e2e_await "$START_LIMIT" "the tray icon to dock in trayer" e2e_icon_docked
icon=$E2E_FOUND
e2e_await "$START_LIMIT" "the notifier window to show" e2eb_window_sized "${NOTIFIER_SIZE[@]}"

# "Create your Vistela", the third item of the menu.
e2eb_open_configuration "$icon"
read -r config _ <<<"$E2E_FOUND"

# type_into LEFT TOP WIDTH HEIGHT TEXT: replaces the text of the line edit placed there.
type_into() {
    local x y
    read -r x y <<<"$(e2eb_control_point "$config" "$1" "$2" "$3" "$4" "${TABS[@]}")"
    e2eb_field_text "$x" "$y" >/dev/null
    xdotool type --delay 30 "$5" || e2e_fail "xdotool could not type $5"
}
type_into 2160 1200 6255 285 "$site$WATCH_PATH"
type_into 2160 840 2295 285 Watched

read -r x y <<<"$(e2eb_control_point "$config" 8640 1170 1215 330 "${TABS[@]}")"
e2e_click_at "$x" "$y" 1
e2e_await "$START_LIMIT" "the test pane's request of the page" \
    e2e_site_requested "^GET ${WATCH_PATH//./\\.} 200"

# The watched part: a click on it in the test pane (60 px in, 120 px down: inside #news), once
# the pane's picking outlines the part under the mouse (a click before would be the page's).
watch_field() {
    local x y
    read -r x y <<<"$(e2eb_control_point "$config" 2160 6480 3255 285 "${TABS[@]}")"
    e2eb_field_text "$x" "$y" >/dev/null || return 1
    [[ $E2E_FOUND == "$1" ]] || { echo "txtWatch reads \"$E2E_FOUND\"" && return 1; }
}
read -r cx cy _ <<<"$(e2e_geometry "$config")"
pane_x=$((cx + $(e2eb_px 120) + $(e2eb_px 2160)))
pane_y=$((cy + $(e2eb_px 120) + $(e2eb_px 2040)))
# Condition: moved from the clock line onto the news, the pointer's part is outlined.
news_outlined() {
    local seen
    xdotool mousemove $((pane_x + 60)) $((pane_y + 20)) sleep 0.1 \
        mousemove $((pane_x + 60)) $((pane_y + 120)) sleep 0.2
    seen=$("$E2E_XCOLOURS" "$pane_x" "$pane_y" "$(e2eb_px 7575)" 250) || return 1
    grep -q "^$PICK_HOVER " <<<"$seen" || { echo "no hover outline: ${seen//$'\n'/; }" && return 1; }
}
e2e_await 30 "the part under the pointer to be outlined in the test pane" news_outlined
e2e_click_at $((pane_x + 60)) $((pane_y + 120)) 1
e2e_await 20 "the click on the news to fill txtWatch with #news" watch_field "#news"
e2e_log "ok: a click in the test pane picks #news as the part to watch"

# Build it: from the line edit, Ctrl+Tab goes to the Create tab.
e2e_keys ctrl+Tab
read -r x y <<<"$(e2eb_control_point "$config" 6840 1560 2415 495 "${TABS[@]}")"
e2e_click_at "$x" "$y" 1
e2e_await 20 "the question after \"Create local Vistela\"" e2e_dialog_shown Vistela
question=$E2E_FOUND
ini=$(tr -d '\r' <"$copy_dir/Param.ini")
grep -qxF "Watch=#news" <<<"$ini" || e2e_fail "$copy_dir/Param.ini lacks Watch=#news: ${ini//$'\n'/; }"
grep -q "^Ignore" <<<"$ini" && e2e_fail "$copy_dir/Param.ini has an Ignore line: ${ini//$'\n'/; }"
e2e_log "ok: the build wrote Watch=#news and no Ignore: ${ini//$'\n'/ }"
# Polls on every tick instead of every 15 minutes, so that the test takes a minute.
sed -i 's/^DelaiInfo=.*/DelaiInfo=0/' "$copy_dir/Param.ini"

e2e_keys Return
e2e_await 20 "Yes (Return) to close the question box" e2e_dialog_closed "$question"
e2e_await "$START_LIMIT" "a process running $copy_exe" e2eb_process_of "$copy_exe"
copy=$E2E_FOUND
e2eb_track_group "$(e2eb_pgid "$copy")"
# From here on the copy is the app the helpers look at.
e2e_stop_app
E2E_APP_PID=$copy

polls() {
    grep -c "^GET ${WATCH_PATH//./\\.} " "$E2E_SITE_LOG" 2>/dev/null
}
e2e_await "$START_LIMIT" "the copy's window to come up with its page" main_window_shown
read -r window wx wy _ <<<"$E2E_FOUND"
# Hidden with its own button; from here on only the copy's polls ask for the page.
e2e_click_at $((wx + $(e2eb_px 6900) + $(e2eb_px 375) / 2)) $((wy + $(e2eb_px 375) / 2)) 1
e2e_await 20 "the window to hide with its button" main_window_hidden

# hidden_through COUNT: the page has been asked for COUNT times, the window hidden at every look.
hidden_through() {
    local count
    count=$(polls)
    main_window_shown >/dev/null &&
        e2e_fail "the window came up on a clock line or nonce change (after $count requests)"
    ((count >= $1)) || { echo "$count requests, waiting for $1" && return 1; }
}
count=$(polls)
e2e_await $((POLL_LIMIT * 2)) "three polls while only the clock line changes" \
    hidden_through $((count + 3))
e2e_log "ok: three polls of a page whose clock line and nonce changed: the window stays hidden"

echo "Sunny skies" >"$E2E_TMP/news"
# Condition: the window is up, its upper pane painted with the mark's colour.
marked() {
    local id x y w pub_top seen
    main_window_shown || return 1
    read -r id x y w _ <<<"$E2E_FOUND"
    pub_top=$((PUB_TOP * DPI / 1440))
    seen=$(region_colours "$x" "$y" "$w" "$pub_top") || { echo "upper pane: $seen" && return 1; }
    grep -q "^$MARK_COLOUR " <<<"$seen" ||
        { echo "upper pane without the mark's colour: ${seen//$'\n'/; }" && return 1; }
}
e2e_await $((POLL_LIMIT * 2)) "the window to come up with the new words marked" marked
e2e_log "ok: a change in the watched part brings the window up, its new words marked"

touch "$E2E_TMP/stop-clock"
wait "$clock_pid" 2>/dev/null
e2e_stop_app
echo "PASS: a watched copy ignores its page's clock line and marks what changed"

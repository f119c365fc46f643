#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: the configuration window builds a local copy from a sample, and that copy starts
# on its own, docks a second tray icon and runs branded, showing its sample page. The window
# runs in a process of its own, which ends when it closes: the resident never maps the engine.
#
# usage: test_builder.sh <path-to-Vistela>
# E2E_SITE: the site address the binary was built with (default http://127.0.0.1:8470); the
# site server answers there. E2E_XSELECTION, E2E_SITESERVER: see lib.sh. The sample icons
# (meteo.ico, ...) lie beside the binary, as the build puts them.
set -u

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib_builder.sh"

e2e_args "$@"
E2E_WMSTATE=${E2E_WMSTATE:-$(command -v e2e_wmstate)}
# Start-up may take a while on a small machine (the browser engine starts with the window).
readonly START_LIMIT=90

samples=$(dirname "$1")
[[ -f $samples/meteo.ico ]] || { echo "no sample icon meteo.ico beside $1" >&2 && exit 2; }

e2e_init
e2eb_init

app_dir="$E2E_TMP/app"
mkdir -p "$app_dir"
cp "$1" "$app_dir/Vistela"
cp "$samples"/meteo.ico "$samples"/bourse.ico "$samples"/lemonde.ico "$app_dir/"
# The product watches a page of its own: every request for the sample page comes from the copy.
printf '[Param]\nPage=%s/index.html\nLangue=en\nDelaiInfo=15\n' "$site" >"$app_dir/Param.ini"
copy_dir="$HOME/Vistela/Meteo"
copy_exe="$copy_dir/Meteo"

e2e_start_x
e2e_start_tray
e2e_start_site "$site"
e2e_start_app "$app_dir/Vistela"
product=$E2E_APP_PID

e2e_await "$START_LIMIT" "the tray icon to dock in trayer" e2e_icon_docked
icon=$E2E_FOUND
e2e_await "$START_LIMIT" "the advertising pane's request" e2e_site_requested '^GET /vistela/pub'
e2e_await "$START_LIMIT" "the notifier window to show" e2eb_window_sized "${NOTIFIER_SIZE[@]}"
notifier=${E2E_FOUND%% *}
e2e_log "ok: the product runs, icon $icon, notifier window $notifier"

# tip_width ICON: hovers ICON until its app shows a tool tip; sets tip to the tip's width.
tip_width() {
    e2e_await 20 "a tool tip over the icon $1" e2eb_hover "$1"
    read -r _ _ _ tip _ <<<"$E2E_FOUND"
    # Away from the icons, so that the tip goes and the next right click opens the menu.
    xdotool mousemove 640 300
}

# open_menu ICON: right-clicks ICON and waits for the menu; sets menu to "id x y width height".
open_menu() {
    e2e_click_window "$1" 3
    e2e_await 20 "the tray menu after a right click on the icon $1" e2eb_popup_shown
    menu=$E2E_FOUND
}

# The product's tip and menu, to compare the copy's with.
tip_width "$icon"
product_tip=$tip
open_menu "$icon"
read -r _ _ _ _ product_menu_height <<<"$menu"
e2e_log "ok: the product's tool tip is $product_tip px wide, its menu $product_menu_height px high"

# Third item: "Create your Vistela".
e2e_keys Down Down Down Return
e2e_await 20 "the menu to close after choosing the third item" e2eb_popup_gone
e2e_await 20 "the configuration window after \"Create your Vistela\"" \
    e2eb_window_sized "${CONFIG_SIZE[@]}"
read -r config _ <<<"$E2E_FOUND"
e2e_viewable "$notifier" &&
    e2e_fail "the notifier window $notifier stays shown beside the configuration window"
e2e_log "ok: \"Create your Vistela\" opens the configuration window $config, the notifier hides"
# engine_mapped PID: condition: process PID maps the browser engine (its library or the toolkit's).
engine_mapped() {
    grep -qE 'libvistela_engine\.so|libQt6WebEngineCore' "/proc/$1/maps" && return 0
    echo "process $1 maps no browser engine"
    return 1
}
config_pid=$(e2eb_window_pid "$config")
[[ $config_pid =~ ^[0-9]+$ && $config_pid != "$product" ]] ||
    e2e_fail "the configuration window is the resident's ($product), not a process of its own"
engine_mapped "$config_pid" >/dev/null || e2e_fail "the configuration window's process maps no engine"
engine_mapped "$product" && e2e_fail "the resident $product maps the browser engine"
e2e_log "ok: the window runs in process $config_pid, which holds the engine; the resident does not"
# "Create your Vistela" again: the same window comes up, no second one.
open_menu "$icon"
e2e_keys Down Down Down Return
e2e_await 20 "the menu to close after choosing the third item again" e2eb_popup_gone
e2e_await 20 "the configuration window after a second \"Create your Vistela\"" \
    e2eb_window_sized "${CONFIG_SIZE[@]}"
[[ ${E2E_FOUND%% *} == "$config" ]] || e2e_fail "a second opening shows another window: $E2E_FOUND"
e2e_alive "$config_pid" || e2e_fail "the configuration window's process ended at a second opening"
e2e_log "ok: a second \"Create your Vistela\" brings up the one window of process $config_pid"

# On the Config tab: choose the first sample in the pick list cmbSample.
e2eb_choose_first_sample "$config"
read -r x y <<<"$(e2eb_control_point "$config" 2160 1200 6255 285 "${TABS[@]}")"
e2eb_field_text "$x" "$y" || e2e_fail "txtWebPage shows no text"
[[ $E2E_FOUND == "$site/meteo.html" ]] ||
    e2e_fail "after \"Infos Meteo\" txtWebPage reads \"$E2E_FOUND\", expected \"$site/meteo.html\""
# Last the name: it keeps the keyboard, and a line edit leaves Ctrl+Tab to the tab control.
read -r x y <<<"$(e2eb_control_point "$config" 2160 840 2295 285 "${TABS[@]}")"
e2eb_field_text "$x" "$y" || e2e_fail "txtName shows no text"
[[ $E2E_FOUND == Meteo ]] ||
    e2e_fail "after \"Infos Meteo\" txtName reads \"$E2E_FOUND\", expected \"Meteo\""
e2e_log "ok: the sample \"Infos Meteo\" sets the name Meteo and the page $site/meteo.html"

# To the Create tab: the file lists are made.
e2e_keys ctrl+Tab
read -r x y <<<"$(e2eb_control_point "$config" 360 1600 5895 1230 "${TABS[@]}")"
e2eb_list_items "$x" "$((y - $(e2eb_px 1230) / 2 + 8))" 3 ||
    e2e_fail "no items to read in lstProgr on the Create tab"
# Executables carry no suffix here: the copy is "Meteo".
expected=$'Meteo\nInfo.ico\nParam.ini'
[[ $E2E_FOUND == "$expected" ]] ||
    e2e_fail "lstProgr lists \"${E2E_FOUND//$'\n'/, }\", expected \"${expected//$'\n'/, }\""
e2e_log "ok: the Create tab lists ${E2E_FOUND//$'\n'/, }"

[[ -e $copy_dir ]] && e2e_fail "$copy_dir exists before the build"
read -r x y <<<"$(e2eb_control_point "$config" 6840 1560 2415 495 "${TABS[@]}")"
e2e_click_at "$x" "$y" 1
e2e_await 20 "a question box titled \"Vistela\" after \"Create local Vistela\"" \
    e2e_dialog_shown Vistela
question=$E2E_FOUND
e2e_dialog_text "$question" || e2e_fail "no readable text in the question box $question"
ready="Your Vistela is ready for test, launch now ?"
[[ $E2E_FOUND == "$ready" ]] || e2e_fail "the build asks \"$E2E_FOUND\", expected \"$ready\""
e2e_log "ok: the build asks \"$E2E_FOUND\""

# What the build wrote, before the copy runs.
[[ -x $copy_exe ]] || e2e_fail "no executable $copy_exe: $(ls -la "$copy_dir" 2>&1)"
cmp -s "$1" "$copy_exe" || e2e_fail "$copy_exe is not a copy of $1"
cmp -s "$samples/meteo.ico" "$copy_dir/Info.ico" ||
    e2e_fail "$copy_dir/Info.ico is not a copy of meteo.ico"
ini=$(tr -d '\r' <"$copy_dir/Param.ini")
# The copy finds the engine's library of the Vistela that made it: the build's, here.
engine_folder=$(cd "$samples" && pwd -P)
for line in "Page=$site/meteo.html" "Langue=en" "DelaiInfo=15" "Moteur=$engine_folder"; do
    grep -qxF "$line" <<<"$ini" || e2e_fail "$copy_dir/Param.ini lacks \"$line\": ${ini//$'\n'/; }"
done
grep -qx '\[Param\]' <<<"$ini" || e2e_fail "$copy_dir/Param.ini has no [Param] section: $ini"
files=$(find "$copy_dir" -mindepth 1 -printf '%f\n' | LC_ALL=C sort | tr '\n' ' ')
[[ $files == "Info.ico Meteo Param.ini " ]] || e2e_fail "$copy_dir holds: $files"
e2e_log "ok: $copy_dir holds Meteo, Info.ico (meteo.ico) and Param.ini with ${ini//$'\n'/ }"

requests_before=$(wc -l <"$E2E_SITE_LOG")
e2e_keys Return
e2e_await 20 "Return (Yes, the default) to close the question box" e2e_dialog_closed "$question"
e2e_await "$START_LIMIT" "a process running $copy_exe" e2eb_process_of "$copy_exe"
copy=$E2E_FOUND
copy_group=$(e2eb_pgid "$copy")
e2eb_track_group "$copy_group"
[[ $(readlink "/proc/$copy/cwd") == "$copy_dir" ]] ||
    e2e_fail "the copy $copy runs in $(readlink "/proc/$copy/cwd"), expected $copy_dir"
[[ $copy != "$product" ]] || e2e_fail "the copy runs in the product's process"
e2e_log "ok: Yes (Return) starts the copy, pid $copy, in $copy_dir"

e2e_await "$START_LIMIT" "the copy's tray icon to dock in trayer" \
    e2eb_as_app "$copy" e2e_icon_docked
copy_icon=$E2E_FOUND
if ! e2e_icon_docked >/dev/null || [[ $E2E_FOUND != "$icon" ]]; then
    e2e_fail "the product's tray icon $icon left trayer when the copy docked"
fi
e2e_log "ok: a second tray icon $copy_icon docked for the copy, beside the product's $icon"

# requests_since N PATTERN...: condition: after the first N lines the site log holds lines
# matching each PATTERN, in this order.
requests_since() {
    local skip=$1 line
    shift
    local patterns=("$@") i=0
    while IFS= read -r line; do
        ((i < ${#patterns[@]})) || break
        [[ $line =~ ${patterns[i]} ]] && ((i++))
    done < <(tail -n +$((skip + 1)) "$E2E_SITE_LOG")
    ((i == ${#patterns[@]})) && return 0
    echo "requests since the copy started: $(tail -n +$((skip + 1)) "$E2E_SITE_LOG" | tr '\n' ';')"
    return 1
}
# The vendor page, then the info page by the transfer, and once more by the pane, which loads
# the page as a browser does. The product's window is hidden, so only the copy's lower pane
# asks for advertising.
e2e_await "$START_LIMIT" "the copy to ask for the vendor page, then its info page" \
    requests_since "$requests_before" '^GET /vistela\.php ' '^GET /meteo\.html '
e2e_await "$START_LIMIT" "the copy's advertising pane's request" \
    requests_since "$requests_before" '^GET /vistela\.php ' '^GET /vistela/pub'
e2e_await "$START_LIMIT" "the copy's notifier window to show" \
    e2eb_as_app "$copy" e2eb_window_sized "${NOTIFIER_SIZE[@]}"
# info_requests_reach COUNT: condition: the copy has asked COUNT times for its info page.
info_requests_reach() {
    info_requests=$(tail -n +$((requests_before + 1)) "$E2E_SITE_LOG" | grep -c '^GET /meteo\.html ')
    ((info_requests >= $1)) || { echo "$info_requests requests of /meteo.html" && return 1; }
}
e2e_await "$START_LIMIT" "the copy's pane to load its page" info_requests_reach 2
((info_requests == 2)) ||
    e2e_fail "the copy asked $info_requests times for /meteo.html, not once by its poll and once by its pane"
e2e_log "ok: the copy asks for /vistela.php, then /meteo.html by its poll and by its pane, shows its window"

# Branded mode. The tip is drawn, not readable, but "Vistela for Meteo" is longer than "Vistela".
# Both tips have a second line, when the page was checked, as wide in both and wider than
# either name: the name can only make the copy's wider.
e2eb_as_app "$copy" tip_width "$copy_icon"
copy_tip=$tip
((copy_tip >= product_tip)) ||
    e2e_fail "the copy's tool tip ($copy_tip px) is narrower than the product's ($product_tip px)"
e2e_log "ok: the copy's tool tip is $copy_tip px wide, the product's $product_tip px"
# Its menu has no "Create your Vistela": one item shorter, and its third item is Quit.
e2eb_as_app "$copy" open_menu "$copy_icon"
read -r _ _ _ _ copy_menu_height <<<"$menu"
((copy_menu_height < product_menu_height)) ||
    e2e_fail "the copy's menu ($copy_menu_height px high) is no shorter than the product's" \
        "($product_menu_height px)"
e2e_keys Down Down Down Return
e2e_await 20 "the copy's menu to close" e2eb_as_app "$copy" e2eb_popup_gone
e2e_await 20 "a question box of the copy after its third menu item" \
    e2eb_as_app "$copy" e2e_dialog_shown Vistela
question=$E2E_FOUND
e2e_dialog_text "$question" || e2e_fail "no readable text in the copy's question box $question"
[[ $E2E_FOUND == "Quit Meteo ?" ]] ||
    e2e_fail "the copy's third menu item asks \"$E2E_FOUND\", expected \"Quit Meteo ?\""
e2e_keys Return
e2e_await 20 "Return (No) to close the copy's question box" e2e_dialog_closed "$question"
e2e_alive "$copy" || e2e_fail "the copy ended although the answer was No"
e2e_log "ok: the copy's menu is $copy_menu_height px high (product $product_menu_height px)," \
    "its third item asks \"Quit Meteo ?\""

# Closed, the configuration window's process ends, and the resident never held the engine.
"$E2E_WMSTATE" "$config" close || e2e_fail "cannot ask the configuration window to close"
e2e_await 20 "the configuration window's process to end" e2eb_gone "$config_pid"
engine_mapped "$product" && e2e_fail "the resident $product maps the browser engine"
e2e_log "ok: closed, the configuration window's process $config_pid ends; the resident maps no engine"

e2eb_end_group "$copy_group" || e2e_fail "the copy's processes do not end"
e2e_await 20 "the copy's tray icon to leave trayer" e2e_icon_gone "$copy_icon"
e2e_stop_app
e2e_await 20 "the product's processes to end" e2e_app_group_ended
e2e_log "ok: copy and product ended"

echo "PASS: the sample Meteo builds a local copy that runs branded with its page"

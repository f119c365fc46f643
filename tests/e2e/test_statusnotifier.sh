#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end on a real desktop: a branded copy in the XFCE panel's notification area, which
# hosts it as a StatusNotifier item, under the XFCE window manager, on a session bus of its
# own. The item goes by the copy's name, shows the copy's icon and tip, publishes its menu
# (read back over the bus, and shown by the panel on a right click), a left click toggles the
# window, and the quit question stays above the window, which comes up and is clicked on
# while the question is open.
#
# With E2E_PANEL_LATE=1 it is the product itself, in French, and the panel starts 30 s after
# it, once it has said it finds no tray: the icon docks then, its menu offers the configuration
# command, and leads to the French question.
#
# usage: test_statusnotifier.sh <path-to-Vistela>
# E2E_SITE, E2E_XSELECTION, E2E_SITESERVER: see lib.sh; E2E_XCOLOURS: see lib_panel.sh.
set -u

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib_panel.sh"

e2e_args "$@"

readonly START_LIMIT=90
readonly LATE=${E2E_PANEL_LATE:-0}
# The copy's icon: one colour that neither the panel nor the window shows.
readonly ICON_COLOUR=ff00ff

e2e_init

if ((LATE)); then
    # The product itself, which offers its configuration command.
    name=Vistela title=Vistela offered=true
    language=fr show=Afficher hide=Masquer param="Créer votre Vistela" quit=Quitter uni=Désinstaller
    yes_key=o  # "&Oui"
else
    name=Meteo title="Vistela for Meteo" offered=false
    language=en show=Show hide=Minimize param="Create your Vistela" quit=Quit uni=Unistall
    yes_key=y  # "&Yes"
fi
app_dir="$E2E_TMP/app"
mkdir -p "$app_dir"
cp "$1" "$app_dir/$name"
e2e_write_solid_icon "$app_dir/Info.ico" "$ICON_COLOUR"
# A page the site answers, polled again only 15 minutes on.
printf '[Param]\nPage=%s/meteo.html\nLangue=%s\nDelaiInfo=15\n' "$site" "$language" \
    >"$app_dir/Param.ini"

e2e_start_session_bus
e2e_start_x
e2e_start_xfwm4
e2e_start_site "$site"

e2e_said_no_tray() {
    grep -q "$name ne trouve pas de zone de notification" "$E2E_APP_LOG"
}

if ((LATE)); then
    e2e_start_app "$app_dir/$name"
    # The notice comes once no host has been there for a while; till then no icon was made.
    e2e_await "$START_LIMIT" "the notice that there is no tray, in French" e2e_said_no_tray
    e2e_log "ok: without a panel, the copy says so: $(grep -m1 "$name ne trouve" "$E2E_APP_LOG")"
    # The panel of a slow log-in, half a minute after the copy.
    late_ms=$((E2E_APP_START_MS + 30000 - $(e2e_now_ms)))
    ((late_ms > 0)) && sleep "$((late_ms / 1000)).$(printf '%03d' $((late_ms % 1000)))"
    e2e_start_xfce_panel
else
    e2e_start_xfce_panel
    e2e_start_app "$app_dir/$name"
fi

e2e_await "$START_LIMIT" "the copy's icon on the panel" e2e_panel_shows_colour "$ICON_COLOUR"
read -r icon_x icon_y <<<"$E2E_FOUND"
e2e_log "ok: the panel shows the copy's Info.ico at $icon_x,$icon_y"

if e2e_wait_for 20 "the copy's StatusNotifier item" e2e_item_registered; then
    kind="StatusNotifier item $E2E_ITEM"
    for property in Id Title; do
        value=$(e2e_item_get "$property")
        [[ $value == "(<'$title'>,)" ]] ||
            e2e_fail "the item's $property is $value, expected '$title'"
    done
    tip=$(e2e_item_get ToolTip)
    # Its first line is the copy's title; a second says when the page was last checked.
    [[ $tip == *"'$title'"* || $tip == *"'$title\\n"* ]] || e2e_fail "the item's tip is $tip"
    e2e_log "ok: the item goes by its own name and tip: Id, Title and tip '$title'"

    menu=$(e2e_item_menu) || e2e_fail "the item's menu: $menu"
    expected="$show|true
$hide|true
$param|$offered
-|true
$quit|true
-|true
$uni|true"
    [[ $menu == "$expected" ]] || e2e_fail "the item's menu reads:
$menu
expected:
$expected"
    e2e_log "ok: the item publishes its menu: ${menu//$'\n'/; }"
elif ((LATE)); then
    # The panel's XEmbed side took the icon before its StatusNotifier side was up: the icon
    # is docked all the same, and the toolkit pops the menu up itself.
    kind="XEmbed icon"
else
    e2e_fail "the copy's icon shows, but not as a StatusNotifier item"
fi
e2e_log "the copy docked as a $kind"

# Docked and left alone, the app asks nothing of the bus: more than a tick (10 s) of quiet.
# The panel then restarts, and gets the one icon back.
if ((!LATE)); then
    e2e_log "ok: $(e2e_bus_quiet 12)"
    e2e_end_xfce_panel
    e2e_await 20 "the icon to leave the ended panel" e2e_panel_lost_colour "$ICON_COLOUR"
    e2e_start_xfce_panel
    e2e_await 30 "the icon on the restarted panel" e2e_panel_shows_colour "$ICON_COLOUR"
    read -r icon_x icon_y <<<"$E2E_FOUND"
    e2e_await 20 "the item registered with the restarted panel" e2e_item_registered
    items=$(e2e_bus_get org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
        org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems)
    [[ $(grep -o "'[^']*'" <<<"$items" | wc -l) == 1 ]] ||
        e2e_fail "the restarted panel holds other items than the app's one: $items"
    e2e_log "ok: the restarted panel gets the item $E2E_ITEM back, once"
fi

e2e_await "$START_LIMIT" "the main window to show" e2e_main_window_shown
main=${E2E_FOUND%% *}
# The window's icon is the copy's Info.ico too: 32 x 32 pixels of its colour (ARGB).
window_icon=$(xprop -id "$main" -notype -f _NET_WM_ICON 32x ' $0+' _NET_WM_ICON 2>/dev/null)
[[ $window_icon == *" 0x20, 0x20, 0xffff00ff, 0xffff00ff"* ]] ||
    e2e_fail "the main window $main does not carry the copy's icon: ${window_icon:0:120}"
e2e_log "ok: the main window $main shows, with the copy's icon"

e2e_click_at "$icon_x" "$icon_y" 1
e2e_await 20 "a left click on the icon to hide the main window" e2e_main_window_hidden "$main"
e2e_click_at "$icon_x" "$icon_y" 1
e2e_await 20 "a second left click to show the main window" e2e_main_window_shown
main=${E2E_FOUND%% *}
e2e_log "ok: left clicks on the icon hide and show the window"

if [[ $kind == StatusNotifier* ]]; then
    # A host that leaves the menu to the item asks the item for it: the app pops it up, at
    # the pointer.
    xdotool mousemove 400 300
    gdbus call --session -d "${E2E_ITEM%%/*}" -o "/${E2E_ITEM#*/}" \
        -m org.kde.StatusNotifierItem.ContextMenu 400 300 >/dev/null ||
        e2e_fail "the item takes no ContextMenu call"
    e2e_await 20 "the app's own menu after a ContextMenu call" e2e_popup_shown
    read -r mx my _ <<<"$(e2e_geometry "$E2E_FOUND")"
    ((mx >= 390 && mx <= 410 && my >= 290 && my <= 310)) ||
        e2e_fail "the app's menu opened at $mx,$my, not at the pointer (400,300)"
    e2e_keys Escape
    e2e_await 20 "Escape to close the app's menu" e2e_popup_closed
    e2e_log "ok: a ContextMenu call pops the app's menu up at the pointer"
fi

# The menu the host shows on a right click: Up from no current entry goes to the last one
# (the uninstall command), Up again over the separator to Quit.
ask_to_quit() {
    e2e_click_at "$icon_x" "$icon_y" 3
    if [[ $kind == StatusNotifier* ]]; then
        e2e_await 20 "the panel's menu of the item after a right click" e2e_panel_menu_shown
        e2e_popup_shown >/dev/null && e2e_fail "the app popped up a menu of its own as well"
    else
        e2e_await 20 "the tray menu after a right click on the icon" e2e_popup_shown
    fi
    e2e_keys Up Up Return
    e2e_await 20 "a dialog titled \"Vistela\" after choosing $quit" e2e_dialog_shown Vistela
    question=$E2E_FOUND
}

ask_to_quit
e2e_log "ok: the right click's menu leads to the question $question"
e2e_await 20 "the question above the window" e2e_stacked_above "$question" "$main"
e2e_await 20 "the question to have the keyboard" e2e_active "$question"

# The window is clicked on (activated), then hidden and shown again from the icon: the
# question stays above it and keeps the keyboard. (An XEmbed icon is the app's own window,
# which takes no clicks while the question is open.)
read -r wx wy ww wh _ <<<"$(e2e_geometry "$main")"
e2e_click_at $((wx + ww / 2)) $((wy + wh / 4)) 1
e2e_await 20 "the question above the clicked window" e2e_stacked_above "$question" "$main"
if [[ $kind == StatusNotifier* ]]; then
    e2e_click_at "$icon_x" "$icon_y" 1
    e2e_await 20 "a left click to hide the window while the question is open" \
        e2e_main_window_hidden "$main"
    e2e_click_at "$icon_x" "$icon_y" 1
    e2e_await 20 "a left click to show the window while the question is open" e2e_main_window_shown
    main=${E2E_FOUND%% *}
    e2e_await 20 "the question above the window shown again" e2e_stacked_above "$question" "$main"
fi
e2e_await 20 "the question to have the keyboard back" e2e_active "$question"
e2e_log "ok: the question stays above the window, clicked on or shown again, and has the keyboard"

e2e_dialog_text "$question" || e2e_fail "no readable text in the question box $question"
[[ $E2E_FOUND == "$quit $name ?" ]] ||
    e2e_fail "the question reads \"$E2E_FOUND\", expected \"$quit $name ?\""
e2e_log "ok: the question reads \"$E2E_FOUND\""

# No (the default): everything stays.
e2e_keys Return
e2e_await 20 "Return (No) to close the question" e2e_dialog_closed "$question"
e2e_alive "$E2E_APP_PID" || e2e_fail "the app ended although the answer was No"

# Yes (its mnemonic): the item leaves the panel and the app ends.
ask_to_quit
e2e_keys "$yes_key"
e2e_await 20 "the app, after answering Yes, to end" e2e_app_ended
wait "$E2E_APP_PID"
status=$?
((status < 128)) || e2e_fail "the app ended on signal $((status - 128))"
if [[ $kind == StatusNotifier* ]]; then
    e2e_await 20 "the item to leave the watcher" e2e_item_gone
fi
e2e_await 20 "the icon to leave the panel" e2e_panel_lost_colour "$ICON_COLOUR"
e2e_log "ok: Yes ends the app (status $status) and its icon leaves the panel"

echo "PASS: StatusNotifier item on the XFCE panel under xfwm4${E2E_PANEL_LATE:+, panel started late}"

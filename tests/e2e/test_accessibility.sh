#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: what a screen reader reads of the configuration window over AT-SPI, the desktop's
# accessibility bus, in a session bus of the test's own. Each pick list is announced by the
# label that names it and reads the item it shows; the toolkit's own file dialog keeps its own
# announcement, its "Files of type" list readable by the filter it shows.
#
# usage: test_accessibility.sh <path-to-Vistela>
# E2E_SITE, E2E_XSELECTION, E2E_SITESERVER: see lib.sh. Needs dbus-daemon, at-spi2-core's bus
# launcher and Python's AT-SPI bindings (gir1.2-atspi-2.0, python3-gi).
set -u

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib_builder.sh"

e2e_args "$@"
readonly START_LIMIT=90
PROBE="$(dirname "${BASH_SOURCE[0]}")/atspi_probe.py"
readonly PROBE
launcher=/usr/libexec/at-spi-bus-launcher

e2e_init
e2eb_init
for tool in dbus-daemon /usr/bin/python3 "$launcher"; do
    command -v "$tool" >/dev/null || e2e_fail "missing tool: $tool"
done
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
    e2e_fail "missing Python's AT-SPI bindings (gir1.2-atspi-2.0, python3-gi)"

e2e_start_x

# A session bus of our own, its socket in the test's folder; the accessibility bus comes with
# it (its socket under XDG_RUNTIME_DIR, which e2e_init made ours). Each leads a session of its
# own, so that what they start (the accessibility bus's daemon, its registry) ends with them.
bus_pid=""
a11y_pid=""
end_buses() {
    local pids
    # shellcheck disable=SC2046,SC2086
    pids=$( for pid in $a11y_pid $bus_pid; do e2e_group_pids "$pid"; done)
    # shellcheck disable=SC2086
    [[ -n $pids ]] && e2e_end_pids $pids
    a11y_pid="" bus_pid=""
}
a11y_cleanup() {
    local rc=$?
    trap - EXIT
    e2e_stop_app
    end_buses
    (exit "$rc")
    e2eb_cleanup
}
trap a11y_cleanup EXIT
mkdir -p "$E2E_TMP/bus"
setsid dbus-daemon --session --nofork --address="unix:dir=$E2E_TMP/bus" --print-address=3 \
    3>"$E2E_TMP/bus.address" >"$E2E_TMP/dbus.log" 2>&1 &
bus_pid=$!
bus_ready() { [[ -s $E2E_TMP/bus.address ]]; }
e2e_await 20 "the session bus to give its address" bus_ready
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$E2E_TMP/bus.address")
export DBUS_SESSION_BUS_ADDRESS
setsid "$launcher" --launch-immediately >"$E2E_TMP/a11y-bus.log" 2>&1 &
a11y_pid=$!
a11y_ready() { "$PROBE" ready; }
e2e_await 20 "the accessibility bus" a11y_ready
e2e_log "session bus $DBUS_SESSION_BUS_ADDRESS (pid $bus_pid), accessibility bus (pid $a11y_pid)"

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
e2e_start_tray
e2e_start_site "$site"
app_dir="$E2E_TMP/app"
mkdir -p "$app_dir"
cp "$1" "$app_dir/Vistela"
printf '[Param]\nPage=%s/meteo.html\nLangue=en\nDelaiInfo=15\n' "$site" >"$app_dir/Param.ini"
e2e_start_app "$app_dir/Vistela"
e2e_await "$START_LIMIT" "the tray icon to dock in trayer" e2e_icon_docked
icon=$E2E_FOUND
e2e_await "$START_LIMIT" "the notifier window to show" e2eb_window_sized "${NOTIFIER_SIZE[@]}"

e2eb_open_configuration "$icon"
read -r config _ <<<"$E2E_FOUND"
# The configuration window runs in a process of its own.
config_pid=$(e2eb_window_pid "$config")
[[ $config_pid =~ ^[0-9]+$ ]] || e2e_fail "the configuration window names no process"

# pick_list LINE: condition: one of the configuration window's pick lists reads LINE over AT-SPI ("name|text|
# selected items", see atspi_probe.py).
pick_list() {
    local lines
    lines=$("$PROBE" combos "$config_pid" 2>&1) || { echo "$lines" && return 1; }
    grep -qxF "$1" <<<"$lines" && return 0
    echo "pick lists: ${lines//$'\n'/; }"
    return 1
}

# As the window opens: the period list shows the default period, the sample list nothing.
e2e_await 20 "the period list read by its label and its item" \
    pick_list "Search for new data every|15|15"
e2e_await 20 "the sample list read by its label, with no item shown" pick_list "Samples||"
e2e_log "ok: the pick lists are announced by their labels and read the item they show"
e2eb_choose_first_sample "$config"
e2e_await 20 "the sample list to read the sample chosen" pick_list "Samples|Infos Meteo|Infos Meteo"
e2e_log "ok: after a choice, the sample list reads \"Infos Meteo\""

# The file dialog of "Browse" keeps the toolkit's announcement: its "Files of type" list is
# named by the filter it shows, as the toolkit names its pick lists.
read -r x y <<<"$(e2eb_control_point "$config" 8640 1530 1215 330 "${TABS[@]}")"
e2e_click_at "$x" "$y" 1
e2e_await 20 "the file dialog after \"Browse\"" e2e_dialog_shown "Your Vistela Icon"
dialog=$E2E_FOUND
e2e_await 20 "the file dialog's list of file types, named by its filter" \
    pick_list "Ico file (*.ico)|-|"
e2e_log "ok: the file dialog's \"Files of type\" list reads \"Ico file (*.ico)\""
e2e_keys Escape
e2e_await 20 "Escape to close the file dialog" e2e_dialog_closed "$dialog"

e2e_stop_app
end_buses
echo "PASS: pick lists named by their labels read the item they show; the file dialog's are the toolkit's"

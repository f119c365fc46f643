#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: a branded copy whose browser engine library is nowhere to be found, then one that
# finds a library of another build beside it. Each says once, in a message box in its language
# and on standard error, what is missing; its tray icon and menu keep working.
#
# usage: test_engine_missing.sh <path-to-Vistela>
# E2E_OTHER_ENGINE: a loadable library that is not this build's engine (the unit tests' sample
# library). E2E_SITE, E2E_XSELECTION, E2E_SITESERVER: see lib.sh. Runs in a mount namespace of its
# own (isolated.sh): the build's own library and any installed one are hidden under empty folders.
set -u

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_args "$@"
readonly START_LIMIT=90
readonly MISSING="Meteo ne peut pas afficher sa fenêtre : le moteur de navigation de Vistela"
readonly OTHER="vient d'une autre construction de Vistela"
[[ -f ${E2E_OTHER_ENGINE:-} ]] || { echo "set E2E_OTHER_ENGINE to a library" >&2 && exit 2; }

e2e_init

app_dir="$E2E_TMP/app"
mkdir -p "$app_dir"
cp "$1" "$app_dir/Meteo"
printf '[Param]\nPage=%s/meteo.html\nLangue=fr\nDelaiInfo=15\n' "$site" >"$app_dir/Param.ini"
# Every place the copy could find a library: the build's folder and the installed ones.
for folder in "$(dirname "$1")" /usr/lib/vistela /usr/local/lib/vistela; do
    [[ -d $folder ]] && { mount -t tmpfs tmpfs "$folder" || e2e_fail "cannot hide $folder"; }
done

e2e_start_x
e2e_start_tray
e2e_start_site "$site"

# expect_message TEXT: the box comes up, reads TEXT (a part of it), closes on Return; the same
# text is on standard error once.
expect_message() {
    e2e_await "$START_LIMIT" "the message box" e2e_dialog_shown Vistela
    local box=$E2E_FOUND
    e2e_dialog_text "$box" || e2e_fail "no readable text in the message box $box"
    [[ $E2E_FOUND == *"$1"* ]] || e2e_fail "the message box reads \"$E2E_FOUND\", expected \"$1\""
    [[ $E2E_FOUND == *libvistela_engine.so* ]] || e2e_fail "the message names no library"
    e2e_log "ok: the message box reads: $E2E_FOUND"
    e2e_keys Return
    e2e_await 20 "Return to close the message box" e2e_dialog_closed "$box"
}

# The tray menu opens and "Afficher" tries the window again: nothing more is said.
menu_keeps_working() {
    e2e_click_window "$icon" 3
    e2e_await 20 "the tray menu after a right click on the icon" e2e_popup_shown
    e2e_keys Down Return
    e2e_await 20 "the menu to close" e2e_popup_closed
    e2e_wait_for 5 "a second message box" e2e_dialog_shown Vistela >/dev/null &&
        e2e_fail "a second message box came up"
    local count
    count=$(grep -cF "$1" "$E2E_APP_LOG")
    ((count == 1)) || e2e_fail "standard error says it $count times: $(cat "$E2E_APP_LOG")"
    e2e_alive "$E2E_APP_PID" || e2e_fail "the notifier ended"
    e2e_log "ok: the menu keeps working; said once on standard error"
}

e2e_start_app "$app_dir/Meteo"
e2e_await "$START_LIMIT" "the tray icon to dock in trayer" e2e_icon_docked
icon=$E2E_FOUND
expect_message "$MISSING"
grep -qF "$app_dir" <<<"$(grep -F "$MISSING" "$E2E_APP_LOG")" ||
    e2e_fail "the message does not name the copy's folder: $(cat "$E2E_APP_LOG")"
menu_keeps_working "$MISSING"
e2e_stop_app

# A library of another build beside the copy: found first, loaded, refused by its build id.
cp "$E2E_OTHER_ENGINE" "$app_dir/libvistela_engine.so"
chmod 0755 "$app_dir/libvistela_engine.so"
e2e_start_app "$app_dir/Meteo"
e2e_await "$START_LIMIT" "the tray icon to dock in trayer again" e2e_icon_docked
icon=$E2E_FOUND
expect_message "$OTHER"
menu_keeps_working "$OTHER"
e2e_log "ok: without its engine, and with another build's, the copy says what is missing"

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: where a branded copy finds the browser engine's library, and what it says when
# it cannot use one. A copy whose Param.ini names the library's folder of a Vistela installed by
# `cmake --install` with a prefix of its own shows its window with that library, the build's
# being out of reach. With that library removed, then with a library of another build beside it,
# the copy says once, in a message box in its language and on standard error, what is missing;
# its tray icon and menu keep working. The product says the same of its configuration window.
#
# usage: test_engine_places.sh <path-to-Vistela>
# E2E_OTHER_ENGINE: a loadable library that is not this build's engine (the unit tests' sample
# library). The binary's build folder is the one above its folder. E2E_SITE, E2E_XSELECTION,
# E2E_SITESERVER: see lib.sh. Runs in a mount namespace of its own (isolated.sh): the build's own
# library and any installed one are hidden under empty folders.
set -u

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_args "$@"
readonly START_LIMIT=90
readonly MISSING="Meteo ne peut pas afficher sa fenêtre : le moteur de navigation de Vistela"
readonly OTHER="vient d'une autre construction de Vistela"
[[ -f ${E2E_OTHER_ENGINE:-} ]] || { echo "set E2E_OTHER_ENGINE to a library" >&2 && exit 2; }
build=$(cd "$(dirname "$1")/.." && pwd -P)

e2e_init

# Vistela installed under a prefix of its own, then the copy it would make.
prefix="$E2E_TMP/prefix"
cmake --install "$build" --prefix "$prefix" >"$E2E_TMP/install.log" 2>&1 ||
    e2e_fail "cmake --install failed: $(tail -5 "$E2E_TMP/install.log")"
engine_folder="$prefix/lib/vistela/plugins"
[[ -f $engine_folder/libvistela_engine.so ]] || e2e_fail "no library in $engine_folder"
app_dir="$E2E_TMP/app"
mkdir -p "$app_dir"
cp "$prefix/bin/Vistela" "$app_dir/Meteo"
printf '[Param]\nPage=%s/meteo.html\nLangue=fr\nDelaiInfo=15\nMoteur=%s\n' "$site" \
    "$engine_folder" >"$app_dir/Param.ini"
# Every other place the copy could find a library: the build's folder and the installed ones.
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

# Condition: a process of the copy (its viewer) maps the library of the installed Vistela.
maps_installed_engine() {
    local pid
    for pid in $(e2e_tree_pids "$E2E_APP_PID"); do
        grep -qF "$engine_folder/libvistela_engine.so" "/proc/$pid/maps" 2>/dev/null &&
            { E2E_FOUND=$pid && return 0; }
    done
    echo "no process of the copy maps $engine_folder/libvistela_engine.so"
    return 1
}

e2e_start_app "$app_dir/Meteo"
e2e_await "$START_LIMIT" "the tray icon to dock in trayer" e2e_icon_docked
e2e_await "$START_LIMIT" "the copy's window to show" e2e_main_window_shown
e2e_await "$START_LIMIT" "the copy's viewer to load the installed library" maps_installed_engine
e2e_dialog_shown Vistela >/dev/null && e2e_fail "a message box came up although the library is there"
e2e_log "ok: the copy shows its window with $engine_folder/libvistela_engine.so (pid $E2E_FOUND)"
e2e_stop_app

# The installed Vistela gone: nothing left to show the window with.
rm -rf "$prefix"
e2e_start_app "$app_dir/Meteo"
e2e_await "$START_LIMIT" "the tray icon to dock in trayer" e2e_icon_docked
icon=$E2E_FOUND
expect_message "$MISSING"
grep -qF "$engine_folder" <<<"$(grep -F "$MISSING" "$E2E_APP_LOG")" ||
    e2e_fail "the message does not name the recorded folder: $(cat "$E2E_APP_LOG")"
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
e2e_stop_app

# The product without any library: its window says so once, its configuration window at each
# "Créer votre Vistela" (the menu's third item).
rm -f "$app_dir/libvistela_engine.so"
cp "$app_dir/Meteo" "$app_dir/Vistela"
e2e_start_app "$app_dir/Vistela"
e2e_await "$START_LIMIT" "the product's tray icon to dock in trayer" e2e_icon_docked
icon=$E2E_FOUND
expect_message "Vistela ne peut pas afficher sa fenêtre"
e2e_click_window "$icon" 3
e2e_await 20 "the product's tray menu" e2e_popup_shown
e2e_keys Down Down Down Return
expect_message "La fenêtre de configuration de Vistela ne peut pas s'ouvrir"
e2e_alive "$E2E_APP_PID" || e2e_fail "the product ended"

e2e_log "ok: with the installed library the copy shows its window; without it, and with" \
    "another build's, it says what is missing; so does the product, for both its windows"

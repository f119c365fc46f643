#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: Vistela as the Debian package installs it. The program that the desktop entry
# starts docks in the tray as the product, and its configuration window takes the sample icons
# from the installed data folder (share/vistela/, not beside the executable): a copy built from
# a sample carries that sample's icon.
#
# usage: test_installed.sh <path-to-Vistela>
# E2E_CPACK_CONFIG: the CPackConfig.cmake of the build that made that binary (default: in the
# folder above the binary's). E2E_SITE: the site address the binary was built with (default
# http://127.0.0.1:8470); the site server answers there. E2E_XSELECTION, E2E_SITESERVER: see
# lib.sh. Needs cpack and dpkg-deb.
set -u

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib_builder.sh"

e2e_args "$@"
cpack_config=${E2E_CPACK_CONFIG:-$(dirname "$(dirname "$1")")/CPackConfig.cmake}
[[ -f $cpack_config ]] || { echo "no CPack configuration $cpack_config" >&2 && exit 2; }
# Start-up may take a while on a small machine (the browser engine starts with the window).
readonly START_LIMIT=90

e2e_init
e2eb_init

# The package, unpacked as dpkg would install it, under a root of our own.
cpack --config "$cpack_config" -G DEB -B "$E2E_TMP/package" >"$E2E_TMP/cpack.log" 2>&1 ||
    e2e_fail "cpack could not make the package"
root="$E2E_TMP/root"
dpkg-deb -x "$E2E_TMP"/package/*.deb "$root" || e2e_fail "dpkg-deb could not unpack the package"
entry="$root/usr/share/applications/example.orvanti.Vistela.desktop"
program="$root/usr/bin/$(sed -n 's/^Exec=//p' "$entry")"
[[ -x $program ]] || e2e_fail "the desktop entry starts $program, which is not installed"
samples="$root/usr/share/vistela"
[[ -f $samples/meteo.ico && ! -e $root/usr/bin/meteo.ico ]] ||
    e2e_fail "the sample icons are not in $samples alone"
e2e_log "installed: $program, samples in $samples"

e2e_start_x
e2e_start_tray
e2e_start_site "$site"
e2e_start_app "$program"

e2e_await "$START_LIMIT" "the tray icon to dock in trayer" e2e_icon_docked
icon=$E2E_FOUND
e2e_await "$START_LIMIT" "the notifier window to show" e2eb_window_sized "${NOTIFIER_SIZE[@]}"
e2e_log "ok: the program of the desktop entry runs, tray icon $icon"

# Third item of the product's menu: "Create your Vistela".
e2e_click_window "$icon" 3
e2e_await 20 "the tray menu after a right click on the icon" e2eb_popup_shown
e2e_keys Down Down Down Return
e2e_await 20 "the menu to close after choosing the third item" e2eb_popup_gone
e2e_await 20 "the configuration window after \"Create your Vistela\"" \
    e2eb_window_sized "${CONFIG_SIZE[@]}"
read -r config _ <<<"$E2E_FOUND"

# The first sample, "Infos Meteo", from the pick list cmbSample.
e2eb_choose_first_sample "$config"
read -r x y <<<"$(e2eb_control_point "$config" 2160 840 2295 285 "${TABS[@]}")"
e2eb_field_text "$x" "$y" || e2e_fail "txtName shows no text"
[[ $E2E_FOUND == Meteo ]] || e2e_fail "after \"Infos Meteo\" txtName reads \"$E2E_FOUND\""

# Create tab, then "Create local Vistela"; No to starting the copy.
e2e_keys ctrl+Tab
read -r x y <<<"$(e2eb_control_point "$config" 6840 1560 2415 495 "${TABS[@]}")"
e2e_click_at "$x" "$y" 1
e2e_await 20 "a question box after \"Create local Vistela\"" e2e_dialog_shown Vistela
question=$E2E_FOUND
e2e_keys Escape
e2e_await 20 "Escape (No) to close the question box" e2e_dialog_closed "$question"

copy_dir="$HOME/Vistela/Meteo"
cmp -s "$program" "$copy_dir/Meteo" || e2e_fail "$copy_dir/Meteo is not a copy of $program"
# The folder's listing as a person reads it, for the failure message only.
# shellcheck disable=SC2012
cmp -s "$samples/meteo.ico" "$copy_dir/Info.ico" ||
    e2e_fail "$copy_dir/Info.ico is not the installed sample icon $samples/meteo.ico" \
        "($(ls -la "$copy_dir" 2>&1 | tr '\n' ' '))"
e2e_log "ok: the copy built from \"Infos Meteo\" carries the installed sample icon"

e2e_stop_app
e2e_await 20 "the program's processes to end" e2e_app_group_ended
echo "PASS: the installed program starts from its desktop entry and builds from installed samples"

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end under Wine: the Windows resident, staged with its Qt libraries and plug-ins as a
# release is, packed by the NSIS installer and installed for the user, starts from the
# installed folder alone (no Qt on any path), docks, and its menu's Uninstall command asks,
# starts the uninstaller it finds beside itself and ends; the uninstaller, confirmed, removes
# the folder and the key.
#
# usage: test_uninstall.sh <path-to-Vistela.exe>, run through tests/e2e/isolated.sh
# E2E_QT_MINGW: the Qt for mingw-w64 the executable was built against; E2E_SITE,
# E2E_XSELECTION, E2E_SITESERVER: see tests/e2e/lib.sh.
set -u

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib_wine.sh"
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

e2e_args "$@"
readonly START_LIMIT=120
[[ -d ${E2E_QT_MINGW:-} ]] || { echo "set E2E_QT_MINGW" >&2 && exit 2; }

e2e_init
wine_init
# What the stand-in engine notes goes to the test's folder, not into the installed one.
E2E_VIEWER_LOG=$(winepath -w "$E2E_TMP/viewer.log")
export E2E_VIEWER_LOG

# The release's folder: the program, Qt's libraries and the mingw runtime, the plug-ins it
# loads (the platform, the style, the icon reader, TLS), and its settings.
stage="$E2E_TMP/stage"
mkdir -p "$stage"/{platforms,styles,imageformats,tls}
cp "$1" "$stage/Vistela.exe"
# Its engine library: the stand-in, since the real one needs the browser engine (without any,
# the program would say so in a box of its own, in the way of the uninstall's question).
cp "$E2E_STANDIN_ENGINE" "$stage/vistela_engine.dll"
for dll in Qt6Core Qt6Gui Qt6Widgets Qt6Network libgcc_s_seh-1 libstdc++-6 libwinpthread-1; do
    cp "$E2E_QT_MINGW/bin/$dll.dll" "$stage/" || e2e_fail "no $dll.dll in $E2E_QT_MINGW/bin"
done
cp "$E2E_QT_MINGW/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$E2E_QT_MINGW/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
cp "$E2E_QT_MINGW/plugins/imageformats/qico.dll" "$stage/imageformats/"
cp "$E2E_QT_MINGW/plugins/tls/qschannelbackend.dll" "$stage/tls/"
printf '[Param]\r\nPage=%s/meteo.html\r\nLangue=en\r\nDelaiInfo=15\r\n' "$site" >"$stage/Param.ini"
"$top/tools/make_installer.sh" "$stage" "$E2E_TMP/VistelaSetup.exe" >"$E2E_TMP/makensis.log" 2>&1 ||
    e2e_fail "makensis failed: $(cat "$E2E_TMP/makensis.log")"

wine_start_desktop
e2e_start_site "$site"

wine "$E2E_TMP/VistelaSetup.exe" /S || e2e_fail "the silent install failed"
local_app=$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')
folder=$(winepath -u "$local_app\\Programs\\Vistela" 2>/dev/null)
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vistela'
[[ -f $folder/Vistela.exe && -f $folder/unins000.exe ]] || e2e_fail "nothing installed in $folder"
wine reg query "$key" >/dev/null 2>&1 || e2e_fail "no key $key after install"
e2e_log "ok: installed into $folder"

printf '#!/bin/sh\nexec wine Vistela.exe\n' >"$E2E_TMP/start"
chmod +x "$E2E_TMP/start"
# From the installed folder, as the Start menu entry starts it.
(cd "$folder" && exec setsid "$E2E_TMP/start" </dev/null >>"$E2E_TMP/app.log" 2>&1) &
E2E_APP_PID=$!
e2e_await "$START_LIMIT" "the installed program's tray icon to dock" icon_docked
icon=$E2E_FOUND
e2e_log "ok: the installed program starts from its folder alone and docks ($icon)"

# Up from no current item goes to the last entry, "Unistall".
e2e_click_window "$icon" 3
e2e_await 20 "the tray menu after a right click on the icon" menu_shown
pointer_away
menu_choose Unistall Up Return
e2e_await 20 "the question box titled \"Vistela\"" window_titled Vistela
focus "$E2E_FOUND"
e2e_keys y
e2e_await 30 "the program to end once the uninstall is confirmed" e2e_app_ended
e2e_log "ok: the Uninstall command asks, then the program ends"

# Condition: the uninstaller's window (its title starts with "Vistela Uninstall").
uninstaller_shown() {
    local id
    for id in $(toplevels); do
        grep -qx "$id" <<<"$tops_before" && continue
        [[ $(e2e_geometry "$id") == *" IsViewable no" ]] || continue
        xprop -id "$id" _NET_WM_NAME 2>/dev/null | grep -q '= "Vistela Uninstall' &&
            { E2E_FOUND=$id && return 0; }
    done
    echo "no uninstaller window shown"
    return 1
}
folder_gone() {
    [[ ! -e $folder ]] && return 0
    echo "still there: $(find "$folder" | head -5 | tr '\n' ' ')"
    return 1
}
e2e_await 60 "the uninstaller the program started" uninstaller_shown
focus "$E2E_FOUND"
# Its confirmation's default button is Uninstall; it closes itself when done.
e2e_keys Return
e2e_await 60 "the uninstaller to remove the installed folder" folder_gone
wine reg query "$key" >/dev/null 2>&1 && e2e_fail "the key $key is still there"
e2e_log "ok: the uninstaller removed the folder and the key"

echo "PASS: the installed Windows program uninstalls itself from its menu"

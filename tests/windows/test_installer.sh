#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows installer under Wine: built with NSIS from a staged folder, installed silently
# for the user, its uninstaller found by the notifier's own lookup (the Uninstall command's
# "unins*.exe" beside the executable), then run: the folder, the Start menu entry and the
# entry among the installed programs are gone, and nothing else of the user's.
#   tests/windows/test_installer.sh BUILD-MINGW   (in a Wine prefix of its own: WINEPREFIX)
# The staged program is the lookup's own program under the name Vistela.exe, so that the test
# needs no Qt; the release stages the real files in the same way.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$1
lookup="$build/tests/unit/find_uninstaller.exe"
[ -f "$lookup" ] || { echo "FAIL: no $lookup" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/vistela-installer.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/stage/samples"
cp "$lookup" "$work/stage/Vistela.exe"
printf 'sample\n' >"$work/stage/samples/meteo.ico"
"$top/tools/make_installer.sh" "$work/stage" "$work/VistelaSetup.exe"

key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vistela'
local_app=$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')
folder_win="$local_app\\Programs\\Vistela"
folder=$(winepath -u "$folder_win" 2>/dev/null)
app_data=$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
shortcut=$(winepath -u "$app_data\\Microsoft\\Windows\\Start Menu\\Programs\\Vistela.lnk" 2>/dev/null)
# Something of the user's beside the program's folder, which no uninstaller may touch.
mkdir -p "$(dirname "$folder")/Other"
printf 'keep\n' >"$(dirname "$folder")/Other/keep.txt"

wine "$work/VistelaSetup.exe" /S || fail "the silent install failed ($?)"
if [ ! -f "$folder/Vistela.exe" ] || [ ! -f "$folder/samples/meteo.ico" ]; then
    fail "the program's files are not in $folder: $(ls -R "$folder" 2>&1)"
fi
[ -f "$shortcut" ] || fail "no Start menu entry $shortcut"
wine reg query "$key" /v UninstallString >"$work/key" 2>&1 || fail "no key $key after install"
grep -q 'unins000.exe' "$work/key" || fail "the key names no unins000.exe: $(cat "$work/key")"
echo "ok: installed into $folder_win with its key"

found=$(wine "$folder/Vistela.exe" "$folder_win" | tr -d '\r')
[ "$found" = unins000.exe ] || fail "the Uninstall command's lookup finds \"$found\", not unins000.exe"
echo "ok: the Uninstall command's lookup finds $found beside the executable"

# As the Uninstall command starts it: the uninstaller copies itself out of the folder, runs
# from there and removes the folder, itself included; this waits for that (a failsafe limit).
wine "$folder/$found" /S || fail "the uninstaller failed ($?)"
for _ in $(seq 600); do
    [ -e "$folder" ] || break
    sleep 0.1
done
[ ! -e "$folder" ] || fail "the folder is still there: $(ls -R "$folder" 2>&1)"
if wine reg query "$key" >/dev/null 2>&1; then fail "the key $key is still there"; fi
[ ! -e "$shortcut" ] || fail "the Start menu entry is still there"
[ -f "$(dirname "$folder")/Other/keep.txt" ] || fail "the uninstaller removed a file of the user's"
echo "ok: the uninstaller removed the folder and its key, and nothing else"
echo "PASS: installer"

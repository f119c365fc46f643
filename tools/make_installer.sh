#!/usr/bin/env bash
# Builds the Windows installer from a staged folder (the program's files as they are to be
# installed: Vistela.exe, the Qt libraries and plug-ins, the engine library...) with NSIS.
#   tools/make_installer.sh STAGE OUTPUT.exe [VERSION]
# The script app/windows/Vistela.nsi includes two lists written here from STAGE: the files to
# install, and the same files and folders to remove on uninstall.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
stage=$(cd "$1" && pwd)
output=$2
version=${3:-2.00}
command -v makensis >/dev/null || { echo "missing: makensis (Debian nsis)" >&2; exit 1; }
[ -f "$stage/Vistela.exe" ] || { echo "no Vistela.exe in $stage" >&2; exit 1; }

lists=$(mktemp -d "${TMPDIR:-/tmp}/vistela-nsis.XXXXXX")
trap 'rm -rf "$lists"' EXIT
windows_path() { printf '%s' "${1//\//\\}"; }
{
    # Each folder, then its files (NSIS paths use backslashes).
    (cd "$stage" && find . -type d | sort) | while read -r folder; do
        folder=${folder#.}
        folder=${folder#/}
        echo "SetOutPath \"\$INSTDIR$([ -n "$folder" ] && printf '\\%s' "$(windows_path "$folder")")\""
        (cd "$stage/${folder:-.}" && find . -maxdepth 1 -type f | sort) | while read -r file; do
            echo "File \"$stage/${folder:+$folder/}${file#./}\""
        done
    done
} >"$lists/files.nsh"
{
    (cd "$stage" && find . -type f | sort) | while read -r file; do
        echo "Delete \"\$INSTDIR\\$(windows_path "${file#./}")\""
    done
    # Folders deepest first, each only once empty.
    (cd "$stage" && find . -mindepth 1 -type d | sort -r) | while read -r folder; do
        echo "RMDir \"\$INSTDIR\\$(windows_path "${folder#./}")\""
    done
} >"$lists/unfiles.nsh"

makensis -V2 -NOCD -DVERSION="$version" -DFILES="$lists/files.nsh" -DUNFILES="$lists/unfiles.nsh" \
    -DOUTFILE="$(cd "$(dirname "$output")" && pwd)/$(basename "$output")" "$top/app/windows/Vistela.nsi"

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: without any display to open, Vistela ends with one line in its configured
# language and exit code 1, rather than the toolkit's abort.
#
# usage: test_no_display.sh <path-to-Vistela>
set -u

if [[ $# -ne 1 || ! -x $1 ]]; then
    echo "usage: $0 <path-to-Vistela>" >&2
    exit 2
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/vistela-nodisplay.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/app" "$tmp/home"
cp "$1" "$tmp/app/Vistela"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# run LANGUAGE EXPECTED [ENV...]: starts the copy with Param.ini in LANGUAGE (none for "") and
# the given environment; it must end with status 1 and print exactly the line EXPECTED.
run() {
    local language=$1 expected=$2 out status
    shift 2
    rm -f "$tmp/app/Param.ini"
    [[ -n $language ]] && printf '[Param]\nLangue=%s\n' "$language" >"$tmp/app/Param.ini"
    out=$(cd "$tmp/app" && env -i HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/config" \
        XDG_RUNTIME_DIR="$tmp" PATH="$PATH" "$@" timeout 60 ./Vistela 2>&1 </dev/null)
    status=$?
    ((status == 1)) || fail "status $status, expected 1 ($*); output: $out"
    [[ $out == "$expected" ]] || fail "output \"$out\", expected \"$expected\" ($*)"
    echo "ok: ${*:-no variables}, ${language:-no settings}: status 1, \"$out\""
}

en="Vistela cannot open a display: DISPLAY (X11) or WAYLAND_DISPLAY (Wayland) must name a running desktop session."
fr="Vistela ne peut ouvrir aucun affichage : DISPLAY (X11) ou WAYLAND_DISPLAY (Wayland) doit désigner une session de bureau ouverte."
run "" "$en"
run en "$en"
run fr "$fr"
# A display named but not there, and a platform chosen by the user that cannot start.
run fr "$fr" DISPLAY=:7357
run en "$en" QT_QPA_PLATFORM=xcb
run en "$en" WAYLAND_DISPLAY=vistela-none QT_QPA_PLATFORM=wayland
# --help and --version need no display: they print on standard output, in the configured
# language, and end with status 0 without starting the notifier.
answer() {
    local language=$1 option=$2 expected=$3 out status
    printf '[Param]\nLangue=%s\n' "$language" >"$tmp/app/Param.ini"
    out=$(cd "$tmp/app" && env -i HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/config" \
        XDG_RUNTIME_DIR="$tmp" PATH="$PATH" timeout 60 ./Vistela ignored "$option" 2>"$tmp/err" </dev/null)
    status=$?
    ((status == 0)) || fail "$option: status $status, expected 0; output: $out $(<"$tmp/err")"
    [[ $out == "$expected"* ]] || fail "$option ($language) printed \"$out\", expected \"$expected...\""
    [[ ! -s $tmp/err ]] || fail "$option wrote to standard error: $(<"$tmp/err")"
    echo "ok: $option in $language: status 0, \"${out%%$'\n'*}\""
}
answer en --version "Vistela, version 2.00"
answer fr --version "Vistela, version 2.00"
answer en --help "Usage: Vistela [--help | --version]"
answer fr --help "Utilisation : Vistela [--help | --version]"
echo "PASS: no display, one line, exit code 1; --help and --version answer without one"

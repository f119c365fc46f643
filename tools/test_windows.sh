#!/usr/bin/env bash
# The Windows side: cross-compiles the Qt-free part with mingw-w64 and runs its unit tests
# under Wine, in a fresh Wine prefix of its own that is removed afterwards.
# Run by test.sh; on its own: tools/test_windows.sh [ctest arguments]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_windows="${VISTELA_WINDOWS_BUILD_DIR:-$top/build-mingw}"

test_windows() {
    cmake -S "$top" -B "$build_windows" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        --toolchain "$top/cmake/mingw-w64-x86_64.cmake"
    cmake --build "$build_windows" --parallel

    local prefix
    prefix=$(mktemp -d "${TMPDIR:-/tmp}/vistela-wine.XXXXXX")
    # The prefix and its server go with this run, however it ends.
    trap 'WINEPREFIX="'"$prefix"'" wineserver -k 2>/dev/null || true; rm -rf "'"$prefix"'"' EXIT
    export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    wineboot --init >/dev/null 2>&1
    ctest --test-dir "$build_windows" --output-on-failure --timeout 300 --parallel "$(nproc)" "$@"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    test_windows "$@"
fi

#!/usr/bin/env bash
# The Windows side, under Wine, in steps that each pass or fail on their own:
#   unit       the Qt-free part cross-compiled with mingw-w64, its unit tests
#   installer  the NSIS installer: a silent install, the Uninstall command's lookup, the
#              uninstaller removing the folder and its key
#   resident   the resident built against Qt for mingw-w64, end to end under Xvfb and a tray,
#              and installed with its Qt by the installer, uninstalling itself from its menu;
#              only when that Qt is in its cache folder (tools/build_qt_mingw.sh builds it once,
#              about 10 minutes on 15 cores): skipped otherwise, and said so
# Each step runs in a fresh Wine prefix of its own, removed afterwards. Ends with a line of
# counts; exits non-zero when a step failed.
# Run by test.sh; on its own: tools/test_windows.sh [ctest arguments for the unit step]
set -uo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_windows="${VISTELA_WINDOWS_BUILD_DIR:-$top/build-mingw}"
build_windows_qt="${VISTELA_WINDOWS_QT_BUILD_DIR:-$top/build-mingw-qt}"
qt_mingw="${VISTELA_QT_MINGW:-${XDG_CACHE_HOME:-$HOME/.cache}/vistela/qt6-mingw}"
jobs=${VISTELA_JOBS:-$(nproc)}

# with_prefix COMMAND...: runs COMMAND with WINEPREFIX set to a fresh prefix, then removes it.
with_prefix() {
    local prefix status
    prefix=$(mktemp -d "${TMPDIR:-/tmp}/vistela-wine.XXXXXX")
    (
        export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
        wineboot --init >/dev/null 2>&1
        "$@"
    )
    status=$?
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null
    rm -rf "$prefix"
    return $status
}

step_unit() {
    cmake -S "$top" -B "$build_windows" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        --toolchain "$top/cmake/mingw-w64-x86_64.cmake" &&
        cmake --build "$build_windows" --parallel "$jobs" &&
        with_prefix ctest --test-dir "$build_windows" --output-on-failure --timeout 300 \
            --parallel "$jobs" "$@"
}

step_installer() {
    cmake --build "$build_windows" --parallel "$jobs" --target find_uninstaller &&
        with_prefix "$top/tests/windows/test_installer.sh" "$build_windows"
}

step_resident() {
    cmake -S "$top" -B "$build_windows_qt" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        --toolchain "$top/cmake/mingw-w64-x86_64.cmake" -DVISTELA_QT_MINGW="$qt_mingw" \
        -DVISTELA_BUILD_TESTS=ON &&
        cmake --build "$build_windows_qt" --parallel "$jobs" --target Vistela vistela_standin_engine ||
        return 1
    # The X selection probe of the end-to-end tests, for this host.
    local probe="$build_windows_qt/e2e_xselection"
    if [ ! -x "$probe" ] || [ "$top/tests/e2e/xselection.cpp" -nt "$probe" ]; then
        g++ -O1 -o "$probe" "$top/tests/e2e/xselection.cpp" -lX11 || return 1
    fi
    local script status=0
    for script in test_resident.sh test_uninstall.sh; do
        E2E_QT_MINGW="$qt_mingw" \
            E2E_STANDIN_ENGINE="$build_windows_qt/tests/e2e/standin/vistela_engine.dll" \
            E2E_XSELECTION="$probe" E2E_SITESERVER="$top/tools/siteserver.py" \
            sh "$top/tests/e2e/isolated.sh" "$top/tests/windows/$script" \
            "$build_windows_qt/app/Vistela.exe" || status=1
    done
    return $status
}

test_windows() {
    local passed=0 failed=0 skipped=0 failures=""
    run_step() {
        local name=$1
        shift
        echo "== windows: $name"
        if "$@"; then
            passed=$((passed + 1))
        else
            failed=$((failed + 1))
            failures+=" $name"
        fi
    }
    run_step unit step_unit "$@"
    run_step installer step_installer
    if [ -f "$qt_mingw/.vistela-complete" ]; then
        run_step resident step_resident
    else
        skipped=$((skipped + 1))
        echo "== windows: resident skipped: no Qt for mingw-w64 in $qt_mingw;" \
            "build it once with tools/build_qt_mingw.sh (about 10 minutes on 15 cores)"
    fi
    echo "windows: $passed passed, $failed failed, $skipped skipped${failures:+ (failed:$failures)}"
    [ "$failed" -eq 0 ]
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    test_windows "$@"
fi

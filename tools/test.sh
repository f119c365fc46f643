#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs the whole suite: unit tests, GUI
# tests on the offscreen platform, and end-to-end tests of the real binary under Xvfb.
source "$(dirname "$0")/common.sh"
install_packages
configure_and_build ON
# The Windows side: the Qt-free part cross-compiled with mingw-w64, its unit tests under Wine.
"$top/tools/test_windows.sh"
cd "$build"
ctest --output-on-failure --timeout 900 --parallel "$(nproc)" "$@"
# The unit tests under the sanitizers, and the short fuzz runs.
"$top/tools/test_sanitizers.sh"

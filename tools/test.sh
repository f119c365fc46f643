#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs the whole suite: the Windows side
# under Wine, the unit tests, GUI tests on the offscreen platform and end-to-end tests of the
# real binary under Xvfb (ctest; arguments go to it), the unit tests under the sanitizers,
# clang-tidy over the sources and the short fuzz runs. Every step runs, whatever the ones
# before it gave; the last line counts the tests of all of them ("N passed, N failed"), and
# the status is 0 only when none failed.
source "$(dirname "$0")/common.sh"
# shellcheck source-path=SCRIPTDIR
source "$top/tools/test_windows.sh"
# shellcheck source-path=SCRIPTDIR
source "$top/tools/test_sanitizers.sh"
install_packages debian-packages.txt debian-packages-tests.txt

# Everything the suite writes to the temporary folder (sockets, Wine's server folder, the tests'
# folders) goes to a folder of this run, removed at its end.
run_tmp=$(mktemp -d "${TMPDIR:-/tmp}/vistela-test-run.XXXXXX")
# Open to every user, with the sticky bit, as the system's own temporary folder is: tests that
# run as another user, or in a user namespace, make their folders here too.
chmod 1777 "$run_tmp"
trap 'rm -rf "$run_tmp"' EXIT
export TMPDIR="$run_tmp"

passed=0
failed=0
summary=()

# step NAME COMMAND...: runs COMMAND in a shell of its own that stops at its first error, shows
# its output, and adds its tests to the count: from ctest's closing line ("... tests passed,
# F tests failed out of T") or a line "NAME: P passed, F failed", the last one it printed. A
# step that fails without saying which test failed counts as one failed test.
step() {
    local name=$1 log status counts p f
    shift
    log="$run_tmp/step.log"
    echo "==== $name"
    set +e
    (set -e; "$@") 2>&1 | tee "$log"
    status=${PIPESTATUS[0]}
    set -e
    counts=$(sed -nE 's/.*tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\2 \1/p;
                      s/^[A-Za-z ]+: ([0-9]+) passed, ([0-9]+) failed$/+\1 \2/p' "$log" | tail -n 1)
    if [[ $counts == +* ]]; then
        read -r p f <<<"${counts#+}"
    elif [[ -n $counts ]]; then
        read -r p f <<<"$counts"
        p=$((p - f))
    else
        p=0 f=0
    fi
    ((status == 0 || f > 0)) || f=1
    passed=$((passed + p))
    failed=$((failed + f))
    summary+=("$(printf '%-12s %5d passed, %d failed' "$name:" "$p" "$f")")
    rm -f "$log"
}

run_ctest() {
    cd "$build"
    ctest --output-on-failure --timeout 900 --parallel "$(nproc)" "$@"
}

# Vistela with its test suites: a build that fails fails the ctest step too, not the others.
step build configure_and_build ON
# The Windows side: the Qt-free part cross-compiled with mingw-w64, its unit tests under Wine.
step Wine test_windows
step ctest run_ctest "$@"
# The unit tests under the sanitizers, the static analysis, and the short fuzz runs.
step sanitizers sanitized_unit_tests
step clang-tidy tidy_check
step fuzzers short_fuzz_runs

echo "===="
printf '%s\n' "${summary[@]}"
echo "$passed passed, $failed failed"
((failed == 0))

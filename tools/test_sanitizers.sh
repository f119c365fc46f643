#!/usr/bin/env bash
# The sanitizer part of the test command: the unit tests built and run under AddressSanitizer
# and UBSan (preset asan, in build-asan/); clang-tidy over the project's sources with the
# checks of .clang-tidy (from the main build's compile_commands.json); then, when clang is
# installed, every fuzzer for a few seconds from its seed corpus (preset fuzz, in build-fuzz/).
# FUZZ_SECONDS sets the time of each fuzzer (default 5), TIDY_JOBS the clang-tidy runs at a
# time (default: one per core). Run by ./tools/test.sh after the main suite (which sources it
# for its functions); runs on its own too.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

sanitized_unit_tests() {
    cd "$top"
    cmake --preset asan
    cmake --build --preset asan --parallel
    ctest --preset asan --parallel "$(nproc)"
}

# tidy_check: clang-tidy 14 over every source file of the project that the main build compiles
# (not the generated ones), in parallel; a file with any warning fails. It needs the build's
# generated files (moc output, the build settings), so the build is brought up to date first.
tidy_check() {
    if ! command -v clang-tidy-14 >/dev/null; then
        echo "clang-tidy-14 not found: static analysis not run"
        return 0
    fi
    [[ -f $build/compile_commands.json ]] || configure_and_build ON
    cmake --build "$build" --parallel
    local work files=() file failed=0
    work=$(mktemp -d)
    mapfile -t files < <(python3 - "$build/compile_commands.json" "$top" <<'PY'
import json, os, sys
top = os.path.realpath(sys.argv[2]) + os.sep
for entry in json.load(open(sys.argv[1])):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    # the project's own files, not what a build folder inside the checkout generated
    if path.startswith(top) and not path[len(top):].startswith("build"):
        print(path)
PY
    )
    # One log per file, named by its place in the list; a file's failure leaves a mark. The
    # command is for the shell that xargs starts, which expands its arguments.
    # shellcheck disable=SC2016
    printf '%s\n' "${files[@]}" | nl -w1 -s' ' |
        xargs -P "${TIDY_JOBS:-$(nproc)}" -L 1 sh -c \
            'clang-tidy-14 -p "$1" --quiet "$4" >"$2/$3.log" 2>&1 || touch "$2/$3.failed"' \
            _ "$build" "$work"
    echo "clang tidy: ${#files[@]} files of $build/compile_commands.json checked"
    for file in "$work"/*.failed; do
        [[ -e $file ]] || continue
        failed=$((failed + 1))
        grep -v ' warnings\? generated\.$' "${file%.failed}.log" || true
    done
    rm -rf "$work"
    echo "clang tidy: $((${#files[@]} - failed)) passed, $failed failed"
    ((failed == 0))
}

# Each fuzzer starts from its seeds in tests/fuzz/corpus/<name>/ and adds what it finds to a
# throw-away folder; an input that fails is kept as build-fuzz/crash-<name>-*.
short_fuzz_runs() {
    if ! command -v clang++ >/dev/null; then
        echo "clang++ not found: fuzzers not run"
        return 0
    fi
    cd "$top"
    cmake --preset fuzz
    cmake --build --preset fuzz --parallel
    local seconds="${FUZZ_SECONDS:-5}" work name seeds failed=0 passed=0
    work=$(mktemp -d)
    local -A pids
    for seeds in tests/fuzz/corpus/*/; do
        name=$(basename "$seeds")
        mkdir -p "$work/$name"
        "build-fuzz/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 \
            -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build-fuzz/crash-$name-" \
            "$work/$name" "$seeds" >"$work/$name.log" 2>&1 &
        pids[$name]=$!
    done
    for name in "${!pids[@]}"; do
        if wait "${pids[$name]}"; then
            echo "fuzz_$name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' \
                "$work/$name.log" | grep -o '[0-9]*$') inputs, no fault"
            passed=$((passed + 1))
        else
            echo "fuzz_$name FAILED:"
            tail -n 40 "$work/$name.log"
            failed=$((failed + 1))
        fi
    done
    rm -rf "$work"
    echo "fuzzers: $passed passed, $failed failed"
    ((failed == 0))
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    sanitized_unit_tests
    tidy_check
    short_fuzz_runs
fi

#!/usr/bin/env bash
# The sanitizer part of the test command: the unit tests built and run under AddressSanitizer
# and UBSan (preset asan, in build-asan/), then, when clang is installed, every fuzzer for a
# few seconds from its seed corpus (preset fuzz, in build-fuzz/). FUZZ_SECONDS sets the time
# of each fuzzer (default 5). Run by ./tools/test.sh after the main suite (which sources it for
# its two functions); runs on its own too.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

sanitized_unit_tests() {
    cd "$top"
    cmake --preset asan
    cmake --build --preset asan --parallel
    ctest --preset asan --parallel "$(nproc)"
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
    short_fuzz_runs
fi

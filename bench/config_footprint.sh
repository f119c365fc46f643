#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The product's resident before, while and after its configuration window is open, under a
# private Xvfb with trayer and the site server on the binary's site address (E2E_SITE). The
# window runs in a process of its own that ends when it closes; the resident never loads the
# browser engine, so it should come back to its size before.
#
# usage: config_footprint.sh <path-to-Vistela> [runs, default 5]
#
# Each run starts the product, waits for its window, then measures the resident (RSS and USS,
# kB, from smaps_rollup):
#   - before: SETTLE seconds (default 3) after the window showed;
#   - open: SETTLE seconds after "Create your Vistela" showed the configuration window, with
#     the RSS of the window's process and its engine helpers beside it;
#   - after: AFTER seconds (default 5) after the window was closed and its process ended.
# It prints every run and the medians, with after - before and after / before; it asserts
# nothing.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [[ $# -lt 1 || ! -x $1 ]]; then
    echo "usage: $0 <path-to-Vistela> [runs]" >&2
    exit 2
fi
vistela=$(realpath "$1")
runs=${2:-5}
settle=${SETTLE:-3}
after=${AFTER:-5}
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "runs must be a positive whole number" >&2 && exit 2; }
site=${E2E_SITE:-http://127.0.0.1:8470}
site=${site%/}

build=$(dirname "$vistela")/..
: "${E2E_XSELECTION:=$build/tests/e2e/e2e_xselection}"
: "${E2E_WMSTATE:=$build/tests/e2e/e2e_wmstate}"
: "${E2E_SITESERVER:=$here/../tools/siteserver.py}"
# shellcheck source-path=SCRIPTDIR source=../tests/e2e/lib.sh
source "$here/../tests/e2e/lib.sh"
# shellcheck source-path=SCRIPTDIR source=../tests/e2e/lib_builder.sh
source "$here/../tests/e2e/lib_builder.sh"
E2E_POLL=0.02

# "RSS USS" in kB of the given processes, summed.
memory_of() {
    local pid rss=0 uss=0 r u
    for pid in "$@"; do
        read -r r u < <(awk '/^Rss:/ { r = $2 } /^Private_(Clean|Dirty):/ { u += $2 }
                             END { print r + 0, u + 0 }' "/proc/$pid/smaps_rollup" 2>/dev/null) ||
            continue
        rss=$((rss + r))
        uss=$((uss + u))
    done
    echo "$rss $uss"
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2];
                                        else printf "%d\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

e2e_init
e2eb_init
app_dir="$E2E_TMP/app"
mkdir -p "$app_dir"
cp "$vistela" "$app_dir/Vistela"
printf '[Param]\nPage=%s/meteo.html\nLangue=en\nDelaiInfo=15\n' "$site" >"$app_dir/Param.ini"
e2e_start_x
e2e_start_tray
e2e_start_site "$site"

declare -a before_rss before_uss open_rss open_uss window_rss after_rss after_uss
printf '%4s %12s %12s %12s %12s %14s\n' run "before" "open" "window" "after" "after-before"
for ((run = 1; run <= runs; run++)); do
    e2e_start_app "$app_dir/Vistela"
    resident=$E2E_APP_PID
    e2e_await 120 "the tray icon" e2e_icon_docked
    icon=$E2E_FOUND
    e2e_await 120 "the notifier window" e2eb_window_sized "${NOTIFIER_SIZE[@]}"
    sleep "$settle"
    read -r r u <<<"$(memory_of "$resident")"
    before_rss+=("$r") before_uss+=("$u")

    e2e_click_window "$icon" 3
    e2e_await 20 "the tray menu" e2eb_popup_shown
    e2e_keys Down Down Down Return
    e2e_await 60 "the configuration window" e2eb_window_sized "${CONFIG_SIZE[@]}"
    config=${E2E_FOUND%% *}
    config_pid=$(e2eb_window_pid "$config")
    sleep "$settle"
    read -r r u <<<"$(memory_of "$resident")"
    open_rss+=("$r") open_uss+=("$u")
    mapfile -t helpers < <(e2e_tree_pids "$config_pid")
    read -r r _ <<<"$(memory_of "${helpers[@]}")"
    window_rss+=("$r")

    "$E2E_WMSTATE" "$config" close
    e2e_await 20 "the configuration window's process to end" e2eb_gone "$config_pid"
    sleep "$after"
    read -r r u <<<"$(memory_of "$resident")"
    after_rss+=("$r") after_uss+=("$u")
    printf '%4d %12s %12s %12s %12s %14s\n' "$run" "${before_rss[-1]}" "${open_rss[-1]}" \
        "${window_rss[-1]}" "${after_rss[-1]}" "$((after_rss[-1] - before_rss[-1]))"
    e2e_stop_app
    e2e_await 20 "the notifier's processes to end" e2e_app_group_ended
    E2E_APP_PID=""
done

m() { printf '%s\n' "$@" | median; }
b=$(m "${before_rss[@]}") o=$(m "${open_rss[@]}") w=$(m "${window_rss[@]}") a=$(m "${after_rss[@]}")
bu=$(m "${before_uss[@]}") ou=$(m "${open_uss[@]}") au=$(m "${after_uss[@]}")
echo
echo "medians of $runs runs (kB)         before       open      after   after-before  after/before"
printf 'resident RSS               %10d %10d %10d %14d  %12s\n' "$b" "$o" "$a" $((a - b)) \
    "$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", a / b }')"
printf 'resident USS               %10d %10d %10d %14d  %12s\n' "$bu" "$ou" "$au" $((au - bu)) \
    "$(awk -v a="$au" -v b="$bu" 'BEGIN { printf "%.3f", a / b }')"
printf 'configuration window RSS   %10s %10d %10s   (its process and engine helpers, open)\n' \
    - "$w" -

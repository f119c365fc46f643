#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up footprint of Vistela: time to a docked tray icon, and memory once it has settled.
#
# usage: startup_footprint.sh <path-to-Vistela> [runs, default 3]
#
# Under a private Xvfb with trayer and the site server on the binary's site address (E2E_SITE,
# default http://127.0.0.1:8470), each run starts the binary (copied as Vistela beside a
# Param.ini that watches a page of the site, so the window comes up with both panes) and
# measures:
#   - the time from its start to its tray icon docked in trayer (ms; polled every 20 ms);
#   - SETTLE seconds (default 5) after that, the PSS of the process and all its descendants
#     (the browser engine's helper processes included), from /proc/<pid>/smaps_rollup (kB).
# It prints every run and the medians, and asserts nothing. The first run also pays for
# creating the browser profile under the temporary HOME.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [[ $# -lt 1 || ! -x $1 ]]; then
    echo "usage: $0 <path-to-Vistela> [runs]" >&2
    exit 2
fi
vistela=$(realpath "$1")
runs=${2:-3}
settle=${SETTLE:-5}
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "runs must be a positive whole number" >&2 && exit 2; }

site=${E2E_SITE:-http://127.0.0.1:8470}
site=${site%/}

# The helpers come from the same build and tree: <build>/app/Vistela,
# <build>/tests/e2e/e2e_xselection, tools/siteserver.py.
build=$(dirname "$vistela")/..
: "${E2E_XSELECTION:=$build/tests/e2e/e2e_xselection}"
: "${E2E_SITESERVER:=$here/../tools/siteserver.py}"
# shellcheck source-path=SCRIPTDIR source=../tests/e2e/lib.sh
source "$here/../tests/e2e/lib.sh"
E2E_POLL=0.02

# Total PSS in kB of the given processes; prints "total count".
pss_of() {
    local pid total=0 count=0 kb
    for pid in "$@"; do
        kb=$(awk '/^Pss:/ { print $2; exit }' "/proc/$pid/smaps_rollup" 2>/dev/null) || continue
        [[ -n $kb ]] || continue
        total=$((total + kb))
        count=$((count + 1))
    done
    echo "$total $count"
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2];
                                        else printf "%d\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

e2e_init
app_dir="$E2E_TMP/app"
mkdir -p "$app_dir"
cp "$vistela" "$app_dir/Vistela"
printf '[Param]\nPage=%s/meteo.html\nLangue=en\nDelaiInfo=15\n' "$site" >"$app_dir/Param.ini"

e2e_start_x
e2e_start_tray
e2e_start_site "$site"

times=()
totals=()
for ((run = 1; run <= runs; run++)); do
    e2e_start_app "$app_dir/Vistela"
    e2e_await 120 "the tray icon to dock in trayer" e2e_icon_docked
    docked_ms=$(($(e2e_now_ms) - E2E_APP_START_MS))
    icon=$E2E_FOUND
    sleep "$settle"
    e2e_alive "$E2E_APP_PID" || e2e_fail "Vistela ended during the run"
    mapfile -t pids < <(e2e_tree_pids "$E2E_APP_PID")
    read -r total count <<<"$(pss_of "${pids[@]}")"
    read -r own _ <<<"$(pss_of "$E2E_APP_PID")"
    printf 'run %d: icon docked after %d ms; PSS %d kB in %d processes (Vistela itself %d kB)\n' \
        "$run" "$docked_ms" "$total" "$count" "$own"
    times+=("$docked_ms")
    totals+=("$total")

    e2e_stop_app
    e2e_await 30 "the app's processes to end" e2e_app_group_ended
    e2e_await 30 "the tray icon to leave trayer" e2e_icon_gone "$icon"
    E2E_APP_PID=""
done

printf 'median of %d: icon docked after %d ms; PSS %d kB\n' "$runs" \
    "$(printf '%s\n' "${times[@]}" | median)" "$(printf '%s\n' "${totals[@]}" | median)"

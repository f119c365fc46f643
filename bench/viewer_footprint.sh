#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Vistela beside a bare reference program (bench/reference_notifier.cpp: one frameless window
# with a web view and a tray icon, showing the same page), in one run, under a private Xvfb
# with trayer and the site server on the binary's site address (E2E_SITE).
#
# usage: viewer_footprint.sh <path-to-Vistela> <path-to-reference_notifier> [runs, default 5]
#
# Vistela runs as a branded copy, Notes, the notifier a user runs (the product also sets up the
# engine's shared OpenGL context in its resident, for its configuration window's test pane).
# Each run measures, one program at a time for the start-up figures:
#   - start to tray icon docked in trayer (ms), both programs;
#   - the reference's start to its page painted (ms): the page's text colour on the screen;
# then with both running and both windows hidden by a tray click, HIDDEN seconds (default 120)
# later, Vistela's viewer having ended on the way:
#   - USS and PSS (kB) summed over every process of each program (its engine helpers too);
#   - CPU time (ms) each program spent from the end of Vistela's viewer to then;
# and last, for Vistela:
#   - from the poll that fetches a changed page (the site server's log) to both panes painted
#     (ms), a new viewer started on the way.
# It prints every run, the medians and their ratios (Vistela / reference), and asserts nothing.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [[ $# -lt 2 || ! -x $1 || ! -x $2 ]]; then
    echo "usage: $0 <path-to-Vistela> <path-to-reference_notifier> [runs]" >&2
    exit 2
fi
vistela=$(realpath "$1")
reference=$(realpath "$2")
runs=${3:-5}
hidden=${HIDDEN:-120}
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "runs must be a positive whole number" >&2 && exit 2; }
site=${E2E_SITE:-http://127.0.0.1:8470}
site=${site%/}

build=$(dirname "$vistela")/..
: "${E2E_XSELECTION:=$build/tests/e2e/e2e_xselection}"
: "${E2E_XCOLOURS:=$build/tests/e2e/e2e_xcolours}"
: "${E2E_SITESERVER:=$here/../tools/siteserver.py}"
# shellcheck source-path=SCRIPTDIR source=../tests/e2e/lib.sh
source "$here/../tests/e2e/lib.sh"
# shellcheck source-path=SCRIPTDIR source=../tests/e2e/lib_viewer.sh
source "$here/../tests/e2e/lib_viewer.sh"
E2E_POLL=0.02

# Sums over the given processes: "USS PSS" in kB.
memory_of() {
    local pid uss=0 pss=0 u p
    for pid in "$@"; do
        read -r u p < <(awk '/^Private_(Clean|Dirty):/ { u += $2 } /^Pss:/ { p = $2 }
                             END { print u + 0, p + 0 }' "/proc/$pid/smaps_rollup" 2>/dev/null) ||
            continue
        uss=$((uss + u))
        pss=$((pss + p))
    done
    echo "$uss $pss"
}

# CPU time in ms (user + system) of the given processes so far.
cpu_of() {
    local pid stat fields ticks=0 hz
    hz=$(getconf CLK_TCK)
    for pid in "$@"; do
        read -r stat 2>/dev/null <"/proc/$pid/stat" || continue
        fields=${stat##*) }
        read -r -a fields <<<"$fields"
        ticks=$((ticks + fields[11] + fields[12]))
    done
    echo $((ticks * 1000 / hz))
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2];
                                        else printf "%d\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'
}

# Condition: the reference's window shows the page's text colour.
reference_painted() {
    local id g x y w h m o seen
    for id in $(e2e_app_toplevels); do
        g=$(e2e_geometry "$id") || continue
        read -r x y w h m o <<<"$g"
        [[ $m == IsViewable && $o == no && $w -gt 100 ]] || continue
        seen=$("$E2E_XCOLOURS" "$x" "$y" "$w" "$h") || continue
        grep -q "^$TEXT_COLOUR " <<<"$seen" && return 0
    done
    echo "no window of the reference shows the text colour $TEXT_COLOUR"
    return 1
}

# Condition: the reference shows no window.
reference_hidden() {
    local id g w m o
    for id in $(e2e_app_toplevels); do
        g=$(e2e_geometry "$id") || continue
        read -r _ _ w _ m o <<<"$g"
        [[ $m == IsViewable && $o == no && $w -gt 100 ]] &&
            { echo "the reference's window $id is still shown" && return 1; }
    done
    return 0
}

# Condition: the viewer of Vistela (a child of the resident) has ended.
viewer_ended() {
    local pids
    mapfile -t pids < <(e2e_tree_pids "$vistela_pid")
    ((${#pids[@]} == 1)) || { echo "Vistela still runs ${#pids[@]} processes" && return 1; }
}

# The poll requests of the info page logged so far.
polls() {
    grep -c "^GET $INFO_PATH " "$E2E_SITE_LOG" 2>/dev/null
}

polls_past() {
    (($(polls) > $1)) || { echo "$(polls) polls so far" && return 1; }
}

e2e_init
ev_prepare "$vistela"
mv "$app_dir/Vistela" "$app_dir/Notes"
change_info
e2e_start_x
e2e_start_tray
ev_start_site
info_url="$site$INFO_PATH"

declare -a ref_dock vis_dock ref_paint vis_paint ref_uss vis_uss ref_pss vis_pss ref_cpu vis_cpu
for ((run = 1; run <= runs; run++)); do
    # The reference, alone.
    start=$(e2e_now_ms)
    (cd "$E2E_TMP" && exec setsid "$reference" "$info_url" </dev/null >>"$E2E_TMP/ref.log" 2>&1) &
    ref_pid=$!
    E2E_APP_PID=$ref_pid
    e2e_await 120 "the reference's tray icon" e2e_icon_docked
    ref_icon=$E2E_FOUND
    ref_dock+=($(($(e2e_now_ms) - start)))
    e2e_await 120 "the reference's page painted" reference_painted
    ref_paint+=($(($(e2e_now_ms) - start)))

    # Vistela, alone.
    e2e_start_app "$app_dir/Notes"
    vistela_pid=$E2E_APP_PID
    e2e_await 120 "Vistela's tray icon" e2e_icon_docked
    vis_icon=$E2E_FOUND
    vis_dock+=($(($(e2e_now_ms) - E2E_APP_START_MS)))
    e2e_await 120 "Vistela's panes painted" panes_painted

    # Both hidden.
    e2e_click_window "$vis_icon" 1
    e2e_await 20 "Vistela's window to hide" main_window_hidden
    E2E_APP_PID=$ref_pid
    e2e_click_window "$ref_icon" 1
    e2e_await 20 "the reference's window to hide" reference_hidden
    hidden_ms=$(e2e_now_ms)
    E2E_APP_PID=$vistela_pid
    e2e_await "$hidden" "Vistela's viewer to end while hidden" viewer_ended
    cpu_ms=$((hidden * 1000 - ($(e2e_now_ms) - hidden_ms)))
    mapfile -t rp < <(e2e_tree_pids "$ref_pid")
    ref_cpu0=$(cpu_of "${rp[@]}")
    vis_cpu0=$(cpu_of "$vistela_pid")
    sleep "$((cpu_ms / 1000)).$(printf '%03d' $((cpu_ms % 1000)))"
    viewer_ended || e2e_fail "Vistela's viewer came back while hidden"
    mapfile -t rp < <(e2e_tree_pids "$ref_pid")
    ref_cpu+=($(($(cpu_of "${rp[@]}") - ref_cpu0)))
    vis_cpu+=($(($(cpu_of "$vistela_pid") - vis_cpu0)))
    read -r u p <<<"$(memory_of "${rp[@]}")"
    ref_uss+=("$u")
    ref_pss+=("$p")
    read -r u p <<<"$(memory_of "$vistela_pid")"
    vis_uss+=("$u")
    vis_pss+=("$p")

    # A changed page brings Vistela's window up again, with a new viewer.
    before=$(polls)
    change_info
    e2e_await 40 "Vistela's next poll" polls_past "$before"
    start=$(e2e_now_ms)
    e2e_await 60 "Vistela's panes painted after the change" panes_painted
    vis_paint+=($(($(e2e_now_ms) - start)))

    printf 'run %d: docked ms ref %d vistela %d; ref start->paint %d ms, vistela change->paint' \
        "$run" "${ref_dock[-1]}" "${vis_dock[-1]}" "${ref_paint[-1]}"
    printf ' %d ms; hidden USS kB ref %d vistela %d; PSS kB ref %d vistela %d; CPU ms ref %d' \
        "${vis_paint[-1]}" "${ref_uss[-1]}" "${vis_uss[-1]}" "${ref_pss[-1]}" "${vis_pss[-1]}" \
        "${ref_cpu[-1]}"
    printf ' vistela %d (over %d ms)\n' "${vis_cpu[-1]}" "$cpu_ms"

    e2e_stop_app
    E2E_APP_PID=$ref_pid
    e2e_stop_app
    E2E_APP_PID=""
    e2e_await 30 "the reference's icon to leave" e2e_icon_gone "$ref_icon"
    e2e_await 30 "Vistela's icon to leave" e2e_icon_gone "$vis_icon"
done

m() { printf '%s\n' "$@" | median; }
rd=$(m "${ref_dock[@]}") vd=$(m "${vis_dock[@]}")
rpt=$(m "${ref_paint[@]}") vpt=$(m "${vis_paint[@]}")
ru=$(m "${ref_uss[@]}") vu=$(m "${vis_uss[@]}")
rs=$(m "${ref_pss[@]}") vs=$(m "${vis_pss[@]}")
rc=$(m "${ref_cpu[@]}") vc=$(m "${vis_cpu[@]}")
echo
row() {
    printf '%-38s | %9d | %7d | %s\n' "$1" "$2" "$3" "$(ratio "$3" "$2")"
}
printf '%-38s | reference | Vistela | Vistela / reference\n' "median of $runs runs, hidden $hidden s"
row "start to docked tray icon (ms)" "$rd" "$vd"
row "to both panes painted (ms) (*)" "$rpt" "$vpt"
row "hidden: USS, all processes (kB)" "$ru" "$vu"
row "hidden: PSS, all processes (kB)" "$rs" "$vs"
row "hidden: CPU once the viewer ended (ms)" "$rc" "$vc"
echo "(*) reference: start to its page painted; Vistela: the poll of a changed page to both"
echo "    panes painted, starting a new viewer. Hidden, Vistela is its resident alone; CPU is"
echo "    counted from the end of its viewer to the end of the $hidden s."

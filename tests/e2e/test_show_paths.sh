#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: after every way of hiding Vistela's window (tray click, Minimize, the cross, the
# configuration window, a failed request) and every way of showing it again (a changed page, a
# tray click, Show), both panes show their pages: a screenshot of each pane is more than one
# flat colour, and the upper one holds the info page's own text colour.
#
# usage: test_show_paths.sh <path-to-Vistela>
# E2E_SITE: the site address the binary was built with (default http://127.0.0.1:8470).
# E2E_XCOLOURS: the e2e_xcolours probe; E2E_XSELECTION, E2E_SITESERVER: see lib.sh.
# E2E_WM: the window manager (lib.sh), none by default: the paths hold on both desktops.
set -u

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib_viewer.sh"

e2e_args "$@"

ev_setup "$1"
e2e_start_app "$app_dir/Vistela"

hide_by() {
    case $1 in
        tray) e2e_click_window "$icon" 1 ;;
        Minimize) tray_menu Down Down Return ;;
        cross)
            local x y
            read -r _ x y _ <<<"$E2E_FOUND"
            e2e_click_at $((x + CMDMINI_LEFT * DPI / 1440 + 12)) $((y + 12)) 1
            ;;
        configuration) tray_menu Down Down Down Return ;;
        error) fail_next_request ;;
    esac
    e2e_await "$POLL_LIMIT" "the window to hide by $1" main_window_hidden
}

show_by() {
    case $1 in
        change) change_info ;;
        tray) e2e_click_window "$icon" 1 ;;
        Show) tray_menu Down Return ;;
    esac
    e2e_await "$POLL_LIMIT" "the window to show again by $1" main_window_shown
    e2e_await 30 "both panes painted after hiding by $2 and showing by $1" panes_painted
    e2e_log "ok: hidden by $2, shown by $1: both panes show their pages"
}

e2e_await "$START_LIMIT" "the tray icon to dock in trayer" e2e_icon_docked
icon=$E2E_FOUND
e2e_await "$START_LIMIT" "the window to show with the info page" main_window_shown
e2e_await 30 "both panes painted at start-up" panes_painted

for path in tray:change Minimize:tray cross:Show configuration:change error:tray tray:Show \
    cross:change Minimize:change; do
    main_window_shown || e2e_fail "the window is not shown before hiding it by ${path%%:*}"
    hide_by "${path%%:*}"
    show_by "${path#*:}" "${path%%:*}"
done

echo "PASS: after every way of hiding and showing the window, both panes show their pages"

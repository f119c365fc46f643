#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: a Vistela whose Param.ini is a folder runs on its defaults and says once, on
# standard error, that the file's settings are ignored: the start reads its settings once and
# hands them on, and neither the resident's later reads nor its viewer say it again.
#
# usage: test_settings_folder.sh <path-to-Vistela>
# E2E_SITE: the site address the binary was built with (default http://127.0.0.1:8470).
# E2E_XSELECTION, E2E_SITESERVER: see lib.sh.
set -u

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_args "$@"

# Start-up may take a while on a small machine (the browser engine starts with the window).
readonly START_LIMIT=90
readonly IGNORED="its settings are ignored"

e2e_init

app_dir="$E2E_TMP/app"
mkdir -p "$app_dir/Param.ini"
cp "$1" "$app_dir/Vistela"

e2e_start_x
e2e_start_site "$site"
e2e_start_app "$app_dir/Vistela"

# The window comes up with the vendor's page, the default; by then the viewer has started and
# read what it reads of the settings.
e2e_await "$START_LIMIT" "the main window to show" e2e_main_window_shown
count=$(grep -cF "$IGNORED" "$E2E_APP_LOG")
((count == 1)) || e2e_fail "the ignored settings file was said $count times: $(cat "$E2E_APP_LOG")"
e2e_log "ok: a Param.ini that is a folder is said once"

e2e_stop_app
echo "PASS: a settings file that is a folder is said once"

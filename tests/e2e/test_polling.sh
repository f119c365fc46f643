#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: Vistela polls its info page every tick; a changed page brings the window up, an
# unchanged one leaves it alone, a failed request hides it and polling goes on.
#
# usage: test_polling.sh <path-to-Vistela>
# E2E_SITE: the site address the binary was built with (default http://127.0.0.1:8470); the
# site server answers there. E2E_XSELECTION, E2E_SITESERVER: see lib.sh; E2E_XCOLOURS: see
# lib_viewer.sh.
#
# The info page is a file in a private copy of the site: rewriting it changes what every later
# poll gets; faults are queued on the site server's control endpoint and hit the next request.
# Each version of the page links a style sheet whose address names the version, so the site's
# log tells when the upper pane has loaded that version (the notifier's own polls fetch no
# style sheets). Once it has, the pane asks for the info page no more, and every further
# request of it is a poll.
set -u

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib_viewer.sh"

e2e_args "$@"

e2e_init
# The notifier polls its info page on every 10-second tick, from a private copy of the site.
ev_prepare "$1"
: >"$root/e2e/seen.css"

# write_info VERSION: the info page every later request gets (replaced whole, never half
# written when a request reads it).
write_info() {
    printf '%s\n' '<!DOCTYPE html>' \
        '<html><head><meta charset="utf-8"><link rel="icon" href="data:,">' \
        "<link rel=\"stylesheet\" href=\"seen.css?version=$1\"></head>" \
        "<body><h1>News, version $1</h1></body></html>" >"$root/e2e/next.html"
    mv -f "$root/e2e/next.html" "$root$INFO_PATH"
}

# Serves the private copy of the site, with the control endpoint, on the binary's port.
start_site() {
    [[ $site =~ ^http://(127\.0\.0\.1|localhost)(:([0-9]+))?$ ]] ||
        e2e_fail "the binary's site $site is not on this machine's loopback"
    site_port=${BASH_REMATCH[3]:-80}
    E2E_SITE_LOG="$E2E_TMP/site-requests.log"
    "$E2E_SITESERVER" --port "$site_port" --root "$root" --control --log "$E2E_SITE_LOG" \
        >"$E2E_TMP/site.out" 2>"$E2E_TMP/site.log" &
    E2E_SITE_PID=$!
    e2e_await 20 "the site server to listen on port $site_port" e2e_site_listening
    e2e_log "site server on 127.0.0.1:$site_port (pid $E2E_SITE_PID), serving $root"
}

# queue_fault MODE: the next request of the info page meets the fault MODE (error, reset...),
# or, with a BODY, gets that body delivered in that mode.
queue_fault() {
    local mode=$1 body=${2-} fd reply length
    length=$(LC_ALL=C && echo "${#body}")
    exec {fd}<>"/dev/tcp/127.0.0.1/$site_port" || e2e_fail "cannot reach the site server"
    printf 'POST /__control/fault?path=%s&mode=%s HTTP/1.1\r\nHost: 127.0.0.1\r\n%s\r\n\r\n%s' \
        "$INFO_PATH" "$mode" "Content-Length: $length"$'\r\nConnection: close' "$body" >&"$fd"
    reply=$(timeout 10 cat <&"$fd")
    exec {fd}>&-
    [[ $reply == "HTTP/1.1 200 "* ]] ||
        e2e_fail "the site server refused the fault $mode: ${reply//$'\r'/}"
}

info_count() {
    grep -c "^GET $INFO_PATH " "$E2E_SITE_LOG" 2>/dev/null
}

# line_of PATTERN: number of the first line of the site's log matching PATTERN (ERE), or 0.
line_of() {
    local line
    line=$(grep -nE -m1 "$1" "$E2E_SITE_LOG" 2>/dev/null) || { echo 0 && return; }
    echo "${line%%:*}"
}

window_shown() {
    e2e_main_window || return 1
    [[ $E2E_FOUND == *" IsViewable" ]] || { echo "main window: $E2E_FOUND" && return 1; }
}

window_hidden() {
    e2e_main_window || return 1
    [[ $E2E_FOUND != *" IsViewable" ]] || { echo "main window: $E2E_FOUND" && return 1; }
}

# Condition: the upper pane has loaded version VERSION of the info page.
pane_loaded() {
    e2e_site_requested "^GET /e2e/seen\.css\?version=$1 "
}

# hidden_through COUNT WHY: condition: the info page has been asked for COUNT times; the test
# fails if the window is viewable at any look. A request is only made once the answer to the
# one before has been handled, and the count is read before the window is looked at: when this
# holds, the answers before the COUNT-th request have all been handled with the window hidden.
hidden_through() {
    local count
    count=$(info_count)
    window_shown >/dev/null &&
        e2e_fail "the window came up $2 (after $count requests of the info page)"
    ((count >= $1)) || { echo "$count requests of the info page, waiting for $1" && return 1; }
}

# Condition: the window is viewable; the test fails once the info page has been asked for
# COUNT times without that: the answer that should have brought it up did not.
shown_before() {
    local count
    count=$(info_count)
    window_shown && return 0
    ((count < $1)) && return 1
    # The pane's request of the new page may reach the site a moment before the window maps.
    sleep 1
    window_shown && return 0
    e2e_fail "the window did not come up $2; the next poll came ($count requests)"
}

write_info 1
e2e_start_x
e2e_start_tray
start_site
e2e_start_app "$app_dir/Vistela"

e2e_await "$START_LIMIT" "the tray icon to dock in trayer" e2e_icon_docked
icon=$E2E_FOUND

# 1. Start-up: the vendor page, then the info page, which differs from what was kept and is
# shown in the upper pane of the viewable window.
e2e_await "$START_LIMIT" "the info page request" e2e_site_requested "^GET $INFO_PATH "
vendor_line=$(line_of '^GET /vistela\.php ')
info_line=$(line_of "^GET $INFO_PATH ")
((vendor_line > 0 && vendor_line < info_line)) ||
    e2e_fail "start-up did not ask for the vendor page before the info page:" \
        "$(tr '\n' ';' <"$E2E_SITE_LOG")"
e2e_await "$START_LIMIT" "the upper pane to load the info page" pane_loaded 1
e2e_await "$START_LIMIT" "the main window to show" window_shown
e2e_log "ok: start-up asks for the vendor page, then the info page; the window shows it"

# 3. Unchanged: hidden with a tray click, the window stays hidden while the polls get the page
# it already has.
e2e_click_window "$icon" 1
e2e_await 20 "a left click on the icon to hide the window" window_hidden
count=$(info_count)
e2e_await "$POLL_LIMIT" "two more polls of the unchanged page" \
    hidden_through $((count + 2)) "on an unchanged page"
grep -q "^GET $INFO_PATH 304$" "$E2E_SITE_LOG" ||
    e2e_fail "the polls of the unchanged page did not name its version (no 304 in the log)"
e2e_log "ok: unchanged page, polled twice more (answered 304): the window stays hidden"

# 2. Changed: the next poll brings the window up with the new version.
write_info 2
count=$(info_count)
e2e_await "$POLL_LIMIT" "the window to come up on a changed page" \
    shown_before $((count + 2)) "on a changed page"
e2e_await "$POLL_LIMIT" "the upper pane to load the changed page" pane_loaded 2
e2e_log "ok: changed page: the window comes up and shows it"

# 4. Faults. An error status while shown hides the window.
queue_fault error
e2e_await "$POLL_LIMIT" "the poll answered with an error" \
    e2e_site_requested "^GET $INFO_PATH 500 error$"
first_error=$(grep "^GET $INFO_PATH " "$E2E_SITE_LOG" | grep -n -m1 " 500 error$")
first_error=${first_error%%:*}
e2e_await 20 "the window to hide after an error status" window_hidden
e2e_log "ok: an error status (500) hides the window"

# An error page while hidden does not bring it up, although its text differs from the page's;
# neither does the next poll, which answers the page as it was before the errors: failures
# leave the kept text alone.
queue_fault error
e2e_await "$POLL_LIMIT" "the error page, then the page, then one more poll" \
    hidden_through $((first_error + 3)) "after a failed request"
second=$(grep "^GET $INFO_PATH " "$E2E_SITE_LOG" | sed -n "$((first_error + 1))p")
[[ $second == "GET $INFO_PATH 500 error" ]] ||
    e2e_fail "the poll after the first error got \"$second\", not the second error"
e2e_log "ok: an error page while hidden, and the unchanged page after it, leave the window hidden"

# The poll after the faults still works: a changed page brings the window up.
write_info 3
count=$(info_count)
e2e_await "$POLL_LIMIT" "the window to come up on a changed page after the errors" \
    shown_before $((count + 2)) "on a changed page after the errors"
e2e_await "$POLL_LIMIT" "the upper pane to load the changed page" pane_loaded 3
e2e_log "ok: after the errors, a changed page brings the window up again"

# A connection reset in the middle of the answer hides the window: half an answer is no answer.
queue_fault reset
e2e_await "$POLL_LIMIT" "the poll answered with a reset" \
    e2e_site_requested "^GET $INFO_PATH 200 reset$"
e2e_await 20 "the window to hide after a reset" window_hidden
e2e_log "ok: a connection reset in the middle of the answer hides the window"

# A changed answer that arrives a byte at a time (200 ms apart) still counts once complete: it
# brings the window up before any later poll (which gets the file, unchanged since the reset).
count=$(info_count)
queue_fault drip "<p>Slow news</p>"
e2e_await "$POLL_LIMIT" "the poll answered slowly" \
    e2e_site_requested "^GET $INFO_PATH 200 drip$"
e2e_await "$POLL_LIMIT" "the window to come up on a changed answer that arrives slowly" \
    shown_before $((count + 2)) "on a changed answer that arrived slowly"
e2e_log "ok: a changed answer delivered a byte at a time brings the window up"

echo "PASS: polling shows changed pages, ignores unchanged ones, hides on failed requests"

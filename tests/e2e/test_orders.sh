#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: the four order buttons hand their addresses to the desktop's mailto: and web
# handlers, and the uninstall command starts the uninstaller beside a copy and ends it, or
# tells that there is none.
#
# usage: test_orders.sh <path-to-Vistela>
# E2E_SITE: the site address the binary was built with (default http://127.0.0.1:8470); the
# site server answers there. E2E_ORDER_MAILBOX: the order mailbox it was built with (default
# orders@orvanti.example). E2E_XSELECTION, E2E_SITESERVER: see lib.sh. Needs xdg-open.
set -u

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/lib_builder.sh"

e2e_args "$@"
# Start-up may take a while on a small machine (the browser engine starts with the window).
readonly START_LIMIT=90

mailbox=${E2E_ORDER_MAILBOX:-orders@orvanti.example}
page="$site/meteo.html"

e2e_init
e2eb_init

handlers="$E2E_TMP/handlers"
e2eb_url_handlers "$handlers"
mail_log="$handlers/mail.log"
web_log="$handlers/web.log"

e2e_start_x
e2e_start_tray
e2e_start_site "$site"

# first_lines FILE: prints the lines of FILE joined by " | ", to show in a message.
first_lines() {
    tr '\n' '|' <"$1" 2>/dev/null | sed 's/|$//; s/|/ | /g'
}

# The desktop set up here: xdg-open hands each kind of address to its handler, unchanged.
probe_mail="mailto:probe@e2e.example?subject=a%20b&body=c%0Ad"
xdg-open "$probe_mail" >"$E2E_TMP/xdg-open.log" 2>&1 ||
    e2e_fail "xdg-open $probe_mail failed: $(cat "$E2E_TMP/xdg-open.log")"
for probe in "http://127.0.0.1:1/probe?a=1&b=2" "https://127.0.0.1:1/probe"; do
    xdg-open "$probe" >>"$E2E_TMP/xdg-open.log" 2>&1 ||
        e2e_fail "xdg-open $probe failed: $(cat "$E2E_TMP/xdg-open.log")"
done
e2e_await 10 "xdg-open to hand the probe to the mailto: handler" e2eb_lines "$mail_log" 1
e2e_await 10 "xdg-open to hand the probes to the web handler" e2eb_lines "$web_log" 2
[[ $(<"$mail_log") == "$probe_mail" ]] ||
    e2e_fail "the mailto: handler got \"$(first_lines "$mail_log")\", expected \"$probe_mail\""
[[ $(<"$web_log") == "http://127.0.0.1:1/probe?a=1&b=2"$'\n'"https://127.0.0.1:1/probe" ]] ||
    e2e_fail "the web handler got \"$(first_lines "$web_log")\""
rm -f "$mail_log" "$web_log"
e2e_log "ok: xdg-open hands mailto:, http: and https: addresses to the test's handlers"

# ---------------------------------------------------------------------------------------------
# Orders, from the product's configuration window with its values as it opens.

app_dir="$E2E_TMP/app"
mkdir -p "$app_dir"
cp "$1" "$app_dir/Vistela"
printf '[Param]\nPage=%s\nLangue=en\nDelaiInfo=15\n' "$page" >"$app_dir/Param.ini"

# start_notifier EXECUTABLE: starts it and waits until it has docked and shown its window, so
# that start-up no longer moves windows. Sets icon.
start_notifier() {
    e2e_start_app "$1"
    e2e_await "$START_LIMIT" "the tray icon of $1 to dock in trayer" e2e_icon_docked
    icon=$E2E_FOUND
    e2e_await "$START_LIMIT" "the notifier window of $1 to show" \
        e2eb_window_sized "${NOTIFIER_SIZE[@]}"
}

# open_menu: right-clicks the icon and waits for the tray menu.
open_menu() {
    e2e_click_window "$icon" 3
    e2e_await 20 "the tray menu after a right click on the icon $icon" e2eb_popup_shown
}

start_notifier "$app_dir/Vistela"
open_menu
e2e_keys Down Down Down Return
e2e_await 20 "the configuration window after \"Create your Vistela\"" \
    e2eb_window_sized "${CONFIG_SIZE[@]}"
read -r config _ <<<"$E2E_FOUND"
e2e_log "ok: the product runs and opens its configuration window $config"

# click_control LEFT TOP WIDTH HEIGHT: clicks the middle of a control on the shown tab.
click_control() {
    local x y
    read -r x y <<<"$(e2eb_control_point "$config" "$@" "${TABS[@]}")"
    e2e_click_at "$x" "$y" 1
}

# The values the orders carry, as the window shows them. The name field keeps the keyboard
# last: a line edit leaves Ctrl+Tab to the tab control.
read -r x y <<<"$(e2eb_control_point "$config" 2160 1200 6255 285 "${TABS[@]}")"
e2eb_field_text "$x" "$y" || e2e_fail "txtWebPage shows no text"
[[ $E2E_FOUND == "$page" ]] || e2e_fail "txtWebPage reads \"$E2E_FOUND\", expected \"$page\""
read -r x y <<<"$(e2eb_control_point "$config" 2160 840 2295 285 "${TABS[@]}")"
e2eb_field_text "$x" "$y" || e2e_fail "txtName shows no text"
[[ $E2E_FOUND == MyVistela ]] || e2e_fail "txtName reads \"$E2E_FOUND\", expected \"MyVistela\""

body="Vistela%20Name:%20MyVistela%0AUrl:%20$page%0APeriod:%2015%0A"
body+="Payment%20info%20(please%20complete):%20%0A%0Aicon%20file%20(add%20attachement)%0A"
expected_mail=(
    "mailto:$mailbox?subject=Vistela%20installation&body=$body"
    "mailto:$mailbox?subject=Vistela%20ProVersion&body=$body"
)
expected_web=(
    "$site/page20.php?product=1&lang=en"
    "$site/page20.php?product=2&lang=en"
)

# order BUTTON LOG LINE LEFT TOP WIDTH HEIGHT: clicks BUTTON and waits for line LINE of LOG.
order() {
    local button=$1 log=$2 line=$3
    shift 3
    click_control "$@"
    e2e_await 20 "$button to hand an address to the desktop ($log, line $line)" \
        e2eb_lines "$log" "$line"
}

e2e_keys ctrl+Tab
order cmdPayInstall "$web_log" 1 4440 5520 2775 495
order cmdMailInstall "$mail_log" 1 4440 6075 2775 495
# The button clicked last has the keyboard: Ctrl+Tab goes on to the Pro tab.
e2e_keys ctrl+Tab
order cmdPayPro "$web_log" 2 2040 3195 2775 855
order cmdMailPro "$mail_log" 2 5040 3195 2775 855

# check_log LOG EXPECTED...: LOG holds exactly the EXPECTED lines.
check_log() {
    local log=$1 i
    shift
    local got=()
    mapfile -t got <"$log"
    ((${#got[@]} == $#)) ||
        e2e_fail "$log holds ${#got[@]} addresses, expected $#: $(first_lines "$log")"
    for ((i = 0; i < $#; i++)); do
        [[ ${got[i]} == "${*:i+1:1}" ]] ||
            e2e_fail "address $((i + 1)) in $log is \"${got[i]}\", expected \"${*:i+1:1}\""
    done
}
check_log "$web_log" "${expected_web[@]}"
check_log "$mail_log" "${expected_mail[@]}"
e2e_log "ok: cmdPayInstall and cmdPayPro open ${expected_web[*]}"
e2e_log "ok: cmdMailInstall and cmdMailPro open the installation and Pro e-mails to $mailbox"

# Without a browser or a mail program, xdg-open finds "no method available": the buttons say
# what is missing in a message box, and the window stays.
rm -f "$XDG_CONFIG_HOME/mimeapps.list" "$XDG_DATA_HOME"/applications/e2e-*.desktop
xdg-open "https://127.0.0.1:1/probe" >"$E2E_TMP/xdg-open.log" 2>&1 &&
    e2e_fail "xdg-open still finds a handler on this system: $(cat "$E2E_TMP/xdg-open.log")"
# no_handler WHAT EXPECTED LEFT TOP WIDTH HEIGHT: clicks the button and reads its box.
no_handler() {
    local what=$1 expected=$2 box text
    shift 2
    click_control "$@"
    e2e_await 30 "a box titled \"Vistela\" saying there is no $what" e2e_dialog_shown Vistela
    box=$E2E_FOUND
    e2e_dialog_text "$box" || e2e_fail "no readable text in the box $box"
    text=$E2E_FOUND
    [[ $text == "$expected"* ]] ||
        e2e_fail "without a $what the box reads \"$text\", expected \"$expected...\""
    e2e_keys Return
    e2e_await 20 "Return (OK) to close the message box" e2e_dialog_closed "$box"
    e2e_log "ok: without a $what, \"$text\""
}
no_handler "mail program" "Vistela finds no e-mail program to write this message." \
    5040 3195 2775 855
no_handler "browser" "Vistela finds no web browser to open this page." 2040 3195 2775 855
grep -q "finds no web browser" "$E2E_APP_LOG" || e2e_fail "stderr does not say there is no browser"
e2eb_window_sized "${CONFIG_SIZE[@]}" >/dev/null || e2e_fail "the configuration window went away"

e2e_stop_app
e2e_await 20 "the product's processes to end" e2e_app_group_ended

# ---------------------------------------------------------------------------------------------
# Uninstall, in branded copies.

# make_copy FOLDER NAME: the binary as FOLDER/NAME with a Param.ini watching the sample page.
make_copy() {
    mkdir -p "$1"
    cp "$app_dir/Vistela" "$1/$2"
    printf '[Param]\nPage=%s\nLangue=en\nDelaiInfo=15\n' "$page" >"$1/Param.ini"
}

# ask_uninstall: opens the tray menu, chooses its last item and reads the box that comes up.
# Up from no current item goes to the last one. Sets box and box_text.
ask_uninstall() {
    open_menu
    e2e_keys Up Return
    e2e_await 20 "the menu to close after choosing its last item" e2eb_popup_gone
    e2e_await 20 "a box titled \"Vistela\" after choosing \"Unistall\"" e2e_dialog_shown Vistela
    box=$E2E_FOUND
    e2e_dialog_text "$box" || e2e_fail "no readable text in the box $box"
    box_text=$E2E_FOUND
}

uninstall_log="$E2E_TMP/uninstall.log"
notes_dir="$E2E_TMP/notes"
make_copy "$notes_dir" Notes
# shellcheck disable=SC2016 # $(pwd) is for the uninstaller's shell
printf '#!/bin/sh\nprintf "%%s\\n" "$(pwd)" >>"%s"\n' "$uninstall_log" >"$notes_dir/unins000"
chmod +x "$notes_dir/unins000"

start_notifier "$notes_dir/Notes"
ask_uninstall
[[ $box_text == "Unistall Notes ?" ]] ||
    e2e_fail "the uninstall question reads \"$box_text\", expected \"Unistall Notes ?\""
# The box's Yes button has the mnemonic Y (Return would press No, the default).
e2e_keys y
e2e_await 20 "the uninstaller to run" e2eb_lines "$uninstall_log" 1
[[ $(<"$uninstall_log") == "$notes_dir" ]] ||
    e2e_fail "the uninstaller ran in \"$(first_lines "$uninstall_log")\", expected \"$notes_dir\""
e2e_expect_clean_end "$icon" "the copy Notes"
e2e_log "ok: \"$box_text\" Yes (y) ran unins000 in $notes_dir and ended the copy (status $E2E_STATUS)"

memo_dir="$E2E_TMP/memo"
make_copy "$memo_dir" Memo
start_notifier "$memo_dir/Memo"
ask_uninstall
no_file="No Uninstall file at $memo_dir"
[[ $box_text == "$no_file" ]] ||
    e2e_fail "the uninstall command without uninstaller says \"$box_text\", expected \"$no_file\""
e2e_keys Return
e2e_await 20 "Return (OK) to close the message box" e2e_dialog_closed "$box"
e2e_alive "$E2E_APP_PID" || e2e_fail "the copy Memo ended after the message"
if ! e2e_icon_docked >/dev/null || [[ $E2E_FOUND != "$icon" ]]; then
    e2e_fail "the tray icon $icon of Memo is no longer docked after the message"
fi
[[ $(wc -l <"$uninstall_log") == 1 ]] ||
    e2e_fail "an uninstaller ran again: $(first_lines "$uninstall_log")"
e2e_log "ok: without uninstaller the copy says \"$box_text\" and keeps running"
e2e_stop_app

echo "PASS: order addresses, uninstall with and without an uninstaller"

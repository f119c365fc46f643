# shellcheck shell=bash disable=SC2034
# SPDX-License-Identifier: MIT
# Helpers of the end-to-end tests on a desktop panel that hosts StatusNotifier items: a
# session bus of the test's own, the XFCE panel with its notification area (which hosts
# StatusNotifier items and XEmbed icons alike), the XFCE window manager, and what the bus
# and the screen tell of the app's item.
#
# Source lib.sh first, then this file; call e2e_start_session_bus before e2e_start_x (the
# window manager and the panel keep their settings in a service on that bus).
#
# Tools: dbus-daemon and dbus-monitor (Debian dbus-daemon, dbus-bin), gdbus (libglib2.0-bin), xfce4-panel and xfwm4
# (their packages, with xfconf), python3; the e2e_xcolours probe (E2E_XCOLOURS).

E2E_BUS_PID=""
E2E_XFCE_PANEL_PID=""
E2E_ITEM=""   # the app's item on the bus: "service/path"

E2E_XCOLOURS=${E2E_XCOLOURS:-$(command -v e2e_xcolours)}

# Starts a session bus at a socket of the test's own (no abstract name, nothing shared) and
# exports its address; every service it starts ends with it.
e2e_start_session_bus() {
    local tool
    for tool in dbus-daemon gdbus setsid; do
        command -v "$tool" >/dev/null || e2e_fail "missing tool: $tool"
    done
    [[ -x $E2E_XCOLOURS ]] || e2e_fail "set E2E_XCOLOURS to the e2e_xcolours probe"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_TMP/session-bus"
    (exec setsid dbus-daemon --session --nofork --nopidfile --address="$DBUS_SESSION_BUS_ADDRESS" \
        >"$E2E_TMP/bus.log" 2>&1) &
    E2E_BUS_PID=$!
    E2E_SESSIONS+=" $E2E_BUS_PID"
    e2e_await 20 "the session bus to answer" e2e_bus_answers
    e2e_log "session bus at $DBUS_SESSION_BUS_ADDRESS (pid $E2E_BUS_PID)"
}

e2e_bus_answers() {
    e2e_alive "$E2E_BUS_PID" || e2e_fail "dbus-daemon ended at start-up"
    gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
        -m org.freedesktop.DBus.GetId >/dev/null 2>&1
}

# e2e_bus_get SERVICE PATH INTERFACE PROPERTY: prints the property as gdbus shows it.
e2e_bus_get() {
    gdbus call --session -d "$1" -o "$2" -m org.freedesktop.DBus.Properties.Get "$3" "$4" 2>&1
}

e2e_xfwm_running() {
    e2e_alive "$E2E_WM_PID" || e2e_fail "xfwm4 ended at start-up"
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# Starts the XFCE window manager, without its compositor, and waits until it manages the
# screen. It counts as the test's window manager (e2e_managed).
e2e_start_xfwm4() {
    command -v xfwm4 >/dev/null || e2e_fail "missing tool: xfwm4"
    xfwm4 --compositor=off --sm-client-disable >"$E2E_TMP/xfwm4.log" 2>&1 &
    E2E_WM_PID=$!
    e2e_await 30 "xfwm4 to manage the screen" e2e_xfwm_running
    e2e_log "xfwm4 manages the screen (pid $E2E_WM_PID)"
}

e2e_host_registered() {
    e2e_alive "$E2E_XFCE_PANEL_PID" || e2e_fail "xfce4-panel ended at start-up"
    local answer
    answer=$(e2e_bus_get org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
        org.kde.StatusNotifierWatcher IsStatusNotifierHostRegistered)
    echo "StatusNotifier host registered: $answer"
    [[ $answer == "(<true>,)" ]] || return 1
    [[ $("$E2E_XSELECTION" owner _NET_SYSTEM_TRAY_S0) != 0x0 ]]
}

# Starts xfce4-panel with one panel along the bottom of the screen that holds only the
# notification area, and waits until it hosts StatusNotifier items and XEmbed icons.
e2e_start_xfce_panel() {
    command -v xfce4-panel >/dev/null || e2e_fail "missing tool: xfce4-panel"
    local channel="$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml"
    mkdir -p "$channel"
    cat >"$channel/xfce4-panel.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=8;x=640;y=1010"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="32"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray">
      <property name="square-icons" type="bool" value="true"/>
    </property>
  </property>
</channel>
EOF
    (exec setsid xfce4-panel --disable-wm-check >"$E2E_TMP/xfce4-panel.log" 2>&1) &
    E2E_XFCE_PANEL_PID=$!
    E2E_SESSIONS+=" $E2E_XFCE_PANEL_PID"
    e2e_await 60 "xfce4-panel to host StatusNotifier items and XEmbed icons" e2e_host_registered
    e2e_log "xfce4-panel hosts the notification area (pid $E2E_XFCE_PANEL_PID)"
}

# Condition: the app's item is registered with the watcher; E2E_ITEM is "service/path".
e2e_item_registered() {
    local items item service pid
    items=$(e2e_bus_get org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
        org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems)
    for item in $(grep -o "'[^']*'" <<<"$items" | tr -d "'"); do
        service=${item%%/*}
        pid=$(gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
            -m org.freedesktop.DBus.GetConnectionUnixProcessID "$service" 2>/dev/null |
            grep -o '[0-9][0-9]*' | tail -1)
        if [[ $pid == "$E2E_APP_PID" ]]; then
            E2E_ITEM=$item
            E2E_FOUND=$item
            return 0
        fi
    done
    echo "items registered: $items"
    return 1
}

# Condition: no item of the app is registered any more.
e2e_item_gone() {
    e2e_item_registered >/dev/null || return 0
    echo "item $E2E_ITEM still registered"
    return 1
}

# e2e_item_get PROPERTY: the app's item's PROPERTY as gdbus shows it.
e2e_item_get() {
    e2e_bus_get "${E2E_ITEM%%/*}" "/${E2E_ITEM#*/}" org.kde.StatusNotifierItem "$1"
}

# Prints the item's menu as its host reads it, one entry a line: "label|visible" for a
# command, "-|visible" for a separator, in the menu's order.
e2e_item_menu() {
    local menu
    menu=$(e2e_item_get Menu | grep -o "'[^']*'" | tr -d "'")
    [[ -n $menu && $menu != /NO_DBUSMENU ]] || { echo "no menu published: $menu" && return 1; }
    gdbus call --session -d "${E2E_ITEM%%/*}" -o "$menu" -m com.canonical.dbusmenu.GetLayout \
        -- 0 -1 '[]' | python3 -c '
import re, sys
layout = sys.stdin.read()
for entry in re.findall(r"<\(\d+, \{([^}]*)\}", layout):
    label = re.search(r"\x27label\x27: <\x27([^\x27]*)\x27>", entry)
    visible = re.search(r"\x27visible\x27: <(true|false)>", entry)
    kind = "-" if "separator" in entry else (label.group(1) if label else "?")
    print("%s|%s" % (kind, visible.group(1) if visible else "true"))'
}

# e2e_write_solid_icon FILE RRGGBB: a 32x32 icon of one opaque colour, as an .ico file.
e2e_write_solid_icon() {
    python3 - "$1" "$2" <<'EOF'
import struct, sys
path, colour = sys.argv[1], int(sys.argv[2], 16)
side = 32
pixels = struct.pack("<I", 0xFF000000 | colour) * (side * side)
mask = b"\0" * (side * side // 8)
header = struct.pack("<IiiHHIIiiII", 40, side, side * 2, 1, 32, 0, len(pixels) + len(mask),
                     0, 0, 0, 0)
image = header + pixels + mask
with open(path, "wb") as out:
    out.write(struct.pack("<HHH", 0, 1, 1))
    out.write(struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), 22))
    out.write(image)
EOF
}

# e2e_count_colour X Y W H RRGGBB: prints how many pixels of the rectangle have the colour.
e2e_count_colour() {
    "$E2E_XCOLOURS" "$1" "$2" "$3" "$4" | awk -v c="$5" '$1 == c { n = $2 } END { print n + 0 }'
}

# Condition: the panel shows RRGGBB, the colour of the app's icon: E2E_FOUND is "x y", the
# middle of where it shows. The panel is the strip at the bottom of the screen.
e2e_panel_shows_colour() {
    local colour=$1 sw sh x n first="" last=""
    read -r sw sh <<<"$(e2e_screen_size)"
    for ((x = 0; x < sw; x += 16)); do
        n=$(e2e_count_colour "$x" $((sh - 40)) 16 40 "$colour")
        if ((n >= 16)); then
            [[ -n $first ]] || first=$x
            last=$x
        fi
    done
    [[ -n $first ]] || { echo "no $colour in the bottom 40 pixels of the screen" && return 1; }
    n=$(e2e_count_colour "$first" $((sh - 40)) $((last - first + 16)) 40 "$colour")
    ((n >= 200)) || { echo "only $n pixels of $colour on the panel" && return 1; }
    # The icon's rows: where the colour is, within the strip.
    local y top="" bottom=""
    for ((y = sh - 40; y < sh; y += 2)); do
        n=$(e2e_count_colour "$first" "$y" $((last - first + 16)) 2 "$colour")
        if ((n > 0)); then
            [[ -n $top ]] || top=$y
            bottom=$y
        fi
    done
    E2E_FOUND="$((first + (last - first + 16) / 2)) $(((top + bottom) / 2 + 1))"
    echo "the panel shows $colour around $E2E_FOUND"
}

# Condition: the panel shows a pop-up window (its menu) that is not the app's; E2E_FOUND is
# its id.
e2e_panel_menu_shown() {
    local id g own
    own=$(e2e_app_windows)
    for id in $(xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ { print $1 }'); do
        grep -qx "$id" <<<"$own" && continue
        g=$(e2e_geometry "$id") || continue
        [[ $g == *" IsViewable yes" ]] || continue
        read -r _ _ w h _ <<<"$g"
        ((w > 40 && h > 40)) || continue
        E2E_FOUND=$id
        return 0
    done
    echo "no pop-up menu of the panel is shown"
    return 1
}

# e2e_stacked_above UPPER LOWER: condition: the window manager stacks client UPPER above
# client LOWER (_NET_CLIENT_LIST_STACKING lists them bottom first).
e2e_stacked_above() {
    local stacking upper lower i=0 id
    stacking=$(xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | sed 's/.*# //; s/,/ /g')
    for id in $stacking; do
        i=$((i + 1))
        (($(printf '%d' "$id") == $(printf '%d' "$1"))) && upper=$i
        (($(printf '%d' "$id") == $(printf '%d' "$2"))) && lower=$i
    done
    echo "stacking (bottom first): $stacking; $1 at ${upper:-?}, $2 at ${lower:-?}"
    [[ -n ${upper:-} && -n ${lower:-} ]] && ((upper > lower))
}

# e2e_active WINDOW: condition: the window manager has made WINDOW the active window.
e2e_active() {
    local active
    active=$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed 's/.*# //')
    echo "active window: $active"
    [[ -n $active ]] && (($(printf '%d' "$active") == $(printf '%d' "$1")))
}

# e2e_panel_lost_colour RRGGBB: condition: the panel no longer shows the colour.
e2e_panel_lost_colour() {
    local sw sh n
    read -r sw sh <<<"$(e2e_screen_size)"
    n=$(e2e_count_colour 0 $((sh - 40)) "$sw" 40 "$1")
    ((n == 0)) || { echo "$n pixels of $1 still on the panel" && return 1; }
}

# Prints "name pid" for each connection to the session bus (its unique name).
e2e_bus_connections() {
    local name pid
    for name in $(gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
        -m org.freedesktop.DBus.ListNames | grep -o "':[0-9.]*'" | tr -d "'"); do
        pid=$(gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus \
            -m org.freedesktop.DBus.GetConnectionUnixProcessID "$name" 2>/dev/null |
            grep -o '[0-9][0-9]*' | tail -1)
        echo "$name ${pid:-?}"
    done
}

# e2e_bus_quiet SECONDS: fails unless the app sends nothing on the session bus for SECONDS
# (it has nothing to ask while nothing changes). Messages of a connection made meanwhile count
# as the app's, whoever made it; prints what it saw.
e2e_bus_quiet() {
    local others sent
    others=$(e2e_bus_connections | awk -v app="$E2E_APP_PID" '$2 != app { print $1 }')
    timeout "$1" dbus-monitor --session >"$E2E_TMP/monitor.log" 2>&1
    sent=$(grep -E '^(signal|method call|method return|error) ' "$E2E_TMP/monitor.log" |
        grep -v ' sender=org.freedesktop.DBus ' |
        grep -v -F -f <(awk '{ print "sender=" $0 " " }' <<<"$others") || true)
    [[ -z $sent ]] || e2e_fail "the app sent on the bus within $1 s of quiet:
$sent"
    echo "nothing from the app on the bus in $1 s"
}

# Ends the panel and every process of its session (its plug-ins), as a crash or a restart of
# the desktop's panel does.
e2e_end_xfce_panel() {
    local pids
    pids=$(e2e_group_pids "$E2E_XFCE_PANEL_PID")
    # shellcheck disable=SC2086
    [[ -n $pids ]] && e2e_end_pids $pids
    wait "$E2E_XFCE_PANEL_PID" 2>/dev/null
    e2e_log "xfce4-panel ended"
}

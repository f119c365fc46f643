#!/usr/bin/env bash
# Installs what Vistela needs to build and run (tools/debian-packages.txt, only the packages
# that are missing), builds it without the test
# suites, serves the bundled maker site on loopback and starts Vistela in the tray of the current
# desktop, watching a demo page that changes every minute. Quit from the tray menu, or press
# Ctrl+C here: either way the site server ends with it.
source "$(dirname "$0")/common.sh"
install_packages debian-packages.txt
configure_and_build OFF

# The notifier runs from a folder of its own, as a user would install it, with its settings
# beside it: the demo page, with a period of one minute (a poll every 70 s: seven ticks of 10 s).
run="$build/demo"
mkdir -p "$run"
cp "$build/app/Vistela" "$run/Vistela"
cp "$top"/app/icons/samples/*.ico "$run/" 2>/dev/null || true
cat > "$run/Param.ini" <<INI
[Param]
Page=$demo_site/demo/info.php
Langue=${VISTELA_LANGUAGE:-en}
DelaiInfo=1
INI

"$top/tools/siteserver.py" --port 8470 --log "$run/site.log" &
server=$!
trap 'kill "$server" 2>/dev/null' EXIT
echo "Starting $run/Vistela (quit from its tray menu; the site's requests go to $run/site.log)"
"$run/Vistela"

#!/usr/bin/env bash
# Installs what Vistela needs, builds it and starts it in the tray of the current desktop.
source "$(dirname "$0")/common.sh"
install_packages
configure_and_build
# The notifier runs from a folder of its own, as a user would install it.
run="$build/demo"
mkdir -p "$run"
cp "$build/app/Vistela" "$run/Vistela"
echo "Starting $run/Vistela (quit from its tray menu)"
exec "$run/Vistela"

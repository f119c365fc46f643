#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs one end-to-end test in namespaces of its own (as root): a network with loopback only, so
# that its servers on the fixed site port meet no other test's, nor a demo left running; and a
# private folder of compiled keyboard maps, which X servers starting side by side would
# otherwise write and read at the same time.
#
# usage: isolated.sh SCRIPT ARGUMENTS...
exec unshare -n -m sh -c '
    if [ -d /var/lib/xkb ]; then mount -t tmpfs tmpfs /var/lib/xkb || exit 2; fi
    ip link set lo up || exit 2
    exec bash "$@"' isolated.sh "$@"

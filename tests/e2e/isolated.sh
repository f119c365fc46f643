#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs one end-to-end test in namespaces of its own: a network with loopback only, so that its
# servers on the fixed site port meet no other test's, nor a demo left running; and a private
# folder of compiled keyboard maps, which X servers starting side by side would otherwise write
# and read at the same time.
#
# A user other than root gets the same namespaces inside a user namespace of its own, where it
# counts as root (Debian lets every user make one).
#
# usage: isolated.sh SCRIPT ARGUMENTS...
own_user=""
[ "$(id -u)" -eq 0 ] || own_user="--map-root-user"
# shellcheck disable=SC2016
exec unshare $own_user -n -m sh -c '
    if [ -d /var/lib/xkb ]; then mount -t tmpfs tmpfs /var/lib/xkb || exit 2; fi
    ip link set lo up || exit 2
    exec bash "$@"' isolated.sh "$@"

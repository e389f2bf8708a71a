#!/bin/sh
# Runs a command inside a lab of two namespaces (the DHCP tests, the main window on its fixed
# ports): this namespace holds the bridge br0 with the
# server address 10.78.0.1/24; a second namespace (held by a sleeping process, its PID in
# HALVION_CLIENT_NETNS_PID) holds the client interfaces cl1..cl4, each joined to the bridge by
# a veth pair; a third namespace (HALVION_OTHER_NETNS_PID) holds the interface os1, joined the
# same way, for another DHCP server on the same network. Nothing in it can reach a real
# interface of the machine. The lab has a mount namespace of its own too, with empty folders
# over the run and state folders of dhcpcd: a dhcpcd started in one lab would otherwise find the
# control socket of a dhcpcd in another (a second test run, or the machine's own) and hand its
# command over to that one, and leave its lease behind for the next run. Exits 77 (CTest:
# skipped) when namespaces or the tools are not available here.
set -u
lab_common="$(cd "$(dirname "$0")" && pwd)/lab_common.sh"
. "$lab_common"
lab_require "DHCP lab" unshare nsenter ip mount
if ! unshare -n -m true 2>/dev/null; then
    echo "SKIP: no permission to create a mount namespace for the DHCP lab (needs root)"
    exit 77
fi

# The lab shell sources the same helpers: their path is its $0.
exec unshare -n -m --propagation private sh -c '
    set -e
    . "$0"
    for folder in /run/dhcpcd /var/lib/dhcpcd; do
        mkdir -p "$folder" 2>/dev/null || true
        [ ! -d "$folder" ] || mount -t tmpfs -o mode=0755,size=1m lab-dhcpcd "$folder"
    done
    ip link set lo up
    lab_start_holder holder
    lab_start_holder other
    ip link add br0 type bridge
    ip addr add 10.78.0.1/24 dev br0
    ip link set br0 up
    for i in 1 2 3 4; do
        ip link add sv$i type veth peer name cl$i netns $holder
        ip link set sv$i master br0
        ip link set sv$i up
        nsenter -t $holder -n ip link set cl$i up
    done
    nsenter -t $holder -n ip link set lo up
    ip link add sv5 type veth peer name os1 netns $other
    ip link set sv5 master br0
    ip link set sv5 up
    nsenter -t $other -n ip link set lo up
    nsenter -t $other -n ip link set os1 up
    export HALVION_CLIENT_NETNS_PID=$holder HALVION_OTHER_NETNS_PID=$other
    "$@"
' "$lab_common" "$@"

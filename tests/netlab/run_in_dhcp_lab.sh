#!/bin/sh
# Runs a command inside a lab of two namespaces (the DHCP tests, the main window on its fixed
# ports): this namespace holds the bridge br0 with the
# server address 10.78.0.1/24; a second namespace (held by a sleeping process, its PID in
# HALVION_CLIENT_NETNS_PID) holds the client interfaces cl1..cl4, each joined to the bridge by
# a veth pair; a third namespace (HALVION_OTHER_NETNS_PID) holds the interface os1, joined the
# same way, for another DHCP server on the same network. Nothing in it can reach a real
# interface of the machine. Exits 77 (CTest: skipped) when namespaces or the tools are not
# available here.
set -u
for tool in unshare nsenter ip; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool (util-linux, iproute2) is needed for the DHCP lab"
        exit 77
    fi
done
if ! unshare -n true 2>/dev/null; then
    echo "SKIP: no permission to create a network namespace here (needs root)"
    exit 77
fi
exec unshare -n sh -c '
    set -e
    ip link set lo up
    unshare -n sleep 3600 &
    holder=$!
    unshare -n sleep 3600 &
    other=$!
    trap "kill $holder $other 2>/dev/null || true" EXIT
    # Wait until the holders have their own namespaces (bounded: 50 tries each).
    for pid in $holder $other; do
        tries=0
        while [ "$(readlink /proc/$pid/ns/net)" = "$(readlink /proc/self/ns/net)" ]; do
            tries=$((tries + 1)); [ $tries -le 50 ] || exit 1; sleep 0.02
        done
    done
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
' dhcplab "$@"

#!/bin/sh
# Runs a command inside a lab for the subnet sweep: this namespace holds the bridge br0 with
# 10.81.0.1/24 (the sweeping computer); two more namespaces, held by sleeping processes whose
# PIDs are in HALVION_SWEEP_NETNS_A_PID and HALVION_SWEEP_NETNS_B_PID, each hold an interface
# lan0 joined to the bridge by a veth pair. They play the other hosts of the subnet (and two
# hosts claiming one address, when both are given it). Nothing in it can reach a real interface
# of the machine. Exits 77 (CTest: skipped) when namespaces or the tools are not available.
set -u
for tool in unshare nsenter ip; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool (util-linux, iproute2) is needed for the sweep lab"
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
    a=$!
    unshare -n sleep 3600 &
    b=$!
    trap "kill $a $b 2>/dev/null || true" EXIT
    # Wait until both holders have namespaces of their own (bounded: 50 tries each).
    for holder in $a $b; do
        tries=0
        while [ "$(readlink /proc/$holder/ns/net)" = "$(readlink /proc/self/ns/net)" ]; do
            tries=$((tries + 1)); [ $tries -le 50 ] || exit 1; sleep 0.02
        done
    done
    ip link add br0 type bridge
    ip addr add 10.81.0.1/24 dev br0
    ip link set br0 up
    for side in a b; do
        if [ $side = a ]; then holder=$a; else holder=$b; fi
        ip link add sw$side type veth peer name lan0 netns $holder
        ip link set sw$side master br0
        ip link set sw$side up
        nsenter -t $holder -n ip link set lo up
        nsenter -t $holder -n ip link set lan0 up
    done
    export HALVION_SWEEP_NETNS_A_PID=$a HALVION_SWEEP_NETNS_B_PID=$b
    "$@"
' sweeplab "$@"

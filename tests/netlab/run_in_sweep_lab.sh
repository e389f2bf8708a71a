#!/bin/sh
# Runs a command inside a lab for the subnet sweep: this namespace holds the bridge br0 with
# 10.81.0.1/24 (the sweeping computer); two more namespaces, held by sleeping processes whose
# PIDs are in HALVION_SWEEP_NETNS_A_PID and HALVION_SWEEP_NETNS_B_PID, each hold an interface
# lan0 joined to the bridge by a veth pair. They play the other hosts of the subnet (and two
# hosts claiming one address, when both are given it). Nothing in it can reach a real interface
# of the machine. Exits 77 (CTest: skipped) when namespaces or the tools are not available.
set -u
lab_common="$(cd "$(dirname "$0")" && pwd)/lab_common.sh"
. "$lab_common"
lab_require "sweep lab" unshare nsenter ip

# The lab shell sources the same helpers: their path is its $0.
exec unshare -n sh -c '
    set -e
    . "$0"
    ip link set lo up
    lab_start_holder a
    lab_start_holder b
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
' "$lab_common" "$@"

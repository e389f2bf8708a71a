#!/usr/bin/env bash
# The demonstration of the scanner, run by "scripts/run.sh --scanner-lab" inside the lab of
# tests/netlab/run_in_sweep_lab.sh (never on a real interface): the program on br0 (10.81.0.1/24)
# and, in the lab's other two namespaces, simulated devices (tools/devsim/fleets/scanner_lab*.json),
# two web hosts (.10, .11) and a host that refuses (.12). A Desk (side A) and an Evac (side B) both
# claim 10.81.0.30; like two such hosts on a real network they win the address in turn (here
# every 3 s), until one of them is moved away.
# Closing the program ends the lab: the simulators and the race below are stopped and waited
# for, so that nothing is left in the lab's namespaces and they go with it.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${HALVION_BIN_DIR:-./build-release/bin}
in_a() { nsenter -t "$HALVION_SWEEP_NETNS_A_PID" -n "$@"; }
in_b() { nsenter -t "$HALVION_SWEEP_NETNS_B_PID" -n "$@"; }
mac_of() { "$@" ip -br link show dev lan0 | awk '{ print $3 }'; }
holds_twin() { "$@" ip -br addr show dev lan0 | grep -qw 10.81.0.30; }

started=()
stop_all() {
    [ ${#started[@]} -gt 0 ] || return 0
    kill "${started[@]}" 2>/dev/null || true
    wait "${started[@]}" 2>/dev/null || true
}
trap stop_all EXIT
# A signal ends the script through its EXIT trap as well.
trap 'exit 130' INT
trap 'exit 143' TERM HUP

for host in 10 11 12 21 22 23 24 25 30; do in_a ip addr add "10.81.0.$host/24" dev lan0; done
in_b ip addr add 10.81.0.30/24 dev lan0
# Started by nsenter itself, not through a function: nsenter becomes the simulator, so the PID
# kept is the simulator's own.
nsenter -t "$HALVION_SWEEP_NETNS_A_PID" -n "$bin/halvion-devsim" \
    --fleet tools/devsim/fleets/scanner_lab.json --web-host 10.81.0.10 --web-host 10.81.0.11 \
    --listen-broadcast --address-interface lan0 &
started+=($!)
nsenter -t "$HALVION_SWEEP_NETNS_B_PID" -n "$bin/halvion-devsim" \
    --fleet tools/devsim/fleets/scanner_lab_twin.json --listen-broadcast --address-interface lan0 &
started+=($!)

mac_a=$(mac_of in_a)
mac_b=$(mac_of in_b)
(
    # Its sleep would outlive it by a few seconds: it goes with it.
    trap 'kill $pause 2>/dev/null; exit 0' TERM
    turn=a
    while true; do
        sleep 3 &
        pause=$!
        wait $pause
        if holds_twin in_a && holds_twin in_b; then
            if [ $turn = a ]; then mac=$mac_a; turn=b; else mac=$mac_b; turn=a; fi
            ip neigh replace 10.81.0.30 lladdr "$mac" dev br0 nud permanent
        else
            ip neigh del 10.81.0.30 dev br0 2>/dev/null || true
            break
        fi
    done
) &
started+=($!)
"$bin/HalvionIpConfigurator" "$@"

#!/bin/sh
# ISC perfdhcp against this program's DHCP server and against ISC Kea (memfile lease store, same
# subnet, pool and lease time), inside the DHCP lab of the tests: namespaces joined over a bridge,
# nothing reaching a real interface. The rounds alternate, this server then Kea, each on a fresh
# server, so that both meet the same state of the machine. In each round perfdhcp starts four-way
# exchanges (DISCOVER, OFFER, REQUEST, ACK) for CLIENTS simulated clients at RATE a second for
# SECONDS, and counts those completed per second. Prints every round, the medians, and as its
# last line the ratio of the medians.
#   benchmarks/run_dhcp_benchmark.sh [BUILD_DIR] [CLIENTS] [ROUNDS] [RATE] [SECONDS]
# The /16 pool holds 65,279 addresses: CLIENTS at most 65,000. ROUNDS at least 3.
# Needs root, and the packages of scripts/install-deps.sh --benchmarks.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build-release}" && pwd)
clients=${2:-60000}
rounds=${3:-3}
rate=${4:-10000}
seconds=${5:-10}
server="$build/bin/halvion-dhcp-bench-server"
for tool in perfdhcp kea-dhcp4; do
    command -v "$tool" >/dev/null 2>&1 || [ -x "/usr/sbin/$tool" ] || {
        echo "$tool is missing: run scripts/install-deps.sh --benchmarks" >&2; exit 1; }
done
[ -x "$server" ] || { echo "build $server first (cmake --build $build)" >&2; exit 1; }
[ "$clients" -ge 1 ] && [ "$clients" -le 65000 ] || { echo "CLIENTS must be 1..65000" >&2; exit 2; }
[ "$rounds" -ge 3 ] || { echo "ROUNDS must be at least 3" >&2; exit 2; }
export PATH="$PATH:/usr/sbin:/sbin"

exec "$here/../tests/netlab/run_in_dhcp_lab.sh" sh -c '
    set -eu
    server=$1 clients=$2 rounds=$3 rate=$4 seconds=$5
    work=$(mktemp -d)
    trap "rm -rf $work" EXIT
    # A /16 beside the lab network, so that the pool holds every client of a round.
    ip addr add 10.79.0.1/16 dev br0
    nsenter -t "$HALVION_CLIENT_NETNS_PID" -n ip addr add 10.79.0.2/16 dev cl1
    cat > "$work/kea.json" <<JSON
{ "Dhcp4": {
    "interfaces-config": { "interfaces": [ "br0/10.79.0.1" ], "dhcp-socket-type": "udp" },
    "lease-database": { "type": "memfile", "persist": false, "lfc-interval": 0 },
    "valid-lifetime": 3600,
    "subnet4": [ { "id": 1, "subnet": "10.79.0.0/16", "pools": [ { "pool": "10.79.1.0 - 10.79.255.254" } ] } ],
    "loggers": [ { "name": "kea-dhcp4", "severity": "ERROR", "output_options": [ { "output": "$work/kea.log" } ] } ]
} }
JSON

    # Until something listens on UDP port 67 here (bounded: 10 s).
    listening() {
        tries=0
        until ss -uln "sport = :67" | grep -q ":67"; do
            tries=$((tries + 1)); [ $tries -le 200 ] || { echo "no server on port 67" >&2; return 1; }
            sleep 0.05
        done
    }
    # perfdhcp plays a relay agent at 10.79.0.2 for the simulated clients; prints the four-way
    # exchanges per second it counted (0 when none).
    measure() {
        nsenter -t "$HALVION_CLIENT_NETNS_PID" -n perfdhcp -4 -l cl1 -R "$clients" -r "$rate" -p "$seconds" \
            10.79.0.1 > "$work/perfdhcp.out" 2>&1 || true
        value=$(sed -n "s/^Rate: \([0-9.]*\) 4-way.*/\1/p" "$work/perfdhcp.out")
        echo "${value:-0}"
    }
    stopped() {
        kill "$1" 2>/dev/null || true
        wait "$1" 2>/dev/null || true
    }
    ours() {
        "$server" 10.79.0.1 10.79.1.0 10.79.255.254 600 > "$work/halvion.log" 2>&1 &
        pid=$!
        listening
        result=$(measure)
        stopped $pid
        echo "$result"
    }
    kea() {
        KEA_PIDFILE_DIR=$work KEA_LOCKFILE_DIR=$work kea-dhcp4 -c "$work/kea.json" > "$work/kea.out" 2>&1 &
        pid=$!
        listening
        sleep 0.5 # Kea opens its socket before it has read all of its configuration
        result=$(measure)
        stopped $pid
        echo "$result"
    }
    median() {
        tr " " "\n" | grep . | sort -n | awk "{ v[NR] = \$1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }"
    }

    echo "perfdhcp: $clients clients, exchanges started at $rate/s for $seconds s a round, $rounds rounds each, interleaved"
    all_ours="" all_kea=""
    round=1
    while [ $round -le "$rounds" ]; do
        a=$(ours)
        b=$(kea)
        echo "round $round: this server $a/s ($(tail -1 "$work/halvion.log")), Kea $b/s"
        all_ours="$all_ours $a" all_kea="$all_kea $b"
        round=$((round + 1))
    done
    m_ours=$(echo "$all_ours" | median)
    m_kea=$(echo "$all_kea" | median)
    echo "median: this server $m_ours four-way exchanges/s, Kea $m_kea four-way exchanges/s"
    awk -v a="$m_ours" -v b="$m_kea" -v n="$rounds" -v c="$clients" "BEGIN {
        if (b > 0) printf \"ratio this/Kea: %.2f (median of %d interleaved rounds, %d clients; goal >= 1)\\n\", a / b, n, c
        else print \"ratio this/Kea: none (Kea completed no exchange)\" }"
' dhcpbench "$server" "$clients" "$rounds" "$rate" "$seconds"

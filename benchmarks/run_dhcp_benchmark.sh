#!/bin/sh
# ISC perfdhcp against this program's DHCP server and, in the same run, against ISC Kea
# (memfile lease store, same subnet and pool), inside the DHCP lab of the tests: two network
# namespaces joined over a bridge, nothing reaching a real interface. Prints the four-way
# exchanges per second of both and their ratio.
#   benchmarks/run_dhcp_benchmark.sh [BUILD_DIR] [SECONDS] [RATE]
# (the /16 pool holds about 65,000 clients: keep SECONDS x the rate reached below that)
# Needs root, and the packages of scripts/install-deps.sh --benchmarks.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build-release}" && pwd)
seconds=${2:-5}
rate=${3:-20000}
server="$build/bin/halvion-dhcp-bench-server"
for tool in perfdhcp kea-dhcp4; do
    command -v "$tool" >/dev/null 2>&1 || [ -x "/usr/sbin/$tool" ] || {
        echo "$tool is missing: run scripts/install-deps.sh --benchmarks" >&2; exit 1; }
done
[ -x "$server" ] || { echo "build $server first (cmake --build $build)" >&2; exit 1; }

exec "$here/../tests/netlab/run_in_dhcp_lab.sh" sh -c '
    set -eu
    server=$1 seconds=$2 rate=$3
    work=$(mktemp -d)
    trap "rm -rf $work" EXIT
    # A /16 beside the lab network, so that the pool holds every client of the run.
    ip addr add 10.79.0.1/16 dev br0
    nsenter -t "$HALVION_CLIENT_NETNS_PID" -n ip addr add 10.79.0.2/16 dev cl1
    # perfdhcp plays a relay agent at 10.79.0.2 for many simulated clients.
    measure() {
        nsenter -t "$HALVION_CLIENT_NETNS_PID" -n perfdhcp -4 -l cl1 -r "$rate" -R 1000000 -p "$seconds" \
            10.79.0.1 2>&1 | sed -n "s/^Rate: \([0-9.]*\) 4-way.*/\1/p"
    }

    "$server" 10.79.0.1 10.79.1.0 10.79.255.254 $((seconds + 5)) > "$work/halvion.log" &
    sleep 1
    ours=$(measure)
    wait
    cat > "$work/kea.json" <<JSON
{ "Dhcp4": {
    "interfaces-config": { "interfaces": [ "br0/10.79.0.1" ], "dhcp-socket-type": "udp" },
    "lease-database": { "type": "memfile", "persist": false, "lfc-interval": 0 },
    "valid-lifetime": 3600,
    "subnet4": [ { "id": 1, "subnet": "10.79.0.0/16", "pools": [ { "pool": "10.79.1.0 - 10.79.255.254" } ] } ],
    "loggers": [ { "name": "kea-dhcp4", "severity": "ERROR", "output_options": [ { "output": "$work/kea.log" } ] } ]
} }
JSON
    KEA_PIDFILE_DIR=$work KEA_LOCKFILE_DIR=$work kea-dhcp4 -c "$work/kea.json" > "$work/kea.out" 2>&1 &
    kea=$!
    sleep 2
    theirs=$(measure)
    kill $kea; wait $kea 2>/dev/null || true

    echo "perfdhcp for ${seconds} s at up to ${rate}/s, new clients throughout"
    echo "this server: ${ours:-0} four-way exchanges/s ($(tail -1 "$work/halvion.log"))"
    echo "Kea:         ${theirs:-0} four-way exchanges/s"
    awk -v a="${ours:-0}" -v b="${theirs:-0}" "BEGIN { if (b > 0) printf \"ratio this/Kea: %.2f (goal >= 1)\\n\", a / b }"
' dhcpbench "$server" "$seconds" "$rate"

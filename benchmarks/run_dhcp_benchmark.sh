#!/bin/sh
# ISC perfdhcp against this program's DHCP server and against ISC Kea (memfile lease store, same
# subnet, pool and lease time, Kea's default single-threaded setup), inside the DHCP lab of the
# tests: namespaces joined over a bridge, nothing reaching a real interface.
#
# Each round runs both servers, each fresh, one after the other (the order alternates from round
# to round), so that both meet the same state of the machine. In a round, PARALLEL perfdhcp
# instances (each a relay agent of its own, with clients of its own) start four-way exchanges
# (DISCOVER, OFFER, REQUEST, ACK) at RATE a second in all, for SECONDS; the figure is the
# exchanges they completed per second. A comparison means something only at a rate one of the
# servers cannot meet: a server is saturated in a round when it answered less than 90% of the
# datagrams sent to it (the kernel's drops at its socket included). When neither is, the rate is
# doubled (up to three times) before the measured rounds.
#
#   benchmarks/run_dhcp_benchmark.sh [BUILD_DIR] [CLIENTS] [ROUNDS] [RATE] [SECONDS]
#   defaults: build-release, 60000, 5, 40000, 10
# The goal is for two cores: by default the servers run on CPUs 0 and 1 and perfdhcp on the
# others (SERVER_CPUS and CLIENT_CPUS, taskset lists, say otherwise; empty: anywhere, the
# whole-machine figure). `taskset -c 0,1` in front of the whole script would put perfdhcp on the
# same two cores, where the load generator starves the server it measures.
#
# Prints every round, the medians, and as its last line the verdict against the goal (this
# server >= 1.0x Kea); exits 0 when met, 1 when not, 2 when no rate saturated either server.
# The /16 pool holds 65,279 addresses: CLIENTS at most 65,000. ROUNDS at least 3.
# Needs root, and the packages of scripts/install-deps.sh --benchmarks.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build-release}" && pwd)
clients=${2:-60000}
rounds=${3:-5}
rate=${4:-40000}
seconds=${5:-10}
parallel=${PARALLEL:-4}
cpus=$(nproc)
if [ "$cpus" -ge 4 ]; then
    server_cpus=${SERVER_CPUS-0,1}
    client_cpus=${CLIENT_CPUS-2-$((cpus - 1))}
else
    server_cpus=${SERVER_CPUS-}
    client_cpus=${CLIENT_CPUS-}
fi
server="$build/bin/halvion-dhcp-bench-server"
for tool in perfdhcp kea-dhcp4; do
    command -v "$tool" >/dev/null 2>&1 || [ -x "/usr/sbin/$tool" ] || {
        echo "$tool is missing: run scripts/install-deps.sh --benchmarks" >&2; exit 1; }
done
[ -x "$server" ] || { echo "build $server first (cmake --build $build)" >&2; exit 1; }
[ "$clients" -ge 1 ] && [ "$clients" -le 65000 ] || { echo "CLIENTS must be 1..65000" >&2; exit 2; }
[ "$rounds" -ge 3 ] || { echo "ROUNDS must be at least 3" >&2; exit 2; }
[ "$parallel" -ge 1 ] && [ "$parallel" -le 4 ] || { echo "PARALLEL must be 1..4" >&2; exit 2; }
export PATH="$PATH:/usr/sbin:/sbin"

exec "$here/../tests/netlab/run_in_dhcp_lab.sh" sh -c '
    set -eu
    server=$1 clients=$2 rounds=$3 rate=$4 seconds=$5 parallel=$6 server_cpus=$7 client_cpus=$8
    work=$(mktemp -d)
    trap "rm -rf $work" EXIT
    export KEA_PIDFILE_DIR=$work KEA_LOCKFILE_DIR=$work
    # CPUS COMMAND...: the command on those CPUs, or where the system puts it. Only in the
    # background: it takes the place of the subshell, so that $! is the command itself.
    pinned() {
        cpus=$1; shift
        if [ -n "$cpus" ]; then exec taskset -c "$cpus" "$@"; else exec "$@"; fi
    }
    inclients() { nsenter -t "$HALVION_CLIENT_NETNS_PID" -n "$@"; }
    # A /16 beside the lab network, so that the pool holds every client of a round; relay agent i
    # of perfdhcp is 10.79.0.(1+i) on the client interface cl<i>.
    ip addr add 10.79.0.1/16 dev br0
    i=1
    while [ $i -le "$parallel" ]; do
        inclients ip addr add 10.79.0.$((1 + i))/16 dev cl$i
        i=$((i + 1))
    done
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
    # The UDP counters of the server side: datagrams in, out, and dropped at a full socket.
    counters() { awk "/^Udp:/ { if (seen) { print \$2, \$5, \$6; exit } seen = 1 }" /proc/net/snmp; }
    # Runs the perfdhcp instances at RATE/s in all; prints "completed sent" (four-way exchanges
    # per second, datagrams sent to the server).
    measure() {
        load=$1 instances=""
        i=1
        while [ $i -le "$parallel" ]; do
            pinned "$client_cpus" nsenter -t "$HALVION_CLIENT_NETNS_PID" -n perfdhcp -4 -l cl$i \
                -b mac=02:0c:0$i:00:00:00 -R $((clients / parallel)) -r $((load / parallel)) \
                -p "$seconds" 10.79.0.1 > "$work/perfdhcp.$i" 2>&1 &
            instances="$instances $!"
            i=$((i + 1))
        done
        for instance in $instances; do wait "$instance" || true; done
        cat "$work"/perfdhcp.* | awk "
            /^Rate: / { rate += \$2 }
            /^sent packets: / { sent += \$3 }
            END { printf \"%.1f %d\\n\", rate, sent }"
    }
    # The CPU time a process has used, in clock ticks, all of its threads.
    ticks() { awk "{ print \$14 + \$15 }" "/proc/$1/stat"; }
    # One server for one measurement: prints "completed answered-share socket-drops cpu-seconds
    # microseconds-per-answer".
    round() {
        who=$1 load=$2
        if [ "$who" = ours ]; then
            pinned "$server_cpus" "$server" 10.79.0.1 10.79.1.0 10.79.255.254 600 > "$work/halvion.log" 2>&1 &
        else
            pinned "$server_cpus" kea-dhcp4 -c "$work/kea.json" > "$work/kea.out" 2>&1 &
        fi
        pid=$!
        trap "kill $pid 2>/dev/null" EXIT INT TERM # the round runs in a subshell of its own
        listening
        [ "$who" = ours ] || sleep 0.5 # Kea opens its socket before it has read all of its configuration
        set -- $(counters); in0=$1 out0=$2 drop0=$3
        cpu0=$(ticks "$pid")
        set -- $(measure "$load"); completed=$1 sent=$2
        set -- $(counters); out=$(( $2 - out0 )) drops=$(( $3 - drop0 ))
        cpu=$(( $(ticks "$pid") - cpu0 ))
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        awk -v c="$completed" -v o="$out" -v s="$sent" -v d="$drops" -v t="$cpu" -v hz="$(getconf CLK_TCK)" "BEGIN {
            share = s > 0 ? o / s : 0
            printf \"%s %.3f %d %.1f %.1f\\n\", c, share, d, t / hz, (o > 0 ? t / hz / o * 1e6 : 0) }"
    }
    saturated() { awk -v s="$1" "BEGIN { exit !(s < 0.9) }"; }
    median() {
        tr " " "\n" | grep . | sort -n | awk "{ v[NR] = \$1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }"
    }

    echo "machine: $(nproc) CPUs here, servers on ${server_cpus:-any CPU}, perfdhcp on ${client_cpus:-any CPU}; load average at the start: $(cut -d" " -f1-3 /proc/loadavg)"
    # The rate: doubled until one of the servers cannot keep up (short rounds).
    tries=0
    while :; do
        set -- $(round ours "$rate"); ours_share=$2
        set -- $(round kea "$rate"); kea_share=$2
        if saturated "$ours_share" || saturated "$kea_share"; then break; fi
        echo "at $rate/s both servers answered 90% or more (this server $ours_share, Kea $kea_share): doubling the rate"
        tries=$((tries + 1))
        if [ $tries -gt 3 ]; then
            echo "FAIL: no rate up to $rate/s saturated either server; the comparison would say nothing (raise RATE or PARALLEL)"
            exit 2
        fi
        rate=$((rate * 2))
    done

    echo "perfdhcp: $parallel instances, $clients clients in all, exchanges started at $rate/s in all for $seconds s a round, $rounds rounds, interleaved"
    all_ours="" all_kea="" saturated_rounds=0
    r=1
    while [ $r -le "$rounds" ]; do
        if [ $((r % 2)) -eq 1 ]; then
            set -- $(round ours "$rate"); a=$1 a_share=$2 a_drops=$3 a_cpu=$4 a_cost=$5
            set -- $(round kea "$rate"); b=$1 b_share=$2 b_drops=$3 b_cpu=$4 b_cost=$5
        else
            set -- $(round kea "$rate"); b=$1 b_share=$2 b_drops=$3 b_cpu=$4 b_cost=$5
            set -- $(round ours "$rate"); a=$1 a_share=$2 a_drops=$3 a_cpu=$4 a_cost=$5
        fi
        if saturated "$a_share" || saturated "$b_share"; then saturated_rounds=$((saturated_rounds + 1)); fi
        echo "round $r: this server $a/s (answered $a_share of what was sent, $a_drops dropped at its socket, CPU $a_cpu s, $a_cost us an answer), Kea $b/s (answered $b_share, $b_drops dropped, CPU $b_cpu s, $b_cost us an answer)"
        all_ours="$all_ours $a" all_kea="$all_kea $b"
        r=$((r + 1))
    done
    m_ours=$(echo "$all_ours" | median)
    m_kea=$(echo "$all_kea" | median)
    echo "median: this server $m_ours four-way exchanges/s, Kea $m_kea four-way exchanges/s"
    echo "load average at the end: $(cut -d" " -f1-3 /proc/loadavg)"
    if [ $((saturated_rounds * 2)) -le "$rounds" ]; then
        echo "FAIL: only $saturated_rounds of $rounds rounds saturated a server at $rate/s; the comparison would say nothing"
        exit 2
    fi
    awk -v a="$m_ours" -v b="$m_kea" -v n="$rounds" -v r="$rate" "BEGIN {
        ratio = b > 0 ? a / b : 0
        verdict = (b > 0 && ratio >= 1.0) ? \"PASS\" : \"FAIL\"
        printf \"%s: this server %.2fx Kea at saturation (%d/s offered, median of %d interleaved rounds; goal >= 1.0)\\n\", verdict, ratio, r, n
        exit verdict == \"PASS\" ? 0 : 1 }"
' dhcpbench "$server" "$clients" "$rounds" "$rate" "$seconds" "$parallel" "$server_cpus" "$client_cpus"

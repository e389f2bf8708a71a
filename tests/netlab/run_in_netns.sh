#!/bin/sh
# Runs a command inside a new network namespace of its own, with a veth pair carrying test
# addresses (10.77.0.0/24): the configurator at 10.77.0.1, devices from 10.77.0.5. Nothing in
# it can reach a real interface of the machine. Exits 77 (CTest: skipped) when namespaces or
# the ip tool are not available here.
set -u
if ! command -v unshare >/dev/null 2>&1 || ! command -v ip >/dev/null 2>&1; then
    echo "SKIP: unshare and ip (util-linux, iproute2) are needed for network namespace tests"
    exit 77
fi
if ! unshare -n true 2>/dev/null; then
    echo "SKIP: no permission to create a network namespace here (needs root or user namespaces)"
    exit 77
fi
exec unshare -n sh -c '
    set -e
    ip link set lo up
    ip link add lab0 type veth peer name lab1
    ip addr add 10.77.0.1/24 dev lab0
    for host in 5 6 7; do ip addr add 10.77.0.$host/24 dev lab0; done
    ip link set lab0 up
    ip link set lab1 up
    exec "$@"
' netlab "$@"

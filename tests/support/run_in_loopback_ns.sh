#!/bin/sh
# Runs a test in a network namespace of its own with only the loopback interface up: what it
# serves and asks for stays inside, and the Internet is out of reach. Exits 77 (CTest: skipped)
# where namespaces are not available.
set -u
if ! command -v unshare >/dev/null 2>&1 || ! command -v ip >/dev/null 2>&1; then
    echo "SKIP: unshare and ip (util-linux, iproute2) are needed for network namespace tests"
    exit 77
fi
if ! unshare -n true 2>/dev/null; then
    echo "SKIP: no permission to create a network namespace here (needs root or user namespaces)"
    exit 77
fi
exec unshare -n sh -c 'ip link set lo up && exec "$@"' loopback-ns "$@"

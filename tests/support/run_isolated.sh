#!/bin/sh
# The default launcher of every test: where this user may create a network namespace (root), the
# test runs in one of its own with only loopback up, so that the loopback addresses and fixed ports
# it binds never meet those of another test, a second copy of the suite or the program itself.
# Elsewhere the test runs as it is, on the machine's loopback.
if command -v unshare >/dev/null 2>&1 && command -v ip >/dev/null 2>&1 && unshare -n true 2>/dev/null; then
    exec unshare -n sh -c 'ip link set lo up && exec "$@"' isolated "$@"
fi
exec "$@"

#!/bin/sh
# Runs a test in a mount namespace of its own, where it may mount small scratch file systems (a
# full disk, a read-only folder) without touching the machine's mounts. Where no such namespace
# can be made (no root, no unshare), the test runs as it is and skips the cases that need one.
if command -v unshare >/dev/null 2>&1 && unshare -m --propagation private true 2>/dev/null; then
    exec unshare -m --propagation private env HALVION_OWN_MOUNT_NAMESPACE=1 "$@"
fi
exec "$@"

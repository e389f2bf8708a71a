#!/usr/bin/env bash
# Installs what is needed, builds the program (Release) and starts it together with a simulated
# installation: one device of each kind on 127.0.20.1 to 127.0.20.15 (tools/devsim/fleets).
# Find them with "&Another network": network 127.0.20.0, range 1-15; Ctrl+Shift+"Refresh" then
# gives every device settings, with the demonstration alarm files named by AUTOFILL_PATH.
# The devices' own command ports are 6000 on those addresses, so the program listens for their
# reports on port 6100 here (HALVION_CONFIGURATION_PORT); real devices report to 6000.
# Without the simulated devices: scripts/run.sh --no-simulator
# The scanner (a subnet sweep) needs a network of its own: scripts/run.sh --scanner-lab (as root)
# starts the program inside a lab of network namespaces with simulated devices on 10.81.0.0/24
# (scripts/scanner-lab.sh); nothing reaches a real interface.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--scanner-lab" ] && [ "$(id -u)" != 0 ]; then
    echo "The scanner lab makes network namespaces: run it as root, e.g. sudo -E bash scripts/run.sh --scanner-lab" >&2
    exit 1
fi
bash scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALVION_BUILD_TESTS=OFF
cmake --build build-release

if [ "${1:-}" = "--scanner-lab" ]; then
    shift
    exec tests/netlab/run_in_sweep_lab.sh bash scripts/scanner-lab.sh "$@"
fi

if [ "${1:-}" = "--no-simulator" ]; then
    shift
    exec ./build-release/bin/HalvionIpConfigurator "$@"
fi

port=6100
state=$(mktemp -d)
./build-release/bin/halvion-devsim --fleet tools/devsim/fleets/demo_installation.json \
    --configurator-port "$port" --state-dir "$state" &
simulator=$!
trap 'kill "$simulator" 2>/dev/null || true; rm -rf "$state"' EXIT
HALVION_CONFIGURATION_PORT=$port AUTOFILL_PATH="$PWD/tools/devsim/fleets/demo_alarms" \
    ./build-release/bin/HalvionIpConfigurator "$@"

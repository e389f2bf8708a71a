#!/usr/bin/env bash
# Installs what building and running need (scripts/install-deps.sh; the test suite's packages are
# scripts/install-deps.sh --tests), builds the program (Release) and starts it together with a
# simulated installation: one device of each kind on 127.0.20.1 to 127.0.20.15
# (tools/devsim/fleets), on this computer's loopback alone.
# Find them with "&Another network": network 127.0.20.0, range 1-15; Ctrl+Shift+"Refresh" then
# gives every device settings, with the demonstration alarm files named by AUTOFILL_PATH.
# "&Refresh" finds them too: here it probes 127.255.255.255, the loopback's broadcast address,
# where the simulated devices listen (HALVION_REFRESH_ADDRESS, --listen-loopback-broadcast), so
# the demonstration never broadcasts on a real interface.
# The devices' own command ports are 6000 on those addresses, so the program listens for their
# reports on port 6100 here (HALVION_CONFIGURATION_PORT); real devices report to 6000.
# The devices keep what they are sent in build-release/demo-devices (a folder per address, with
# the configuration.xml a device holds); delete it to start afresh.
# Without the simulated devices: scripts/run.sh --no-simulator
# The scanner (a subnet sweep) needs a network of its own: scripts/run.sh --scanner-lab (as root,
# or with sudo -E) starts the program inside a lab of network namespaces with simulated devices
# on 10.81.0.0/24 (scripts/scanner-lab.sh); nothing reaches a real interface, and closing the
# program ends the lab.
set -euo pipefail
cd "$(dirname "$0")/.."
deps=()
if [ "${1:-}" = "--scanner-lab" ]; then
    if [ "$(id -u)" != 0 ]; then
        echo "The scanner lab makes network namespaces: run it as root (bash scripts/run.sh --scanner-lab), or sudo -E bash scripts/run.sh --scanner-lab" >&2
        exit 1
    fi
    deps=(--lab)
fi
bash scripts/install-deps.sh "${deps[@]}"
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
state=build-release/demo-devices
mkdir -p "$state"
./build-release/bin/halvion-devsim --fleet tools/devsim/fleets/demo_installation.json \
    --configurator-port "$port" --state-dir "$state" --listen-loopback-broadcast &
simulator=$!
trap 'kill "$simulator" 2>/dev/null || true; wait "$simulator" 2>/dev/null || true' EXIT
HALVION_CONFIGURATION_PORT=$port HALVION_REFRESH_ADDRESS=127.255.255.255 \
    AUTOFILL_PATH="$PWD/tools/devsim/fleets/demo_alarms" \
    ./build-release/bin/HalvionIpConfigurator "$@"

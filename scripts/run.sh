#!/usr/bin/env bash
# Installs what is needed, builds the program (Release) and starts it together with a simulated
# installation: one device of each kind on 127.0.20.1 to 127.0.20.15 (tools/devsim/fleets).
# Find them with "&Another network": network 127.0.20.0, range 1-15.
# The devices' own command ports are 6000 on those addresses, so the program listens for their
# reports on port 6100 here (HALVION_CONFIGURATION_PORT); real devices report to 6000.
# Without the simulated devices: scripts/run.sh --no-simulator
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALVION_BUILD_TESTS=OFF
cmake --build build-release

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
HALVION_CONFIGURATION_PORT=$port ./build-release/bin/HalvionIpConfigurator "$@"

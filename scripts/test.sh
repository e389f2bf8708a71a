#!/usr/bin/env bash
# Installs what is needed and checks that every C++ source is laid out as .clang-format says
# (scripts/format.sh --check), then builds and runs the whole test suite twice: with AddressSanitizer
# and UndefinedBehaviorSanitizer (Debug), and as the program ships (Release). Warnings are errors.
# Then every fuzzing harness runs briefly (scripts/fuzz.sh --ci: fixed seed, capped runs, at most
# 20 s each); a finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --fuzz

echo "== format: every C++ source as .clang-format lays it out"
bash scripts/format.sh --check

jobs=$(nproc)
run_suite() {
    local folder=$1
    shift
    echo "== $folder: configure, build, test"
    cmake -S . -B "$folder" -G Ninja -DHALVION_BUILD_TESTS=ON -DHALVION_WARNINGS_AS_ERRORS=ON "$@"
    cmake --build "$folder" --parallel "$jobs"
    ctest --test-dir "$folder" --output-on-failure --parallel "$jobs" --timeout 600
}

run_suite build-tests -DCMAKE_BUILD_TYPE=Debug -DHALVION_SANITIZE=ON
run_suite build-tests-release -DCMAKE_BUILD_TYPE=Release -DHALVION_SANITIZE=OFF

echo "== build-fuzz: fuzzing harnesses, briefly"
bash scripts/fuzz.sh --ci

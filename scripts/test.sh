#!/usr/bin/env bash
# CI, and the whole check before landing:
#  1. installs what is needed (scripts/install-deps.sh --checks);
#  2. checks that every C++ source is laid out as .clang-format says (scripts/format.sh --check);
#  3. builds the whole tree with clang 14 and AddressSanitizer and UndefinedBehaviorSanitizer
#     (Debug, build-tests), lints the sources changed since the base with clang-tidy 14
#     (scripts/lint.sh; every source with --lint-all) and runs the test suite there;
#  4. builds the whole tree with GCC as the program ships (Release, build-tests-release) and runs
#     the test suite there;
#  5. runs every fuzzing harness briefly (scripts/fuzz.sh --ci: fixed seed, capped runs, at most
#     20 s each).
# Warnings are errors in every build; a finding of any step fails the run. Builds and tests use
# every core this process may run on (HALVION_JOBS sets another number). ccache, where installed,
# keeps the objects for the next run (CCACHE_DIR says where) unless HALVION_CCACHE=off: with an
# empty cache every object is a miss, which costs a little more than compiling alone.
set -euo pipefail
cd "$(dirname "$0")/.."

lint=()
for option in "$@"; do
    case $option in
        --lint-all) lint=(--all) ;;
        *) echo "test.sh: unknown option $option" >&2; exit 2 ;;
    esac
done

step() {
    echo "== $1 ($(date +%T))"
}

step "packages"
bash scripts/install-deps.sh --checks

step "format: every C++ source as .clang-format lays it out"
bash scripts/format.sh --check

jobs=${HALVION_JOBS:-$(nproc)}
launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=)
if [ "${HALVION_CCACHE:-on}" != off ] && command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
build() {
    local folder=$1
    shift
    step "$folder: configure and build"
    cmake -S . -B "$folder" -G Ninja -DHALVION_BUILD_TESTS=ON -DHALVION_WARNINGS_AS_ERRORS=ON \
        "${launcher[@]}" "$@"
    cmake --build "$folder" --parallel "$jobs"
}
run_tests() {
    step "$1: test"
    ctest --test-dir "$1" --output-on-failure --parallel "$jobs" --timeout 600
}

# The sanitizer build is the clang build as well: GCC builds the shipped program below.
build build-tests -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug -DHALVION_SANITIZE=ON
step "lint: clang-tidy over the program, the command-line tool and the simulator"
bash scripts/lint.sh -p build-tests -j "$jobs" "${lint[@]}"
run_tests build-tests

build build-tests-release -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Release -DHALVION_SANITIZE=OFF
run_tests build-tests-release

step "build-fuzz: fuzzing harnesses, briefly"
bash scripts/fuzz.sh --ci
step "done"

#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ (clang, in build-fuzz/) and runs each in turn, one
# process on one core, starting from its seeds in fuzz/corpus/<harness>/.
#
#   scripts/fuzz.sh [SECONDS] [HARNESS...]   each harness for SECONDS (default 180)
#   scripts/fuzz.sh --ci [HARNESS...]        the CI run: fixed seed, a capped number of runs,
#                                            at most 20 s each
#
# A finding stops that harness: its reproducer goes to fuzz/findings/<harness>/ and the script
# exits with 1 after the last harness. Inputs that grow the coverage are kept in
# build-fuzz/corpus/<harness>/ for the next run (never committed).
set -euo pipefail
cd "$(dirname "$0")/.."

ci=0
seconds=180
if [ "${1:-}" = "--ci" ]; then
    ci=1
    seconds=20
    shift
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
    seconds=$1
    shift
fi

compiler=${HALVION_FUZZ_CXX:-clang++-14}
command -v "$compiler" >/dev/null || { echo "fuzz.sh: $compiler is missing (Debian: clang libclang-rt-14-dev)" >&2; exit 2; }

folder=build-fuzz
launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=)
if [ "${HALVION_CCACHE:-on}" != off ] && command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$folder" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DHALVION_BUILD_FUZZERS=ON -DHALVION_BUILD_TESTS=OFF -DHALVION_WARNINGS_AS_ERRORS=ON "${launcher[@]}" >/dev/null
cmake --build "$folder" --parallel "$(nproc)"

if [ $# -gt 0 ]; then
    harnesses=("$@")
else
    mapfile -t harnesses < "$folder/fuzzers.txt"
fi

# Runs per harness in CI: about 20 s of the slowest machine; the sealed envelopes cost an RSA
# operation each.
ci_runs() {
    case $1 in
        fuzz_sealed_envelope) echo 3000 ;;
        *) echo 20000 ;;
    esac
}
# Largest input: documents and camera lists need room for a few elements; datagrams and frames
# stay small.
max_len() {
    case $1 in
        fuzz_document | fuzz_iss_camera_list | fuzz_voice_catalogue | fuzz_fleet_file) echo 16384 ;;
        *) echo 4096 ;;
    esac
}

failed=()
for name in "${harnesses[@]}"; do
    binary=$folder/bin/$name
    [ -x "$binary" ] || { echo "fuzz.sh: no harness $name" >&2; exit 2; }
    work=$folder/corpus/$name
    findings=fuzz/findings/$name
    mkdir -p "$work" "$findings"
    options=(
        -max_total_time="$seconds"
        -max_len="$(max_len "$name")"
        # Reading is linear in the input: no input of max_len (a few ms each) may take this
        # long. Wall-clock time, so it leaves room for a machine shared with builds.
        -timeout=10
        # The harnesses check the heap per input themselves (Fuzz::MemoryWatch); these catch
        # what escapes that: a single huge allocation, or a process that keeps growing.
        -malloc_limit_mb=64
        -rss_limit_mb=1024
        -print_final_stats=1
        -artifact_prefix="$findings/"
    )
    [ -f "fuzz/dict/$name.dict" ] && options+=(-dict="fuzz/dict/$name.dict")
    if [ "$ci" = 1 ]; then
        options+=(-seed=1 -runs="$(ci_runs "$name")")
    fi
    echo "== $name"
    log=$folder/$name.log
    # The address sanitizer keeps every distinct allocation stack for the life of the process,
    # and the CBOR reader's recursion makes new ones all along: with full stacks a long run grew
    # past 1 GB in three million inputs while its heap held 24 MB. Findings are reported
    # without the allocation stacks; run the reproducer alone (bin/<harness> <file>) to see them.
    # The default quarantine of freed memory (256 MB) takes the peak RSS past half of
    # -rss_limit_mb, after which libFuzzer purges the allocator every second; every allocation
    # then faults its pages in again, and long runs slowed from 7,500 to under 1,000 inputs a
    # second. With 16 MB they stay under 100 MB. A use after free is caught while the block is
    # among the last 16 MB freed, which holds the reading of a whole input (a few hundred KB in
    # the two harnesses measured).
    status=0
    ASAN_OPTIONS="malloc_context_size=0:quarantine_size_mb=16${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
        "$binary" "${options[@]}" "$work" "fuzz/corpus/$name" >"$log" 2>&1 || status=$?
    if [ "$status" = 0 ]; then
        grep -E '^stat::number_of_executed_units|^#[0-9]+.*(DONE|pulse)' "$log" | tail -2 || true
    elif grep -q '^==[0-9]*== libFuzzer: run interrupted; exiting' "$log"; then
        # Ctrl-C: libFuzzer stops cleanly, which is not a finding; the harnesses after it do not run.
        grep -E '^stat::number_of_executed_units' "$log" || true
        echo "Fuzzing interrupted in $name" >&2
        exit 130
    else
        failed+=("$name")
        tail -n 40 "$log"
        echo "!! $name: finding, reproducer in $findings/"
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzzing found faults in: ${failed[*]}" >&2
    exit 1
fi
echo "Fuzzing: no findings in ${#harnesses[@]} harnesses"

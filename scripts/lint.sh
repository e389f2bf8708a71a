#!/usr/bin/env bash
# Lints the program, the command-line tool and the simulator (the C++ sources in src/ and tools/)
# with clang-tidy 14 and the checks of .clang-tidy. Any finding fails.
#
#   scripts/lint.sh [-p BUILD] [-j JOBS]            the sources changed since the base (below)
#   scripts/lint.sh [-p BUILD] [-j JOBS] --all      every source (a few minutes on two cores)
#   scripts/lint.sh [-p BUILD] [-j JOBS] --base REF the sources changed since REF
#   scripts/lint.sh [-p BUILD] [-j JOBS] FILE...    these sources
#   --list with any of these prints the sources instead of checking them
#
# BUILD is a build folder that has been built (clang-tidy reads its compile_commands.json and the
# headers uic and moc made there); build-tests (the sanitizer build of scripts/test.sh) unless
# given. A GCC build folder serves as well as a clang one.
#
# The base: HALVION_LINT_BASE when set; else, on a branch, the commit where it left main
# (origin/main, or main without a remote), which is everything a landing would bring; else, on main
# itself, the commit before HEAD. Changed sources are the .cpp files changed since the base, the
# files that include a changed header (directly or through other headers), and every source when
# .clang-tidy or this script changed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

build=build-tests
jobs=$(nproc)
mode=changed
list=0
base=${HALVION_LINT_BASE:-}
files=()
while [ $# -gt 0 ]; do
    case $1 in
        -p) build=$2; shift 2 ;;
        -j) jobs=$2; shift 2 ;;
        --all) mode=all; shift ;;
        --base) base=$2; shift 2 ;;
        --list) list=1; shift ;;
        -*) echo "lint.sh: unknown option $1" >&2; exit 2 ;;
        *) mode=files; files+=("$1"); shift ;;
    esac
done

tidy=${HALVION_CLANG_TIDY:-clang-tidy-14}
command -v "$tidy" >/dev/null || { echo "lint.sh: $tidy is missing (Debian: clang-tidy-14)" >&2; exit 2; }
database=$build/compile_commands.json
[ -f "$database" ] || {
    echo "lint.sh: no $database; configure and build that folder first (scripts/test.sh does)" >&2
    exit 2
}

# Every source the linting covers that the build compiles.
in_database() {
    local file
    while read -r file; do
        grep -qF "\"file\": \"$root/$file\"" "$database" && echo "$file"
    done
}
mapfile -t covered < <(git ls-files -- 'src/*.cpp' 'tools/*.cpp' | in_database)

# The sources that a change of these files can give new findings in.
affected_by() {
    local changed=("$@") headers=() file name next
    for file in "${changed[@]}"; do
        case $file in
            .clang-tidy | scripts/lint.sh) printf '%s\n' "${covered[@]}"; return ;;
            *.h) headers+=("$file") ;;
            *.cpp) echo "$file" ;;
        esac
    done
    # Headers that include a changed header are changed too, until no new one turns up. Includes
    # are matched by file name: a name shared by two headers only lints a little more.
    local -A seen=()
    while [ ${#headers[@]} -gt 0 ]; do
        next=()
        for file in "${headers[@]}"; do
            [ -n "${seen[$file]:-}" ] && continue
            seen[$file]=1
            name=$(basename "$file")
            while read -r includer; do
                case $includer in
                    *.h) next+=("$includer") ;;
                    *.cpp) echo "$includer" ;;
                esac
            done < <(git grep -lE "^#[[:space:]]*include \"([^\"]*/)?${name//./\\.}\"" -- 'src/*' 'tools/*' || true)
        done
        headers=("${next[@]}")
    done
}

case $mode in
    all) targets=("${covered[@]}") ;;
    files) mapfile -t targets < <(printf '%s\n' "${files[@]}" | in_database) ;;
    changed)
        if [ -z "$base" ]; then
            main=main
            git rev-parse -q --verify origin/main >/dev/null && main=origin/main
            base=$(git merge-base HEAD "$main" 2>/dev/null || true)
            [ "$base" = "$(git rev-parse HEAD)" ] && base=HEAD~1
        fi
        if [ -n "$base" ] && git rev-parse -q --verify "$base^{commit}" >/dev/null; then
            mapfile -t changed < <(git diff --name-only "$base" -- .clang-tidy scripts/lint.sh 'src/*' 'tools/*')
            mapfile -t targets < <(affected_by "${changed[@]}" | sort -u | grep -xF -f <(printf '%s\n' "${covered[@]}") || true)
            echo "Lint: sources changed since $(git rev-parse --short "$base")"
        else
            # A shallow clone, or no main to compare with: nothing tells what changed.
            echo "Lint: no base commit here (${base:-none found}); every source"
            targets=("${covered[@]}")
        fi
        ;;
esac

if [ ${#targets[@]} -eq 0 ]; then
    echo "Lint: no source to check"
    exit 0
fi
if [ "$list" = 1 ]; then
    printf '%s\n' "${targets[@]}"
    exit 0
fi
echo "Lint: ${#targets[@]} of ${#covered[@]} sources, $jobs at a time"

# One log per source; the logs of the sources with findings are shown at the end. Findings in
# headers are shown when the header is one of ours (not Qt's, not one uic or moc made).
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
export tidy build logs
header_filter="^$root/(src|tools)/"
export header_filter
printf '%s\0' "${targets[@]}" | xargs -0 -n 1 -P "$jobs" sh -c '
    log=$logs/$(echo "$1" | tr / _).log
    "$tidy" -p "$build" --quiet --header-filter="$header_filter" \
        --extra-arg=-Wno-unknown-warning-option "$1" >"$log" 2>&1 || echo "$1" >"$log.failed"' lint

failed=()
for target in "${targets[@]}"; do
    log=$logs/$(echo "$target" | tr / _).log
    if [ -f "$log.failed" ]; then
        failed+=("$target")
        grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter=|^Error while processing' "$log" || true
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "Lint: findings in ${#failed[@]} of ${#targets[@]} sources:" >&2
    printf '  %s\n' "${failed[@]}" >&2
    exit 1
fi
echo "Lint: no findings in ${#targets[@]} sources"

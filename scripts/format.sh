#!/usr/bin/env bash
# Formats every C++ source of the repository with clang-format 14 and the repository's
# .clang-format (another clang-format version lays some constructs out differently).
#
#   scripts/format.sh            rewrites the files that differ
#   scripts/format.sh --check    changes nothing; lists the files that differ and exits with 1
#                                when there is one (CI runs this)
#   scripts/format.sh [--check] FILE...   only these files (other than .cpp and .h files are
#                                         passed over, so $(git diff --name-only) serves)
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
if [ "${1:-}" = "--check" ]; then
    check=1
    shift
fi

formatter=${HALVION_CLANG_FORMAT:-}
if [ -z "$formatter" ]; then
    for candidate in clang-format-14 clang-format; do
        if command -v "$candidate" >/dev/null && "$candidate" --version | grep -q 'version 14\.'; then
            formatter=$candidate
            break
        fi
    done
fi
[ -n "$formatter" ] || {
    echo "format.sh: clang-format 14 is missing (Debian: clang-format-14, or scripts/install-deps.sh --checks)" >&2
    exit 2
}

if [ $# -gt 0 ]; then
    # Only C++ sources: clang-format would lay out a CMakeLists.txt as if it were C++.
    files=()
    for file in "$@"; do
        case $file in
            *.cpp | *.h) files+=("$file") ;;
        esac
    done
    [ ${#files[@]} -gt 0 ] || { echo "Format: no C++ source among the files named"; exit 0; }
elif git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
    mapfile -t files < <(find src tests tools fuzz benchmarks -name '*.cpp' -o -name '*.h' | sort)
fi

if [ "$check" = 0 ]; then
    printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$formatter" -i --style=file
    exit 0
fi

# One line per file that differs, then the first differences of each (the whole diff of a
# badly formatted file can run to thousands of lines).
export formatter
mapfile -t differing < <(printf '%s\0' "${files[@]}" | xargs -0 -n 20 -P "$(nproc)" sh -c '
    for file; do
        "$formatter" --style=file --dry-run --Werror "$file" >/dev/null 2>&1 || echo "$file"
    done' check | sort)
if [ ${#differing[@]} -eq 0 ]; then
    echo "Format: ${#files[@]} files as .clang-format lays them out"
    exit 0
fi
for file in "${differing[@]}"; do
    echo "-- $file"
    "$formatter" --style=file "$file" | diff -u "$file" - | sed -n '3,20p' || true
done
echo "Format: ${#differing[@]} of ${#files[@]} files differ from .clang-format:" >&2
printf '  %s\n' "${differing[@]}" >&2
echo "Run scripts/format.sh (or scripts/format.sh FILE...) and commit the result." >&2
exit 1

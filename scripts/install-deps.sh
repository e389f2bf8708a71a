#!/usr/bin/env bash
# Installs the Debian 12 packages that building and running the program need (scripts/run.sh).
# Options add what other jobs need besides:
#   --tests       the test suite: network namespaces (iproute2, util-linux), DHCP clients and a
#                 second DHCP server, an HTTP server for the ISS client tests (lighttpd, which
#                 Debian sets up as a web server on port 80), the package check (dpkg-dev,
#                 lintian); none of them is needed to build or run the program
#   --checks      what scripts/test.sh (CI) needs: the test suite's packages, clang 14 with its
#                 sanitizer runtimes (the sanitizer build and the fuzzing harnesses),
#                 clang-format 14 and clang-tidy 14 (scripts/format.sh, scripts/lint.sh), ccache
#   --lab         the scanner's demonstration lab (scripts/run.sh --scanner-lab): network
#                 namespaces
#   --package     building the Debian package: dpkg-dev (dpkg-shlibdeps)
#   --benchmarks  ISC Kea and perfdhcp (the DHCP benchmark), Xvfb (the start-up benchmark), nmap
#                 (the sweep benchmark's baseline) and network namespaces
#   --fuzz        clang 14 and its libFuzzer and sanitizer runtimes (scripts/fuzz.sh)
#   --list        prints the packages (one a line) instead of installing them
# Safe to run again; needs root (or sudo) unless --list is given.
set -euo pipefail

packages=(
    # toolchain
    build-essential cmake ninja-build pkg-config
    # Qt 6 and its tools (uic, moc, lupdate, lrelease), Russian texts of Qt itself, SVG images
    qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
    qt6-multimedia-dev qt6-translations-l10n libqt6svg6 libgl-dev libxkbcommon-dev
    # fontconfig's headers: the window loads the font configuration early, on a thread of its own
    libfontconfig-dev
    # OpenSSL 3 libcrypto; the root certificates the voice repository's HTTPS is checked against
    libssl-dev ca-certificates
    # zlib: the ISS client decodes compressed replies itself
    zlib1g-dev
    # a face with Cyrillic letters for the commissioning report's PDF
    fonts-dejavu-core
)
namespaces=(iproute2 util-linux)
test_packages=(
    # network namespaces for the tests that need broadcast, a sweep or DHCP
    "${namespaces[@]}"
    # DHCP clients that nobody here wrote, for the DHCP server tests; busybox also brings
    # udhcpd, the second DHCP server on the tests' lab network
    busybox isc-dhcp-client dhcpcd-base
    # the Debian package: dpkg-shlibdeps (dpkg-dev) for its dependencies, lintian to check it
    dpkg-dev lintian
    # an HTTP server nobody here wrote, for the ISS camera-list client tests
    lighttpd
    # pdftotext, with which the tests read the commissioning report as a person would
    poppler-utils
)
list=false
for option in "$@"; do
    case $option in
        --tests) packages+=("${test_packages[@]}") ;;
        --checks) packages+=("${test_packages[@]}" clang libclang-rt-14-dev clang-format-14
                             clang-tidy-14 ccache) ;;
        --lab) packages+=("${namespaces[@]}") ;;
        --package) packages+=(dpkg-dev) ;;
        --benchmarks) packages+=(kea-dhcp4-server kea-admin xvfb nmap "${namespaces[@]}") ;;
        --fuzz) packages+=(clang libclang-rt-14-dev) ;;
        --list) list=true ;;
        *) echo "install-deps.sh: unknown option $option" >&2; exit 2 ;;
    esac
done
# Each once, in the order first named.
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | awk '!seen[$0]++')
if $list; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Run this script as root, or install sudo." >&2; exit 1; }
    as_root=(sudo)
fi

export DEBIAN_FRONTEND=noninteractive
# A second run of this script at the same time (another clone's CI) waits for the first one
# instead of failing on apt's locks; other package tools are waited for as long as dpkg allows.
lock_folder=/run/lock
[ -d "$lock_folder" ] && [ -w "$lock_folder" ] || lock_folder=${TMPDIR:-/tmp}
exec 9>>"$lock_folder/halvion-install-deps.lock"
flock 9
wait_for_lock=(-o DPkg::Lock::Timeout=600)
"${as_root[@]}" apt-get "${wait_for_lock[@]}" update -q
"${as_root[@]}" apt-get "${wait_for_lock[@]}" install -y -q --no-install-recommends "${packages[@]}"

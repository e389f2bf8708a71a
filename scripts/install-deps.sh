#!/usr/bin/env bash
# Installs every Debian 12 package that building, testing and running the program needs.
# With --benchmarks also ISC Kea and perfdhcp (the DHCP benchmark), Xvfb (the start-up benchmark)
# and nmap (the sweep benchmark's baseline);
# with --fuzz also clang 14 and its libFuzzer and sanitizer runtimes (scripts/fuzz.sh); with --checks
# what scripts/test.sh needs besides: clang 14 with its sanitizer runtimes (the sanitizer build and
# the fuzzing harnesses), clang-format 14 and clang-tidy 14 (scripts/format.sh, scripts/lint.sh)
# and ccache.
# Safe to run again; needs root (or sudo).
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
    # network namespaces for the tests that need broadcast, a sweep or DHCP
    iproute2 util-linux
    # DHCP clients that nobody here wrote, for the DHCP server tests; busybox also brings
    # udhcpd, the second DHCP server on the tests' lab network
    busybox isc-dhcp-client dhcpcd-base
    # the Debian package: dpkg-shlibdeps (dpkg-dev) for its dependencies, lintian to check it
    dpkg-dev lintian
    # an HTTP server nobody here wrote, for the ISS camera-list client tests
    lighttpd
)
for option in "$@"; do
    case $option in
        --benchmarks) packages+=(kea-dhcp4-server kea-admin xvfb nmap) ;;
        --fuzz) packages+=(clang libclang-rt-14-dev) ;;
        --checks) packages+=(clang libclang-rt-14-dev clang-format-14 clang-tidy-14 ccache) ;;
        *) echo "install-deps.sh: unknown option $option" >&2; exit 2 ;;
    esac
done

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

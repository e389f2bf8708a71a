#!/bin/sh
# scripts/run.sh installs only what building and running need: none of the test suite's
# packages (lighttpd, which Debian sets up as a web server on port 80, the DHCP clients, the
# package check's tools); scripts/test.sh (CI) installs those too, and every package a test
# calls for is among them. Reads the lists scripts/install-deps.sh --list prints.
# check_install_lists.sh SOURCE_DIR
set -u
cd "$1" || exit 1
fail() { echo "FAIL: $*"; exit 1; }
lists() { bash scripts/install-deps.sh --list "$@"; }

run_options=$(sed -n 's/^bash scripts\/install-deps.sh\(.*\)$/\1/p' scripts/run.sh)
test_options=$(sed -n 's/^bash scripts\/install-deps.sh\(.*\)$/\1/p' scripts/test.sh)
[ -n "$test_options" ] || fail "scripts/test.sh installs no packages"
grep -q 'bash scripts/install-deps.sh' scripts/run.sh || fail "scripts/run.sh installs no packages"

# What the test suite needs besides building: its namespaces, DHCP clients, HTTP server and the
# package check.
test_only="busybox isc-dhcp-client dhcpcd-base lighttpd lintian"
# The demonstration with --scanner-lab is run.sh's second list (the lab's namespaces).
for options in "$run_options" "--lab"; do
    # The options are the script's own words; "${deps[@]}" stands for none or --lab.
    case $options in *deps*) options="" ;; esac
    installed=$(lists $options) || fail "install-deps.sh --list $options failed"
    for package in $test_only; do
        echo "$installed" | grep -qx "$package" \
            && fail "scripts/run.sh ($options) installs the test suite's $package"
    done
    for package in qt6-base-dev libssl-dev cmake ninja-build; do
        echo "$installed" | grep -qx "$package" || fail "scripts/run.sh lacks $package"
    done
done
echo "$(lists --lab)" | grep -qx iproute2 || fail "the scanner lab's namespaces need iproute2"

# shellcheck disable=SC2086
ci=$(lists $test_options) || fail "install-deps.sh --list $test_options failed"
for package in $test_only iproute2 util-linux dpkg-dev; do
    echo "$ci" | grep -qx "$package" || fail "scripts/test.sh does not install $package"
done
lists --no-such-option >/dev/null 2>&1 && fail "an unknown option is taken"
echo "PASS: run.sh installs $(lists | wc -l) packages, test.sh $(echo "$ci" | wc -l)"

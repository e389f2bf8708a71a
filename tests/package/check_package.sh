#!/bin/sh
# Builds the Debian package from a build folder and checks it: the files it installs, its control
# fields, lintian (no errors), and that the packaged program starts and answers -v.
# Usage: check_package.sh BUILD_FOLDER VERSION SOUND_MODULE (its path below /usr). Exits 77
# (skipped) without dpkg-deb or lintian.
set -eu
build=$1
version=$2
sound_module=$3

for tool in dpkg-deb dpkg-shlibdeps cpack; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is needed to build and read the Debian package"
        exit 77
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    fail "cpack did not make the package"
fi
deb=$work/out/halvion-ip-configurator_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no package $deb (made: $(ls "$work/out"))"

# Every file, no more: the program, the command-line program and the simulator, the program's
# sound module, desktop entry, icons, manual pages, and the copyright and changelog. No other
# libraries, no translations (they are inside the program), no tests.
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort >"$work/files"
{
    cat <<'LIST'
./usr/bin/HalvionIpConfigurator
./usr/bin/halvion-cli
./usr/bin/halvion-devsim
./usr/share/applications/HalvionIpConfigurator.desktop
./usr/share/doc/halvion-ip-configurator/changelog.gz
./usr/share/doc/halvion-ip-configurator/copyright
./usr/share/icons/hicolor/64x64/apps/HalvionIpConfigurator.png
./usr/share/icons/hicolor/scalable/apps/HalvionIpConfigurator.svg
./usr/share/man/man1/HalvionIpConfigurator.1.gz
./usr/share/man/man1/halvion-cli.1.gz
./usr/share/man/man1/halvion-devsim.1.gz
LIST
    echo "./usr/$sound_module"
} | sort >"$work/expected"
if ! diff -u "$work/expected" "$work/files"; then
    fail "the package's files differ from the expected list"
fi
dpkg-deb -c "$deb" | awk '$1 ~ /^-/ && $2 != "root/root" { bad = 1 } END { exit bad }' \
    || fail "files not owned by root"

field() {
    dpkg-deb -f "$deb" "$1"
}
[ "$(field Package)" = halvion-ip-configurator ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = net ] || fail "Section: $(field Section)"
[ "$(field Priority)" = optional ] || fail "Priority: $(field Priority)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
field Description | head -n 1 | grep -q 'voice-evacuation' || fail "Description: $(field Description | head -n 1)"
[ "$(field Description | wc -l)" -gt 3 ] || fail "no long description"
[ "$(field Installed-Size)" -gt 0 ] || fail "no Installed-Size"
depends=$(field Depends)
echo "Depends: $depends"
# Found by dpkg-shlibdeps from the program's libraries, plus the SVG plugin named by hand. Qt
# Multimedia (found in the sound module) plays the editors' alarm file preview; its package also
# carries the FFmpeg plugin.
for package in libc6 libstdc++6 libssl3 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6xml6 \
    libqt6multimedia6 libqt6svg6; do
    echo "$depends" | tr ',' '\n' | sed 's/^ *//' | grep -q "^$package\\b" || fail "Depends lacks $package"
done

# The packaged program starts and answers -v; the packaged simulator answers --help, the
# command-line program --version.
dpkg-deb -x "$deb" "$work/root"
QT_QPA_PLATFORM=offscreen "$work/root/usr/bin/HalvionIpConfigurator" -v >"$work/version" 2>&1 \
    || { cat "$work/version"; fail "the packaged program did not answer -v"; }
grep -q '^Version: 3$' "$work/version" || { cat "$work/version"; fail "no 'Version: 3' from -v"; }
grep -q '^HalvionIp version: 85$' "$work/version" || { cat "$work/version"; fail "no 'HalvionIp version: 85'"; }
# Qt Multimedia is loaded from the sound module only (the program starts without it), and the
# folder the program looks for the module in (a UTF-16 text in the program, relative to it) is the
# one the package puts it in.
if command -v readelf >/dev/null 2>&1; then
    readelf -d "$work/root/usr/bin/HalvionIpConfigurator" | grep -q 'libQt6Multimedia' \
        && fail "the program links Qt Multimedia itself; it belongs in the sound module"
fi
if command -v strings >/dev/null 2>&1; then
    module_folder=$(strings -el "$work/root/usr/bin/HalvionIpConfigurator" \
        | grep -x '[./A-Za-z0-9_-]*/halvion-ip-configurator/plugins' | head -n 1)
    [ -n "$module_folder" ] || fail "no sound module folder found in the program"
    [ -f "$work/root/usr/bin/$module_folder/$(basename "$sound_module")" ] \
        || fail "the program looks for its sound module in usr/bin/$module_folder, the package has it in usr/$sound_module"
fi
"$work/root/usr/bin/halvion-devsim" --help >/dev/null 2>&1 || fail "the packaged simulator did not answer --help"
"$work/root/usr/bin/halvion-cli" --version >/dev/null 2>&1 || fail "the packaged command-line program did not answer --version"
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$work/root/usr/share/applications/HalvionIpConfigurator.desktop" \
        || fail "the desktop entry is not valid"
fi

if ! command -v lintian >/dev/null 2>&1; then
    echo "SKIP: lintian is not installed (scripts/install-deps.sh --tests installs it); the rest passed"
    exit 77
fi
# Errors fail; warnings are shown.
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"
echo "package $deb checked"

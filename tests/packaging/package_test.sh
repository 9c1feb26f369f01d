#!/usr/bin/env bash
# The Debian package of this build, made with cpack and unpacked into a scratch root: its
# name, version and dependencies, and both programs run from there on the installed example.
# usage: package_test.sh CPACK BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
cpack=$1 build=$2 source=$3 version=$4
. "$source/tests/packaging/preview_example.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Made under umask 000: the modes in the package must not be the packager's.
(umask 000 && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/package") >"$work/cpack.log" 2>&1 ||
    fail "cpack: $(cat "$work/cpack.log")"
deb=$work/package/dvipeek_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb; cpack made: $(ls "$work/package")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
for library in libpng16 libsdl2 libfreetype; do
    field Depends | grep -q "$library" || fail "Depends names no $library: $(field Depends)"
done
[ "$(field Recommends)" = "texlive-binaries, texlive-base" ] || fail "Recommends: $(field Recommends)"

# Directories 0755, and nothing that anyone but root may write to.
modes=$(dpkg-deb -c "$deb" | awk '{print $1, $6}')
unwanted=$(grep -v -e '^drwxr-xr-x ' -e '^-rw-r--r-- ' -e '^-rwxr-xr-x ' <<<"$modes") &&
    fail "the package holds modes other than 0755 and 0644: $unwanted"
grep -q '^drwxr-xr-x \./usr/lib/dvipeek/$' <<<"$modes" || fail "no /usr/lib/dvipeek of mode 0755: $modes"
# The same for an install made under umask 000.
installed=$work/installed
(umask 000 && "$(dirname "$cpack")/cmake" --install "$build" --prefix "$installed") >"$work/install.log" 2>&1 ||
    fail "cmake --install: $(cat "$work/install.log")"
unwanted=$(find "$installed" \( -type d ! -perm 0755 \) -o \( -type f -perm /022 \))
[ -z "$unwanted" ] || fail "installed with the umask's modes: $unwanted"

root=$work/root
dpkg-deb -x "$deb" "$root"
examples=$root/usr/share/doc/dvipeek/examples
for page in dvipeek dvipeek-fonts; do
    zcat -f "$root/usr/share/man/man1/$page.1"* | grep -q "^\.TH .*\"dvipeek $version\"" ||
        fail "the manual page $page.1 does not name dvipeek $version"
done

preview_example "$root/usr/bin/dvipeek" "$examples" "$source/tests/fixtures/expected/example-1-top.pbm" "$work"

# The window module where the installed program looks for it: without a display SDL2,
# loaded through it, is what says there is none.
window=$(DISPLAY= WAYLAND_DISPLAY= DVIPEEK_MONITOR=window "$root/usr/bin/dvipeek" "$examples/example" 2>&1 </dev/null) &&
    fail "a window without a display: $window"
grep -q "^dvipeek: DVIPEEK_MONITOR=window: no display: " <<<"$window" ||
    fail "the installed program did not load its window module: $window"

listed=$("$root/usr/bin/dvipeek-fonts" -a "$examples/fonts/" "$examples/example.dvi") ||
    fail "dvipeek-fonts on the installed example: $listed"
[ "$(grep -c '^present' <<<"$listed")" -eq 28 ] || fail "dvipeek-fonts found not all 28 fonts: $listed"

[ "$(DVIPEEK_VERSION=1 "$root/usr/bin/dvipeek")" = "dvipeek $version" ] || fail "DVIPEEK_VERSION=1 dvipeek"
[ "$("$root/usr/bin/dvipeek-fonts" --version | head -1)" = "dvipeek-fonts (dvipeek) $version" ] ||
    fail "dvipeek-fonts --version"
echo "$(basename "$deb"): both programs run from the unpacked package"

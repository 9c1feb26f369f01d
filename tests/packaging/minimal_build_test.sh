#!/usr/bin/env bash
# A configure and build in a scratch directory with GoogleTest, Google Benchmark, SDL2 and
# kpathsea and FreeType (through pkg-config) hidden: it says in one line each what it leaves out, and builds both programs, which run.
# usage: minimal_build_test.sh CMAKE CXX SOURCE_DIR WERROR
set -euo pipefail
cmake=$1 cxx=$2 source=$3 werror=$4
. "$source/tests/packaging/preview_example.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build=$work/build

"$cmake" -S "$source" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DDVIPEEK_WERROR="$werror" \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON >"$work/configure.log" 2>&1 ||
    fail "configure: $(cat "$work/configure.log")"
for part in "Tests" "Benchmarks" "Window monitor" "TeX drive" "Outline fonts" "Fuzz targets"; do
    [ "$(grep -c "^-- $part skipped: " "$work/configure.log")" -eq 1 ] ||
        fail "the configure step does not say once that it skips the $part: $(cat "$work/configure.log")"
done
"$cmake" --build "$build" -j 2 >"$work/build.log" 2>&1 || fail "build: $(tail -50 "$work/build.log")"

preview_example "$build/dvipeek" "$source/examples" "$source/tests/fixtures/expected/example-1-top.pbm" "$work"
window=$(DVIPEEK_MONITOR=window "$build/dvipeek" "$source/examples/example" 2>&1 </dev/null || true)
[ "$window" = "dvipeek: DVIPEEK_MONITOR=window: this dvipeek was built without SDL2" ] ||
    fail "DVIPEEK_MONITOR=window without SDL2: $window"
tex_drive=$(DVIPEEK_TEX_DRIVE=on "$build/dvipeek" "$source/examples/example" 2>&1 </dev/null || true)
[ "$tex_drive" = "dvipeek: DVIPEEK_TEX_DRIVE=on: this dvipeek was built without kpathsea" ] ||
    fail "DVIPEEK_TEX_DRIVE=on without kpathsea: $tex_drive"
"$build/dvipeek-fonts" -a "$source/examples/fonts/" "$source/examples/example.dvi" >/dev/null ||
    fail "dvipeek-fonts on the example"
echo "built both programs with none of the optional libraries"

#!/usr/bin/env bash
# Installs the Debian packages that the jobs named need; does nothing when they are all
# there already.
#
# usage: tools/install-deps.sh JOB...
#   run    build dvipeek and preview the example (tools/run-example.sh)
#   test   build and run every test (tools/test.sh)
#   bench  build and run the benchmarks (tools/bench.sh)
#   fuzz   build and run the fuzz targets (tools/fuzz.sh)
set -euo pipefail
# The compiler, CMake, the libraries the programs link, and TeX to make documents and fonts.
run=(g++ cmake make pkg-config libpng-dev libsdl2-dev libkpathsea-dev libfreetype-dev texlive-binaries
     texlive-base)
# GoogleTest; tmux, Xvfb, xterm and the X tools the terminal and window tests drive; man for
# the manual page tests; dpkg-shlibdeps for the package test; LaTeX with Latin Modern and
# Times for the documents the TeX drive is tested with.
test=(libgtest-dev libgmock-dev tmux xvfb xdotool x11-apps python3-xlib xterm man-db groff-base dpkg-dev
      texlive-latex-base lmodern texlive-fonts-recommended)
bench=(libbenchmark-dev dvipng hyperfine texlive-latex-base lmodern)
fuzz=(cmake make pkg-config libpng-dev clang)

usage() {
    sed -n 's/^# \{0,1\}//; 5,9p' "$0" >&2
    exit 2
}

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
updated=false
install_missing() {
    local missing=() p
    for p in "$@"; do
        dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    if ! $updated; then
        "${sudo_cmd[@]}" apt-get update -qq
        updated=true
    fi
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
}

[ $# -gt 0 ] || usage
packages=()
fuzz_runtime=false
for job in "$@"; do
    case $job in
        run) packages+=("${run[@]}") ;;
        test) packages+=("${run[@]}" "${test[@]}") ;;
        bench) packages+=("${run[@]}" "${bench[@]}") ;;
        fuzz) packages+=("${fuzz[@]}"); fuzz_runtime=true ;;
        *) echo "install-deps.sh: no job $job" >&2; usage ;;
    esac
done
install_missing "${packages[@]}"
# libFuzzer and the sanitizers' runtime come apart from clang, in the package of its version.
if $fuzz_runtime; then
    install_missing "libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev"
fi

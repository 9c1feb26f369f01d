#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer and UndefinedBehavior-
# Sanitizer and runs each for the given time on its seed corpus. Any finding (crash,
# sanitizer report, unclean end, timeout, leak) fails the run; the input is kept in
# build-fuzz/findings/<target>/ to be added to fuzz/regressions/<target>/.
#
# usage: tools/fuzz.sh [seconds per target, default 60] [parallel workers per target, default 1]
#        FUZZ_TARGETS="pk" tools/fuzz.sh ...   runs only the targets named
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh fuzz
seconds=${1:-60}
workers=${2:-1}
targets=${FUZZ_TARGETS:-dvi pk font_files}
dir=build-fuzz
werror=OFF
[ "${CI:-}" = true ] && werror=ON

CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDVIPEEK_FUZZ=ON \
    -DDVIPEEK_TESTS=OFF -DDVIPEEK_BENCH=OFF -DDVIPEEK_WERROR="$werror" >/dev/null
cmake --build "$dir" -j "$(nproc)" --target $(for t in $targets; do echo "${t}_fuzzer"; done)

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
for t in $targets; do
    corpus="$dir/corpus/$t"
    findings="$dir/findings/$t"
    mkdir -p "$corpus" "$findings"
    parallel=()
    [ "$workers" -gt 1 ] && parallel=(-fork="$workers")
    echo "== ${t}_fuzzer for ${seconds} s"
    # A run of one input that takes seconds is a hang: every input is a few KB.
    if ! "$dir/${t}_fuzzer" "${parallel[@]}" -max_total_time="$seconds" -timeout=10 \
            -rss_limit_mb=2048 -max_len=20000 -print_final_stats=1 \
            -artifact_prefix="$findings/" "$corpus" "fuzz/corpus/$t"; then
        echo "== ${t}_fuzzer found a fault: see $findings/"
        status=1
    fi
done
exit $status

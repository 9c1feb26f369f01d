#!/usr/bin/env bash
# Runs every benchmark of dvipeek with one command: the Google Benchmark programs (bands,
# first use of glyphs, start-up, monitors), then the whole 320-page document as a process
# beside dvipng -D 120 in the same run, with the ratio of the two, the peak memory of both
# passes, the start-up with fonts from the TeX drive (made by mktexpk, and drawn from
# outlines for a Latin Modern article), and the reload latency of
# DVIPEEK_WATCH=on at the document's end. Extra arguments go to the benchmark program
# (e.g. --benchmark_filter=band).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh bench

build=${DVIPEEK_BENCH_BUILD:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDVIPEEK_TESTS=OFF -DDVIPEEK_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target dvipeek dvipeek_bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== in-process benchmarks"
"$build/dvipeek_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out="$work/bench.json" --benchmark_out_format=json "$@"

documents=bench/documents
fonts=$documents/fonts/
dense=$documents/dense
bands=$((320 * 3))

# The prompt's Enter, then a Space for every band of every page and some to spare: the
# postamble ends the program before the spare ones are read.
{ printf '\n'; head -c $((bands + 100)) /dev/zero | tr '\0' ' '; } >"$work/spaces"
printf '\nq' >"$work/enter-q"

# dvipeek ends with status 1 at the postamble, as after every preview.
cat >"$work/dvipeek-pass" <<EOF
#!/bin/sh
FONTDIR='$fonts' DVIPEEK_MONITOR=none '$build/dvipeek' "\$1" <"\$2" >"$work/out" 2>"$work/err"
test \$? -eq 1
EOF
cat >"$work/dvipng-pass" <<EOF
#!/bin/sh
rm -rf '$work/png' && mkdir '$work/png' && dvipng -D 120 -q -o '$work/png/page%d.png' '$dense.dvi' >/dev/null
EOF
chmod +x "$work/dvipeek-pass" "$work/dvipng-pass"

# A pass that ended early or with a message is no measurement.
if ! "$work/dvipeek-pass" "$dense" "$work/spaces"; then
    echo "dvipeek did not end at the postamble with status 1" >&2
    cat "$work/err" >&2
    exit 1
fi
bells=$(tr -cd '\a' <"$work/out" | wc -c)
if [ "$bells" -ne $((bands + 1)) ] || [ -s "$work/err" ]; then
    echo "dvipeek did not show all $bands bands: $((bells - 1)) shown" >&2
    cat "$work/err" >&2
    exit 1
fi
"$work/dvipng-pass" || { echo "dvipng failed" >&2; exit 1; }
pages=$(find "$work/png" -name '*.png' | wc -l)
[ "$pages" -eq 320 ] || { echo "dvipng made $pages pages, not 320" >&2; exit 1; }

echo
echo "== whole document, $bands bands of 320 pages, headless, beside dvipng -D 120"
hyperfine --warmup 2 --min-runs 10 --export-json "$work/pass.json" \
    -n dvipeek "'$work/dvipeek-pass' '$dense' '$work/spaces'" \
    -n "dvipng -D 120" "'$work/dvipng-pass'"
python3 - "$work/pass.json" <<'EOF'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
ours, theirs = results["dvipeek"], results["dvipng -D 120"]
print(f"dvipeek {ours['mean'] * 1000:.1f} ms, dvipng {theirs['mean'] * 1000:.1f} ms: "
      f"dvipeek is {theirs['mean'] / ours['mean']:.1f} times faster")
EOF

echo
echo "== start-up and first band as a process (48 fonts from the postamble, then q)"
hyperfine --warmup 3 --min-runs 20 -n "dvipeek manyfonts" \
    "'$work/dvipeek-pass' '$documents/manyfonts' '$work/enter-q'"

echo
echo "== start-up from the TeX drive (no FONTDIR): the same 48 fonts made once by mktexpk into a fresh font cache, then found there"
cat >"$work/tex-drive-pass" <<EOF
#!/bin/sh
env -u FONTDIR -u DVIPEEK_DRIVE_D TEXMFVAR='$work/texmf-var' VARTEXFONTS='$work/texfonts' DVIPEEK_TEX_DRIVE=on \\
    DVIPEEK_MONITOR=none '$build/dvipeek' "\$1" <"\$2" >"$work/out" 2>"$work/err"
test \$? -eq 1 && test ! -s "$work/err"
EOF
chmod +x "$work/tex-drive-pass"
start=$(date +%s%N)
"$work/tex-drive-pass" "$documents/manyfonts" "$work/enter-q" || {
    echo "the TeX drive did not serve every font of manyfonts" >&2
    cat "$work/err" >&2
    exit 1
}
echo "first start-up, making the fonts: $(( ($(date +%s%N) - start) / 1000000 )) ms"
hyperfine --warmup 3 --min-runs 20 -n "TeX drive, fonts made" \
    "'$work/tex-drive-pass' '$documents/manyfonts' '$work/enter-q'" \
    -n "font directory" "'$work/dvipeek-pass' '$documents/manyfonts' '$work/enter-q'"

echo
echo "== first preview of a Latin Modern article (Type 1 fonts drawn by FreeType), each run with an empty font cache"
cp bench/documents/latin-modern.tex "$work/"
(cd "$work" && latex -interaction=nonstopmode latin-modern.tex >/dev/null) || {
    echo "latex could not typeset bench/documents/latin-modern.tex" >&2
    exit 1
}
hyperfine --warmup 1 --min-runs 10 --prepare "rm -rf '$work/texmf-var' '$work/texfonts'" \
    -n "Latin Modern, empty font cache" "'$work/tex-drive-pass' '$work/latin-modern' '$work/enter-q'"

echo
echo "== peak memory of the whole pass (maximum resident set size)"
peak() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1; }
echo "dvipeek: $(peak "$work/dvipeek-pass" "$dense" "$work/spaces") KB"
echo "dvipng:  $(peak "$work/dvipng-pass") KB"

echo
echo "== reload with DVIPEEK_WATCH=on at the end of the 320-page document, from the file's last write to the new frame"
python3 bench/reload_latency.py "$build/dvipeek" "$fonts" "$dense.dvi" enter 30
python3 bench/reload_latency.py "$build/dvipeek" "$fonts" "$dense.dvi" space 10

#!/usr/bin/env bash
# Shows that two builds of dvipeek draw the same: both preview the bench documents from
# start to end in several ways (forward and reversed, without the postamble, without and
# with another revamp threshold, a page list walked with every arrow key), writing a PBM
# snapshot at every wait, and every snapshot of the one must be byte for byte the other's.
#
#   tools/compare-snapshots.sh OLD_DVIPEEK NEW_DVIPEEK
#
# Prints one line per run (its snapshots and their digest) and ends with status 1 at the
# first run whose snapshots differ, naming the first file that differs.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 2 ] || { echo "usage: $0 OLD_DVIPEEK NEW_DVIPEEK" >&2; exit 2; }
old=$(realpath "$1")
new=$(realpath "$2")
bench=bench/documents
fixtures=tests/fixtures/tex

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Keys: the prompt's Enter, then enough Spaces to pass every band (the postamble or the
# end of the page list ends the run before the spare ones are read).
{ printf '\n'; head -c 1200 /dev/zero | tr '\0' ' '; } >"$work/spaces"
# Every key that moves: the three arrows that redraw, Down, Backspace, Enter, Space, in a
# pattern that walks forward on the whole and visits each band from each side.
{
    printf '\n'
    for _ in $(seq 400); do printf ' \033[A\033[D \033[C\033[B\n \177 \033[D\033[C  '; done
} >"$work/arrows"

# name, document (its fonts in fonts/ beside it), keys, options. The bench documents
# have fonts at the doubled resolution only; the test fixtures also at the screen's (-s).
runs=(
    "forward|$bench/dense|spaces|"
    "reverse|$bench/dense|spaces|-r"
    "no-postamble|$bench/dense|spaces|-p"
    "threshold-4|$bench/dense|spaces|-c 4"
    "threshold-0|$bench/dense|spaces|-c 0"
    "page-list-arrows|$bench/dense|arrows|-x 1 -x 100 -x 101 -x 250 -x 320"
    "arrows|$bench/dense|arrows|-h 3"
    "reverse-arrows|$bench/dense|arrows|-r -c 6"
    "many-fonts|$bench/manyfonts|spaces|"
    "many-fonts-arrows|$bench/manyfonts|arrows|-p"
    "fixtures-no-revamp|$fixtures/pages|spaces|-s"
    "fixtures-no-revamp-reverse-arrows|$fixtures/pages|arrows|-s -r"
    "fixtures-magnified|$fixtures/magnified|arrows|-p -c 4"
    "fixtures-magstep-no-revamp|$fixtures/magstep|spaces|-s -x 1 -x 2"
)

# Runs one build; the snapshots land in $3, the output streams and status in $3.out.
run() {
    local binary=$1 spec=$2 dir=$3
    IFS='|' read -r _ document keys options <<<"$spec"
    mkdir -p "$dir"
    local status=0
    # shellcheck disable=SC2086  # the options are words
    FONTDIR=$(dirname "$document")/fonts/ DVIPEEK_MONITOR=none DVIPEEK_SNAPSHOT="$dir/%05d.pbm" \
        "$binary" $options "$document" <"$work/$keys" >"$dir.out" 2>"$dir.err" || status=$?
    echo "status $status" >>"$dir.out"
}

failed=0
for spec in "${runs[@]}"; do
    name=${spec%%|*}
    run "$old" "$spec" "$work/old-$name"
    run "$new" "$spec" "$work/new-$name"
    count=$(find "$work/old-$name" -name '*.pbm' | wc -l)
    digest=$(find "$work/old-$name" -name '*.pbm' | sort | xargs -r cat | sha256sum | cut -c1-16)
    if ! diff -r -q "$work/old-$name" "$work/new-$name" >"$work/diff" ||
       ! cmp -s "$work/old-$name.out" "$work/new-$name.out" ||
       ! cmp -s "$work/old-$name.err" "$work/new-$name.err"; then
        echo "$name: DIFFERENT ($count snapshots before, $(find "$work/new-$name" -name '*.pbm' | wc -l) after)"
        head -3 "$work/diff"
        failed=1
        break
    fi
    if [ "$count" -eq 0 ]; then
        echo "$name: no snapshots: $(head -c 200 "$work/old-$name.err")"
        failed=1
        break
    fi
    echo "$name: $count snapshots identical ($digest)"
done
exit "$failed"

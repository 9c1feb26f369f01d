# Sourced by the packaging tests. preview_example DVIPEEK EXAMPLES GOLDEN WORK runs DVIPEEK
# headless on EXAMPLES/example with the fonts of EXAMPLES/fonts/, through every band of
# its three pages, and checks how it ends and the first band's picture against GOLDEN.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

preview_example() {
    local dvipeek=$1 examples=$2 golden=$3 work=$4 status=0
    mkdir -p "$work/shots"
    { printf '\n'; printf ' %.0s' {1..20}; } >"$work/keys"
    FONTDIR="$examples/fonts/" DVIPEEK_MONITOR=none DVIPEEK_SNAPSHOT="$work/shots/%02d.pbm" \
        "$dvipeek" "$examples/example" <"$work/keys" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq 1 ] || fail "$dvipeek ended with status $status, not 1: $(cat "$work/err")"
    [ ! -s "$work/err" ] || fail "$dvipeek wrote to standard error: $(cat "$work/err")"
    grep -q "Hit <CR> to begin preview" "$work/out" || fail "$dvipeek did not prompt"
    local shots
    shots=$(find "$work/shots" -name '*.pbm' | wc -l)
    [ "$shots" -eq 9 ] || fail "$dvipeek showed $shots bands of the example, not 9"
    cmp -s "$work/shots/01.pbm" "$golden" || fail "$dvipeek drew the example's first band unlike $golden"
}

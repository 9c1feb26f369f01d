#!/usr/bin/env bash
# Remakes the real TeX documents that dvipeek is shown, tested and timed with: each DVI file
# from its .tex source with plain TeX, and the PK fonts it needs with Metafont (mktexpk, mode
# ljfour), laid out as <dir>/fonts/<dpi>/<name>.pk as dvipeek looks them up.
#
#   tools/make-tex-fixtures.sh [set...]     sets: example tests bench bench-dvi
#                                           (default: tests bench)
#   example    examples/example.dvi, fonts at the doubled and at the screen resolution
#   tests      tests/fixtures/tex/*.dvi, fonts at both resolutions
#   bench      bench/documents/*.dvi, fonts at the doubled resolution
#   bench-dvi  only the DVI files of bench/documents, no fonts (quick, for benchmark time)
#
# The fonts are the ones build/dvipeek-fonts lists for each document (build it first, or
# name another one in DVIPEEK_FONTS): by default dvipeek takes them at twice the screen's
# resolution and reduces the glyphs, with -s at the resolution itself.
#
# Needs Debian's texlive-binaries and texlive-base (tex, mf, mktexpk, gftopk, the Computer
# Modern sources). The output does not depend on the date or on earlier runs: the dates
# that TeX and Metafont write are fixed, and every font directory is made afresh.
set -euo pipefail
cd "$(dirname "$0")/.."

fonts_tool=$(realpath -m "${DVIPEEK_FONTS:-build/dvipeek-fonts}")
[ -x "$fonts_tool" ] || {
    echo "make-tex-fixtures: no $fonts_tool; build it first (cmake --build build)" >&2
    exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TEXMFVAR="$work/var" TEXMFHOME="$work/home" SOURCE_DATE_EPOCH=0 FORCE_SOURCE_DATE=1

fail() {
    echo "make-tex-fixtures: $*" >&2
    exit 1
}

# tex_document <dir> <name>: <dir>/<name>.dvi from <dir>/<name>.tex. TeX writes the date
# into the DVI file's comment from \year, \month, \day and \time, so they are fixed.
tex_document() {
    local dir=$1 name=$2
    mkdir -p "$work/tex"
    cp "$dir"/*.tex "$work/tex/"  # with the files it inputs
    if ! (cd "$work/tex" && tex -interaction=nonstopmode -halt-on-error \
              "\\year=1970 \\month=1 \\day=1 \\time=0 \\input $name" >"$name.out" 2>&1); then
        cat "$work/tex/$name.out" >&2
        fail "tex failed on $dir/$name.tex; its log is above"
    fi
    cp "$work/tex/$name.dvi" "$dir/$name.dvi"
    echo "$dir/$name.dvi: $(stat -c %s "$dir/$name.dvi") bytes"
}

# document_set <dir> <resolutions> <name...>: remakes the documents of <dir> and, afresh,
# the fonts they need under <dir>/fonts; <resolutions> is "doubled", "both" or "none".
# dvipeek-fonts names the fonts as dvipeek reads them and makes them with mktexpk.
document_set() {
    local dir=$1 resolutions=$2 name files=()
    shift 2
    for name in "$@"; do
        tex_document "$dir" "$name"
        files+=("$dir/$name.dvi")
    done
    [ "$resolutions" = none ] && return
    rm -rf "$dir/fonts"
    "$fonts_tool" --make="$dir/fonts" $([ "$resolutions" = doubled ] && echo --doubled) \
        "${files[@]}" >"$work/fonts.out" 2>&1 || {
        cat "$work/fonts.out" >&2
        fail "dvipeek-fonts could not make every font of $dir; its account is above"
    }
    echo "$dir/fonts: $(find "$dir/fonts" -name '*.pk' | wc -l) PK files," \
         "$(du -sk --apparent-size "$dir/fonts" | cut -f1) KB"
}

bench_documents=(dense manyfonts)
[ $# -eq 0 ] && set -- tests bench
for set in "$@"; do
    case $set in
        example)   document_set examples both example ;;
        tests)     document_set tests/fixtures/tex both pages pages-edited pages-short magstep magnified ;;
        bench)     document_set bench/documents doubled "${bench_documents[@]}" ;;
        bench-dvi) document_set bench/documents none "${bench_documents[@]}" ;;
        *)         fail "unknown set '$set' (example, tests, bench or bench-dvi)" ;;
    esac
done

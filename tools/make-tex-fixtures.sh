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
# A font of size s and design size d is looked up at 120 dpi times its magnification
# m = s/d, in thousandths, rounded; seven thousandths stand for TeX's magsteps 0.5, 1.5, 2.5,
# 3.5, 4, 5 and 6, which thousandths do not hold exactly. By default dvipeek takes the
# fonts at twice that resolution and reduces the glyphs; with -s at the resolution itself.
#
# Needs Debian's texlive-binaries and texlive-base (tex, mf, mktexpk, gftopk, the Computer
# Modern sources). The output does not depend on the date or on earlier runs: the dates
# that TeX and Metafont write are fixed, and every font directory is made afresh.
set -euo pipefail
cd "$(dirname "$0")/.."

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
    cp "$dir/$name.tex" "$work/tex/"
    if ! (cd "$work/tex" && tex -interaction=nonstopmode -halt-on-error \
              "\\year=1970 \\month=1 \\day=1 \\time=0 \\input $name" >"$name.out" 2>&1); then
        cat "$work/tex/$name.out" >&2
        fail "tex failed on $dir/$name.tex; its log is above"
    fi
    cp "$work/tex/$name.dvi" "$dir/$name.dvi"
    echo "$dir/$name.dvi: $(stat -c %s "$dir/$name.dvi") bytes"
}

# dvi_fonts <file>: one line "name size design_size" per font definition of the postamble.
dvi_fonts() {
    local file=$1 post
    # The file ends with post_post, the postamble's offset (4 bytes), the id byte 2 and
    # four or more bytes 223.
    post=$(tail -c 16 "$file" | od -An -tu1 -v | awk '
        { for (i = 1; i <= NF; i++) b[n++] = $i }
        END {
            e = n - 1
            while (e >= 0 && b[e] == 223) e--
            if (e < 5 || b[e] != 2 || b[e - 5] != 249) exit 1
            print ((b[e - 4] * 256 + b[e - 3]) * 256 + b[e - 2]) * 256 + b[e - 1]
        }') || fail "$file does not end like a DVI file"
    od -An -tu1 -v -j "$post" "$file" | awk -v file="$file" '
        function number(at, count,   v, j) {
            v = 0
            for (j = 0; j < count; j++) v = v * 256 + b[at + j]
            return v
        }
        { for (i = 1; i <= NF; i++) b[n++] = $i }
        END {
            if (b[0] != 248) { print file ": no postamble" > "/dev/stderr"; exit 1 }
            p = 29                                   # post and its seven parameters
            while (b[p] >= 243 && b[p] <= 246) {     # fnt_def1 to fnt_def4
                p += 1 + b[p] - 242                  # the command and its font number
                size = number(p + 4, 4); design = number(p + 8, 4)
                area = b[p + 12]; len = b[p + 13]
                p += 14 + area
                name = ""
                for (j = 0; j < len; j++) name = name sprintf("%c", b[p + j])
                p += len
                print name, size, design
            }
        }'
}

# screen_dpi <size> <design_size>: the resolution, at 120 dpi for magnification 1.
screen_dpi() {
    awk -v s="$1" -v d="$2" 'BEGIN {
        magstep[1095] = 1.095445; magstep[1315] = 1.314534; magstep[1577] = 1.577441
        magstep[1893] = 1.892929; magstep[2074] = 2.0736;   magstep[2488] = 2.48832
        magstep[2986] = 2.985984
        m = int(s / d * 1000 + 0.5)
        f = (m in magstep) ? magstep[m] : m / 1000
        print int(f * 120 + 0.5)
    }'
}

# make_pk <name> <dpi> <target>: Metafont's PK file of the font at that resolution.
make_pk() {
    local name=$1 dpi=$2 target=$3 made
    made=$(cd "$work" && mktexpk --mfmode ljfour --bdpi 600 --mag "$dpi/600" --dpi "$dpi" \
               "$name" 2>"$work/$name.$dpi.log" | tail -n 1)
    if [ ! -f "$made" ]; then
        cat "$work/$name.$dpi.log" >&2
        fail "mktexpk made no $name at $dpi dpi; its log is above"
    fi
    install -D -m 644 "$made" "$target"
}

# document_set <dir> <resolutions> <name...>: remakes the documents of <dir> and, afresh,
# the fonts they need under <dir>/fonts; <resolutions> is "doubled", "both" or "none".
document_set() {
    local dir=$1 resolutions=$2 name font size design dpi res
    shift 2
    for name in "$@"; do
        tex_document "$dir" "$name"
    done
    [ "$resolutions" = none ] && return
    rm -rf "$dir/fonts"
    for name in "$@"; do
        dvi_fonts "$dir/$name.dvi"
    done | sort -u | while read -r font size design; do
        dpi=$(screen_dpi "$size" "$design")
        for res in $((2 * dpi)) $([ "$resolutions" = both ] && echo "$dpi"); do
            [ -f "$dir/fonts/$res/$font.pk" ] || make_pk "$font" "$res" "$dir/fonts/$res/$font.pk"
        done
    done
    echo "$dir/fonts: $(find "$dir/fonts" -name '*.pk' | wc -l) PK files," \
         "$(du -sk --apparent-size "$dir/fonts" | cut -f1) KB"
}

bench_documents=(dense manyfonts)
[ $# -eq 0 ] && set -- tests bench
for set in "$@"; do
    case $set in
        example)   document_set examples both example ;;
        tests)     document_set tests/fixtures/tex both pages magstep magnified ;;
        bench)     document_set bench/documents doubled "${bench_documents[@]}" ;;
        bench-dvi) document_set bench/documents none "${bench_documents[@]}" ;;
        *)         fail "unknown set '$set' (example, tests, bench or bench-dvi)" ;;
    esac
done

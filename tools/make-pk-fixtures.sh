#!/usr/bin/env bash
# Remakes the real PK fonts under tests/fixtures/pk/<dpi>/<name>.pk with Metafont (through
# mktexpk, mode ljfour) and, beside each, the listing pktype prints for it, which the tests
# take as the expected glyphs. Needs Debian's texlive-binaries, texlive-fonts-recommended
# (Computer Modern sources) and texlive-lang-european or texlive-fonts-extra (EC sources).
set -euo pipefail
cd "$(dirname "$0")/.."
fonts=(cmr10 cmbx10 ecrm1000)   # ecrm1000: T1 encoding, all 256 codes in use
resolutions=(240 120)
out=tests/fixtures/pk

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Keep the font caches out of the tree and out of the user's home; fix the date that
# Metafont writes into each file so that a remake gives the same bytes.
export TEXMFVAR="$work/var" TEXMFHOME="$work/home" SOURCE_DATE_EPOCH=0 FORCE_SOURCE_DATE=1

for dpi in "${resolutions[@]}"; do
    mkdir -p "$out/$dpi"
    for name in "${fonts[@]}"; do
        made=$(cd "$work" && mktexpk --mfmode ljfour --bdpi 600 --mag "$dpi/600" --dpi "$dpi" \
                   "$name" 2>"$work/$name.$dpi.log" | tail -n 1)
        if [ ! -f "$made" ]; then
            echo "make-pk-fixtures: mktexpk made no $name at $dpi dpi; see below" >&2
            cat "$work/$name.$dpi.log" >&2
            exit 1
        fi
        install -m 644 "$made" "$out/$dpi/$name.pk"
        pktype "$out/$dpi/$name.pk" >"$out/$dpi/$name.pktype.txt"
        echo "$out/$dpi/$name.pk: $(stat -c %s "$out/$dpi/$name.pk") bytes"
    done
done

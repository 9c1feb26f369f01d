#!/usr/bin/env bash
# Remakes the emulated card's character generator, src/platform/card/font/terminus_8x14.cpp,
# from the Terminus Font that Debian's console-setup-linux ships (Uni2-Terminus14.psf.gz,
# 8x14 cells): the 256 glyphs of code page 437, the character set of the card, each found
# by its Unicode character in the font's table. A character the font lacks gets the font's
# replacement glyph. Beside it goes OFL.txt, the font's licence as Debian's
# keyboard-configuration, whose documentation console-setup-linux shares, gives it. Needs
# apt-get (for the packages, fetched without installing them) and Python 3.
set -euo pipefail
cd "$(dirname "$0")/.."
out=src/platform/card/font/terminus_8x14.cpp
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get download -qq console-setup-linux keyboard-configuration 2>/dev/null &&
    for deb in ./*.deb; do dpkg-deb -x "$deb" root; done)
zcat "$work/root/usr/share/doc/keyboard-configuration/copyright.fonts.gz" |
    sed -n '/^Terminus Font is licensed/,/^== /p' | sed '$d' >"$(dirname "$out")/OFL.txt"
/usr/bin/python3 - "$work/root/usr/share/consolefonts/Uni2-Terminus14.psf.gz" "$out" <<'PY'
import gzip, struct, sys

data = gzip.open(sys.argv[1]).read()
if data[:2] != b"\x36\x04":
    sys.exit("make-card-font: not a PSF1 font")
mode, height = data[2], data[3]
count = 512 if mode & 1 else 256
glyphs = [data[4 + i * height:4 + (i + 1) * height] for i in range(count)]
if height != 14 or not mode & 2:
    sys.exit("make-card-font: expected 14 rows and a Unicode table")

# The Unicode table: for each glyph, its characters (16-bit), sequences after FFFEh, FFFFh ends.
table, glyph_of, glyph, i = data[4 + count * height:], {}, 0, 0
in_sequence = False
while glyph < count and i + 1 < len(table):
    (u,) = struct.unpack_from("<H", table, i)
    i += 2
    if u == 0xFFFF:
        glyph, in_sequence = glyph + 1, False
    elif u == 0xFFFE:
        in_sequence = True
    elif not in_sequence:
        glyph_of.setdefault(u, glyph)

# Code page 437 with the graphic characters of the codes below 20h and 7Fh, as the card shows them.
controls = "\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
characters = controls + bytes(range(0x20, 0x7F)).decode("ascii") + "⌂" + bytes(range(0x80, 0x100)).decode("cp437")
replacement = glyph_of.get(0xFFFD, glyph_of[ord("?")])
blank = bytes(height)

with open(sys.argv[2], "w") as out:
    out.write("// Made by tools/make-card-font.sh from Terminus Font 8x14 (Uni2-Terminus14.psf.gz, Debian's\n"
              "// console-setup-linux); licensed under the SIL Open Font License 1.1, whose text is in\n"
              "// OFL.txt beside this file. Do not edit: remake it.\n"
              "#include \"platform/card/character_generator.h\"\n\n"
              "namespace platform {\n\n"
              "const character_generator terminus_8x14 = {{{\n")
    for code, character in enumerate(characters):
        rows = blank if code == 0 else glyphs[glyph_of.get(ord(character), replacement)]
        out.write("    {" + ", ".join("0x%02X" % b for b in rows) + "},  // %02Xh U+%04X\n" % (code, ord(character)))
    out.write("}}, {{\n")
    for start in range(0, 256, 8):
        out.write("    " + ", ".join("0x%04X" % ord(c) for c in characters[start:start + 8]) + ",\n")
    out.write("}}};\n\n}  // namespace platform\n")
PY
echo "$out: made"
